#include <gtest/gtest.h>

#include "platform/draw/fill.h"
#include "render/motion_layer.h"
#include "render_fakes.h"

using namespace render_test;

namespace {

MotionGeometry StartSegment(int code, int W, int H, int S, int iw, int ih) {
    MotionGeometry g;
    g.frameWidth = W;
    g.frameHeight = H;
    SetupMotion(code, g, S, iw, ih);
    return g;
}

struct GeometryCase {
    const char* what;
    int code, W, H, iw, ih;
    int sw, sh;              // pre-scaled size
    float x, y, w, h;        // start rectangle
    float travelX, travelY;  // dx * S, dy * S (pans) or dw * S, dh * S (zooms)
};

}  // namespace

TEST(MotionGeometry, SetupTable) {
    const int S = 90;
    const GeometryCase cases[] = {
        // A side smaller than the frame travels from touching one edge to touching the other.
        {"narrower than the frame, pan right", 0, 720, 480, 1600, 1200, 670, 503, 50, -11, 670, 503, -50, 0},
        {"H / W equals A: width branch", 0, 224, 168, 640, 480, 235, 176, 0, -4, 235, 176, -11, 0},
        {"wide picture pans by the overhang", 0, 720, 576, 3000, 2000, 755, 503, 0, 36, 755, 503, -35, 0},
        {"single-precision ratio comparison", 0, 720, 480, 6000, 4000, 755, 503, 0, -11, 755, 503, -35, 0},
        {"pan right to left starts at W - sw", 1, 720, 576, 3000, 2000, 755, 503, -35, 36, 755, 503, 35, 0},
        {"pan left-down to right-up, shorter than the frame", 2, 720, 576, 3000, 2000, 755, 503, 0, 0, 755,
         503, -35, 73},
        {"pan up to down on a narrow picture", 6, 720, 480, 1600, 1200, 670, 503, 25, 0, 670, 503, 0, -23},
        {"a portrait decides each side by its own size", 2, 720, 480, 1200, 1600, 377, 503, 343, -23, 377,
         503, -343, 23},
        {"a panorama pans up within the frame", 7, 720, 480, 3000, 500, 755, 125, -17, 0, 755, 125, 0, 355},
        {"zoom centre in", 8, 720, 480, 1600, 1200, 640, 480, 40, 0, 640, 480, 160, 120},
        {"zoom centre out", 13, 720, 480, 1600, 1200, 800, 600, -40, -60, 800, 600, -160, -120},
        {"zoom right-down out", 17, 720, 480, 1600, 1200, 800, 600, -80, -120, 800, 600, -160, -120},
        {"zoom left-down in", 11, 720, 480, 1600, 1200, 640, 480, 0, 0, 640, 480, 160, 120},
        {"zoom in and rotate", 18, 720, 480, 1600, 1200, 640, 480, 40, 0, 640, 480, 160, 120},
        {"none centres the fitted picture", 20, 720, 480, 1600, 1200, 640, 480, 40, 0, 640, 480, 0, 0},
        {"a small picture keeps its size", 20, 720, 480, 100, 80, 100, 80, 310, 200, 100, 80, 0, 0},
        {"a small picture pans at its size", 0, 720, 480, 100, 80, 100, 80, 620, 200, 100, 80, -620, 0},
        {"a small picture zooms out from 1.25", 13, 720, 480, 100, 80, 125, 100, 297.5f, 190, 125, 100, -25,
         -20},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MotionGeometry g = StartSegment(c.code, c.W, c.H, S, c.iw, c.ih);
        EXPECT_EQ(g.prescaledWidth, c.sw);
        EXPECT_EQ(g.prescaledHeight, c.sh);
        EXPECT_FLOAT_EQ(g.x, c.x);
        EXPECT_FLOAT_EQ(g.y, c.y);
        EXPECT_FLOAT_EQ(g.w, c.w);
        EXPECT_FLOAT_EQ(g.h, c.h);
        EXPECT_NEAR(g.dx * S, c.travelX, 1e-3);
        EXPECT_NEAR(g.dy * S, c.travelY, 1e-3);
    }
}

TEST(MotionGeometry, EveryCodeKeepsASmallPictureAtItsOwnSize) {
    for (int code = 0; code <= 20; ++code) {
        const MotionGeometry g = StartSegment(code, 720, 480, 50, 100, 80);
        const bool out = (code >= 13 && code <= 17) || code == 19;
        EXPECT_EQ(g.prescaledWidth, out ? 125 : 100) << code;
        EXPECT_EQ(g.prescaledHeight, out ? 100 : 80) << code;
    }
}

