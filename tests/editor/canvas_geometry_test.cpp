/*
 * Checks the arithmetic that places things on the canvas: fitting a picture, cutting a crop frame
 * to a ratio, scaling and clamping rectangles, laying new items on grids and dragging crop
 * corners. The functions are called directly with plain numbers, so no canvas, host or painter is
 * needed and the tests share no state. Most expectations are exact integers, because the direction
 * of rounding is part of what is fixed here.
 */
#include "editor/canvas/canvas_geometry.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(CanvasGeometry, FitsPicturesIntoTheWorkAreaAndCentresThem) {
    struct Case {
        int w, h;
        draw::ISize size;
        float scale;
        int placeX, placeY;
    };
    // The larger of the two ratios becomes the scale. For 4000x3000, 4000/660 is about 6.06 and
    // 3000/480 is 6.25, so the size is 640x480. The spare 20 columns are halved and added to a
    // margin of 20, giving x = 30.
    const Case cases[] = {
        {4000, 3000, {640, 480}, 6.25f, 30, 20},
        {4000, 2000, {660, 330}, static_cast<float>(4000.0 / 660.0), 20, 95},
        {660, 480, {660, 480}, 1.0f, 20, 20},
        {1000, 3000, {160, 480}, 6.25f, 270, 20},
        {5000, 2, {660, 1}, static_cast<float>(5000.0 / 660.0), 20, 259},  // never below one row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const CanvasFit fit = FitPictureToBox(c.w, c.h, 660, 480);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        const draw::EdgeRect place = PlaceInWorkArea(fit.size);
        EXPECT_EQ(place.left, c.placeX);
        EXPECT_EQ(place.top, c.placeY);
        EXPECT_EQ(place.Width(), c.size.width);
    }
    // A picture without width gives an empty size.
    EXPECT_EQ(FitPictureToBox(0, 10, 660, 480).size, (draw::ISize{0, 0}));
}

TEST(CanvasGeometry, TurnedPictureFitUsesSinglePrecisionReciprocals) {
    const CanvasFit fit = FitTurnedPicture(4000, 3000);
    EXPECT_EQ(fit.size, (draw::ISize{640, 480}));
    // Compared with EXPECT_EQ, not EXPECT_FLOAT_EQ, because the latter forgives a few units in the
    // last place, which is just the difference that multiplying by a rounded reciprocal can make.
    EXPECT_EQ(fit.scale, static_cast<float>(3000 * static_cast<double>(1.0f / 480.0f)));
    const CanvasFit wide = FitTurnedPicture(4000, 2000);
    EXPECT_EQ(wide.size, (draw::ISize{660, 330}));
    EXPECT_EQ(wide.scale, static_cast<float>(4000 * static_cast<double>(1.0f / 660.0f)));
}

TEST(CanvasGeometry, CropRatioShrinksAboutTheCentre) {
    struct Case {
        draw::EdgeRect in;
        int aspect;
        draw::EdgeRect out;
    };
    // 640x480 at 16:9 keeps 360 rows, so 60 go from the top and 60 from the foot. The third row
    // should lose 110 columns a side, but the cut truncates to 109. The last row's aspect 2 names
    // no ratio and leaves the rectangle alone.
    const Case cases[] = {
        {{0, 0, 640, 480}, kAspect16By9, {0, 60, 640, 420}},
        {{0, 0, 640, 480}, kAspect4By3, {0, 0, 640, 480}},
        {{0, 0, 660, 330}, kAspect4By3, {109, 0, 551, 330}},  // 1.3333334f makes the cut 109.99999
        {{0, 0, 640, 480}, 2, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.right << "x" << c.in.bottom << " aspect " << c.aspect);
        EXPECT_EQ(ApplyCropRatioTo(c.in, c.aspect), c.out);
    }
}

