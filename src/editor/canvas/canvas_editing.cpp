// The interactive half of the picture canvas: adding, selecting, moving, resizing and
// deleting items, and moving and resizing the crop frame with the mouse.

#include <algorithm>
#include <cstdlib>

#include "editor/canvas/picture_canvas.h"

namespace editor {
namespace {

int Abs(int v) {
    return v < 0 ? -v : v;
}

// a * b / c in 64 bits, truncated towards zero, kept inside the int range; c is never 0.
int MulDiv(long long a, long long b, long long c) {
    const long long v = a * b / c;
    return static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
}

// Which crop corner a resize mode drags: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
int CropCornerOfMode(int mode) {
    // Undoes the kModeOfCorner tables of the mouse handlers, where corners 1 to 4 take modes 0, 2,
    // 4 and 6. Modes 3 and 5 belong to items and give 0, no corner.
    switch (mode) {
        case 0:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        case 6:
            return 4;
        default:
            return 0;
    }
}

CCanvasTextItem* AsText(CCanvasItem* item) {
    return item && item->kind == CanvasItemKind::kText ? dynamic_cast<CCanvasTextItem*>(item) : nullptr;
}

}  // namespace

void CPictureCanvas::AddTextItem(const std::string& value, const text::LogFont& font) {
    const draw::IPoint at = TextGridPosition(m_textCount, m_canvasSize.width, m_canvasSize.height);
    m_hasText = true;
    // The grid place above comes from the count before this raise. The text that brings the count
    // to kMaxItemsPerKind is still added.
    if (++m_textCount > kMaxItemsPerKind) return;
    // The grid counts its rows up from the bottom as if the canvas were the whole work area:
    // on a picture shown smaller (a crop, a panorama) its first rows lie above the picture,
    // where nothing shows and a save draws nothing. Each box comes in from the edge it crosses.
    const draw::EdgeRect box =
        KeepBoxInside({at.x, at.y, at.x + 100, at.y + 16}, m_canvasSize.width, m_canvasSize.height);
    AddItem(std::make_unique<CCanvasTextItem>(box, value, font, m_currentColour, m_defaultFont.weight,
                                              m_defaultFont.italic != 0),
            CanvasItemKind::kText);
    Render();
}

void CPictureCanvas::AddDecoration(const std::string& path) {
    const draw::IPoint at = DecorationGridPosition(m_pictureCount, m_canvasSize.width);
    if (++m_pictureCount > kMaxItemsPerKind) return;
    AddPictureItem({at.x, at.y, at.x + 60, at.y + 60}, path);
}

void CPictureCanvas::AddPictureItem(const draw::EdgeRect& box, const std::string& path) {
    auto item = std::make_unique<CCanvasImageItem>(box);
    if (!item->LoadFile(path)) return;
    item->transparentColour = image::Rgb{0, 0, 0};
    AddItem(std::move(item), CanvasItemKind::kImage);
    Render();
}

void CPictureCanvas::DeleteSelectedItems() {
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->selected) {
            if ((*it)->kind == CanvasItemKind::kImage) --m_pictureCount;
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    // m_selection holds plain pointers to items that m_items owns. The erased ones are gone by
    // now, so it must be emptied before Render or a mouse event reads it.
    m_selection.clear();
    Render();
}

void CPictureCanvas::RemoveAllItems() {
    m_selection.clear();
    m_items.clear();
    Render();
}

void CPictureCanvas::SetSelectedText(const std::string& value) {
    if (m_selection.size() != 1) return;
    if (CCanvasTextItem* item = AsText(m_selection[0])) {
        item->SetText(value);
        Render();
    }
}

void CPictureCanvas::SetSelectedColor(ColourRef colour) {
    for (CCanvasItem* selected : m_selection)
        if (CCanvasTextItem* item = AsText(selected)) item->SetColor(colour);
    Render();
}

// Gives each selected text the font and fits its box to it, in this order: note whether the text
// stood on one line, lower the size if that line would no longer fit the picture, set the font,
// fit the box, move it back into the area. The default font changes even with nothing selected.
void CPictureCanvas::SetSelectedFont(const text::LogFont& font) {
    m_defaultFont = font;
    const int width = m_canvasSize.width, height = m_canvasSize.height;
    for (CCanvasItem* selected : m_selection) {
        CCanvasTextItem* item = AsText(selected);
        if (!item) continue;
        // Measured as drawn: in the font it had and in the new one (a font that cannot be
        // made draws as the fallback).
        const auto measure = [this, item](const text::LogFont& f) {
            return m_painter.MeasureLineWidth(item->GetText(),
                                              m_painter.CanMakeFont(f) ? f : CCanvasTextItem::FallbackFont());
        };
        // Must be worked out before SetLogFont, which replaces the font that is compared with the
        // box here.
        const bool oneLine = measure(item->GetLogFont()) <= item->cx;
        text::LogFont fitted = font;
        if (oneLine) {
            // A line that would be wider than the picture, or a box taller than it, takes the
            // largest size at which it fits.
            const int sign = font.height < 0 ? -1 : 1;
            // Takes the size without its sign and puts the sign back, so a font of -40 is tried as
            // -25 and not 25. The 10 and the 4 are the margins the box gets below.
            const auto fits = [&](int h) {
                text::LogFont f = font;
                f.height = sign * h;
                return Abs(measure(f)) + 10 <= width && h + 4 <= height;
            };
            int h = Abs(font.height);
            if (h > 0 && !fits(h)) {
                // Halves the range 1 to h - 1 and keeps the largest size that fitted. With 40
                // asked for and 25 the limit, it tries 20, 30, 25, 27 and 26 and ends at 25. If
                // none fits, h stays 1.
                int low = 1, high = h - 1;
                h = 1;
                while (low <= high) {
                    const int mid = low + (high - low) / 2;
                    if (fits(mid)) {
                        h = mid;
                        low = mid + 1;
                    } else {
                        high = mid - 1;
                    }
                }
                fitted.height = sign * h;
            }
        }
        item->SetLogFont(fitted);
        // The box is fitted from the text as the new font lays it out (the width of its last
        // draw was the old font's).
        const int h = Abs(fitted.height);
        const int tw = measure(fitted);
        int cx = std::max(1, item->cx), cy = std::max(1, item->cy);
        // First round, for a box too small. The width follows the height in proportion and is set
        // first because it needs the old cy: a 100 by 16 box and a font height of 24 give 100 * 28
        // / 16 = 175 by 28.
        if (cy < h) {
            cx = MulDiv(cx, h + 4, cy);
            cy = h + 4;
        } else if (cx < Abs(tw + 80)) {
            cx = Abs(tw) + 160;
        }
        // Second round, for a box too large. Going on with that box and a text 120 wide, 28 is not
        // above 28, so the width is looked at: 175 is above 124 and becomes 130.
        if (cy > Abs(fitted.height + 4)) {
            cx = MulDiv(cx, h + 4, cy);
            cy = h + 4;
        } else if (cx > Abs(tw + 4)) {
            cx = Abs(tw) + 10;
        }
        // No wider than the picture; a text that stood on one line still does.
        cx = std::min(cx, std::max(1, width));
        // Comes after the cap at the picture's width and outranks it, so the line gets its room
        // even when size 1 is too wide for the picture.
        if (oneLine) cx = std::max(cx, Abs(tw) + 10);
        item->cx = std::max(1, cx);
        item->cy = std::max(1, std::min(cy, std::max(1, height)));
        // On the picture, as a move keeps it.
        item->MoveTo(item->x, item->y, m_moveArea.left, m_moveArea.top, m_moveArea.right, m_moveArea.bottom);
    }
    Render();
}

int CPictureCanvas::GetFirstSelectedIndex() const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->selected) return static_cast<int>(i);
    return -1;
}

