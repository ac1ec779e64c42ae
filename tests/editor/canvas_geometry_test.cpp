#include "editor/canvas/canvas_geometry.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(CanvasGeometry, FitsPicturesIntoTheWorkAreaAndCentresThem) {
    struct Case {
        int w, h;
        CanvasSize size;
        float scale;
        int placeX, placeY;
    };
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
        const CanvasRect place = PlaceInWorkArea(fit.size);
        EXPECT_EQ(place.left, c.placeX);
        EXPECT_EQ(place.top, c.placeY);
        EXPECT_EQ(place.Width(), c.size.width);
    }
    EXPECT_EQ(FitPictureToBox(0, 10, 660, 480).size, (CanvasSize{0, 0}));
}

TEST(CanvasGeometry, TurnedPictureFitUsesSinglePrecisionReciprocals) {
    const CanvasFit fit = FitTurnedPicture(4000, 3000);
    EXPECT_EQ(fit.size, (CanvasSize{640, 480}));
    EXPECT_EQ(fit.scale, static_cast<float>(3000 * static_cast<double>(1.0f / 480.0f)));
    const CanvasFit wide = FitTurnedPicture(4000, 2000);
    EXPECT_EQ(wide.size, (CanvasSize{660, 330}));
    EXPECT_EQ(wide.scale, static_cast<float>(4000 * static_cast<double>(1.0f / 660.0f)));
}

TEST(CanvasGeometry, CropRatioShrinksAboutTheCentre) {
    struct Case {
        CanvasRect in;
        int aspect;
        CanvasRect out;
    };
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
    EXPECT_EQ(ScaleRect({100, 50, 400, 350}, 6.25f), (CanvasRect{625, 312, 2500, 2187}));
    EXPECT_EQ(ClampToPicture({700, -5, 10, 20}, 640, 480), (CanvasRect{10, 0, 640, 20}));
    EXPECT_TRUE(ClampToPicture({650, 0, 700, 10}, 640, 480).IsEmpty());
}

}  // namespace
}  // namespace editor
