/*
 * Draws a scrolled icon grid and turns mouse and key input into a selected item, a mark, a drag or
 * a call to the page's handlers. Layout comes from a ThumbnailGrid built afresh for each use in
 * content coordinates, so client points are unscrolled before a hit test and cells are scrolled
 * back before they are handed out. Until FillTransitions has run the item count is 0, which leaves
 * the grid without items. A left press goes from OnLeftDown either through OnMotion into a drag or
 * through OnLeftUp into the click handler, with m_dragArmed and m_dragged carrying the state
 * between them.
 */
#include "app/pages/transition_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "app/effects/effects_rules.h"
#include "controls/wx_geometry.h"
#include "controls/wx_raster.h"
#include "model/name_tables.h"
#include "model/picture_thumbnail.h"

namespace {

constexpr int kSizeIndex = thumbnails::kDefaultSizeIndex;  // 80 by 60 boxes, 96 by 110 cells

// A 2-pixel frame inside a rectangle.
void DrawFrame(wxDC& dc, const draw::IRect& rect, const wxColour& colour) {
    dc.SetPen(wxPen(colour, effects::kItemFrameWidth));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace

CTransitionList::CTransitionList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS) {
    // wxAutoBufferedPaintDC in OnPaint needs this style. The background is then not erased
    // beforehand, so OnPaint has to clear it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    SetScrollRate(0, 10);
    Bind(wxEVT_PAINT, &CTransitionList::OnPaint, this);
    Bind(wxEVT_SIZE, &CTransitionList::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTransitionList::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTransitionList::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CTransitionList::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CTransitionList::OnRightUp, this);
    Bind(wxEVT_MOTION, &CTransitionList::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTransitionList::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CTransitionList::OnKeyDown, this);
}

wxDataFormat CTransitionList::TransitionEffectFormat() {
    return wxDataFormat("TransitionEffect");
}

void CTransitionList::FillTransitions(const CTransitionPresets& presets) {
    for (int i = 0; i < kCount; ++i) {
        // A cover missing from the program folder stays white, as an empty preset's does.
        image::Raster image = RenderFittedOnWhite(presets.GetCoverPath(i), effects::kListImageWidth,
                                                  effects::kListImageHeight, UnreadablePicture::kWhite);
        // An empty raster becomes an invalid bitmap, which OnPaint skips.
        m_images[static_cast<std::size_t>(i)] = image.IsEmpty() ? wxBitmap() : ToWxBitmap(image);
    }
    // Set before UpdateVirtualSize: the item count is 0 until then, and the scroll height would be
    // worked out for an empty grid.
    m_filled = true;
    UpdateVirtualSize();
    Refresh();
}

std::string CTransitionList::GetItemText(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    return std::string(TransitionListNames[static_cast<std::size_t>(index)]);
}

const wxBitmap& CTransitionList::GetItemImage(int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const wxBitmap none;
    if (index < 0 || index >= GetItemCount()) return none;
    return m_images[static_cast<std::size_t>(index)];
}

thumbnails::ThumbnailGrid CTransitionList::Grid() const {
    return thumbnails::ThumbnailGrid(kSizeIndex, true, GetClientSize().GetWidth(), GetItemCount());
}

wxPoint CTransitionList::ToContent(wxPoint client) const {
    return CalcUnscrolledPosition(client);
}

void CTransitionList::UpdateVirtualSize() {
    SetVirtualSize(GetClientSize().GetWidth(), Grid().ContentHeight());
}

void CTransitionList::SelectItem(int index) {
    // -1 passes and clears both selection and mark; any other index outside the list changes
    // nothing.
    if (index < -1 || index >= GetItemCount()) return;
    m_selected = index;
    m_mark = index;
    if (index >= 0) {
        // Scroll so that the whole cell shows.
        const draw::IRect cell = Grid().CellOf(index);
        int unitX = 0;
        int unitY = 0;
        GetScrollPixelsPerUnit(&unitX, &unitY);
        const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
        const int height = GetClientSize().GetHeight();
        // Scroll takes units, not pixels. Upwards the division rounds down so that the cell's top
        // is not cut off; downwards it rounds up for the sake of the bottom. With 10-pixel units,
        // a cell ending at 330 and a client height of 236, 94 pixels are needed: (94 + 9) / 10
        // gives 10 units.
        if (unitY > 0 && cell.y < top)
            Scroll(-1, cell.y / unitY);
        else if (unitY > 0 && cell.y + cell.height > top + height)
            Scroll(-1, (cell.y + cell.height - height + unitY - 1) / unitY);
    }
    Refresh();
}

int CTransitionList::ItemAt(wxPoint client) const {
    const wxPoint content = ToContent(client);
    return Grid().HitTest(content.x, content.y);
}

wxRect CTransitionList::GetItemRect(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    wxRect rect = ToWxRect(Grid().CellOf(index));
    rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
    return rect;
}

void CTransitionList::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Moves the origin by the scroll position, so everything below is drawn in content
    // coordinates.
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const thumbnails::ThumbnailGrid grid = Grid();
    const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    int first = 0;
    int last = -1;
    grid.VisibleRange(top, top + GetClientSize().GetHeight(), first, last);
    dc.SetFont(GetFont());
    for (int i = first; i <= last; ++i) {
        const draw::IRect icon = grid.IconRectOf(i);
        const draw::IRect frame = effects::ItemFrameRect(icon);
        DrawFrame(dc, frame, *wxWHITE);
        const draw::IRect image = grid.ImageRectOf(i);
        const wxBitmap& bitmap = m_images[static_cast<std::size_t>(i)];
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, image.x, image.y, false);
        const bool selected = i == m_selected;
        // Drawn after the bitmap, so that the selection frame stays on top wherever the two meet.
        if (selected) DrawFrame(dc, frame, wxColour(0x00, 0x00, 0x8B));
        const wxRect label = ToWxRect(grid.LabelRectOf(i));
        const wxString text = wxString::FromUTF8(GetItemText(i));
        if (selected) {
            const wxSize extent = dc.GetTextExtent(text);
            // The highlight bar is as wide as the text plus 4 pixels, but never wider than the
            // label, and is centred in it: a 50-pixel text in a 90-pixel label gets a 54-pixel bar
            // starting 18 pixels in.
            const int width = std::min(label.width, extent.GetWidth() + 4);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.DrawRectangle(label.x + (label.width - width) / 2, label.y, width, extent.GetHeight() + 2);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        } else {
            dc.SetTextForeground(*wxBLACK);
        }
        dc.DrawLabel(text, label, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
    }
}

