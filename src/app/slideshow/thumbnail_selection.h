#pragma once

#include <vector>

// The thumbnail list's choices without windows: which items a click selects, when a press
// arms a drag, what a key does and how a drop reorders the items.

namespace thumbnails {

/// The selected items of a list of `count` items.
class ThumbnailSelection {
public:
    /// Changes the item count; items past the new end are no longer selected.
    void Resize(int count);
    int Count() const { return static_cast<int>(m_selected.size()); }

    /// A click on item `index` (-1 for empty space): alone, it selects that item only (or
    /// nothing); with Ctrl it toggles the item; with Shift it selects from the anchor (the
    /// last plain or Ctrl click) to the item. A click without Ctrl or Shift on a selected item
    /// keeps the selection, so that a drag can take it; `Release` narrows it afterwards.
    void Click(int index, bool ctrl, bool shift);
    /// The button went up on `index` without a drag: a plain press on a selected item now
    /// selects that item alone.
    void Release(int index, bool ctrl, bool shift);
    void SelectAll();
    void Clear();
    /// Selects items e - n to e - 1 and deselects every other item.
    void SelectItems(int n, int e);
    void Set(int index, bool selected);
    bool IsSelected(int index) const;
    /// The selected indices, ascending.
    std::vector<int> Indices() const;
    /// The first selected index, -1 for none.
    int First() const;

private:
    std::vector<bool> m_selected;
    int m_anchor = -1;
};

/// A left-button press arms a drag only on a selected item with neither Ctrl nor Shift.
bool ArmsDrag(bool onSelectedItem, bool ctrl, bool shift);

/// What a key does in the list.
enum class KeyCommand { kNone, kSelectAll, kDeletePictures };
/// The Delete key's code (as the window toolkit numbers it).
inline constexpr int kDeleteKey = 127;
/// Ctrl+A selects all; Delete (without Ctrl) deletes the pictures; anything else nothing.
KeyCommand CommandOfKey(int keyCode, bool ctrl);

/// The result of dropping the selected items onto a target item.
struct DropMove {
    /// False when nothing changes: no target, a selected target, nothing selected.
    bool moves = false;
    /// The new order: order[k] is the old index of the item that ends at place k.
    std::vector<int> order;
    /// The moved block: `count` items from `first`, right before the target.
    int first = -1;
    int count = 0;
    /// The range of places whose items changed: from the lower of the first selected index
    /// and the target to the higher of the last selected index and the target.
    int changedFrom = 0;
    int changedTo = -1;
};

/// The selected items (ascending, within 0..itemCount-1) become one block, in their order,
/// right before the target item. A target of -1 or a selected target moves nothing.
DropMove PlanDrop(int itemCount, const std::vector<int>& selected, int target);

/// Where each place's image comes from when the list follows a reordered slideshow:
/// place a takes the image of item positions[a], the place the picture held when the
/// slideshow numbered its pictures; -1 (a placeholder) for a position outside 0..itemCount-1.
std::vector<int> ReorderSources(int itemCount, const std::vector<int>& positions);

}  // namespace thumbnails
