// The thumbnail grid by numbers: boxes and spacings of the four sizes, where items lie,
// what a point hits, the insert mark and auto-scroll.

#include <gtest/gtest.h>

#include "app/slideshow/thumbnail_grid.h"

using draw::IRect;
using thumbnails::AutoScroll;
using thumbnails::ThumbnailGrid;

// The table ties the numbers together: a spacing is its box plus 16 pixels across and, with names
// shown, 50 down, so 80 by 60 gives 96 by 110. Without names 15 of the 50 remain.
TEST(ThumbnailGrid, EachSizeHasItsBoxAndSpacingAndHiddenNamesTake35Pixels) {
    struct Case {
        int size;
        int boxW, boxH, spaceW, spaceH;
        const char* label;
    };
    const Case cases[] = {{0, 60, 45, 76, 95, "40X30"},
                          {1, 80, 60, 96, 110, "80X60"},
                          {2, 160, 120, 176, 170, "160X120"},
                          {3, 320, 240, 336, 290, "320X240"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(thumbnails::BoxOfSize(c.size).width, c.boxW);
        EXPECT_EQ(thumbnails::BoxOfSize(c.size).height, c.boxH);
        EXPECT_EQ(thumbnails::SpacingOfSize(c.size, true).width, c.spaceW);
        EXPECT_EQ(thumbnails::SpacingOfSize(c.size, true).height, c.spaceH);
        EXPECT_EQ(thumbnails::SpacingOfSize(c.size, false).height, c.spaceH - 35);
        EXPECT_STREQ(thumbnails::kSizeLabels[c.size], c.label);
    }
    // A size outside the table is the default one.
    EXPECT_EQ(thumbnails::BoxOfSize(7).width, 80);
    EXPECT_EQ(thumbnails::BoxOfSize(-1).height, 60);
}

TEST(ThumbnailGrid, ItemsFillRowsOfWholeSpacingsWithTheBoxCentredInTheIconRectangle) {
    // 300 pixels hold three 96-pixel spacings.
    const ThumbnailGrid grid(1, true, 300, 7);
    EXPECT_EQ(grid.Columns(), 3);
    // Seven items in three columns need a third, partly filled row, and 3 * 110 gives the height
    // 330.
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.ContentHeight(), 330);
    // Item 4 is in row 4 / 3 = 1 and column 4 % 3 = 1, so its cell starts at (96, 110).
    EXPECT_EQ(grid.CellOf(4), (IRect{96, 110, 96, 110}));
    EXPECT_EQ(grid.IconRectOf(4), (IRect{96, 110, 96, 64}));
    // Centred both ways: 96 + (96 - 80) / 2 = 104 and 110 + (64 - 60) / 2 = 112.
    EXPECT_EQ(grid.ImageRectOf(4), (IRect{104, 112, 80, 60}));
    // The label takes what the icon rectangle leaves of the cell: it starts at 110 + 64 = 174 and
    // is 110 - 64 = 46 high.
    EXPECT_EQ(grid.LabelRectOf(4), (IRect{96, 174, 96, 46}));
    EXPECT_EQ(grid.EraseFrameOf(4), (IRect{99, 110, 90, 64}));
    EXPECT_EQ(grid.InsertMarkOf(4), (IRect{96, 110, 2, 64}));
    // A window narrower than one spacing still shows one column.
    EXPECT_EQ(ThumbnailGrid(1, true, 20, 3).Columns(), 1);
}

TEST(ThumbnailGrid, HitTestFindsTheItemUnderAPointAndNothingBesideTheItems) {
    const ThumbnailGrid grid(1, true, 300, 7);
    struct Case {
        int x, y, item;
    };
    // (95, 109) is the last pixel of cell 0. (110, 220) falls where item 7 would be, and x = 290
    // lies past the three columns, which end at 288.
    const Case cases[] = {{0, 0, 0},      {95, 109, 0},  {96, 0, 1},  {200, 120, 5}, {10, 220, 6},
                          {110, 220, -1}, {290, 10, -1}, {-1, 5, -1}, {5, 1000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid.HitTest(c.x, c.y), c.item);
    }
}

TEST(ThumbnailGrid, VisibleRangeCoversThePartlyShownRows) {
    const ThumbnailGrid grid(1, true, 300, 10);
    int first = 0, last = 0;
    grid.VisibleRange(100, 230, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    grid.VisibleRange(330, 400, first, last);
    // Row 3 starts at y = 330 and holds item 9 alone, so the last index stops at the item count,
    // not at the row's end.
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 9);
    ThumbnailGrid(1, true, 300, 0).VisibleRange(0, 100, first, last);
    // An empty grid gives first > last, so a loop from first to last runs zero times.
    EXPECT_GT(first, last);
}

TEST(ThumbnailGrid, AutoScrollRunsInTheEdgeBandsByAFifthOfTheRange) {
    EXPECT_EQ(thumbnails::AutoScrollAt(14, 200), AutoScroll::kUp);
    EXPECT_EQ(thumbnails::AutoScrollAt(15, 200), AutoScroll::kNone);
    EXPECT_EQ(thumbnails::AutoScrollAt(185, 200), AutoScroll::kNone);
    EXPECT_EQ(thumbnails::AutoScrollAt(186, 200), AutoScroll::kDown);
    EXPECT_EQ(thumbnails::AutoScrollStep(500), 100);
    // A fifth of 3 rounds down to 0, so the step is raised to 1; only an empty range gives 0.
    EXPECT_EQ(thumbnails::AutoScrollStep(3), 1);
    EXPECT_EQ(thumbnails::AutoScrollStep(0), 0);
    // The step is 500 / 5 = 100, and the result is held within 0 and 500: 50 - 100 becomes 0.
    EXPECT_EQ(thumbnails::ScrollAfterStep(50, 500, AutoScroll::kUp), 0);
    EXPECT_EQ(thumbnails::ScrollAfterStep(150, 500, AutoScroll::kUp), 50);
    EXPECT_EQ(thumbnails::ScrollAfterStep(450, 500, AutoScroll::kDown), 500);
    EXPECT_EQ(thumbnails::ScrollAfterStep(450, 500, AutoScroll::kNone), 450);
}
