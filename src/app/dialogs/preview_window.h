#pragma once

#include <memory>

#include <wx/window.h>

#include "render/latest_frame_presenter.h"

class wxDC;

/// A window that previews draw into: a presenter for the preview thread and a grey window
/// that paints the presenter's newest frame at the top left, unscaled. The preview thread
/// only touches the presenter, whose notifier asks the user-interface thread for a repaint
/// through a weak token, so a frame that arrives after the window has gone does nothing.
class PreviewWindow : public wxWindow {
public:
    PreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~PreviewWindow() override;

    LatestFramePresenter& Presenter() { return *m_presenter; }
    const LatestFramePresenter& Presenter() const { return *m_presenter; }

protected:
    /// Paints over the grey background; by default the presenter's newest frame.
    virtual void PaintContent(wxDC& dc);
    /// Draws the presenter's newest frame; false when there is none.
    bool PaintLatestFrame(wxDC& dc);
    /// From here on a frame that arrives asks for no repaint (the window is going).
    void DropRepaints() { m_token.reset(); }

private:
    void OnPaint(wxPaintEvent& event);

    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::unique_ptr<LatestFramePresenter> m_presenter;
};
