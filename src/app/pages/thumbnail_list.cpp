/*
 * Draws a slideshow's pictures as a scrolling grid of thumbnails and lets the user select, reorder
 * and delete them. Each item pairs a picture record with its bitmap: loading fills the list with
 * placeholders, then the loader reports finished thumbnails to OnThumbnailMade, which swaps them
 * in. Most changes to the items are refused while the loader runs or is stopping, so callers stop
 * it first. Items, selection and virtual size have to change together, since painting and hit
 * testing build a new grid from the current item count. When list and slideshow disagree,
 * ResyncWithSlideshow lets the slideshow's order win.
 */
#include "app/pages/thumbnail_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "controls/wx_geometry.h"
#include "controls/wx_raster.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "model/picture_thumbnail.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace {

// Pixels per scroll step. GetViewStart and Scroll count in these steps, so pixel positions are
// multiplied or divided by it.
constexpr int kScrollUnit = 10;
const wxColour kSelectedFrame(0x00, 0x00, 0x8B);
const wxColour kInsertMark(0xFF, 0x8C, 0x00);

}  // namespace

// --- Drop target ---

CThumbnailDropTarget::CThumbnailDropTarget(CThumbnailList* list)
    : wxDropTarget(new wxCustomDataObject(CThumbnailList::ThumbnailFormat())), m_list(list) {}

// The format is the only test of a drag's origin, so files or text dragged over the list are
// refused.
bool CThumbnailDropTarget::OffersThumbnails() {
    return GetMatchingPair() == CThumbnailList::ThumbnailFormat();
}

wxDragResult CThumbnailDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return OnDragOver(x, y, def);
}

// Runs again and again while the pointer is over the list; the mark and the scroll timer both
// ignore a call that changes nothing.
wxDragResult CThumbnailDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    if (!OffersThumbnails()) return wxDragNone;
    AutoScrollAt(wxPoint(x, y));
    ShowInsertMarkAt(wxPoint(x, y));
    return wxDragMove;
}

bool CThumbnailDropTarget::OnDrop(wxCoord, wxCoord) {
    return OffersThumbnails();
}

wxDragResult CThumbnailDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult) {
    // The data only says that the drag came from a thumbnail list; the list's own selection
    // says what moves.
    m_list->EndDragOver();
    // The mark and the timer were cleared before this test, so a refused drop leaves neither
    // behind.
    if (!OffersThumbnails()) return wxDragNone;
    DropAt(wxPoint(x, y));
    return wxDragMove;
}

void CThumbnailDropTarget::OnLeave() {
    m_list->EndDragOver();
}

void CThumbnailDropTarget::DropAt(wxPoint point) {
    m_list->DropPictures(point);
}

void CThumbnailDropTarget::ShowInsertMarkAt(wxPoint point) {
    m_list->UpdateInsertMark(point);
}

void CThumbnailDropTarget::AutoScrollAt(wxPoint point) {
    m_list->UpdateAutoScroll(point);
}

// --- The list ---

CThumbnailList::CThumbnailList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS),
      m_scrollTimer(this, thumbnails::kAutoScrollTimer),
      m_loader(std::make_unique<thumbnails::ThumbnailLoader>(
          [this](int run, int index, const std::shared_ptr<CPictureItem>& picture) {
              // The run number and the picture come along with the index so that OnThumbnailMade
              // can tell a late result from a current one.
              OnThumbnailMade(run, index, picture);
          })) {
    // OnPaint fills the whole background itself; with this style wxWidgets does not erase it
    // beforehand, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    // A horizontal rate of 0 means the list scrolls vertically only; the grid is laid out to the
    // client width.
    SetScrollRate(0, kScrollUnit);
    Bind(wxEVT_PAINT, &CThumbnailList::OnPaint, this);
    Bind(wxEVT_SIZE, &CThumbnailList::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CThumbnailList::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CThumbnailList::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CThumbnailList::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CThumbnailList::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CThumbnailList::OnKeyDown, this);
    Bind(wxEVT_TIMER, &CThumbnailList::OnTimer, this, thumbnails::kAutoScrollTimer);
}