void CTransitionList::OnSize(wxSizeEvent& event) {
    // The grid is laid out from the client width, so a new width can change the columns and with
    // them the content height.
    UpdateVirtualSize();
    Refresh();
    event.Skip();
}

void CTransitionList::ClickAt(wxPoint client) {
    const int index = ItemAt(client);
    if (index >= 0) {
        SelectItem(index);
    } else {
        // Empty space: nothing selected, the mark stays.
        m_selected = -1;
        Refresh();
    }
}

void CTransitionList::OnLeftDown(wxMouseEvent& event) {
    // Taking the focus commits an edit open elsewhere, which may pump events (a preview
    // stops first): the release of this press may come in the meantime.
    m_press.Run([this] { SetFocus(); });
    ClickAt(event.GetPosition());
    // Cleared at each press, because a drag may have swallowed the release that would have cleared
    // it in OnLeftUp, and this click would then be lost.
    m_dragged = false;
    // The release has already come, so no OnLeftUp will follow to let go of a capture: the click
    // is finished here, without capture or drag.
    if (m_press.TakeRelease()) {
        m_dragArmed = false;
        if (m_onClick) m_onClick();
        return;
    }
    if (!HasCapture()) CaptureMouse();
    // ClickAt has just cleared the selection if the press hit empty space, so only a press on an
    // item can become a drag.
    m_dragArmed = m_selected >= 0;
}

void CTransitionList::OnLeftUp(wxMouseEvent&) {
    // A release while the press is still being handled: it ends as a click there.
    if (m_press.HoldRelease()) return;
    if (HasCapture()) ReleaseMouse();
    m_dragArmed = false;
    // A press that became a drag is no click.
    if (std::exchange(m_dragged, false)) return;
    if (m_onClick) m_onClick();
}

void CTransitionList::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    ClickAt(event.GetPosition());
}

void CTransitionList::OnRightUp(wxMouseEvent&) {
    if (m_onClick) m_onClick();
}

void CTransitionList::OnMotion(wxMouseEvent& event) {
    // There is no distance threshold: the first motion with the button held starts the drag.
    // Disarming before BeginDrag keeps further motion events from starting a second one.
    if (!m_dragArmed || !event.LeftIsDown() || m_selected < 0) return;
    m_dragArmed = false;
    if (HasCapture()) ReleaseMouse();
    // The drag loop starts inside the motion event with the capture released: GTK begins a
    // drag only from the mouse event being handled.
    BeginDrag();
}

void CTransitionList::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_dragArmed = false;
}

void CTransitionList::BeginDrag() {
    if (m_selected < 0) return;
    const std::int32_t index = m_selected;
    wxCustomDataObject data(TransitionEffectFormat());
    // SetData copies the bytes, so the local variable need not outlive this call.
    data.SetData(sizeof index, &index);
    // Set before DoDragDrop, which returns only when the drag is over; a release arriving during
    // or after it is then not taken for a click.
    m_dragged = true;
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    Refresh();
}

// Arrow keys move from the mark, not the selection, so they carry on from the old place after a
// click on empty space. With 3 columns and the mark at 4, Down goes to 7 and Up to 1. A step
// beyond the list selects the marked item again, and without a mark any arrow selects item 0. The
// handler is called in each of these cases, but not for an empty list.
void CTransitionList::OnKeyDown(wxKeyEvent& event) {
    const int count = GetItemCount();
    const int columns = Grid().Columns();
    int step = 0;
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
            step = -1;
            break;
        case WXK_RIGHT:
            step = 1;
            break;
        case WXK_UP:
            step = -columns;
            break;
        case WXK_DOWN:
            step = columns;
            break;
        default:
            event.Skip();
            return;
    }
    if (count == 0) return;
    const int next = m_mark < 0 ? 0 : m_mark + step;
    if (next >= 0 && next < count)
        SelectItem(next);
    else if (m_mark >= 0)
        SelectItem(m_mark);
    if (m_onArrowKey) m_onArrowKey();
}