TEST(MotionGeometry, SegmentEndsAfterSFrames) {
    const int S = 75;
    // A pan crosses the overhang; the zoom grows by a quarter, centred on the same point.
    MotionGeometry pan = StartSegment(0, 720, 576, S, 3000, 2000);
    MotionGeometry zoom = StartSegment(8, 720, 480, S, 1600, 1200);
    MotionGeometry still = StartSegment(20, 720, 480, S, 1600, 1200);
    for (int k = 0; k < S; ++k) {
        MoveMotionRect(pan, 0, 1);
        MoveMotionRect(zoom, 8, 1);
        MoveMotionRect(still, 20, 1);
    }
    EXPECT_NEAR(pan.x, -35.0f, 1e-3);
    EXPECT_NEAR(zoom.w, 800.0f, 1e-2);
    EXPECT_NEAR(zoom.h, 600.0f, 1e-2);
    EXPECT_NEAR(zoom.x + zoom.w / 2, 360.0f, 1e-2);
    EXPECT_NEAR(zoom.y + zoom.h / 2, 240.0f, 1e-2);
    EXPECT_EQ(still.x, 40.0f);
    EXPECT_EQ(still.w, 640.0f);

    // Moving by n frames at once matches n single steps up to float rounding.
    MotionGeometry once = StartSegment(12, 720, 480, S, 1600, 1200);
    MotionGeometry steps = once;
    MoveMotionRect(once, 12, 40);
    for (int k = 0; k < 40; ++k) MoveMotionRect(steps, 12, 1);
    EXPECT_NEAR(once.x, steps.x, 1e-2);
    EXPECT_NEAR(once.w, steps.w, 1e-2);
}

TEST(MotionGeometry, TurnOfTheRotatingZooms) {
    const int S = 60;
    const MotionGeometry in = StartSegment(18, 720, 480, S, 1600, 1200);
    const MotionGeometry out = StartSegment(19, 720, 480, S, 1600, 1200);
    EXPECT_FLOAT_EQ(MotionTurn(in, 18, 0), 0.0f);
    EXPECT_FLOAT_EQ(MotionTurn(in, 18, 12), 12 * 30.0f / S);
    EXPECT_FLOAT_EQ(MotionTurn(out, 19, 30), -15.0f);
    EXPECT_NEAR(MotionTurn(in, 18, S), 30.0f, 1e-4);
    EXPECT_EQ(MotionTurn(in, 8, 30), 0.0f);
}

TEST(MotionGeometry, CodesOutsideTheTableAndEmptySegments) {
    MotionGeometry g = StartSegment(8, 720, 480, 50, 1600, 1200);
    const MotionGeometry before = g;
    SetupMotion(21, g, 50, 300, 3000);
    EXPECT_EQ(g.prescaledWidth, before.prescaledWidth);
    EXPECT_EQ(g.x, before.x);
    EXPECT_EQ(g.dx, 0.0f);
    const MotionGeometry none = StartSegment(0, 720, 480, 0, 1600, 1200);
    EXPECT_EQ(none.prescaledWidth, 670);
    EXPECT_EQ(none.dx, 0.0f);  // no frames: no division by zero
}

TEST(MotionLayer, StepDrawsThePictureOverTheBackground) {
    MotionLayer layer;
    ASSERT_TRUE(InitMotionLayer(layer, 40, 30));
    SetupMotion(20, layer.geometry, 10, 20, 30);  // fitted 20 x 30 at x = 10
    layer.picture = Solid(layer.geometry.prescaledWidth, layer.geometry.prescaledHeight, kRed);
    StepMotion(layer, 0, 20, kBlue);
    EXPECT_EQ(At(layer.canvas, 9, 15), kBlue);
    EXPECT_EQ(At(layer.canvas, 10, 0), kRed);
    EXPECT_EQ(At(layer.canvas, 29, 29), kRed);
    EXPECT_EQ(At(layer.canvas, 30, 15), kBlue);
    EXPECT_EQ(CountPixels(layer.canvas, kRed), 20 * 30);

    // Without a picture the canvas is the background alone.
    layer.picture.Reset();
    AdvanceMotion(layer, 5, 20, kGreen);
    EXPECT_EQ(CountPixels(layer.canvas, kGreen), 40 * 30);
}

TEST(MotionLayer, RotatingZoomTurnsAboutTheFrameCentre) {
    MotionLayer layer;
    ASSERT_TRUE(InitMotionLayer(layer, 60, 60));
    SetupMotion(18, layer.geometry, 3, 60, 60);  // 30 / 3 = 10 degrees a frame
    layer.picture = Solid(60, 60, kRed);
    AdvanceMotion(layer, 3, 18, kBlue);  // grown by a quarter, turned by 30 degrees
    EXPECT_FLOAT_EQ(layer.geometry.w, 75.0f);
    EXPECT_EQ(At(layer.canvas, 30, 30), kRed);
    // Its right-down corner was kept before the turn; turned clockwise, the picture
    // leaves the lower corners of the frame and still covers the upper ones.
    EXPECT_EQ(At(layer.canvas, 59, 59), kBlue);
    EXPECT_EQ(At(layer.canvas, 0, 59), kBlue);
    EXPECT_EQ(At(layer.canvas, 0, 0), kRed);
    EXPECT_EQ(At(layer.canvas, 59, 0), kRed);
}

