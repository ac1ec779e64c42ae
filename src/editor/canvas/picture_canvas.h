#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/canvas/canvas_geometry.h"
#include "editor/canvas/canvas_host.h"
#include "editor/canvas/canvas_item.h"
#include "editor/canvas/canvas_text_painter.h"
#include "model/edit_records.h"
#include "platform/image/raster.h"

namespace editor {

/// The photo editor's editing surface without its window: one picture as a display copy
/// at canvas size and a full-size copy, a back buffer, the overlay items with their
/// selection, the crop frame and the history of crops, turns and flips.
///
/// Every change redraws the back buffer (Render) and asks the host for a repaint; Paint
/// composes the back buffer and the inverted overlays (rubber band, crop frame, selection
/// handles) into a new frame, so painting any number of times changes nothing. All calls
/// on the user-interface thread.
class CPictureCanvas {
public:
    /// The host and the painter must outlive the canvas.
    CPictureCanvas(CanvasHost& host, CanvasTextPainter& painter);

    /// Loads the full-size copy. A file that cannot be loaded is reported ("Can not load
    /// file %s") and changes nothing; then false, and the caller does not fit.
    bool LoadFullImage(const std::string& path);
    /// Fits the full-size copy into the box and loads the display copy from path at the
    /// fitted size; the back buffer and the move area follow, then Render. A display copy
    /// that cannot be loaded is reported and changes nothing (the current size is
    /// returned), as does an empty full-size copy.
    CanvasSize FitPicture(const std::string& path, int boxWidth, int boxHeight);
    /// Centres the canvas window in the work area at the canvas size.
    void PlaceCanvas();
    /// The crop frame becomes the whole canvas.
    void ResetCropFrame() { m_cropFrame = {0, 0, m_canvasSize.width, m_canvasSize.height}; }

    /// Redraws the back buffer: the display copy, the shaded bands outside a visible crop
    /// frame (after the ratio lock's shrink) and every item in list order; then repaint.
    void Render();
    /// The frame to show: the back buffer with the overlays inverted on top.
    image::Raster Paint() const;
    /// The 50 ms tick: the next ants phase drawn over every selected item's outline in the
    /// back buffer (handles untouched), then repaint.
    void OnTick();

    void Rotate180();
    /// Upside down; recorded as FlipHorizontally.
    void Flip();
    /// Left to right; recorded as FlipVertically.
    void Mirror();
    /// Quarter turns with a new fit and placement; false (nothing changed) when memory is short.
    bool RotateLeft();
    bool RotateRight();

    void ShowCropFrame();
    /// Shrinks the crop frame about its centre to the project's aspect ratio.
    void ApplyCropRatio();
    /// Crops both copies to the crop frame (clamped to the picture) and records it; the
    /// frame is hidden. A frame that keeps no pixel of either copy is refused: false and
    /// nothing changes.
    bool Crop();
    /// The same for a recorded rectangle; the frame's visibility stays.
    bool ReplayCrop(int left, int top, int right, int bottom);

    /// 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left corner square of the crop
    /// frame under the point, else 0 (visible or not).
    int HitTestCropHandle(int px, int py) const;
    bool PtInCropFrame(int px, int py) const { return m_cropFrame.Contains(px, py); }

    /// Appends the item, clears the selection and selects the item.
    void AddItem(std::unique_ptr<CCanvasItem> item, CanvasItemKind kind);
    /// Marks the item selected with its kind; a text gives its text to the AddText page.
    void SelectItem(CCanvasItem& item, CanvasItemKind kind);
    void ClearSelection();
    /// Selects every item under the point (none changes when the point is on a selected
    /// one); returns how many items are under it.
    int SelectAt(int px, int py);
    /// Selects every item touching the rectangle; returns how many.
    int SelectInRect(const CanvasRect& rect);

    ColorRef GetCurrentColor() const { return m_currentColour; }
    const text::LogFont* GetDefaultFont() const { return &m_defaultFont; }
    const std::vector<std::shared_ptr<CEditRecord>>& EditHistory() const { return m_editHistory; }
    /// Stores the kind into the record and appends it to the history.
    void AddToEditHistory(std::shared_ptr<CEditRecord> record, EditRecordKind kind);

    CanvasSize GetCanvasSize() const { return m_canvasSize; }
    float GetScale() const { return m_scale; }
    const CanvasRect& GetCropFrame() const { return m_cropFrame; }
    void SetCropFrame(const CanvasRect& frame) { m_cropFrame = frame; }
    bool IsCropVisible() const { return m_cropVisible; }
    const CanvasRect& GetMoveArea() const { return m_moveArea; }
    const image::Raster& BackBuffer() const { return m_backBuffer; }
    const CCanvasImageItem& DisplayCopy() const { return m_displayCopy; }
    const CCanvasImageItem& FullSizeCopy() const { return m_fullSizeCopy; }
    const std::vector<std::unique_ptr<CCanvasItem>>& Items() const { return m_items; }
    const std::vector<CCanvasItem*>& Selection() const { return m_selection; }

private:
    void ResizeBackBuffer(CanvasSize size);
    void AfterGeometryChange(CanvasSize size);
    bool CropBoth(const CanvasRect& rect);
    bool QuarterTurn(bool left);

    CanvasHost& m_host;
    CanvasTextPainter& m_painter;

    int m_mouseState = 3;
    bool m_rubberBand = false;
    int m_downX = 0, m_downY = 0;
    int m_cursorX = 0, m_cursorY = 0;

    image::Raster m_backBuffer;
    std::vector<std::unique_ptr<CCanvasItem>> m_items;
    std::vector<CCanvasItem*> m_selection;
    CCanvasImageItem m_displayCopy;
    CCanvasImageItem m_fullSizeCopy;
    CanvasRect m_moveArea;
    text::LogFont m_defaultFont = CCanvasTextItem::DefaultFont();
    ColorRef m_currentColour = 0;
    bool m_hasText = false;
    float m_scale = 0.0f;
    CanvasRect m_cropFrame;
    bool m_cropVisible = false;
    CanvasSize m_canvasSize;
    std::vector<std::shared_ptr<CEditRecord>> m_editHistory;
};

}  // namespace editor