CThumbnailList::~CThumbnailList() {
    m_scrollTimer.Stop();
    // The loader's callback uses this object, so the loader goes first, while the items it may
    // touch still exist.
    m_loader.reset();
}

wxDataFormat CThumbnailList::ThumbnailFormat() {
    // BeginDrag and the drop target share this one format; a drag is recognised only because both
    // use the same name.
    static const wxDataFormat format("ThumbnailClipbrd");
    return format;
}

void CThumbnailList::Setup(const std::string& defaultImagePath) {
    m_defaultImagePath = defaultImagePath;
    // The window takes ownership of the drop target and deletes it.
    SetDropTarget(new CThumbnailDropTarget(this));
    SetThumbnailSize(thumbnails::kDefaultSizeIndex);
}

// An index out of range falls back to the default size. Only the grid changes here: the items keep
// their present bitmaps until the slideshow is loaded again or their thumbnails are remade.
void CThumbnailList::SetThumbnailSize(int sizeIndex) {
    m_sizeIndex =
        sizeIndex >= 0 && sizeIndex < thumbnails::kSizeCount ? sizeIndex : thumbnails::kDefaultSizeIndex;
    UpdateVirtualSize();
    Refresh();
}

void CThumbnailList::ShowNames(bool shown) {
    m_namesShown = shown;
    UpdateVirtualSize();
    Refresh();
}

// Built anew at each call from size, names, client width and item count, so it cannot go stale
// after one of them changes.
thumbnails::ThumbnailGrid CThumbnailList::Grid() const {
    return thumbnails::ThumbnailGrid(m_sizeIndex, m_namesShown, GetClientSize().x, GetItemCount());
}

// A loader that was told to stop but has not finished still counts as busy, because its results
// refer to the items by index.
bool CThumbnailList::IsLoaderBusy() const {
    return m_loader->IsRunning() || m_loader->IsStopping();
}

wxBitmap CThumbnailList::MakePlaceholder() const {
    const draw::ISize box = thumbnails::BoxOfSize(m_sizeIndex);
    image::Raster raster = RenderFittedOnWhite(m_defaultImagePath, box.width, box.height);
    if (!raster.IsEmpty()) return ToWxBitmap(raster);
    // Stands in when the default image cannot be rendered, so an item still gets a bitmap of the
    // full box size.
    wxImage white(box.width, box.height);
    white.SetRGB(wxRect(0, 0, box.width, box.height), 255, 255, 255);
    return wxBitmap(white);
}

// Appends the pictures from `start` to the end; a `start` past the last picture adds none. The new
// items share one placeholder, which costs little because wxBitmap is reference counted.
void CThumbnailList::AddItems(CSlideshow* slideshow, int start) {
    const wxBitmap placeholder = MakePlaceholder();
    const std::vector<std::shared_ptr<CPictureItem>> pictures = slideshow->GetPictures();
    m_items.reserve(pictures.size());
    for (std::size_t i = static_cast<std::size_t>(std::max(0, start)); i < pictures.size(); ++i)
        m_items.push_back(Item{pictures[i], placeholder, false});
    // The selection holds its flags by index and must cover as many entries as there are items.
    m_selection.Resize(GetItemCount());
    UpdateVirtualSize();
    Refresh();
}

void CThumbnailList::LoadSlideshow(CSlideshow* slideshow) {
    // A busy loader makes this call do nothing, without telling the caller, so StopLoader has to
    // come first.
    if (!slideshow || IsLoaderBusy()) return;
    wxBusyCursor wait;
    // The list edits the slideshow through this pointer later, so the slideshow must stay alive
    // until DeleteAllItems or another load replaces it.
    m_slideshow = slideshow;
    m_items.clear();
    m_selection.Resize(0);
    m_insertMark = -1;
    AddItems(slideshow, 0);
    const int run = m_loader->Start(slideshow, 0, m_sizeIndex);
    // Results of earlier runs are for items just cleared. If Start returns 7, results of run 6 are
    // dropped; if nothing started and the current run is 7, the limit becomes 8 and shuts out run
    // 7 as well.
    m_firstValidRun = run > 0 ? run : m_loader->CurrentRun() + 1;
}