void CPictureCanvas::SetAllItemsFont(const text::LogFont& font) {
    m_defaultFont = font;
    for (const auto& item : m_items)
        if (CCanvasTextItem* textItem = AsText(item.get())) textItem->SetLogFont(font);
    Render();
}

void CPictureCanvas::SetAllItemsColour(ColourRef colour) {
    // Texts that AddTextItem makes later take this colour too.
    m_currentColour = colour;
    for (const auto& item : m_items)
        if (CCanvasTextItem* textItem = AsText(item.get())) textItem->SetColor(colour);
    Render();
}

// Decides what the drag will do and leaves it in m_mouseState: 3 is idle or a rubber band, 0 a
// resize, 4 a move of the crop frame, 5 a move of the selected items. For a resize, m_resizeMode
// holds the corner or edge. OnMouseMove acts on both, and OnLButtonUp returns the state to 3.
// Items come before the crop frame, which is looked at only when no item was hit.
void CPictureCanvas::OnLButtonDown(const CanvasMouseEvent& event) {
    const int x = event.x, y = event.y;
    m_host.CaptureMouse();
    m_buttonDown = true;
    m_downX = x, m_downY = y;
    m_cursorX = x, m_cursorY = y;
    int hits = 0;
    if (m_mouseState == 3) hits = SelectAt(x, y);
    if (hits > 0 && !m_selection.empty()) {
        // Only the first selected item's handles count. Mode 4 resizes width and height, 5 the
        // height and 3 the width; a press off the handles moves the whole selection.
        switch (m_selection.front()->HitTestHandle(x, y)) {
            case 1:
                m_host.SetCursor(CanvasCursor::kDiagonalDown);
                m_mouseState = 0, m_resizeMode = 4;
                break;
            case 2:
                m_host.SetCursor(CanvasCursor::kUpDown);
                m_mouseState = 0, m_resizeMode = 5;
                break;
            case 3:
                m_host.SetCursor(CanvasCursor::kLeftRight);
                m_mouseState = 0, m_resizeMode = 3;
                break;
            default:
                m_mouseState = 5;
                m_lastMoveX = x, m_lastMoveY = y;
                m_host.SetCursor(CanvasCursor::kMove);
                break;
        }
    } else if (hits == 0) {
        const int corner = HitTestCropHandle(x, y);
        if (corner == 0) m_rubberBand = true;
        ClearSelection();
        if (m_cropVisible) {
            if (corner != 0) {
                static constexpr int kModeOfCorner[] = {0, 0, 2, 4, 6};
                m_host.SetCursor(corner == 1 || corner == 3 ? CanvasCursor::kDiagonalDown
                                                            : CanvasCursor::kDiagonalUp);
                m_mouseState = 0;
                m_resizeMode = kModeOfCorner[corner];
            } else if (PtInCropFrame(x, y)) {
                m_host.SetCursor(CanvasCursor::kMove);
                m_mouseState = 4;
                m_lastMoveX = x, m_lastMoveY = y;
            }
        }
    }
    Render();
    m_host.Invalidate(true);
}

