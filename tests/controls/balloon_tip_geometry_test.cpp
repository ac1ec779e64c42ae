/*
 * Checks the balloon's arithmetic without a window, in the order the pieces build on each other:
 * the window rectangle around a point, the shape inside the client area, the rows of pixels that
 * shape covers, the border cut from those rows, and the text laid out in its rectangle. The stages
 * take plain values, so the expected numbers can be worked out by hand. Rows are half-open spans:
 * the left column is covered, the right one is not.
 */
#include <gtest/gtest.h>

#include "controls/balloon_tip_geometry.h"

using namespace balloon_tip;
using draw::EdgeRect;
using draw::IPoint;

TEST(BalloonTipWindowRect, PutsThePointerTipOnThePoint) {
    struct Case {
        int x, y, width, height;
        bool above;
        EdgeRect rect;
    };
    // The tip stands at 65 % of the width when above and at 35 % when below: 400 - 84.5 gives 315,
    // 400 - 45.5 gives 354. Each edge is truncated by itself, so at x 10 the edges -74.5 and 55.5
    // become -74 and 55, and the rectangle is 129 wide instead of 130.
    const Case cases[] = {
        {400, 300, 130, 100, true, {315, 200, 445, 300}},  // the add button's hint
        {400, 300, 130, 100, false, {354, 300, 484, 400}},
        {10, 50, 130, 100, true, {-74, -50, 55, 50}},  // truncated toward zero off the screen's edge
        {0, 0, 0, 0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " " << c.width << "x" << c.height << " above " << c.above);
        EXPECT_EQ(WindowRect(c.x, c.y, c.width, c.height, c.above), c.rect);
    }
}

TEST(BalloonTipShape, PlacesTextBodyAndPointerByFractionsOfTheClientArea) {
    const Shape above = BalloonShape(130, 100, true);
    EXPECT_EQ(above.text, (EdgeRect{13, 10, 117, 70}));
    EXPECT_EQ(above.body, (EdgeRect{0, 0, 130, 75}));
    EXPECT_EQ(above.cornerWidth, 23);
    EXPECT_EQ(above.cornerHeight, 25);
    // The pointer's base lies at row 60, inside the body that ends at 75, so the two overlap and
    // join without a gap.
    EXPECT_EQ(above.pointer[0], (IPoint{120, 60}));
    EXPECT_EQ(above.pointer[1], (IPoint{84, 100}));  // 65 % along the bottom edge
    EXPECT_EQ(above.pointer[2], (IPoint{91, 60}));

    const Shape below = BalloonShape(130, 100, false);
    EXPECT_EQ(below.text, (EdgeRect{13, 30, 117, 90}));
    EXPECT_EQ(below.body, (EdgeRect{0, 25, 130, 100}));
    EXPECT_EQ(below.pointer[0], (IPoint{9, 40}));
    EXPECT_EQ(below.pointer[1], (IPoint{45, 0}));  // 35 % along the top edge
    EXPECT_EQ(below.pointer[2], (IPoint{39, 40}));

    // h - 0.25 h is truncated as one value: 101 - 25.25 gives 75, not 101 - 25.
    EXPECT_EQ(BalloonShape(131, 101, true).body, (EdgeRect{0, 0, 131, 75}));
}

TEST(BalloonTipOutline, IsTheRoundedBodyJoinedToThePointer) {
    const int w = 130, h = 100;
    const Shape shape = BalloonShape(w, h, true);
    const std::vector<Span> spans = OutlineSpans(shape, w, h);
    ASSERT_FALSE(spans.empty());
    for (const Span& s : spans) {
        SCOPED_TRACE(testing::Message() << "row " << s.y);
        EXPECT_GE(s.left, 0);
        EXPECT_LE(s.right, w);
        EXPECT_LT(s.left, s.right);
        if (s.y < 75) {
            EXPECT_EQ(s.left, w - s.right);  // the body alone is symmetric
        }
    }
    EXPECT_TRUE(Covers(spans, 0, 37));  // the middle of the left side
    EXPECT_TRUE(Covers(spans, 129, 37));
    EXPECT_FALSE(Covers(spans, 0, 0));  // the rounded corners
    EXPECT_FALSE(Covers(spans, 129, 74));
    EXPECT_TRUE(Covers(spans, 65, 0));
    // Row 80 is halfway from the pointer's base at 60 to its tip at 100, so its sides stand at
    // about 87.5 (between 91 and 84) and 102 (between 120 and 84).
    EXPECT_TRUE(Covers(spans, 100, 80));  // the pointer below the body
    EXPECT_FALSE(Covers(spans, 20, 80));
    EXPECT_FALSE(Covers(spans, 125, 80));
    // The pointer narrows to its tip at 65 % of the width on the bottom edge.
    const Span& last = spans.back();
    EXPECT_GE(last.y, h - 3);
    EXPECT_LE(last.right - last.left, 2);
    EXPECT_TRUE(Covers(spans, 84, last.y));

    const std::vector<Span> below = OutlineSpans(BalloonShape(w, h, false), w, h);
    // With the pointer on top its tip is in the first span, as the spans run from the top row
    // down.
    EXPECT_LE(below.front().y, 2);
    EXPECT_LE(below.front().right - below.front().left, 2);
    EXPECT_NEAR(below.front().left, 45, 1);
    EXPECT_TRUE(Covers(below, 0, 62));
    EXPECT_FALSE(Covers(below, 0, 25));
    EXPECT_FALSE(Covers(below, 100, 10));
}

