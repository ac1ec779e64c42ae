#pragma once

#include <string>

#include "editor/canvas/canvas_geometry.h"

class CPictureItem;

namespace editor {

/// Cursor shapes the canvas asks for, by the program's cursor resource ids.
enum class CanvasCursor : int {
    kMove = 148,          ///< four-way move
    kDiagonalDown = 220,  ///< top-left to bottom-right
    kLeftRight = 221,
    kUpDown = 222,
    kDiagonalUp = 223,  ///< top-right to bottom-left
};

/// The picture canvas's surroundings as it sees them: the editor dialog and the canvas
/// window. The window turns its events into the canvas's calls; everything here is called
/// on the user-interface thread.
class CanvasHost {
public:
    virtual ~CanvasHost() = default;

    /// The picture being edited; null while there is none.
    virtual CPictureItem* GetPicture() = 0;
    /// The Transform page's "TV's Screen Ratio" lock.
    virtual bool IsRatioLocked() const = 0;
    /// The project's aspect-ratio preference: 0 for 4:3, 1 for 16:9.
    virtual int GetAspectPreference() const = 0;
    /// Puts a text into the AddText page's text field and its edit box.
    virtual void SetAddTextText(const std::string& value) = 0;
    /// Shows a cursor shape over the canvas.
    virtual void SetCursor(CanvasCursor cursor) = 0;
    /// Takes and releases the mouse while the left button is held.
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    /// Moves and sizes the canvas window within the dialog's client area.
    virtual void PlaceCanvas(const draw::EdgeRect& bounds) = 0;
    /// Asks for a repaint (the window then paints the canvas's Paint()); `erase` as the
    /// window's own invalidation has it.
    virtual void Invalidate(bool erase) = 0;
    /// Starts the 50 ms tick that drives the selection outline (later calls do nothing).
    virtual void StartTicks() = 0;
    /// An information box with the message.
    virtual void ShowInformation(const std::string& message) = 0;
    /// The temp folder of this run's working folder, where edited copies are written.
    virtual std::string GetTempFolder() const = 0;
};

}  // namespace editor