void CThumbnailList::AppendPictures(CSlideshow* slideshow, int start) {
    if (!slideshow || IsLoaderBusy()) return;
    if (slideshow != m_slideshow) {
        LoadSlideshow(slideshow);
        return;
    }
    // Items already listed are not added twice: with 5 items and `start` 3, the new items begin at
    // picture 5, while the loader still begins at 3. m_firstValidRun stays as it is, so the new
    // run's results are accepted.
    AddItems(slideshow, std::max(start, GetItemCount()));
    m_loader->Start(slideshow, start, m_sizeIndex);
}

void CThumbnailList::StopLoader() {
    m_loader->Stop();
}

void CThumbnailList::DeleteAllItems() {
    StopLoader();
    // If the loader is still busy after the stop, the items stay, and the caller has to call again
    // later.
    if (IsLoaderBusy()) return;
    m_slideshow = nullptr;
    m_items.clear();
    m_selection.Resize(0);
    m_insertMark = -1;
    // Thumbnails still on their way are for items that have gone.
    m_firstValidRun = m_loader->CurrentRun() + 1;
    UpdateVirtualSize();
    Refresh();
}

void CThumbnailList::OnThumbnailMade(int run, int index, const std::shared_ptr<CPictureItem>& picture) {
    // Drops results from before the last load or clear, and indices that the list no longer has.
    if (run < m_firstValidRun || index < 0 || index >= GetItemCount()) return;
    Item& item = m_items[static_cast<std::size_t>(index)];
    // The item at this index may have changed since the run began, after a move or a removal;
    // comparing records keeps a thumbnail off the wrong picture.
    if (item.picture != picture) return;
    const std::shared_ptr<const image::Raster> thumbnail = picture->GetThumbnail();
    if (!thumbnail || thumbnail->IsEmpty()) return;
    item.bitmap = ToWxBitmap(*thumbnail);
    item.loaded = true;
    RefreshItem(index);
}

void CThumbnailList::RefreshThumbnail(CSlideshow* slideshow, int index) {
    if (!slideshow || IsLoaderBusy() || index < 0 || index >= slideshow->GetPictureCount()) return;
    const std::shared_ptr<CPictureItem> picture = slideshow->GetPicture(index);
    // The thumbnail is made before the list is checked, so the picture gets its new one even when
    // the list does not show it at this index.
    if (!picture || !picture->MakeThumbnail(m_sizeIndex, true)) return;
    if (index >= GetItemCount() || m_items[static_cast<std::size_t>(index)].picture != picture) return;
    const std::shared_ptr<const image::Raster> thumbnail = picture->GetThumbnail();
    if (!thumbnail || thumbnail->IsEmpty()) return;
    m_items[static_cast<std::size_t>(index)].bitmap = ToWxBitmap(*thumbnail);
    m_items[static_cast<std::size_t>(index)].loaded = true;
    RefreshItem(index);
}

void CThumbnailList::ResyncWithSlideshow() {
    // Puts the items in the slideshow's order, matching pictures by record; a picture the
    // list did not show gets the placeholder.
    if (!m_slideshow) return;
    const std::vector<std::shared_ptr<CPictureItem>> pictures = m_slideshow->GetPictures();
    bool same = pictures.size() == m_items.size();
    for (std::size_t i = 0; same && i < pictures.size(); ++i) same = pictures[i] == m_items[i].picture;
    // The usual case after a move that list and slideshow made alike: nothing is rebuilt or
    // repainted.
    if (same) return;
    std::vector<Item> items;
    wxBitmap placeholder;
    for (const std::shared_ptr<CPictureItem>& picture : pictures) {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [&](const Item& item) { return item.picture == picture; });
        if (it != m_items.end()) {
            items.push_back(*it);
        } else {
            // Made at most once, and only when some picture is new to the list.
            if (!placeholder.IsOk()) placeholder = MakePlaceholder();
            items.push_back(Item{picture, placeholder, false});
        }
    }
    m_items = std::move(items);
    // Selection flags stay with their indices and do not follow the pictures, so callers that
    // moved items set the selection themselves.
    m_selection.Resize(GetItemCount());
    UpdateVirtualSize();
    Refresh();
}

