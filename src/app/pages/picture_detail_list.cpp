/*
 * Shows a slideshow's pictures as rows of copied texts, and reorders those rows without reading
 * the slideshow again. InitColumns has to run before Fill, because it makes the columns the cell
 * texts go into and the image list whose entry 0 is the fallback icon. The up and down moves both
 * reduce to MoveItem, which copies a row to its new place and deletes the old one.
 */
#include "app/pages/picture_detail_list.h"

#include <algorithm>
#include <array>

#include <wx/settings.h>

#include "app/slideshow/picture_detail_text.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "model/slideshow.h"

namespace {

constexpr int kIconSize = 16;

// A missing or wrongly sized resource is replaced by a white square, so the image list still gets
// a picture of its own size at index 0.
wxBitmap PictureFileIcon() {
    wxBitmap icon = LoadKeyedResourceBitmap(res::kPictureFileIcon);
    if (icon.IsOk() && icon.GetWidth() == kIconSize && icon.GetHeight() == kIconSize) return icon;
    wxImage plain(kIconSize, kIconSize);
    plain.SetRGB(wxRect(0, 0, kIconSize, kIconSize), 255, 255, 255);
    return wxBitmap(plain);
}

}  // namespace

CPictureDetailList::CPictureDetailList(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
      m_icons(kIconSize, kIconSize, true, 1) {}

void CPictureDetailList::InitColumns() {
    DeleteAllColumns();
    // The widths follow the window's size at this call; a later resize leaves them as they are
    // until InitColumns runs again.
    const int usable =
        picture_details::UsableWidth(GetSize().x, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const std::array<int, picture_details::kColumnCount> widths =
        picture_details::ColumnWidths(usable, TimeTextWidth());
    for (int c = 0; c < picture_details::kColumnCount; ++c)
        InsertColumn(c, picture_details::kHeaders[static_cast<std::size_t>(c)],
                     c == 2 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, widths[static_cast<std::size_t>(c)]);
    // Emptying the list first keeps the file icon at index 0 on a repeated call. SetImageList
    // leaves ownership with m_icons.
    m_icons.RemoveAll();
    m_icons.Add(PictureFileIcon());
    SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
}

int CPictureDetailList::TimeTextWidth() const {
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    int widest = 0;
    for (const char* month : kMonths)
        widest = std::max(widest, GetTextExtent(wxString(month) + " 28 08:08:08").GetWidth());
    // GTK's cell padding and the column's separator on both sides.
    return widest + 16;
}

int CPictureDetailList::Fill(const CSlideshow* slideshow) {
    DeleteAllItems();
    if (!slideshow) return 0;
    const std::vector<std::shared_ptr<CPictureItem>> pictures = slideshow->GetPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto texts = picture_details::RowTexts(*pictures[i]);
        const long row = InsertItem(static_cast<long>(i), ToWx(texts[0]));
        const int icon = pictures[i]->GetIconIndex();
        // An index the image list doesn't hold, negative or too large, falls back to the file icon
        // at 0.
        SetItemImage(row, icon >= 0 && icon < m_icons.GetImageCount() ? icon : 0);
        for (int c = 1; c < picture_details::kColumnCount; ++c)
            SetItem(row, c, ToWx(texts[static_cast<std::size_t>(c)]));
    }
    return static_cast<int>(pictures.size());
}

void CPictureDetailList::Clear() {
    DeleteAllItems();
}

void CPictureDetailList::MoveItem(int source, int target) {
    const int rows = GetItemCount();
    // A target equal to the row count is valid and means the end of the list.
    if (source < 0 || source >= rows || source == target || target < 0 || target > rows) return;
    std::array<wxString, picture_details::kColumnCount> texts;
    for (int c = 0; c < picture_details::kColumnCount; ++c)
        texts[static_cast<std::size_t>(c)] = GetItemText(source, c);
    const int image = GetItemImage(source);
    const long row = InsertItem(target, texts[0], image);
    for (int c = 1; c < picture_details::kColumnCount; ++c)
        SetItem(row, c, texts[static_cast<std::size_t>(c)]);
    // The copy is inserted before the old row goes, so a copy placed above pushes the old row down
    // by one. With rows A B C D, moving 3 to 1 gives A D B C D and deletes row 4; moving 0 to 2
    // gives A B A C D and deletes row 0.
    DeleteItem(target < source ? source + 1 : source);
}

void CPictureDetailList::MoveItemUp(int row) {
    if (row > 0 && row < GetItemCount()) MoveItem(row, row - 1);
}

void CPictureDetailList::MoveItemDown(int row) {
    // The target is counted while the old row is still there: row + 1 would put the copy right
    // behind it and change nothing, so one place down is row + 2.
    if (row >= 0 && row <= GetItemCount() - 2) MoveItem(row, row + 2);
}

int CPictureDetailList::GetItemImage(int row) const {
    if (row < 0 || row >= GetItemCount()) return 0;
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    if (!GetItem(item)) return -1;
    return item.GetImage();
}

std::string CPictureDetailList::GetCellText(int row, int column) const {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= picture_details::kColumnCount) return {};
    return FromWx(GetItemText(row, column));
}
