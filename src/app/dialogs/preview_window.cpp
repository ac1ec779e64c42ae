/*
 * Turns frames announced on the preview thread into paints: the notifier posts a task, the task
 * calls Refresh, and OnPaint clears to grey before the virtual PaintContent draws.
 */
#include "app/dialogs/preview_window.h"

#include <wx/dcbuffer.h>

#include "controls/wx_raster.h"
#include "platform/ui/ui.h"

PreviewWindow::PreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC requires this style, which also leaves the background entirely to
    // OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    std::weak_ptr<int> token = m_token;
    m_presenter = std::make_unique<LatestFramePresenter>([this, token] {
        // Preview thread: only ask for a repaint; the window may be gone when it runs.
        ui::PostTask([this, token] {
            if (token.lock()) Refresh(false);
        });
    });
    Bind(wxEVT_PAINT, &PreviewWindow::OnPaint, this);
}

PreviewWindow::~PreviewWindow() {
    // Drops the only lasting strong reference, so tasks still queued find the token expired and do
    // not touch this window.
    DropRepaints();
}

void PreviewWindow::PaintContent(wxDC& dc) {
    PaintLatestFrame(dc);
}

bool PreviewWindow::PaintLatestFrame(wxDC& dc) {
    return m_presenter->PaintLatest(
        [&](const image::Raster& frame) { dc.DrawBitmap(ToWxBitmap(frame), 0, 0, false); });
}

void PreviewWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    PaintContent(dc);
}
