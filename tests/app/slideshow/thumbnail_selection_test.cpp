// The thumbnail list's choices: clicks and selection, when a press arms a drag, keys, and
// how a drop reorders the items.

#include <gtest/gtest.h>

#include <vector>

#include "app/slideshow/thumbnail_selection.h"

using thumbnails::KeyCommand;
using thumbnails::ThumbnailSelection;

namespace {

// Returns a selection ranged over count items, so the tests below start from a list of known
// length.
ThumbnailSelection Of(int count) {
    ThumbnailSelection s;
    s.Resize(count);
    return s;
}

}  // namespace

TEST(ThumbnailSelection, ClicksSelectToggleAndExtendLikeAnIconList) {
    ThumbnailSelection s = Of(6);
    // After the index come the two modifiers: the first toggles one item, the second extends a
    // range.
    s.Click(1, false, false);
    EXPECT_EQ(s.Indices(), (std::vector<int>{1}));
    s.Click(3, true, false);
    EXPECT_EQ(s.Indices(), (std::vector<int>{1, 3}));
    s.Click(1, true, false);
    EXPECT_EQ(s.Indices(), (std::vector<int>{3}));
    // The range starts at item 1, the last one clicked, although that click had just deselected
    // it. An anchor at the selected item 3 would give {3, 4, 5} instead.
    s.Click(5, false, true);
    EXPECT_EQ(s.Indices(), (std::vector<int>{1, 2, 3, 4, 5}));
    // A plain press on a selected item keeps the selection for a drag; the release narrows it.
    s.Click(2, false, false);
    EXPECT_EQ(s.Indices().size(), 5u);
    s.Release(2, false, false);
    EXPECT_EQ(s.Indices(), (std::vector<int>{2}));
    // Index -1 stands for a press on no item and clears the selection.
    s.Click(-1, false, false);
    EXPECT_TRUE(s.Indices().empty());
    EXPECT_EQ(s.First(), -1);
}

TEST(ThumbnailSelection, SelectItemsTakesTheNBeforeEAndResizeDropsItemsPastTheEnd) {
    ThumbnailSelection s = Of(6);
    s.SelectAll();
    // The arguments are a count and an end that is not included: 2 before 4 gives items 2 and 3,
    // and the earlier full selection is replaced.
    s.SelectItems(2, 4);
    EXPECT_EQ(s.Indices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(s.First(), 2);
    s.SelectAll();
    s.Resize(3);
    EXPECT_EQ(s.Indices(), (std::vector<int>{0, 1, 2}));
    // Indices outside the list, on either side, simply count as not selected.
    EXPECT_FALSE(s.IsSelected(3));
    EXPECT_FALSE(s.IsSelected(-1));
}

TEST(ThumbnailSelection, OnlyAPlainPressOnASelectedItemArmsADrag) {
    EXPECT_TRUE(thumbnails::ArmsDrag(true, false, false));
    EXPECT_FALSE(thumbnails::ArmsDrag(true, true, false));
    EXPECT_FALSE(thumbnails::ArmsDrag(true, false, true));
    EXPECT_FALSE(thumbnails::ArmsDrag(true, true, true));
    EXPECT_FALSE(thumbnails::ArmsDrag(false, false, false));
}

TEST(ThumbnailSelection, CtrlASelectsAllAndDeleteDeletes) {
    EXPECT_EQ(thumbnails::CommandOfKey('A', true), KeyCommand::kSelectAll);
    EXPECT_EQ(thumbnails::CommandOfKey('a', true), KeyCommand::kSelectAll);
    EXPECT_EQ(thumbnails::CommandOfKey('A', false), KeyCommand::kNone);
    EXPECT_EQ(thumbnails::CommandOfKey(thumbnails::kDeleteKey, false), KeyCommand::kDeletePictures);
    EXPECT_EQ(thumbnails::CommandOfKey(thumbnails::kDeleteKey, true), KeyCommand::kNone);
    EXPECT_EQ(thumbnails::CommandOfKey('B', true), KeyCommand::kNone);
}

TEST(ThumbnailDrop, TheSelectionBecomesOneBlockRightBeforeTheTarget) {
    struct Case {
        std::vector<int> selected;
        int target;
        std::vector<int> order;
        int first;
        int changedFrom, changedTo;
    };
    // Take {0, 1} dropped on 4: the others keep their order, the block goes in before 4, and it
    // starts at place 2. The changed range runs, both ends included, from the lowest to the
    // highest of the selected and target indices, here 0 to 4.
    const Case cases[] = {
        {{0, 1}, 4, {2, 3, 0, 1, 4, 5}, 2, 0, 4},
        {{4}, 1, {0, 4, 1, 2, 3, 5}, 1, 1, 4},
        {{0, 5}, 3, {1, 2, 0, 5, 3, 4}, 2, 0, 5},
        {{2}, 3, {0, 1, 2, 3, 4, 5}, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target);
        const thumbnails::DropMove move = thumbnails::PlanDrop(6, c.selected, c.target);
        // Holds for {2} dropped on 3 too, where the order stays as it was.
        ASSERT_TRUE(move.moves);
        EXPECT_EQ(move.order, c.order);
        EXPECT_EQ(move.first, c.first);
        EXPECT_EQ(move.count, static_cast<int>(c.selected.size()));
        EXPECT_EQ(move.changedFrom, c.changedFrom);
        EXPECT_EQ(move.changedTo, c.changedTo);
    }
}

TEST(ThumbnailDrop, NoTargetASelectedTargetOrNoSelectionMovesNothing) {
    EXPECT_FALSE(thumbnails::PlanDrop(6, {0, 1}, 1).moves);
    EXPECT_FALSE(thumbnails::PlanDrop(6, {0, 1}, -1).moves);
    // Index 6 is one past the last of six items and is no target, so it doesn't mean "append".
    EXPECT_FALSE(thumbnails::PlanDrop(6, {0, 1}, 6).moves);
    EXPECT_FALSE(thumbnails::PlanDrop(6, {}, 2).moves);
    EXPECT_FALSE(thumbnails::PlanDrop(6, {7}, 2).moves);
}

TEST(ThumbnailReorder, EachPlaceTakesTheImageOfItsPicturesNumberedPlace) {
    EXPECT_EQ(thumbnails::ReorderSources(4, {3, 2, 1, 0}), (std::vector<int>{3, 2, 1, 0}));
    // This order tells the direction of the mapping: its inverse would be {2, 0, 1}, while the
    // reversed list above is its own inverse.
    EXPECT_EQ(thumbnails::ReorderSources(3, {1, 2, 0}), (std::vector<int>{1, 2, 0}));
    // Pictures added after the numbering, or numbered past the list, get the placeholder.
    EXPECT_EQ(thumbnails::ReorderSources(2, {1, -1, 5, 0}), (std::vector<int>{1, -1, -1, 0}));
    EXPECT_TRUE(thumbnails::ReorderSources(0, {}).empty());
}