void CThumbnailList::MoveSelectedUp() {
    if (IsLoaderBusy()) return;
    const std::vector<int> selected = GetSelectedIndices();
    // Moves exactly one selected item; with none, several or the first one selected nothing
    // happens.
    if (selected.size() != 1 || selected[0] == 0) return;
    const int i = selected[0];
    std::swap(m_items[static_cast<std::size_t>(i - 1)], m_items[static_cast<std::size_t>(i)]);
    // The second argument is the index after the last selected item: item 3 moves to 2, and
    // SelectItems(1, 3) selects 2.
    SelectItems(1, i);
    // The slideshow is not changed here. It has to be moved before this call, or the resync puts
    // the items back in their old order.
    ResyncWithSlideshow();
    RefreshItem(i - 1);
    RefreshItem(i);
}

void CThumbnailList::MoveSelectedDown() {
    if (IsLoaderBusy()) return;
    const std::vector<int> selected = GetSelectedIndices();
    if (selected.size() != 1 || selected[0] + 1 >= GetItemCount()) return;
    const int i = selected[0];
    std::swap(m_items[static_cast<std::size_t>(i)], m_items[static_cast<std::size_t>(i + 1)]);
    // Item 3 moves to 4, so the selection ends before 5, which is i + 2.
    SelectItems(1, i + 2);
    ResyncWithSlideshow();
    RefreshItem(i);
    RefreshItem(i + 1);
}

void CThumbnailList::RemoveSelected() {
    if (IsLoaderBusy() || !m_slideshow) return;
    const std::vector<int> selected = GetSelectedIndices();
    if (selected.empty()) return;
    m_slideshow->RemovePictures(selected);
    // Erases from the back so that the remaining indices stay valid: for 2 and 5, erasing 2 first
    // would shift item 5 to 4.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_items.erase(m_items.begin() + *it);
    m_selection.Resize(GetItemCount());
    m_selection.Clear();
    m_insertMark = -1;
    // Should the slideshow have kept or dropped other pictures than the list did, its order is
    // taken over here.
    ResyncWithSlideshow();
    UpdateVirtualSize();
    Refresh();
}

// Takes the item out of the list only; unlike RemoveSelected it leaves the slideshow alone.
void CThumbnailList::RemoveItem(int index) {
    if (IsLoaderBusy() || index < 0 || index >= GetItemCount()) return;
    std::vector<int> selected = GetSelectedIndices();
    m_items.erase(m_items.begin() + index);
    // Going through size 0 drops the old flags, which would otherwise sit on the wrong items after
    // the erase.
    m_selection.Resize(0);
    m_selection.Resize(GetItemCount());
    for (const int i : selected)
        if (i != index) m_selection.Set(i > index ? i - 1 : i, true);
    if (m_insertMark >= GetItemCount()) m_insertMark = -1;
    UpdateVirtualSize();
    Refresh();
}

// Rebuilds the items after the slideshow was sorted. The old places come from each picture's
// recorded position, not from matching records as in ResyncWithSlideshow, so those positions must
// still be the ones from before the sort.
void CThumbnailList::ReorderFromSlideshow(CSlideshow* slideshow) {
    if (!slideshow || IsLoaderBusy()) return;
    const std::vector<std::shared_ptr<CPictureItem>> pictures = slideshow->GetPictures();
    std::vector<int> positions;
    positions.reserve(pictures.size());
    for (const auto& picture : pictures) positions.push_back(picture ? picture->GetPosition() : -1);
    const std::vector<int> sources = thumbnails::ReorderSources(GetItemCount(), positions);
    std::vector<Item> items;
    items.reserve(pictures.size());
    wxBitmap placeholder;
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        if (sources[a] >= 0) {
            // The bitmap is copied from the old item while the picture record comes from the
            // slideshow, so existing thumbnails need no reloading.
            const Item& from = m_items[static_cast<std::size_t>(sources[a])];
            items.push_back(Item{pictures[a], from.bitmap, from.loaded});
        } else {
            if (!placeholder.IsOk()) placeholder = MakePlaceholder();
            items.push_back(Item{pictures[a], placeholder, false});
        }
    }
    m_slideshow = slideshow;
    m_items = std::move(items);
    m_selection.Resize(GetItemCount());
    UpdateVirtualSize();
    Refresh();
}

