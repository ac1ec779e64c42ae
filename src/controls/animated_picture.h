#pragma once

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "platform/image/raster.h"

/// A picture that plays the frames of an animated GIF, one every 100 ms, stretched over the
/// window; while it does not play it shows the first frame. Frames step on a timer of the
/// user-interface thread.
class CAnimatedPicture final : public wxWindow {
public:
    static constexpr int kFrameMilliseconds = 100;

    CAnimatedPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    /// Loads the frames of `path`; false, keeping nothing, when it cannot be read. Stops a
    /// running play first.
    bool Load(const std::string& path);
    /// Starts playing from the first frame; false without frames. Playing again restarts.
    bool Play();
    /// Stops playing: 0 when nothing played, else 1.
    int Stop();

    bool IsPlaying() const { return m_timer.IsRunning(); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    /// The frame shown now (0 while stopped).
    int GetCurrentFrame() const { return m_current; }
    const std::string& GetError() const { return m_error; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    std::vector<wxBitmap> m_frames;
    int m_current = 0;
    wxTimer m_timer;
    std::string m_error;
};