TEST(CanvasGeometry, FullSizeCropRectangleTruncatesEachEdge) {
    // 50 * 6.25 = 312.5 and 350 * 6.25 = 2187.5 both lose their half.
    EXPECT_EQ(ScaleRect({100, 50, 400, 350}, 6.25f), (draw::EdgeRect{625, 312, 2500, 2187}));
    // Left 700 and right 10 are put in order first, then 700 is cut to 640 and -5 is raised to 0.
    EXPECT_EQ(ClampToPicture({700, -5, 10, 20}, 640, 480), (draw::EdgeRect{10, 0, 640, 20}));
    EXPECT_TRUE(ClampToPicture({650, 0, 700, 10}, 640, 480).IsEmpty());
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST(CanvasGeometry, NewItemsFillTheirGrids) {
    // Five columns 128 apart and rows 20 apart: index 29 is column 4, row 5, so 18 + 4 * 128 = 530
    // and 340 + 5 * 20 = 440.
    EXPECT_EQ(TextGridPosition(0, 660, 480), (draw::IPoint{18, 340}));
    EXPECT_EQ(TextGridPosition(5, 660, 480), (draw::IPoint{18, 360}));
    EXPECT_EQ(TextGridPosition(29, 660, 480), (draw::IPoint{530, 440}));
    // Ten columns with a step of 65 both ways: index 10 starts the second row, and index 9 ends
    // the first at 5 + 9 * 65 = 590.
    EXPECT_EQ(DecorationGridPosition(10, 660), (draw::IPoint{5, 65}));
    EXPECT_EQ(DecorationGridPosition(9, 660), (draw::IPoint{590, 0}));
    // Too narrow for a grid: one column at the left edge, never above the canvas.
    EXPECT_EQ(TextGridPosition(0, 200, 140), (draw::IPoint{0, 104}));
    EXPECT_EQ(TextGridPosition(29, 100, 140), (draw::IPoint{0, 0}));
    EXPECT_EQ(DecorationGridPosition(2, 100), (draw::IPoint{0, 130}));
}

TEST(CanvasGeometry, CropCornerDragsFreeAndLocked) {
    // Corners run clockwise from 1 at the top left. In the locked rows the axis that moved less
    // sets the size: 80 across and 1 down gives height 181 and width 181 * 16 / 9 = 321. In the
    // third row height 390 would need width 520, past the canvas edge at 640, so the frame stops
    // at 440x330. A refused drag returns the frame unchanged.
    const struct {
        draw::EdgeRect frame;
        int corner, x, y;
        bool locked;
        int aspect;
        draw::EdgeRect expected;
    } cases[] = {
        {{0, 0, 320, 180}, 3, 400, 181, true, kAspect16By9, {0, 0, 321, 181}},
        {{0, 0, 320, 180}, 3, 330, 300, true, kAspect16By9, {0, 0, 330, 185}},
        {{200, 100, 500, 400}, 2, 600, 10, true, kAspect4By3, {200, 70, 640, 400}},
        {{200, 100, 500, 400}, 1, 100, 50, false, kAspect4By3, {100, 50, 500, 400}},
        {{200, 100, 500, 400}, 4, 150, 420, false, kAspect4By3, {150, 100, 500, 420}},
        {{200, 100, 500, 400}, 3, 203, 300, false, kAspect4By3, {200, 100, 500, 400}},  // under 6 pixels
        {{200, 100, 500, 400}, 3, 641, 300, false, kAspect4By3, {200, 100, 500, 400}},  // off the canvas
        {{200, 100, 500, 400}, 3, 600, 450, true, 7, {200, 100, 500, 400}},             // no such ratio
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corner << " to " << c.x << "," << c.y);
        EXPECT_EQ(DragCropCorner(c.frame, c.corner, c.x, c.y, 640, 480, c.locked, c.aspect), c.expected);
    }
}

TEST(CanvasGeometry, TitleDropsFourCharactersFromTheFirstDot) {
    EXPECT_EQ(GetFileTitleNoExt("/p/beach.jpg"), "beach");
    EXPECT_EQ(GetFileTitleNoExt("/p/beach.jpeg"), "beachg");
    EXPECT_EQ(GetFileTitleNoExt("a.b.jpg"), "apg");
    EXPECT_EQ(GetFileTitleNoExt("/p/noext"), "noext");
}

}  // namespace
}  // namespace editor