std::vector<int> CThumbnailList::GetSelectedIndices() const {
    return m_selection.Indices();
}

int CThumbnailList::GetFirstSelected() const {
    return m_selection.First();
}

bool CThumbnailList::IsItemSelected(int index) const {
    return m_selection.IsSelected(index);
}

// Selects the `n` items that end just before index `e`: n = 2 and e = 5 selects 3 and 4.
void CThumbnailList::SelectItems(int n, int e) {
    m_selection.SelectItems(n, e);
    Refresh();
}

bool CThumbnailList::SelectForMenu(wxPoint point) {
    const int index = ItemAt(point);
    if (index < 0) return false;
    // A right click on a selected item keeps the whole selection, so the menu command applies to
    // all of it; on another item only that one becomes selected.
    if (m_selection.IsSelected(index)) return true;
    m_selection.SelectItems(1, index + 1);
    Refresh();
    return true;
}

void CThumbnailList::OnSelectAll() {
    m_selection.SelectAll();
    Refresh();
}

void CThumbnailList::OnDeleteKey() {
    // Nothing is deleted here; whoever handles the message decides and calls back into the list.
    ui::PostMessage(ui::WM_DELETE_PICTURES);
}

void CThumbnailList::DropPictures(wxPoint point) {
    const int target = ItemAt(point);
    std::vector<int> selected = GetSelectedIndices();
    // The plan has to be made before MovePictures, which gets `selected` as a writable span and
    // may change it.
    const thumbnails::DropMove move = thumbnails::PlanDrop(GetItemCount(), selected, target);
    if (!move.moves || !m_slideshow) return;
    m_slideshow->MovePictures(std::span<int>(selected), target, true);
    std::vector<Item> items;
    items.reserve(m_items.size());
    // move.order names, for each new place, the old index: 1, 2, 0 puts the former second item
    // first.
    for (int from : move.order) items.push_back(m_items[static_cast<std::size_t>(from)]);
    m_items = std::move(items);
    // The moved pictures stay selected at their new place: first = 1 and count = 2 give an end of
    // 3, so items 1 and 2.
    m_selection.SelectItems(move.count, move.first + move.count);
    ResyncWithSlideshow();
    Refresh();
    // Called last, when items, selection and slideshow already agree.
    if (m_onDrop) m_onDrop();
}

void CThumbnailList::UpdateInsertMark(wxPoint point) {
    const int mark = ItemAt(point);
    // Drag-over events repeat at the same item; only a change repaints, and then just the old and
    // the new cell. An index of -1 is ignored by RefreshItem.
    if (mark == m_insertMark) return;
    const int old = m_insertMark;
    m_insertMark = mark;
    RefreshItem(old);
    RefreshItem(mark);
}

void CThumbnailList::UpdateAutoScroll(wxPoint point) {
    const thumbnails::AutoScroll direction = thumbnails::AutoScrollAt(point.y, GetClientSize().y);
    // Starting a running timer begins its interval again, so without this test steady mouse
    // movement could keep it from ever firing.
    if (direction == m_autoScroll) return;
    m_autoScroll = direction;
    if (direction == thumbnails::AutoScroll::kNone)
        m_scrollTimer.Stop();
    else
        m_scrollTimer.Start(thumbnails::kAutoScrollMilliseconds);
}

void CThumbnailList::EndDragOver() {
    // The direction must go back to none along with the timer; otherwise the next drag in the same
    // direction would look unchanged and not start it.
    m_autoScroll = thumbnails::AutoScroll::kNone;
    m_scrollTimer.Stop();
    const int old = m_insertMark;
    m_insertMark = -1;
    RefreshItem(old);
}