TEST(BalloonTipBorder, IsTwoPixelsWideAtTheSidesAndOneHighAtTopAndBottom) {
    std::vector<Span> box;
    for (int y = 0; y < 6; ++y) box.push_back({y, 0, 10});
    // Rows 0 and 5 stay whole; each row between keeps 2 pixels at either side, 0 to 2 and 8 to 10.
    const std::vector<Span> border = BorderSpans(box, 10, 6);
    const std::vector<Span> expected = {
        {0, 0, 10}, {1, 0, 2},  {1, 8, 10}, {2, 0, 2},  {2, 8, 10},
        {3, 0, 2},  {3, 8, 10}, {4, 0, 2},  {4, 8, 10}, {5, 0, 10},
    };
    EXPECT_EQ(border, expected);

    const Shape shape = BalloonShape(130, 100, true);
    const std::vector<Span> outline = OutlineSpans(shape, 130, 100);
    const std::vector<Span> balloon = BorderSpans(outline, 130, 100);
    EXPECT_TRUE(Covers(balloon, 0, 37));
    EXPECT_TRUE(Covers(balloon, 1, 37));
    EXPECT_FALSE(Covers(balloon, 2, 37));
    EXPECT_FALSE(Covers(balloon, 65, 40));
    // The border is taken out of the outline and must add no pixel to it.
    for (const Span& s : balloon)
        for (int x = s.left; x < s.right; ++x) ASSERT_TRUE(Covers(outline, x, s.y)) << x << "," << s.y;
}

TEST(BalloonTipText, NarrowTextStandsCentredOnOneLineAndWideTextWraps) {
    const EdgeRect box{13, 10, 117, 70};  // 104 by 60
    // A fixed width per character replaces a font, so positions follow from the length.
    auto tenEach = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
    struct Line {
        std::string text;
        int x, y;
    };
    struct Case {
        const char* text;
        std::vector<Line> lines;
    };
    // "Hi there" is 80 wide: x is 13 + (104 - 80) / 2 = 25 and y is 10 + (60 - 19) / 2 = 30,
    // truncated. Wrapped lines start at the top, 19 apart. A line break leads to the wrapped
    // layout even for narrow text, and a word wider than the box stays whole and overhangs: 13 +
    // (104 - 200) / 2 = -35.
    const Case cases[] = {
        {"Hi there", {{"Hi there", 25, 30}}},
        {"Please add slideshow here!", {{"Please add", 15, 10}, {"slideshow", 20, 29}, {"here!", 40, 48}}},
        {"a\nbc", {{"a", 60, 10}, {"bc", 55, 29}}},
        {"supercalifragilistic ok", {{"supercalifragilistic", -35, 10}, {"ok", 55, 29}}},
        {"", {{"", 65, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<TextLine> lines = LayoutText(c.text, box, 19, tenEach);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text);
            EXPECT_EQ(lines[i].x, c.lines[i].x);
            EXPECT_EQ(lines[i].y, c.lines[i].y);
        }
    }
    // Text exactly as wide as the box is wrapped (from the top), not centred on one line.
    auto eightEach = [](std::string_view s) { return static_cast<int>(s.size()) * 8; };
    // Thirteen characters make 104, the full width; twelve make 96 and still stand centred at 30.
    const std::vector<TextLine> exact = LayoutText("abcdefghijklm", box, 19, eightEach);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].y, 10);
    EXPECT_EQ(LayoutText("abcdefghijkl", box, 19, eightEach)[0].y, 30);
}
