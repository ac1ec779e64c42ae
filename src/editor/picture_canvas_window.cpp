/*
 * Joins a wxWidgets window to CPictureCanvas, with traffic in both directions. Mouse, paint and
 * timer events enter through the handlers, which forward them to the canvas in client coordinates.
 * The canvas answers through Host, which turns its requests into calls on this window or on the
 * dialog. The two directions share m_cursorSet, which tells OnMotion whether the canvas picked a
 * cursor during the move.
 */
#include "editor/picture_canvas_window.h"

#include <wx/dcclient.h>

#include "controls/resource_bitmaps.h"
#include "controls/wx_raster.h"
#include "editor/canvas/engine_text_painter.h"
#include "platform/ui/ui.h"

namespace editor {

/// The canvas's surroundings: the dialog's services and this window.
class PictureCanvasWindow::Host final : public CanvasHost {
public:
    Host(PictureCanvasWindow& window, CanvasDialogServices& dialog) : m_window(window), m_dialog(dialog) {}

    CPictureItem* GetPicture() override { return m_dialog.GetPicture(); }
    bool IsRatioLocked() const override { return m_dialog.IsRatioLocked(); }
    int GetAspectPreference() const override { return m_dialog.GetAspectPreference(); }
    void SetAddTextText(const std::string& value) override { m_dialog.SetAddTextText(value); }
    std::string GetTempFolder() const override { return m_dialog.GetTempFolder(); }
    // The enum's value is itself the resource id passed to the loader. Raising the flag keeps
    // OnMotion from putting the ordinary pointer back.
    void SetCursor(CanvasCursor cursor) override {
        m_window.SetCursor(LoadResourceCursor(static_cast<int>(cursor)));
        m_window.m_cursorSet = true;
    }
    void CaptureMouse() override {
        if (!m_window.HasCapture()) m_window.CaptureMouse();
    }
    void ReleaseMouse() override {
        if (m_window.HasCapture()) m_window.ReleaseMouse();
    }
    void PlaceCanvas(const draw::EdgeRect& bounds) override {
        m_window.SetSize(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    }
    void Invalidate(bool erase) override { m_window.Refresh(erase); }
    // Starting a running wxTimer restarts its interval, so without the check frequent calls could
    // keep postponing the tick.
    void StartTicks() override {
        if (!m_window.m_timer.IsRunning()) m_window.m_timer.Start(kTickMilliseconds);
    }
    void ShowInformation(const std::string& message) override {
        ui::MessageBox(message, "", ui::kOk | ui::kIconInformation);
    }

private:
    PictureCanvasWindow& m_window;
    CanvasDialogServices& m_dialog;
};

// The canvas holds on to the host and painter, so both are declared before it and destroyed after
// it. The timer is built last, so the canvas's constructor must not ask for ticks.
PictureCanvasWindow::PictureCanvasWindow(wxWindow* parent, CanvasDialogServices& dialog,
                                         std::unique_ptr<CanvasTextPainter> painter)
    : wxWindow(parent, kWindowId, wxDefaultPosition, wxSize(kWorkAreaWidth, kWorkAreaHeight), wxBORDER_NONE),
      m_host(std::make_unique<Host>(*this, dialog)),
      m_painter(painter ? std::move(painter) : std::make_unique<EngineTextPainter>()),
      m_canvas(std::make_unique<CPictureCanvas>(*m_host, *m_painter)),
      m_timer(this, kTimerId) {
    // Turns off the separate background erase, so OnPaint has to fill the area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PictureCanvasWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &PictureCanvasWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &PictureCanvasWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &PictureCanvasWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PictureCanvasWindow::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &PictureCanvasWindow::OnTimer, this, kTimerId);
}

PictureCanvasWindow::~PictureCanvasWindow() {
    m_timer.Stop();
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

void PictureCanvasWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const image::Raster frame = m_canvas->Paint();
    if (frame.IsEmpty()) {
        dc.SetBackground(wxBrush(wxColour(0xE6, 0xE6, 0xE6)));
        dc.Clear();
        return;
    }
    dc.DrawBitmap(ToWxBitmap(frame), 0, 0);
}

void PictureCanvasWindow::OnLeftDown(wxMouseEvent& event) {
    m_canvas->OnLButtonDown({event.GetX(), event.GetY()});
    event.Skip();
}

void PictureCanvasWindow::OnLeftUp(wxMouseEvent& event) {
    m_canvas->OnLButtonUp({event.GetX(), event.GetY()});
    // Runs after the canvas has handled the release, so a cursor it sets there does not last.
    SetCursor(wxNullCursor);
    event.Skip();
}

void PictureCanvasWindow::OnMotion(wxMouseEvent& event) {
    // Must be cleared before the canvas call, during which Host::SetCursor may raise it again.
    m_cursorSet = false;
    m_canvas->OnMouseMove({event.GetX(), event.GetY()});
    // Away from handles and frames the pointer is the ordinary one again; a drag keeps its own.
    if (!m_cursorSet && !HasCapture()) SetCursor(wxNullCursor);
    event.Skip();
}

void PictureCanvasWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so nothing is released; wxWidgets requires windows that
    // capture the mouse to handle this event.
    m_canvas->OnCaptureLost();
}

void PictureCanvasWindow::OnTimer(wxTimerEvent&) {
    m_canvas->OnTick();
}

}  // namespace editor