void CThumbnailList::OnTimer(wxTimerEvent&) {
    if (m_autoScroll == thumbnails::AutoScroll::kNone) {
        m_scrollTimer.Stop();
        return;
    }
    // The furthest scroll position in pixels; 0 when the content fits in the window.
    const int range = std::max(0, GetVirtualSize().y - GetClientSize().y);
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int next = thumbnails::ScrollAfterStep(y * kScrollUnit, range, m_autoScroll);
    // Rounds up to whole scroll steps so that the end can be reached: 25 pixels become (25 + 9) /
    // 10 = 3 steps. The -1 leaves the horizontal position alone.
    Scroll(-1, (next + kScrollUnit - 1) / kScrollUnit);
}

std::string CThumbnailList::GetItemText(int index) const {
    if (!m_namesShown || index < 0 || index >= GetItemCount()) return {};
    const std::shared_ptr<CPictureItem>& picture = m_items[static_cast<std::size_t>(index)].picture;
    return picture ? picture->GetFileName() : std::string();
}

bool CThumbnailList::ShowsThumbnail(int index) const {
    return index >= 0 && index < GetItemCount() && m_items[static_cast<std::size_t>(index)].loaded;
}

std::shared_ptr<CPictureItem> CThumbnailList::GetItemPicture(int index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].picture;
}

wxPoint CThumbnailList::ToContent(wxPoint client) const {
    return CalcUnscrolledPosition(client);
}

// Takes client coordinates and gives a negative number where no item lies, which the callers test
// for.
int CThumbnailList::ItemAt(wxPoint point) const {
    const wxPoint at = ToContent(point);
    return Grid().HitTest(at.x, at.y);
}

wxRect CThumbnailList::GetItemRect(int index) const {
    wxRect cell = ToWxRect(Grid().CellOf(index));
    // The grid works in content coordinates, while RefreshRect needs the cell where it now appears
    // in the window.
    cell.SetPosition(CalcScrolledPosition(cell.GetPosition()));
    return cell;
}

void CThumbnailList::RefreshItem(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    RefreshRect(GetItemRect(index), false);
}

void CThumbnailList::UpdateVirtualSize() {
    const thumbnails::ThumbnailGrid grid = Grid();
    // The virtual width equals the client width, so only the height can exceed the window.
    SetVirtualSize(GetClientSize().x, grid.ContentHeight());
}

void CThumbnailList::OnSize(wxSizeEvent& event) {
    // The grid depends on the client width, so a resize can change the content height as well as
    // the place of the items.
    UpdateVirtualSize();
    Refresh();
    event.Skip();
}

void CThumbnailList::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Shifts the origin by the scroll position, so everything below draws in the grid's content
    // coordinates.
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const thumbnails::ThumbnailGrid grid = Grid();
    int viewX = 0, viewY = 0;
    GetViewStart(&viewX, &viewY);
    const int top = viewY * kScrollUnit;
    // This start makes the loop run zero times unless VisibleRange sets a range.
    int first = 0, last = -1;
    grid.VisibleRange(top, top + GetClientSize().y, first, last);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    for (int i = first; i <= last; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        const bool selected = m_selection.IsSelected(i);
        const wxRect frame = ToWxRect(grid.EraseFrameOf(i));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, thumbnails::kEraseFrameWidth));
        dc.DrawRectangle(frame);
        if (selected) {
            dc.SetPen(wxPen(kSelectedFrame, thumbnails::kSelectedFrameWidth));
            dc.DrawRectangle(frame);
        }
        const wxRect image = ToWxRect(grid.ImageRectOf(i));
        if (item.bitmap.IsOk()) dc.DrawBitmap(item.bitmap, image.GetPosition(), false);
        if (m_namesShown && item.picture) {
            const wxRect label = ToWxRect(grid.LabelRectOf(i)).Deflate(2, 1);
            const wxString text = wxControl::Ellipsize(ToWx(item.picture->GetFileName()), dc, wxELLIPSIZE_END,
                                                       label.GetWidth());
            if (selected) {
                const wxSize extent = dc.GetTextExtent(text);
                // Centres the bar behind the text with one pixel to spare on each side: a label at
                // 10, 100 wide, with text 60 wide gives a bar at 29, 62 wide.
                const wxRect back(label.x + (label.width - extent.x) / 2 - 1, label.y, extent.x + 2,
                                  extent.y);
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(kSelectedFrame));
                dc.DrawRectangle(back);
                dc.SetTextForeground(*wxWHITE);
            } else {
                dc.SetTextForeground(*wxBLACK);
            }
            dc.DrawLabel(text, label, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
        }
        // Selected items are the ones being dragged, so they show no insert mark.
        if (i == m_insertMark && !selected) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(kInsertMark));
            dc.DrawRectangle(ToWxRect(grid.InsertMarkOf(i)));
        }
    }
}

