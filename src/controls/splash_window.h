#pragma once

#include <wx/bitmap.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/timer.h>

/// A borderless picture centred over its parent that hides itself after a while, or at the
/// first key or mouse press anywhere in the program (that press is consumed). One at a time,
/// and only once splashes are enabled.
class CSplashWindow final : public wxFrame, public wxEventFilter {
public:
    static void EnableSplash(bool enable);
    /// Shows the resource picture `bitmapId` for `milliseconds`; 1 when it shows, 0 when
    /// splashes are off, one is up or the picture cannot be loaded.
    static int ShowSplash(int milliseconds, int bitmapId, wxWindow* parent);
    /// Shows a picture of its own, as ShowSplash.
    static int ShowSplashBitmap(int milliseconds, const wxBitmap& bitmap, wxWindow* parent);
    /// The splash now up; null when none.
    static CSplashWindow* Current();
    /// Hides and destroys the splash now up, if any.
    static void HideSplash();

    int FilterEvent(wxEvent& event) override;

private:
    CSplashWindow(wxWindow* parent, const wxBitmap& bitmap);
    ~CSplashWindow() override;
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxBitmap m_bitmap;
    wxTimer m_timer;
};
