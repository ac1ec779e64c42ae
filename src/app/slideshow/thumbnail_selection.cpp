/*
 * Keeps which thumbnails are selected and plans how a drop reorders them, without touching a
 * window or the project. Click, Release and the selecting methods change one flag per item, and
 * the anchor remembers where a Shift range begins. The free functions hold no state: PlanDrop
 * turns a selection and a target into a new order.
 */
#include "app/slideshow/thumbnail_selection.h"

#include <algorithm>

namespace thumbnails {

void ThumbnailSelection::Resize(int count) {
    m_selected.resize(static_cast<std::size_t>(std::max(0, count)), false);
    if (m_anchor >= Count()) m_anchor = -1;
}

// A Shift range leaves the anchor in place: with anchor 2, Shift-clicking 5 selects 2 to 5, and
// then 1 selects 1 to 2. Ctrl with Shift adds the range to the selection.
void ThumbnailSelection::Click(int index, bool ctrl, bool shift) {
    const bool inside = index >= 0 && index < Count();
    if (shift && inside) {
        const int from = m_anchor >= 0 ? m_anchor : index;
        if (!ctrl) Clear();
        for (int i = std::min(from, index); i <= std::max(from, index); ++i) Set(i, true);
        m_anchor = from;
        return;
    }
    if (ctrl) {
        if (inside) {
            Set(index, !IsSelected(index));
            m_anchor = index;
        }
        return;
    }
    // Pressing on a selected item keeps the whole selection, so that several items can be dragged
    // together; Release narrows it to one.
    if (inside && IsSelected(index)) {
        m_anchor = index;
        return;
    }
    Clear();
    if (inside) {
        Set(index, true);
        m_anchor = index;
    }
}

void ThumbnailSelection::Release(int index, bool ctrl, bool shift) {
    if (ctrl || shift || index < 0 || index >= Count() || !IsSelected(index)) return;
    Clear();
    Set(index, true);
    m_anchor = index;
}

void ThumbnailSelection::SelectAll() {
    std::fill(m_selected.begin(), m_selected.end(), true);
}

// The anchor stays, so a later Shift click still extends from it.
void ThumbnailSelection::Clear() {
    std::fill(m_selected.begin(), m_selected.end(), false);
}

// Selects the n items that end just before e: n = 3 and e = 10 select 7, 8 and 9, cut off at the
// item count.
void ThumbnailSelection::SelectItems(int n, int e) {
    Clear();
    for (int i = std::max(0, e - n); i < e && i < Count(); ++i) Set(i, true);
}

void ThumbnailSelection::Set(int index, bool selected) {
    if (index >= 0 && index < Count()) m_selected[static_cast<std::size_t>(index)] = selected;
}

bool ThumbnailSelection::IsSelected(int index) const {
    return index >= 0 && index < Count() && m_selected[static_cast<std::size_t>(index)];
}

std::vector<int> ThumbnailSelection::Indices() const {
    std::vector<int> indices;
    for (int i = 0; i < Count(); ++i)
        if (m_selected[static_cast<std::size_t>(i)]) indices.push_back(i);
    return indices;
}

int ThumbnailSelection::First() const {
    for (int i = 0; i < Count(); ++i)
        if (m_selected[static_cast<std::size_t>(i)]) return i;
    return -1;
}

bool ArmsDrag(bool onSelectedItem, bool ctrl, bool shift) {
    return onSelectedItem && !ctrl && !shift;
}

KeyCommand CommandOfKey(int keyCode, bool ctrl) {
    if (ctrl && (keyCode == 'A' || keyCode == 'a')) return KeyCommand::kSelectAll;
    if (!ctrl && keyCode == kDeleteKey) return KeyCommand::kDeletePictures;
    return KeyCommand::kNone;
}

// The selected items go as one block, in list order, before the target. With 6 items, 1 and 4
// selected and target 3, the order becomes 0, 2, 1, 4, 3, 5, and first is 2. One index out of
// range refuses the whole drop.
DropMove PlanDrop(int itemCount, const std::vector<int>& selected, int target) {
    DropMove move;
    if (target < 0 || target >= itemCount || selected.empty()) return move;
    std::vector<bool> isSelected(static_cast<std::size_t>(itemCount), false);
    for (int i : selected) {
        if (i < 0 || i >= itemCount) return move;
        isSelected[static_cast<std::size_t>(i)] = true;
    }
    if (isSelected[static_cast<std::size_t>(target)]) return move;
    std::vector<int> block;
    for (int i = 0; i < itemCount; ++i)
        if (isSelected[static_cast<std::size_t>(i)]) block.push_back(i);
    for (int i = 0; i < itemCount; ++i) {
        if (i == target) {
            move.first = static_cast<int>(move.order.size());
            move.order.insert(move.order.end(), block.begin(), block.end());
        }
        if (!isSelected[static_cast<std::size_t>(i)]) move.order.push_back(i);
    }
    move.moves = true;
    move.count = static_cast<int>(block.size());
    // Places outside this span keep their items; in the example above it is 1 to 4.
    move.changedFrom = std::min(block.front(), target);
    move.changedTo = std::max(block.back(), target);
    return move;
}

// A bad position becomes -1 instead of being dropped, so results stay aligned with positions: 2,
// 7, 0 with 5 items gives 2, -1, 0.
std::vector<int> ReorderSources(int itemCount, const std::vector<int>& positions) {
    std::vector<int> sources;
    sources.reserve(positions.size());
    for (const int p : positions) sources.push_back(p >= 0 && p < itemCount ? p : -1);
    return sources;
}

}  // namespace thumbnails
