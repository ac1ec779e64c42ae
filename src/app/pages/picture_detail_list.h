#pragma once

#include <string>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

class CSlideshow;

/// The detail view of the slideshow page (control 1150): a report list with one row per
/// picture (file name with its icon, size, time, type, transition seconds, transition and
/// motion effect), single selection. User-interface thread.
class CPictureDetailList : public wxListCtrl {
public:
    static constexpr int kControlId = 1150;

    explicit CPictureDetailList(wxWindow* parent, wxWindowID id = kControlId,
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    /// The seven columns, their widths from the window's width at this moment, and the
    /// picture-file icon as the small image list.
    void InitColumns();
    /// Deletes all rows, then adds one row per picture; the picture count (0 for null).
    int Fill(const CSlideshow* slideshow);
    void Clear();
    /// Moves a row's texts and icon to a place before row `target` (the row count for the
    /// end); nothing for a row outside the list or a target equal to it.
    void MoveItem(int source, int target);
    /// Row i one place up (0 < i < rows) or down (0 <= i <= rows - 2).
    void MoveItemUp(int row);
    void MoveItemDown(int row);
    /// The icon index of a row; 0 for a row outside the list, -1 for a row without an icon.
    int GetItemImage(int row) const;
    /// A cell's text as UTF-8; empty outside the list.
    std::string GetCellText(int row, int column) const;
    /// The room a "Time" cell needs for the widest creation time, with the cell's margins.
    int TimeTextWidth() const;

private:
    wxImageList m_icons;
};
