#include "app/storyboard/image_line_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace storyboard {
namespace {

TEST(StripLayout, CellCountsFollowTheWidthAndThePictures) {
    EXPECT_EQ(VisibleCountFor(620), 5);
    EXPECT_EQ(VisibleCountFor(552), 5);
    EXPECT_EQ(VisibleCountFor(551), 4);
    EXPECT_EQ(VisibleCountFor(0), 1);
    EXPECT_EQ(VisibleCountFor(-10), 1);
    EXPECT_EQ(CellCountFor(false, 9, 5), 5);
    EXPECT_EQ(CellCountFor(true, 0, 5), 7);
    EXPECT_EQ(CellCountFor(true, 3, 5), 7);
    EXPECT_EQ(CellCountFor(true, 10, 5), 12);
    EXPECT_EQ(ScrollRangeFor(12), 1656);
    EXPECT_EQ(ScrollPageFor(12), 4);
}

TEST(StripLayout, CellUnderAPointStaysAmongTheVisibleCells) {
    struct Case {
        int x, first, cell;
    } cases[] = {{-5, 3, 3},  {0, 3, 3},   {137, 3, 3}, {138, 3, 4},
                 {619, 0, 4}, {620, 0, 4}, {621, 2, 6}, {5000, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " first " + std::to_string(c.first));
        EXPECT_EQ(CellFromPoint(c.x, 620, c.first, 5), c.cell);
    }
}

TEST(StripLayout, FirstVisibleNeverLeavesAVisiblePlaceWithoutACell) {
    // 10 pictures, first visible 7, pictures 8 and 9 deleted: 10 cells remain (8 pictures and
    // 2 empty), so the strip starts at 5, not 6.
    EXPECT_EQ(FirstVisibleAfterDelete(7, 8, 10, 5), 5);
    EXPECT_EQ(FirstVisibleAfterDelete(3, 1, 12, 5), 0);
    EXPECT_EQ(FirstVisibleAfterDelete(4, 6, 12, 5), 3);
    EXPECT_EQ(FirstVisibleAfterDelete(4, -1, 12, 5), 0);
    EXPECT_EQ(ClampFirstVisible(9, 12, 5), 7);
    EXPECT_EQ(ClampFirstVisible(-1, 12, 5), 0);
    EXPECT_EQ(ClampFirstVisible(2, 3, 5), 0);
    EXPECT_EQ(FirstVisibleForPosition(1656, 12, 5), 7);
    EXPECT_EQ(FirstVisibleForPosition(300, 12, 5), 2);
    EXPECT_EQ(ClampScrollPosition(-138, 1656), 0);
    EXPECT_EQ(ClampScrollPosition(2000, 1656), 1656);
}

TEST(StripLayout, DropKeepsTheTargetInPlaceOrBringsTheBlockIntoView) {
    // Pictures 0 and 1 of six onto picture 4: it stays at 4 and on screen at place 4.
    EXPECT_EQ(FirstVisibleAfterDrop(4, 4, 0, 2, 8, 5), 0);
    // A target near the left edge: the moved block comes into view before it.
    EXPECT_EQ(FirstVisibleAfterDrop(6, 9, 5, 3, 14, 5), 6);
    // More pictures moved than fit: the target at the last visible place.
    EXPECT_EQ(FirstVisibleAfterDrop(1, 12, 0, 8, 16, 5), 8);
    // Never beyond the cells.
    EXPECT_EQ(FirstVisibleAfterDrop(3, 17, 10, 2, 20, 5), 15);
    EXPECT_EQ(FirstVisibleAfterDrop(0, 0, 0, 3, 8, 5), 0);
}

TEST(StripLayout, AutoScrollOnlyInTheEdgeBands) {
    EXPECT_EQ(AutoScrollAt(-3, 620), AutoScroll::kLeft);
    EXPECT_EQ(AutoScrollAt(4, 620), AutoScroll::kLeft);
    EXPECT_EQ(AutoScrollAt(5, 620), AutoScroll::kStopped);
    EXPECT_EQ(AutoScrollAt(615, 620), AutoScroll::kStopped);
    EXPECT_EQ(AutoScrollAt(616, 620), AutoScroll::kRight);
}

TEST(StripLayout, EditValuesAreClampedAndLongNumbersSaturate) {
    struct Case {
        const char* text;
        int lo, hi, value;
    } cases[] = {
        {"0", 1, 60, 1},
        {"75", 1, 60, 60},
        {"15", 0, 10, 10},
        {"7", 0, 10, 7},
        {"12abc", 1, 60, 12},
        {"abc", 1, 60, 1},
        {"", 0, 10, 0},
        {"-5", 0, 10, 0},
        // Twenty digits: far above any limit, never wrapped round to a small or negative value.
        {"99999999999999999999", 1, 60, 60},
        {"4294967297", 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseEditValue(c.text, c.lo, c.hi), c.value);
    }
}

TEST(StripLayout, EditTakesOnlyDigitsAndBackspace) {
    for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(EditCharPasses(c)) << c;
    EXPECT_TRUE(EditCharPasses('\b'));
    for (int c : {int{'a'}, int{'-'}, int{'.'}, int{' '}, int{'\r'}, 27, 127})
        EXPECT_FALSE(EditCharPasses(c)) << c;
}

}  // namespace
}  // namespace storyboard
