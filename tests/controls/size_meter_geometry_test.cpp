/*
 * Checks the numbers behind a bar meter without drawing anything. Layout takes a range, a
 * position, a client size and a direction, and splits the client into a filled part, an empty part
 * and a ten-pixel end face; Percent and Span cover the range arithmetic on their own. The
 * remaining tests cover the meter's text, its channel shading and the conversion of disk bytes
 * into a megabyte range.
 */
#include <gtest/gtest.h>

#include <climits>

#include "controls/size_meter_geometry.h"

using namespace size_meter;

TEST(SizeMeterPercent, FollowsThePositionAcrossTheRange) {
    struct Case {
        int lower, upper, position, percent;
    };
    // Percentages are cut, not rounded: 44 of 4500 is 0.97 and gives 0, while 45 gives 1.
    // Positions outside the range clamp to 0 or 100, and a range whose ends meet gives 0.
    const Case cases[] = {
        {0, 4500, 0, 0},   {0, 4500, 45, 1},    {0, 4500, 4500, 100}, {0, 4500, 5000, 100},
        {0, 4500, 44, 0},  {0, 4500, 2250, 50}, {100, 200, 150, 50},  {100, 200, 100, 0},
        {-50, 50, 0, 50},  {-50, 50, -50, 0},   {7, 7, 7, 0},         {INT_MIN, INT_MAX, INT_MAX, 100},
        {0, 4500, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.position);
        EXPECT_EQ(Percent(c.lower, c.upper, c.position), c.percent);
    }
}

TEST(SizeMeterPercent, SpanIsOneWhenTheEndsMeet) {
    EXPECT_EQ(Span(7, 7), 1);
    EXPECT_EQ(Span(0, 4500), 4500);
    EXPECT_EQ(Span(10, -10), 20);
    // The full int range spans 2^32 - 1, so the result has to be wider than 32 bits.
    EXPECT_EQ(Span(INT_MIN, INT_MAX), 4294967295LL);
}

TEST(SizeMeterLayout, AFullBodyOf639PixelsFills638) {
    // A client 650 wide: whole 649, body 639.
    Geometry g = Layout(0, 4500, 4500, {650, 32}, false);
    EXPECT_EQ(g.whole, (draw::IRect{0, 0, 649, 31}));
    EXPECT_EQ(g.bodyLength, 639);
    // The factor per percent is slightly below 0.01, so 639 x 0.0099999998 x 100 falls just short
    // of 639 and is cut to 638. One empty pixel remains even at 100 %.
    EXPECT_EQ(g.fill, 638);
    EXPECT_EQ(g.filled, (draw::IRect{0, 0, 638, 31}));
    EXPECT_EQ(g.empty, (draw::IRect{638, 0, 1, 31}));
    EXPECT_EQ(g.endFace, (draw::IRect{639, 0, 10, 31}));
}

TEST(SizeMeterLayout, SplitsTheBodyByPercent) {
    Geometry empty = Layout(0, 4500, 0, {650, 32}, false);
    EXPECT_EQ(empty.percent, 0);
    EXPECT_EQ(empty.fill, 0);
    EXPECT_EQ(empty.empty, (draw::IRect{0, 0, 639, 31}));

    Geometry one = Layout(0, 4500, 45, {650, 32}, false);
    EXPECT_EQ(one.fill, 6);  // 639 x 0.01 = 6.39

    // Upright, the end face is at the top and the bar fills from the bottom: the empty part covers
    // y 10 to 60, the filled part y 61 to 109.
    Geometry upright = Layout(0, 100, 50, {20, 111}, true);
    EXPECT_EQ(upright.body, (draw::IRect{0, 10, 19, 100}));
    EXPECT_EQ(upright.fill, 49);  // 100 x 0.0099999998 x 50
    EXPECT_EQ(upright.empty, (draw::IRect{0, 10, 19, 51}));
    EXPECT_EQ(upright.filled, (draw::IRect{0, 61, 19, 49}));
    EXPECT_EQ(upright.endFace, (draw::IRect{0, 0, 19, 10}));

    // 5 - 1 - 10 would be negative, so the body length stops at 0 and nothing is filled.
    Geometry tiny = Layout(0, 100, 100, {5, 5}, false);
    EXPECT_EQ(tiny.bodyLength, 0);
    EXPECT_EQ(tiny.fill, 0);
}

TEST(SizeMeterText, PrintsBothNumbersWithTwoDecimals) {
    EXPECT_EQ(MeterText(4500, 0), "Total: 4500.00MB used:0.00MB ");
    EXPECT_EQ(MeterText(4500, 1234), "Total: 4500.00MB used:1234.00MB ");
    EXPECT_EQ(MeterText(100, -5), "Total: 100.00MB used:-5.00MB ");
}

TEST(SizeMeterShade, HalvesAndScalesEachChannel) {
    EXPECT_EQ(ShadeArgb(0xFF00FF00, 2), 0xFF00E500u);  // 255 x 0.8 x 0.5 = 102, + 127
    EXPECT_EQ(ShadeArgb(0xFF00FF00, 3), 0xFF00B200u);  // 51 + 127
    // Each channel is scaled and halved, then half the original is added, both cut to whole
    // numbers: 255 x 0.7 x 0.5 = 89, + 127 = 216, or 0xD8. The alpha byte passes through
    // unchanged.
    EXPECT_EQ(ShadeArgb(0x80FF8040, 0), 0x80D86C36u);  // 89 + 127, 44 + 64, 22 + 32
    EXPECT_EQ(ShadeArgb(0xFFFFFFFF, 9), 0xFFFEFEFEu);
}

TEST(DiskMeterRange, CountsMegabytesAndKeepsLargeDisksInside32Bits) {
    DiskRange small = DiskUsageRange(10ull << 30, 4ull << 30);
    EXPECT_EQ(small.totalMegabytes, 10240);
    EXPECT_EQ(small.usedMegabytes, 6144);
    DiskRange large = DiskUsageRange(8ull << 40, 1ull << 40);  // 8 TiB: beyond 16 bits, inside 32
    EXPECT_EQ(large.totalMegabytes, 8 << 20);
    EXPECT_EQ(large.usedMegabytes, 7 << 20);
    // 2^64 - 1 bytes are about 2^44 megabytes, so both values stop at INT_MAX.
    DiskRange huge = DiskUsageRange(~0ull, 0);
    EXPECT_EQ(huge.totalMegabytes, INT_MAX);
    EXPECT_EQ(huge.usedMegabytes, INT_MAX);
}
