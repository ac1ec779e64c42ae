/*
 * Checks tab and page arithmetic on plain rectangles, without a window. LayoutTabs turns tab
 * lengths, a row thickness and the size of the area into rectangles and a row count; one of those
 * rectangles and that count go on to PlacePage, which returns what is left for the page, while
 * TabAt maps a point back to a tab index. The kTabsVertical and kTabsBottom bits pick the edge,
 * and both together mean right.
 */
#include <gtest/gtest.h>

#include "controls/page_tab_geometry.h"

using namespace page_tabs;

TEST(PageTabPlacement, APageKeepsFourPixelsToTheEdgesAndTheTabBand) {
    struct Case {
        const char* name;
        draw::IRect item;
        int rows;
        long style;
        draw::IRect page;
    };
    // The band is the row count times the tab's thickness, which is its height, or its width for
    // vertical tabs. On the right, 2 x 20 = 40, so the page is 300 - 40 - 8 = 252 wide.
    const Case cases[] = {
        {"top, one row", {0, 0, 60, 20}, 1, 0, {4, 24, 292, 172}},
        {"top, two rows", {0, 20, 60, 20}, 2, 0, {4, 44, 292, 152}},
        {"bottom", {0, 180, 60, 20}, 1, kTabsBottom, {4, 4, 292, 172}},
        {"left", {0, 0, 20, 60}, 1, kTabsVertical, {24, 4, 272, 192}},
        {"right", {280, 0, 20, 60}, 2, kTabsVertical | kTabsBottom, {4, 4, 252, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacePage(c.item, c.rows, c.style, 300, 200), c.page);
    }
}

TEST(PageTabPlacement, ATooSmallAreaGivesAnEmptyPageNotANegativeOne) {
    // 6 - 8 and 10 - 20 - 8 are both negative and become 0, while the origin stays at 4, 24.
    EXPECT_EQ(PlacePage({0, 0, 60, 20}, 1, 0, 6, 10), (draw::IRect{4, 24, 0, 0}));
}

TEST(PageTabLayout, TabsThatDoNotFitWrapIntoANewRow) {
    // A column 169 pixels wide holds the first two tabs; the third starts row 2.
    const TabLayout layout = LayoutTabs({70, 60, 66}, 20, 169, 300, 0);
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.rows, 2);
    EXPECT_EQ(layout.items[0], (draw::IRect{0, 0, 70, 20}));
    EXPECT_EQ(layout.items[1], (draw::IRect{70, 0, 60, 20}));
    EXPECT_EQ(layout.items[2], (draw::IRect{0, 20, 66, 20}));
    EXPECT_EQ(PlacePage(layout.items[2], layout.rows, 0, 169, 300), (draw::IRect{4, 44, 161, 252}));
}

TEST(PageTabLayout, ATabLongerThanTheStripStillGetsARowOfItsOwn) {
    const TabLayout layout = LayoutTabs({200, 30}, 20, 100, 100, 0);
    EXPECT_EQ(layout.rows, 2);
    EXPECT_EQ(layout.items[0], (draw::IRect{0, 0, 200, 20}));
    EXPECT_EQ(layout.items[1], (draw::IRect{0, 20, 30, 20}));
}

TEST(PageTabLayout, BottomAndVerticalRowsStackAwayFromThePage) {
    const TabLayout bottom = LayoutTabs({60, 60}, 20, 100, 200, kTabsBottom);
    EXPECT_EQ(bottom.items[0], (draw::IRect{0, 180, 60, 20}));
    EXPECT_EQ(bottom.items[1], (draw::IRect{0, 160, 60, 20}));
    // Two tabs take 100 of the 120 pixels and a third would need 150, so it opens a second row at
    // 300 - 2 x 20 = 260.
    const TabLayout right = LayoutTabs({50, 50, 50}, 20, 300, 120, kTabsVertical | kTabsBottom);
    EXPECT_EQ(right.rows, 2);
    EXPECT_EQ(right.items[1], (draw::IRect{280, 50, 20, 50}));
    EXPECT_EQ(right.items[2], (draw::IRect{260, 0, 20, 50}));
}

TEST(PageTabLayout, HitsFindTheTabUnderAPoint) {
    const TabLayout layout = LayoutTabs({70, 60, 66}, 20, 169, 300, 0);
    EXPECT_EQ(TabAt(layout, 0, 0), 0);
    // Left and top edges belong to a tab, right and bottom ones do not: x = 70 is already tab 1,
    // and 65, 39 is the last pixel of tab 2.
    EXPECT_EQ(TabAt(layout, 70, 19), 1);
    EXPECT_EQ(TabAt(layout, 65, 39), 2);
    EXPECT_EQ(TabAt(layout, 140, 0), -1);
    EXPECT_EQ(TabAt(layout, 10, 40), -1);
    EXPECT_EQ(TabAt(TabLayout{}, 0, 0), -1);
}