void CThumbnailList::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    // With the capture, the button's release reaches OnLeftUp even when the pointer has left the
    // window.
    if (!HasCapture()) CaptureMouse();
    const int index = ItemAt(event.GetPosition());
    m_pressItem = index;
    // A press that may start a drag leaves the selection alone until the release; changing it at
    // once would reduce several selected pictures to one before they could be dragged.
    if (thumbnails::ArmsDrag(m_selection.IsSelected(index), event.ControlDown(), event.ShiftDown())) {
        m_dragState = kDragArmed;
    } else {
        m_selection.Click(index, event.ControlDown(), event.ShiftDown());
        Refresh();
    }
}

void CThumbnailList::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    if (m_dragState == kDragArmed) {
        m_dragState = kDragNone;
        // Reached only when no drag followed the press, so the click's delayed effect on the
        // selection happens now.
        m_selection.Release(m_pressItem, event.ControlDown(), event.ShiftDown());
        Refresh();
    }
    m_pressItem = -1;
}

void CThumbnailList::OnMotion(wxMouseEvent& event) {
    if (m_dragState != kDragArmed || !event.LeftIsDown()) return;
    // BeginDrag returns at once unless this state is set; it also keeps further motion events from
    // starting a second drag.
    m_dragState = kDragging;
    if (HasCapture()) ReleaseMouse();
    // The drag loop starts here, inside the motion event with the capture released: GTK begins
    // a drag only from the mouse event being handled (from a later turn it refuses at once).
    BeginDrag();
}

// wxWidgets requires a window that captures the mouse to handle this event. Disarming keeps a
// later motion from starting a drag out of a press that was cut off.
void CThumbnailList::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (m_dragState == kDragArmed) m_dragState = kDragNone;
}

void CThumbnailList::BeginDrag() {
    if (m_dragState != kDragging) return;
    const std::vector<int> selected = GetSelectedIndices();
    if (selected.empty()) {
        m_dragState = kDragNone;
        return;
    }
    // n, then the n selected indices, as signed 32-bit numbers.
    std::vector<std::int32_t> block;
    // For selected items 2 and 5 the block is 2, 2, 5, which is 12 bytes.
    block.push_back(static_cast<std::int32_t>(selected.size()));
    for (int i : selected) block.push_back(static_cast<std::int32_t>(i));
    wxCustomDataObject data(ThumbnailFormat());
    data.SetData(block.size() * sizeof(std::int32_t), block.data());
    wxDropSource source(data, this);
    // Returns only when the drag has ended. A drop on this same list runs DropPictures inside this
    // call, so `selected` may be out of date afterwards.
    source.DoDragDrop(wxDrag_AllowMove);
    m_dragState = kDragNone;
    // Clears the mark and the timer also when the drag ended without a drop here.
    EndDragOver();
    Refresh();
}

void CThumbnailList::OnKeyDown(wxKeyEvent& event) {
    switch (thumbnails::CommandOfKey(event.GetKeyCode(), event.ControlDown())) {
        case thumbnails::KeyCommand::kSelectAll:
            OnSelectAll();
            return;
        case thumbnails::KeyCommand::kDeletePictures:
            OnDeleteKey();
            return;
        case thumbnails::KeyCommand::kNone:
            break;
    }
    // Keys without a command go on to the default handling, such as scrolling with the arrow keys.
    event.Skip();
}
