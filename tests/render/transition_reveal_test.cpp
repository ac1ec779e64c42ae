/*
 * Tests the reveal transitions at two levels. Shape objects are driven directly: Plan gives the
 * number, length and alpha factor of a frame's sub-steps, AddTo puts the current shape into a
 * mask, and Grow advances it by one sub-step. Whole two-picture shows are rendered as well and
 * their kept frames compared pixel by pixel, with the transition starting at frame F, after the
 * outgoing picture's F frames. The sweep test joins the two levels: it takes the factor from Plan
 * and predicts from it the colour left at the far edge of a rendered frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/draw/shape_mask.h"
#include "render/transition_circle.h"
#include "render/transition_clock.h"
#include "render/transition_diagonal_sweep.h"
#include "render/transition_feathered_reveal.h"
#include "render/transition_shutter.h"
#include "render/transition_sweep.h"
#include "render_fakes.h"
#include "two_pictures.h"

using namespace render_test;

TEST(FeatheredReveal, SubStepPlans) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RevealShape>()> make;
        // Count times size is the way covered in one frame: the first sweep moves (224 + 40) / 60
        // = 4.4 pixels, split into 5 sub-steps of 0.88.
        int count;
        // Pixels, or degrees for the clock; negative where a sweep runs toward smaller
        // coordinates.
        float size;
        // Share of the outgoing picture's alpha that a covered pixel keeps after one sub-step. The
        // sweep values fit 0.2^(|size| / edge): 0.2^(0.88 / 40) = 0.96521, so a fifth is left 40
        // pixels behind the edge. A factor of 0 drops everything at once, as for the clock when
        // not smooth.
        float factor;
    };
    const Case cases[] = {
        {"Circle, small to big", [] { return std::make_unique<CircleReveal>(0, 40, 224, 168, 60); }, 4,
         0.77782f, 0.96919f},
        {"Circle, big to small", [] { return std::make_unique<CircleReveal>(1, 40, 224, 168, 60); }, 4,
         0.77782f, 0.96919f},
        {"Sweep, left to right", [] { return std::make_unique<SweepReveal>(0, 40, 224, 168, 60); }, 5, 0.88f,
         0.96521f},
        {"Sweep, right to left", [] { return std::make_unique<SweepReveal>(1, 40, 224, 168, 60); }, 5, -0.88f,
         0.96521f},
        {"Sweep, bottom to up", [] { return std::make_unique<SweepReveal>(2, 40, 224, 168, 60); }, 4,
         -0.86667f, 0.96573f},
        {"Sweep, slower than a pixel a frame", [] { return std::make_unique<SweepReveal>(0, 1, 16, 12, 60); },
         1, 0.28333f, 0.63381f},
        {"Shutter, vertical", [] { return std::make_unique<ShutterReveal>(0, 40, 224, 168, 60); }, 2,
         0.79333f, 0.96858f},
        {"Diagonal sweep", [] { return std::make_unique<DiagonalSweepReveal>(0, 40, 224, 168, 60); }, 9,
         0.90370f, 0.98795f},
        {"Diagonal sweep, right to left",
         [] { return std::make_unique<DiagonalSweepReveal>(1, 40, 224, 168, 60); }, 9, -0.90370f, 0.98795f},
        {"Clock, four hands, smooth", [] { return std::make_unique<ClockReveal>(2, true, 224, 168, 30); }, 5,
         0.63f, 0.94777f},
        {"Clock, four hands", [] { return std::make_unique<ClockReveal>(2, false, 224, 168, 30); }, 1, 3.0f,
         0.0f},
        {"Clock, one hand, smooth", [] { return std::make_unique<ClockReveal>(0, true, 224, 168, 30); }, 5,
         2.52f, 0.89826f},
        {"Clock, two hands", [] { return std::make_unique<ClockReveal>(1, false, 224, 168, 30); }, 1, 6.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shape is a temporary destroyed at the end of this statement, so the plan has to be
        // held by value.
        const SubStepPlan plan = c.make()->Plan();
        EXPECT_EQ(plan.count, c.count);
        EXPECT_NEAR(plan.size, c.size, 1e-5);
        EXPECT_NEAR(plan.factor, c.factor, 1e-5);
    }
    // Clock's smooth sweep: five sub-steps of a twentieth more than the turn, a frame.
    ClockReveal clock(2, true, 224, 168, 30);
    for (int i = 0; i < 5; ++i) clock.Grow();
    EXPECT_NEAR(clock.Sweep(), 3.15f, 1e-5);
}

TEST(SweepTransition, LastFrameFadesTheFarEdgeAndTheNextFrameIsClean) {
    // Left to right at 224 wide, e = 40, T = 60: 300 sub-steps of 0.88. Column 0 is covered
    // by all of them and shows the incoming picture alone; column 223 only by the last 47
    // (the rectangle reaches the full width after about 50.9 frames).
    const int W = 224, H = 168, F = 60;
    TestPicture incoming = Incoming(kTransitionSweep, {0, 40}, 1, 1);
    incoming.fileSize = {W, H};
    TwoPictures show(W, H, F, incoming, Outgoing());
    ASSERT_EQ(show.Render(), 0);
    ASSERT_EQ(show.run.sink.frames, F + 2 * F);
    const image::Raster& last = show.Frame(F + F - 1);
    const float m = SweepReveal(0, 40, W, H, F).Plan().factor;
    float alpha = 1.0f;
    // The 254th sub-step brings the edge to 254 * 0.88 = 223.52, so sub-steps 254 to 300, 47 of
    // them, each multiply the red left in column 223 by m.
    for (int n = 0; n < 47; ++n) alpha *= m;
    // The exact comparisons below depend on this rounding: alpha is about 0.1893, k becomes 48,
    // and the edge pixel holds red 48 and blue 207.
    const int k = static_cast<int>(alpha * 256.0f + 0.5f);
    EXPECT_NEAR(255.0 * alpha, 48.28, 0.05);
    for (int y : {0, H / 2, H - 1}) {
        EXPECT_EQ(At(last, 0, y), kBlue) << y;  // 255 m^300 is 0.006: no ghost left
        const std::uint32_t edge = At(last, W - 1, y);
        EXPECT_EQ(Channel(edge, 16), (255 * k + 128) >> 8) << y;
        EXPECT_EQ(Channel(edge, 0), (255 * (256 - k) + 128) >> 8) << y;
    }
    EXPECT_EQ(MaxDistanceTo(show.Frame(F + F), kBlue), 0);         // frame T shows the canvas alone
    EXPECT_EQ(MaxDistanceTo(show.Frame(F + F - 30), kBlue), 255);  // half-way, red still shows
}

TEST(ClockTransition, HardEdgeWhenNotSmoothAndFeatheredWhenSmooth) {
    const int W = 64, H = 48, F = 20;
    TwoPictures hard(W, H, F, Incoming(kTransitionClock, {0, 0}, 0, 1), Outgoing());
    ASSERT_EQ(hard.Render(), 0);
    int previous = 0;
    for (int f = 0; f < F; ++f) {
        const image::Raster& frame = hard.Frame(F + f);
        const int blue = CountPixels(frame, kBlue);
        EXPECT_EQ(blue + CountPixels(frame, kRed), W * H) << f;  // no pixel in between
        // Growth must be strict, so a frame in which the hand stands still fails too.
        EXPECT_GT(blue, previous) << f;
        previous = blue;
        // One hand from twelve o'clock has swept 18 (f + 1) degrees: a pixel 3 degrees
        // behind the hand shows the incoming picture at full strength, 3 degrees ahead of it
        // the outgoing one.
        const float swept = 18.0f * static_cast<float>(f + 1);
        for (const float offset : {-3.0f, 3.0f}) {
            // Taking off 90 degrees puts zero at twelve o'clock; as y points down, growing angles
            // run clockwise.
            const float angle = (swept + offset - 90.0f) * 3.14159265f / 180.0f;
            const int x = static_cast<int>(W / 2 + 20.0f * std::cos(angle));
            const int y = static_cast<int>(H / 2 + 20.0f * std::sin(angle));
            // In the last frame the hand is back at twelve, and 363 degrees would land on the part
            // swept first, which is already blue.
            if (swept + offset > 360.0f) continue;
            EXPECT_EQ(At(frame, x, y), offset < 0 ? kBlue : kRed) << f << " " << offset;
        }
    }
    EXPECT_EQ(previous, W * H);

    TwoPictures smooth(W, H, F, Incoming(kTransitionClock, {0, 1}, 0, 1), Outgoing());
    ASSERT_EQ(smooth.Render(), 0);
    const image::Raster& half = smooth.Frame(F + F / 2);
    // Blended pixels match neither pure colour, so a feathered edge makes the sum fall short of
    // the frame.
    EXPECT_LT(CountPixels(half, kBlue) + CountPixels(half, kRed), W * H);
}

TEST(CircleTransition, BigToSmallEmptiesTheInnerCircleForGood) {
    const int W = 224, H = 168;
    CircleReveal circle(1, 40, W, H, 60);
    draw::ShapeMask mask(W, H);
    int subSteps = 0;
    // The box is that of the inner circle, the hole in the shape, so the loop runs until the hole
    // has closed. 179 sub-steps cover 139.23 of the radius of 140 and the 180th passes it.
    while (circle.Box().width > 0.0f) {
        mask.Clear();
        circle.AddTo(mask);
        ASSERT_FALSE(mask.Contains(W / 2, H / 2));  // the inner circle still holds the centre
        circle.Grow();
        ++subSteps;
    }
    // The inner circle's radius of 140 shrinks 0.778 a sub-step.
    EXPECT_EQ(subSteps, 180);
    for (int i = 0; i < 3; ++i) {
        // Growing past the end must leave an empty box on the centre; a size below zero or a
        // reopened hole would uncover pixels again.
        EXPECT_FLOAT_EQ(circle.Box().x, W / 2);
        EXPECT_EQ(circle.Box().width, 0.0f);
        mask.Clear();
        circle.AddTo(mask);
        EXPECT_EQ(mask.Area(), W * H);  // the whole outer circle goes on losing alpha
        circle.Grow();
    }
}

TEST(ShutterTransition, BandsMeetAndThenTheShapeIsTheFrame) {
    ShutterReveal shutter(1, 40, 224, 168, 60);
    draw::ShapeMask mask(224, 168);
    while (shutter.BandA().height < 84.0f) {
        shutter.Grow();
        mask.Clear();
        shutter.AddTo(mask);
        // Asked again because Grow may just have closed the bands, and then row 83 is covered.
        if (shutter.BandA().height < 84.0f) {
            // Row 83 is the last of the upper half, so it stays open until the bands, growing
            // inward from rows 0 and 167, meet at 84.
            EXPECT_FALSE(mask.Contains(100, 83));
            EXPECT_TRUE(mask.Contains(100, 0));
            EXPECT_TRUE(mask.Contains(100, 167));
        }
    }
    // The mask still holds the shape of the last pass, the one that closed the bands.
    EXPECT_EQ(mask.Area(), 224 * 168);
}