// --- Frames whose pixels are not square -------------------------------------------------

namespace {

MotionGeometry StartShownSegment(int code, int W, int H, int shownWidth, int S, int iw, int ih) {
    MotionGeometry g;
    g.frameWidth = W;
    g.frameHeight = H;
    g.displayWidth = shownWidth;
    SetupMotion(code, g, S, iw, ih);
    return g;
}

}  // namespace

TEST(MotionGeometry, AFrameShownWiderOrNarrowerPlacesPicturesWhereItIsShown) {
    const int S = 90;
    const struct {
        const char* what;
        int code, W, H, shown, iw, ih;
        int sw, sh;
        float x, y, w, h, travelX, travelY;
    } cases[] = {
        // 720x480 shown at 640x480: a 4:3 picture fills the frame, stretched by 9/8.
        {"4:3 picture fills NTSC 4:3", 20, 720, 480, 640, 1600, 1200, 720, 480, 0, 0, 720, 480, 0, 0},
        {"4:3 picture fills PAL 4:3", 20, 720, 576, 768, 1600, 1200, 720, 576, 0, 0, 720, 576, 0, 0},
        {"a square picture keeps its size shown", 20, 720, 480, 640, 300, 300, 338, 300, 191.25f, 90, 337.5f,
         300, 0, 0},
        {"zoom centre in", 8, 720, 480, 640, 1600, 1200, 720, 480, 0, 0, 720, 480, 180, 120},
        {"pans cross the shown overhang", 0, 720, 576, 768, 3000, 2000, 756, 537, 0, 19, 755.625f, 537,
         -35.625f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MotionGeometry g = StartShownSegment(c.code, c.W, c.H, c.shown, S, c.iw, c.ih);
        EXPECT_EQ(g.prescaledWidth, c.sw);
        EXPECT_EQ(g.prescaledHeight, c.sh);
        EXPECT_NEAR(g.x, c.x, 1e-3);
        EXPECT_FLOAT_EQ(g.y, c.y);
        EXPECT_NEAR(g.w, c.w, 1e-3);
        EXPECT_FLOAT_EQ(g.h, c.h);
        EXPECT_NEAR(g.dx * S, c.travelX, 1e-2);
        EXPECT_NEAR(g.dy * S, c.travelY, 1e-3);
    }
}

TEST(MotionGeometry, ASquarePixelFrameKeepsItsArithmeticExactly) {
    for (int code = 0; code <= 20; ++code) {
        SCOPED_TRACE(code);
        const MotionGeometry square = StartSegment(code, 720, 480, 77, 1600, 1200);
        const MotionGeometry same = StartShownSegment(code, 720, 480, 720, 77, 1600, 1200);
        EXPECT_EQ(same.prescaledWidth, square.prescaledWidth);
        EXPECT_EQ(same.x, square.x);
        EXPECT_EQ(same.w, square.w);
        EXPECT_EQ(same.dx, square.dx);
        EXPECT_EQ(same.y, square.y);
        EXPECT_EQ(same.degreesPerFrame, square.degreesPerFrame);
    }
}

TEST(MotionLayer, ARotatingZoomTurnsWhereTheFrameIsShown) {
    // A 120x60 frame shown at 60x60: a quarter turn of a picture filling it still fills it.
    MotionLayer layer;
    ASSERT_TRUE(InitMotionLayer(layer, 120, 60));
    layer.geometry.displayWidth = 60;
    SetupMotion(18, layer.geometry, 3, 60, 60);
    EXPECT_EQ(layer.geometry.prescaledWidth, 120);
    layer.picture = Solid(layer.geometry.prescaledWidth, layer.geometry.prescaledHeight, kRed);
    layer.geometry.degreesPerFrame = 30.0f;  // three frames make a quarter turn
    AdvanceMotion(layer, 3, 18, kBlue);
    // Grown by a quarter with its right-down corner kept, the shown square turned about the
    // shown centre still covers the whole frame; turned in the frame's own pixels it would
    // stand as a narrow upright band and leave the sides free.
    for (const auto& [x, y] : {std::pair{60, 30}, {2, 2}, {117, 2}, {2, 57}, {117, 57}})
        EXPECT_EQ(At(layer.canvas, x, y), kRed) << x << "," << y;
}
