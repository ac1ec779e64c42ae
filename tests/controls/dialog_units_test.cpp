/*
 * Pins the conversion from dialog units to pixels: times 1.5 across and times 1.625 down, cut
 * toward zero. The plain functions are tested first, then points, sizes and rectangles, then the
 * wx wrappers built on the same numbers.
 */
#include <gtest/gtest.h>

#include "controls/dialog_units.h"
#include "controls/wx_dialog_units.h"

namespace du = dialog_units;

TEST(DialogUnits, ConvertAtOneAndAHalfAcrossAndOneAndFiveEighthsDownCutTowardZero) {
    struct Case {
        int du, x, y;
    };
    // 7 gives 10.5 and 11.375, cut to 10 and 11. Negative input shows the direction of the cut: -3
    // gives -4.5 and must become -4, where flooring would give -5.
    const Case cases[] = {
        {0, 0, 0},    {1, 1, 1},    {2, 3, 3},      {3, 4, 4},       {5, 7, 8},
        {7, 10, 11},  {8, 12, 13},  {14, 21, 22},   {100, 150, 162}, {333, 499, 541},
        {-1, -1, -1}, {-3, -4, -4}, {-8, -12, -13}, {-9, -13, -14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.du);
        EXPECT_EQ(du::XToPixels(c.du), c.x);
        EXPECT_EQ(du::YToPixels(c.du), c.y);
        // 1.5 and 1.625 are exact in binary, so this second check adds no rounding of its own.
        EXPECT_EQ(du::XToPixels(c.du), static_cast<int>(c.du * 1.5));
        EXPECT_EQ(du::YToPixels(c.du), static_cast<int>(c.du * 1.625));
    }
    // Large values do not overflow on the way.
    EXPECT_EQ(du::YToPixels(1'000'000'000), 1'625'000'000);
    // Tripling before halving would pass through -3,000,000,000, which does not fit a 32-bit int.
    EXPECT_EQ(du::XToPixels(-1'000'000'000), -1'500'000'000);
}

TEST(DialogUnits, ConvertPointsSizesAndRectsSideBySide) {
    EXPECT_EQ(du::ToPixels(draw::IPoint{7, 7}), (draw::IPoint{10, 11}));
    EXPECT_EQ(du::ToPixels(draw::ISize{50, 14}), (draw::ISize{75, 22}));
    // Position and size convert on their own: 7 + 7 du is 21 pixels across, but 10 + 10 here.
    EXPECT_EQ(du::ToPixels(draw::IRect{7, 5, 7, 5}), (draw::IRect{10, 8, 10, 8}));
}

TEST(DialogUnits, GiveWxPlacesAndKeepTheDefaultSize) {
    EXPECT_EQ(DialogPoint(7, 7), wxPoint(10, 11));
    EXPECT_EQ(DialogSize(50, 14), wxSize(75, 22));
    EXPECT_EQ(DialogRect(7, 5, 100, 12), wxRect(10, 8, 150, 19));
    // -1 is wx's "default" and stays so.
    EXPECT_EQ(DialogSize(-1, -1), wxDefaultSize);
    // The plain conversion agrees here, since -1.5 and -1.625 are both cut to -1.
    EXPECT_EQ(DialogPoint(-1, -1), wxDefaultPosition);
}