void CPictureCanvas::OnMouseMove(const CanvasMouseEvent& event) {
    const int x = event.x, y = event.y;
    // A repeat of the last position is dropped, so it neither draws again nor marks the picture
    // modified. m_hadMove lets the very first one through.
    if (m_hadMove && x == m_prevMoveX && y == m_prevMoveY) return;
    m_hadMove = true;
    m_prevMoveX = x, m_prevMoveY = y;
    m_cursorX = x, m_cursorY = y;

    if (!m_selection.empty()) {
        switch (m_selection.front()->HitTestHandle(x, y)) {
            case 1:
                m_host.SetCursor(CanvasCursor::kDiagonalDown);
                m_resizeMode = 4;
                break;
            case 2:
                m_host.SetCursor(CanvasCursor::kUpDown);
                m_resizeMode = 5;
                break;
            case 3:
                m_host.SetCursor(CanvasCursor::kLeftRight);
                m_resizeMode = 3;
                break;
            default:
                break;
        }
    }
    if (m_cropVisible) {
        static constexpr int kModeOfCorner[] = {0, 0, 2, 4, 6};
        if (const int corner = HitTestCropHandle(x, y); corner != 0) {
            m_host.SetCursor(corner == 1 || corner == 3 ? CanvasCursor::kDiagonalDown
                                                        : CanvasCursor::kDiagonalUp);
            // A drag in progress keeps the corner it took.
            if (!(m_buttonDown && m_mouseState == 0)) m_resizeMode = kModeOfCorner[corner];
        } else if (PtInCropFrame(x, y) && m_mouseState == 4) {
            m_host.SetCursor(CanvasCursor::kMove);
            const int dx = x - m_lastMoveX, dy = y - m_lastMoveY;
            const draw::EdgeRect& f = m_cropFrame;
            // The whole step is refused when one edge would leave the canvas: at width 400, a
            // right edge at 395 does not take a step of 8. The last position is then kept, so
            // later steps are still measured from it.
            if (f.left + dx >= 0 && f.right + dx <= m_canvasSize.width && f.top + dy >= 0 &&
                f.bottom + dy <= m_canvasSize.height) {
                m_cropFrame = {f.left + dx, f.top + dy, f.right + dx, f.bottom + dy};
                m_lastMoveX = x, m_lastMoveY = y;
            }
        }
    }
    // A move of the crop frame ends here too: the press inside the frame also set m_rubberBand, so
    // this draws the moved frame.
    if (m_rubberBand) {
        Render();
        m_host.Invalidate(true);
        return;
    }
    if (m_mouseState == 5 && m_buttonDown) {
        const int dx = x - m_lastMoveX, dy = y - m_lastMoveY;
        for (CCanvasItem* item : m_selection)
            item->MoveTo(item->x + dx, item->y + dy, m_moveArea.left, m_moveArea.top, m_moveArea.right,
                         m_moveArea.bottom);
        MarkPictureModified();
        m_lastMoveX = x, m_lastMoveY = y;
        Render();
        m_host.Invalidate(true);
    } else if (m_mouseState == 0 && m_buttonDown) {
        if (!m_selection.empty()) {
            ResizeItem(*m_selection.front(), x, y);
            MarkPictureModified();
        } else if (m_cropVisible) {
            m_cropFrame =
                DragCropCorner(m_cropFrame, CropCornerOfMode(m_resizeMode), x, y, m_canvasSize.width,
                               m_canvasSize.height, m_host.IsRatioLocked(), m_host.GetAspectPreference());
        }
        Render();
        m_host.Invalidate(true);
    }
}

