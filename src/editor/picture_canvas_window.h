#pragma once

#include <memory>
#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "editor/canvas/canvas_host.h"
#include "editor/canvas/canvas_text_painter.h"
#include "editor/canvas/picture_canvas.h"

class CPictureItem;

namespace editor {

/// What the canvas window asks of the photo editor dialog that owns it. Called on the
/// user-interface thread.
class CanvasDialogServices {
public:
    virtual ~CanvasDialogServices() = default;

    /// The picture being edited; null while there is none.
    virtual CPictureItem* GetPicture() = 0;
    /// The Transform page's "TV's Screen Ratio" lock.
    virtual bool IsRatioLocked() const = 0;
    /// The project's aspect-ratio preference: 0 for 4:3, 1 for 16:9.
    virtual int GetAspectPreference() const = 0;
    /// Puts a text into the AddText page's text field and its edit box.
    virtual void SetAddTextText(const std::string& value) = 0;
    /// The temp folder of this run's working folder, where edited copies are written.
    virtual std::string GetTempFolder() const = 0;
};

/// The photo editor's canvas window (id 1045): a thin window over CPictureCanvas. It hands
/// the left button's presses, moves and releases to the canvas (a lost capture counts as a
/// release), runs the 50 ms tick (timer 5376) once a picture is opened, paints the canvas's
/// frames, shows the cursors the canvas asks for, and moves itself where the canvas places
/// it in the parent's client area. Everything else (opening, saving, items, turns) is the
/// canvas's: reach it through Canvas().
class PictureCanvasWindow : public wxWindow {
public:
    static constexpr int kWindowId = 1045;
    static constexpr int kTimerId = 5376;
    static constexpr int kTickMilliseconds = 50;

    /// A child of `parent` (the dialog) at the canvas's id; `dialog` must outlive the window.
    /// Without a painter the texts go through the text engine.
    PictureCanvasWindow(wxWindow* parent, CanvasDialogServices& dialog,
                        std::unique_ptr<CanvasTextPainter> painter = nullptr);
    ~PictureCanvasWindow() override;

    CPictureCanvas& Canvas() { return *m_canvas; }
    const CPictureCanvas& Canvas() const { return *m_canvas; }
    /// Whether the 50 ms tick runs.
    bool IsTicking() const { return m_timer.IsRunning(); }

private:
    class Host;

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);

    std::unique_ptr<Host> m_host;
    std::unique_ptr<CanvasTextPainter> m_painter;
    std::unique_ptr<CPictureCanvas> m_canvas;
    wxTimer m_timer;
    bool m_cursorSet = false;
};

}  // namespace editor
