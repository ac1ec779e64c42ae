/*
 * Keeps two copies of one picture in step, one at canvas size for showing and one at full size,
 * and applies turns, flips and crops to both. Render rebuilds the back buffer from the display
 * copy, the crop shading and the items, while Paint adds the inverted overlays to a clone of it. A
 * change of size runs in a set order: the copies, the back buffer, the window's place, the crop
 * frame, then Render. Crop rectangles are in canvas pixels, and m_scale converts them for the
 * full-size copy. The selection holds raw pointers to items that m_items owns.
 */
#include "editor/canvas/picture_canvas.h"

#include <algorithm>
#include <utility>

#include "platform/draw/copy_area.h"
#include "platform/draw/fill.h"
#include "platform/draw/pixel_marks.h"
#include "platform/image/resample.h"
#include "platform/image/transform.h"

namespace editor {
namespace {

constexpr std::uint32_t kShadeArgb = 0x60000000;  // black at alpha 96
constexpr std::uint32_t kCropBackgroundArgb = 0xFFE6E6E6;

draw::IRect ToIRect(const draw::EdgeRect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

// Inverts the pixels of an axis-aligned line from (x0, y0) towards (x1, y1), the end excluded.
void InvertLine(image::Raster& target, int x0, int y0, int x1, int y1) {
    if (y0 == y1 && x0 != x1) {
        // Drawn backwards, the start pixel is still included and the end left out: from 5 to 2 the
        // line covers 3, 4 and 5.
        const int from = x1 > x0 ? x0 : x1 + 1;
        draw::InvertRect(target, {from, y0, std::abs(x1 - x0), 1});
    } else if (x0 == x1 && y0 != y1) {
        const int from = y1 > y0 ? y0 : y1 + 1;
        draw::InvertRect(target, {x0, from, 1, std::abs(y1 - y0)});
    }
}

// The closed outline through the four corners, each side's end excluded.
void InvertOutline(image::Raster& target, int left, int top, int right, int bottom) {
    // Leaving out each side's end means a corner is inverted once; a second inversion would make
    // it vanish.
    InvertLine(target, left, top, right, top);
    InvertLine(target, right, top, right, bottom);
    InvertLine(target, right, bottom, left, bottom);
    InvertLine(target, left, bottom, left, top);
}

// The 6 by 6 squares are numbered clockwise from the top left, and lie inside the frame. Paint and
// HitTestCropHandle both use them, so what is shown is what can be grabbed.
draw::EdgeRect CropCorner(const draw::EdgeRect& f, int corner) {
    switch (corner) {
        case 1:
            return {f.left, f.top, f.left + 6, f.top + 6};
        case 2:
            return {f.right - 6, f.top, f.right, f.top + 6};
        case 3:
            return {f.right - 6, f.bottom - 6, f.right, f.bottom};
        default:
            return {f.left, f.bottom - 6, f.left + 6, f.bottom};
    }
}

}  // namespace

CPictureCanvas::CPictureCanvas(CanvasHost& host, CanvasTextPainter& painter)
    : m_host(host), m_painter(painter) {}

bool CPictureCanvas::LoadFullImage(const std::string& path) {
    // Loading into a local item keeps the current full-size copy intact when the file fails.
    CCanvasImageItem loaded;
    if (!loaded.LoadFile(path)) {
        m_host.ShowInformation("Can not load file " + path);
        return false;
    }
    m_fullSizeCopy.TakeImageFrom(loaded);
    return true;
}

draw::ISize CPictureCanvas::FitPicture(const std::string& path, int boxWidth, int boxHeight) {
    const image::Raster& full = m_fullSizeCopy.Image();
    const CanvasFit fit = FitPictureToBox(full.Width(), full.Height(), boxWidth, boxHeight);
    if (fit.size.width <= 0) return m_canvasSize;
    CCanvasImageItem display;
    // Scale, canvas size and display copy change only after this load succeeds, so a failure
    // leaves them matching each other.
    if (!display.LoadFile(path, fit.size.width, fit.size.height)) {
        m_host.ShowInformation("Can not load file " + path);
        return m_canvasSize;
    }
    m_scale = fit.scale;
    ResizeBackBuffer(fit.size);
    m_displayCopy.TakeImageFrom(display);
    m_displayCopy.SetBoxSize(0, 0, fit.size.width, fit.size.height);
    Render();
    return fit.size;
}

void CPictureCanvas::ResizeBackBuffer(draw::ISize size) {
    m_canvasSize = size;
    // A buffer of the right size is reused with its old pixels, so callers must draw over it or
    // clear it.
    if (m_backBuffer.Width() != size.width || m_backBuffer.Height() != size.height)
        m_backBuffer = image::Raster::Create(size.width, size.height, image::PixelFormat::kBgr24);
    m_moveArea = {0, 0, size.width, size.height};
}

void CPictureCanvas::PlaceCanvas() {
    m_host.PlaceCanvas(PlaceInWorkArea(m_canvasSize));
    m_host.Invalidate(true);
}

void CPictureCanvas::Render() {
    // While the flag is set, neither the drawing nor the repaint request happens, but the state
    // changes made by callers still stand.
    if (m_deferRender) return;
    m_displayCopy.DrawActualSize(m_backBuffer);
    if (m_cropVisible) {
        // The ratio lock alters m_cropFrame itself, so it has to run before the bands are measured
        // from it.
        if (m_host.IsRatioLocked()) ApplyCropRatio();
        const draw::EdgeRect& f = m_cropFrame;
        const int w = m_canvasSize.width, h = m_canvasSize.height;
        // The top and bottom bands span the full width and the side bands only the frame's height.
        // They therefore never overlap, and no pixel is darkened twice.
        draw::FillRect(m_backBuffer, {0, 0, w, f.top}, kShadeArgb, draw::Composite::kSourceOver);
        draw::FillRect(m_backBuffer, {0, f.top, f.left, f.bottom - f.top}, kShadeArgb,
                       draw::Composite::kSourceOver);
        draw::FillRect(m_backBuffer, {0, f.bottom, w, h - f.bottom}, kShadeArgb,
                       draw::Composite::kSourceOver);
        draw::FillRect(m_backBuffer, {f.right, f.top, w - f.right, f.bottom - f.top}, kShadeArgb,
                       draw::Composite::kSourceOver);
    }
    for (const auto& item : m_items)
        if (!m_menu.active || OnMenuPage(*item)) item->Draw(m_backBuffer, 0, 0, m_painter);
    if (m_menu.active) DrawMenuLabels();
    m_host.Invalidate(false);
}

image::Raster CPictureCanvas::Paint() const {
    // The overlays are inverted on a clone, because inverting the back buffer itself would toggle
    // them with each paint.
    image::Raster frame = m_backBuffer.Clone();
    if (frame.IsEmpty()) return frame;
    if (m_rubberBand && m_mouseState != 4) InvertOutline(frame, m_downX, m_downY, m_cursorX, m_cursorY);
    if (m_cropVisible) {
        const draw::EdgeRect& f = m_cropFrame;
        InvertOutline(frame, f.left, f.top, f.right, f.bottom);
        // Where a square covers part of the outline, the second inversion gives those pixels their
        // original look again.
        for (int corner = 1; corner <= 4; ++corner) draw::InvertRect(frame, ToIRect(CropCorner(f, corner)));
    }
    for (const CCanvasItem* item : m_selection) item->DrawTracker(frame, 0, 0, true);
    return frame;
}

void CPictureCanvas::OnTick() {
    // The phase runs from 0 to 6 and then starts over. It is not a member, so canvases do not have
    // a phase of their own.
    g_antsPhase = g_antsPhase + 1 > 6 ? 0 : g_antsPhase + 1;
    // The outline goes straight into the back buffer and stays there until the next Render, which
    // spares a full redraw on each tick.
    for (const CCanvasItem* item : m_selection) item->DrawTracker(m_backBuffer, 0, 0, false);
    m_host.Invalidate(false);
}

void CPictureCanvas::AddToEditHistory(std::shared_ptr<CEditRecord> record, EditRecordKind kind) {
    if (!record) return;
    // The kind is set here and not by the constructor, so a plain record serves for any turn or
    // flip.
    record->SetKind(kind);
    m_editHistory.push_back(std::move(record));
}

void CPictureCanvas::Rotate180() {
    // Both copies turn, since a save writes the full-size one while the user sees the other. The
    // size stays the same, so no new fit or placement is needed.
    image::Rotate180(m_displayCopy.Image());
    image::Rotate180(m_fullSizeCopy.Image());
    AddToEditHistory(std::make_shared<CEditRecord>(), EditRecordKind::Rotate180);
    Render();
}

void CPictureCanvas::Flip() {
    image::Flip(m_displayCopy.Image());
    image::Flip(m_fullSizeCopy.Image());
    AddToEditHistory(std::make_shared<CEditRecord>(), EditRecordKind::FlipHorizontally);
    Render();
}

void CPictureCanvas::Mirror() {
    image::Mirror(m_displayCopy.Image());
    image::Mirror(m_fullSizeCopy.Image());
    AddToEditHistory(std::make_shared<CEditRecord>(), EditRecordKind::FlipVertically);
    Render();
}

bool CPictureCanvas::RotateLeft() {
    return QuarterTurn(true);
}
bool CPictureCanvas::RotateRight() {
    return QuarterTurn(false);
}

bool CPictureCanvas::QuarterTurn(bool left) {
    image::Raster& full = m_fullSizeCopy.Image();
    image::Raster& display = m_displayCopy.Image();
    if (full.IsEmpty() || display.IsEmpty()) return false;
    const auto turn = [left](image::Raster& r) {
        return left ? image::RotateLeft(r) : image::RotateRight(r);
    };
    if (!turn(full)) return false;
    if (!turn(display)) {
        if (!(left ? image::RotateRight(full) : image::RotateLeft(full))) image::Rotate180(full);
        return false;
    }
    // The fit is computed from the full-size copy after its turn, when width and height have
    // changed places.
    const CanvasFit fit = FitTurnedPicture(full.Width(), full.Height());
    if (display.Width() != fit.size.width || display.Height() != fit.size.height) {
        image::Raster resized =
            image::Resample(display, fit.size.width, fit.size.height, image::ResampleMode::kBilinear);
        if (!resized.IsEmpty()) display = std::move(resized);
    }
    m_displayCopy.SetBoxSize(0, 0, display.Width(), display.Height());
    m_scale = fit.scale;
    // This may replace the back buffer, so it must come before Render draws into it.
    AfterGeometryChange({display.Width(), display.Height()});
    AddToEditHistory(std::make_shared<CEditRecord>(),
                     left ? EditRecordKind::RotateLeft90 : EditRecordKind::RotateRight90);
    Render();
    return true;
}

// Does the fitting half of a quarter turn for copies that are already turned; it turns nothing and
// adds no record to the history.
void CPictureCanvas::RefitTurned() {
    const image::Raster& full = m_fullSizeCopy.Image();
    image::Raster& display = m_displayCopy.Image();
    if (full.IsEmpty() || display.IsEmpty()) return;
    const CanvasFit fit = FitTurnedPicture(full.Width(), full.Height());
    if (display.Width() != fit.size.width || display.Height() != fit.size.height) {
        image::Raster resized =
            image::Resample(display, fit.size.width, fit.size.height, image::ResampleMode::kBilinear);
        if (resized.IsEmpty()) return;
        display = std::move(resized);
    }
    m_displayCopy.SetBoxSize(0, 0, display.Width(), display.Height());
    m_scale = fit.scale;
    AfterGeometryChange({display.Width(), display.Height()});
    Render();
}

void CPictureCanvas::AfterGeometryChange(draw::ISize size) {
    // This sets m_canvasSize, which both the placement and the crop frame reset read, so it has to
    // come first.
    ResizeBackBuffer(size);
    PlaceCanvas();
    ResetCropFrame();
}

void CPictureCanvas::ShowCropFrame() {
    m_cropVisible = true;
    Render();
}

void CPictureCanvas::ApplyCropRatio() {
    m_cropFrame = ApplyCropRatioTo(m_cropFrame, m_host.GetAspectPreference());
}

int CPictureCanvas::HitTestCropHandle(int px, int py) const {
    // In a frame less than 12 pixels wide or high the squares overlap, and the lowest corner
    // number wins.
    for (int corner = 1; corner <= 4; ++corner)
        if (CropCorner(m_cropFrame, corner).Contains(px, py)) return corner;
    return 0;
}

bool CPictureCanvas::CropBoth(const draw::EdgeRect& rect) {
    const image::Raster& display = m_displayCopy.Image();
    image::Raster& full = m_fullSizeCopy.Image();
    // Clamping first drops the parts of the frame that were dragged outside the picture, and the
    // clamped rectangle is then the one that is scaled and recorded.
    const draw::EdgeRect shown = ClampToPicture(rect, display.Width(), display.Height());
    if (shown.IsEmpty()) return false;
    const draw::EdgeRect fullRect = ClampToPicture(ScaleRect(shown, m_scale), full.Width(), full.Height());
    if (fullRect.IsEmpty()) return false;
    // The display crop is made aside and installed only after the full-size crop has succeeded, so
    // a refusal at either step leaves the two copies showing the same area.
    image::Raster croppedDisplay = draw::CloneArea(display, ToIRect(shown), image::PixelFormat::kBgr24);
    if (croppedDisplay.IsEmpty()) return false;
    if (!image::Crop(full, fullRect.left, fullRect.top, fullRect.right, fullRect.bottom)) return false;
    m_displayCopy.SetImage(std::move(croppedDisplay));
    m_displayCopy.SetBoxSize(0, 0, shown.Width(), shown.Height());
    // The record holds canvas pixels and not full-size ones, so a replay gives the same crop only
    // with the display copy at the size it had here.
    AddToEditHistory(std::make_shared<CCropEditRecord>(shown.left, shown.top, shown.right, shown.bottom),
                     EditRecordKind::Crop);
    ResizeBackBuffer({shown.Width(), shown.Height()});
    draw::Clear(m_backBuffer, kCropBackgroundArgb);
    PlaceCanvas();
    ResetCropFrame();
    // The band's corners were measured on the old canvas and mean nothing on the cropped one.
    m_rubberBand = false;
    return true;
}

bool CPictureCanvas::Crop() {
    if (!CropBoth(m_cropFrame)) return false;
    Render();
    m_host.Invalidate(true);
    m_cropVisible = false;
    return true;
}

bool CPictureCanvas::ReplayCrop(int left, int top, int right, int bottom) {
    if (!CropBoth({left, top, right, bottom})) return false;
    Render();
    m_host.Invalidate(true);
    return true;
}

void CPictureCanvas::AddItem(std::unique_ptr<CCanvasItem> item, CanvasItemKind kind) {
    if (!item) return;
    // The reference is taken before the move, which leaves the pointer empty. The object itself
    // stays put when the vector grows, so pointers in m_selection remain valid until the item is
    // destroyed; it must leave the selection before that.
    CCanvasItem& added = *item;
    m_items.push_back(std::move(item));
    ClearSelection();
    SelectItem(added, kind);
}

// Adds to the selection without clearing it or looking for duplicates, so a caller that wants a
// single selection calls ClearSelection first, as AddItem does.
void CPictureCanvas::SelectItem(CCanvasItem& item, CanvasItemKind kind) {
    item.selected = true;
    item.kind = kind;
    m_selection.push_back(&item);
    if (kind == CanvasItemKind::kText) {
        // The kind is only what the caller says, so the cast checks that the item really carries a
        // text.
        if (const auto* textItem = dynamic_cast<const CCanvasTextItem*>(&item))
            m_host.SetAddTextText(textItem->GetText());
    }
}

void CPictureCanvas::ClearSelection() {
    // The flags live in the items and the list in the canvas, so both are reset together.
    for (const auto& item : m_items) item->selected = false;
    m_selection.clear();
}

int CPictureCanvas::SelectAt(int px, int py) {
    if (m_items.empty()) {
        m_host.Invalidate(true);
        return 0;
    }
    // In other mouse states the selection stays as it is and the result is 0, even over an item.
    if (m_mouseState != 3) return 0;
    for (const auto& item : m_items)
        if (item->selected && item->HitTest(px, py)) return 1;
    m_selection.clear();
    int hits = 0;
    std::string collected;
    for (const auto& item : m_items) {
        // Items lying on top of each other are all selected, so two stacked ones give 2.
        if (item->HitTest(px, py) && (!m_menu.active || OnMenuPage(*item))) {
            item->selected = true;
            m_selection.push_back(item.get());
            if (const auto* textItem = dynamic_cast<const CCanvasTextItem*>(item.get()))
                collected += textItem->GetText();
            ++hits;
        } else {
            item->selected = false;
        }
    }
    // With one hit the collected string is that item's text alone; with more it would be several
    // texts run together, so it is not passed on.
    if (hits == 1 && m_hasText) m_host.SetAddTextText(collected);
    return hits;
}

// Unlike SelectAt, this works in any mouse state, does not spare an existing selection and sends
// no text to the host.
int CPictureCanvas::SelectInRect(const draw::EdgeRect& rect) {
    if (m_items.empty()) {
        m_host.Invalidate(true);
        return 0;
    }
    m_selection.clear();
    for (const auto& item : m_items) {
        if (item->HitTestRect(rect) && (!m_menu.active || OnMenuPage(*item))) {
            item->selected = true;
            m_selection.push_back(item.get());
        }
    }
    return static_cast<int>(m_selection.size());
}

}  // namespace editor