void CPictureCanvas::MarkPictureModified() {
    // A move or a resize after a save is a new change: the save question must come again.
    if (CPictureItem* picture = m_host.GetPicture()) {
        picture->SetModifiedInEditor(true);
        picture->SetEditsSaved(false);
    }
}

// The box keeps its top-left corner and takes its size from the pointer. A text's font follows the
// box height at 16/20, so a height of 50 gives 40; when the box gets narrower than the text, the
// height shrinks with the width.
void CPictureCanvas::ResizeItem(CCanvasItem& item, int px, int py) {
    CCanvasTextItem* textItem = AsText(&item);
    // Read before the width changes, because the proportions below divide by it; at least 1, so
    // that they can.
    const int oldCx = std::max(1, item.cx);
    const int tw = textItem ? Abs(textItem->TextWidth()) : 0;
    // Uses textItem unchecked, so it may be called only for a text.
    const auto fontFromBox = [&] { textItem->SetFontHeight((16 * item.cy) / 20); };
    // A box never gets narrower or lower than one pixel, whichever way the mouse passes.
    const auto atLeastOne = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, 1, 2147483647LL));
    };
    switch (m_resizeMode) {
        case 3:
            item.cx = atLeastOne(static_cast<long long>(px) - item.x);
            // A 100 by 20 box with a text 90 wide, pulled in to 80, gets the height 20 * 80 / 100
            // = 16 and the font height 256 / 20 = 12. A width that still holds the text leaves the
            // font alone.
            if (textItem && item.cx < tw) {
                item.cy = atLeastOne(MulDiv(item.cy, item.cx, oldCx));
                fontFromBox();
            }
            break;
        case 4:
            item.cx = atLeastOne(static_cast<long long>(px) - item.x);
            item.cy = atLeastOne(static_cast<long long>(py) - item.y);
            if (textItem) {
                if (item.cx > tw) {
                    fontFromBox();
                } else if (item.cx < tw) {
                    // Here the pointer's height is scaled, not the old one: pulled to 80 by 30
                    // from a width of 100, the box becomes 24 high.
                    item.cy = atLeastOne(MulDiv(item.cx, item.cy, oldCx));
                    fontFromBox();
                }
                m_currentFontHeight = textItem->GetLogFont().height;
            }
            break;
        case 5:
            item.cy = atLeastOne(static_cast<long long>(py) - item.y);
            if (textItem) {
                if (item.cx > tw) fontFromBox();
                m_currentFontHeight = textItem->GetLogFont().height;
            }
            break;
        default:
            break;
    }
}

// Ends the drag. A release on the press point is a click and selects there. In state 3 a dragged
// band adds a text with tool 5 or a chosen picture with tool 7, and otherwise selects by the band.
// A move or resize was already applied by OnMouseMove, so it only returns to state 3.
void CPictureCanvas::OnLButtonUp(const CanvasMouseEvent& event) {
    const int x = event.x, y = event.y;
    m_host.ReleaseMouse();
    const bool wasDown = m_buttonDown;
    m_buttonDown = false;
    m_rubberBand = false;
    if (x == m_downX && y == m_downY) {
        SelectAt(x, y);
    } else if (m_mouseState == 3) {
        const draw::EdgeRect band{std::min(m_downX, x), std::min(m_downY, y), std::max(m_downX, x),
                                  std::max(m_downY, y)};
        if (wasDown && m_drawingTool == 5) {
            AddItem(std::make_unique<CCanvasTextItem>(band, 0, "your text here"), CanvasItemKind::kText);
        } else if (wasDown && m_drawingTool == 7 && m_choosePicture) {
            const std::string path = m_choosePicture();
            if (!path.empty()) {
                auto item = std::make_unique<CCanvasImageItem>(band);
                if (item->LoadFile(path))
                    AddItem(std::move(item), CanvasItemKind::kImage);
                else
                    m_host.ShowInformation("Can not open file " + path);
            }
        } else {
            SelectInRect(band);
        }
        Render();
        m_host.Invalidate(true);
        return;
    }
    m_mouseState = 3;
    Render();
    m_host.Invalidate(true);
    if (wasDown && m_menu.active) CheckMenuOverlaps();
}

void CPictureCanvas::OnCaptureLost() {
    // Finishes a drag as a release at the last known pointer position; without a button down there
    // is nothing to finish.
    if (!m_buttonDown) return;
    OnLButtonUp({m_cursorX, m_cursorY});
}

}  // namespace editor
