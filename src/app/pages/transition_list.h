#pragma once

#include <array>
#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/dnd.h>
#include <wx/scrolwin.h>

#include "app/slideshow/thumbnail_grid.h"
#include "controls/press_during_commit.h"
#include "model/transition_presets.h"

/// The effects page's transition preset list (control 1308): an icon grid of the nineteen
/// presets in list order (Random, then the types 0 to 17), each named by TransitionListNames
/// under its cover picture fitted on white into 80 x 60, in single selection. The selection
/// mark is the item last clicked or moved to; a click on empty space clears the selection but
/// keeps the mark. A selected preset drags out as "TransitionEffect" (its 4-byte list index).
/// A click or right-click anywhere, and an arrow key after it moved the mark, call the page's
/// handlers. User-interface thread only.
class CTransitionList final : public wxScrolledCanvas {
public:
    static constexpr int kControlId = 1308;
    static constexpr int kCount = CTransitionPresets::kCount;

    using Handler = std::function<void()>;

    explicit CTransitionList(wxWindow* parent, wxWindowID id = kControlId,
                             const wxPoint& pos = wxPoint(220, 57), const wxSize& size = wxSize(380, 240));

    /// Makes the nineteen items from the presets' cover pictures (a cover that cannot be read
    /// leaves its image white).
    void FillTransitions(const CTransitionPresets& presets);

    int GetItemCount() const { return m_filled ? kCount : 0; }
    std::string GetItemText(int index) const;
    /// The list image of an item (80 x 60); invalid outside the list.
    const wxBitmap& GetItemImage(int index) const;

    /// The selected item, -1 for none.
    int GetFirstSelected() const { return m_selected; }
    /// The item last clicked or moved to, -1 for none.
    int GetSelectionMark() const { return m_mark; }
    /// Selects and marks an item (-1: clears both) and scrolls it into view.
    void SelectItem(int index);

    /// The item under a client point, -1 for none.
    int ItemAt(wxPoint client) const;
    /// An item's cell in client coordinates.
    wxRect GetItemRect(int index) const;

    /// A left or right click on the list (after it marked the item under it).
    void SetClickHandler(Handler handler) { m_onClick = std::move(handler); }
    /// An arrow key that moved the mark.
    void SetArrowKeyHandler(Handler handler) { m_onArrowKey = std::move(handler); }

    /// The clipboard format of a dragged preset.
    static wxDataFormat TransitionEffectFormat();

private:
    thumbnails::ThumbnailGrid Grid() const;
    wxPoint ToContent(wxPoint client) const;
    void ClickAt(wxPoint client);
    void BeginDrag();
    void UpdateVirtualSize();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    std::array<wxBitmap, kCount> m_images;
    bool m_filled = false;
    int m_selected = -1;
    int m_mark = -1;
    bool m_dragArmed = false;
    bool m_dragged = false;
    controls::PressDuringCommit m_press;
    Handler m_onClick;
    Handler m_onArrowKey;
};
