/*
 * Checks the alpha, door, spin, wipe and zoom transitions at two levels: the motion calculators
 * alone, against worked-out angles, rectangles and alphas, and whole two-picture exports, whose
 * frames are kept by the sink and read back. In an export the first F frames belong to picture 0,
 * so frame f of the transition is Frame(F + f) and the first frame after it is Frame(F + T). The
 * last tests run many parameter values, sizes and durations through the same setup and check the
 * renderer lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_alpha.h"
#include "render/transition_door.h"
#include "render/transition_renderers.h"
#include "render/transition_spin.h"
#include "render/transition_wipe.h"
#include "render/transition_zoom.h"
#include "render_fakes.h"

using namespace render_test;

namespace {

// A two-picture export: picture 0 fades in over F frames (a second of fade, no display
// time), picture 1 comes with the given transition. Frames F .. F + T - 1 are the transition.
struct TwoPictures {
    TwoPictures(int W, int H, int F, TestPicture incoming, std::uint32_t outgoingColour = kRed)
        : run(kRenderExport, W, H, F) {
        // Frame() reads the kept copies, so this must be on before Render(); tests that only count
        // frames switch it off again, and must then not call Frame().
        run.sink.keepFrames = true;
        run.AddPictures({{outgoingColour, 0, 1, kTransitionAlpha, {}, 20, {W, H}}, incoming});
    }
    int Render() { return RenderSlideshow(&run.ctx); }
    const image::Raster& Frame(int index) const { return run.sink.kept.at(static_cast<std::size_t>(index)); }
    TestRun run;
};

TestPicture Incoming(int type, TransitionParams params, int seconds, int transitionSeconds,
                     std::uint32_t colour = kBlue) {
    TestPicture p{colour, seconds, transitionSeconds, type, params, 20};
    return p;
}

}  // namespace

TEST(AlphaTransition, CrossFadeFromBlackToWhite) {
    TwoPictures show(8, 6, 4, Incoming(kTransitionAlpha, {0, 0}, 0, 1, kWhite), kBlack);
    ASSERT_EQ(show.Render(), 0);
    ASSERT_EQ(show.run.sink.frames, 8);
    // Frame f shows white at (f + 1) / 4, so the levels are 63.75, 127.5, 191.25 and 255, rounded.
    // The fade has no frame of pure black and ends on full white.
    const int expect[4] = {64, 128, 191, 255};
    // Multiplying repeats the level in the three colour bytes without a carry, as it is at most
    // 255. The alpha byte comes out wrong for most levels, which does no harm because
    // MaxDistanceTo ignores it.
    for (int f = 0; f < 4; ++f) EXPECT_LE(MaxDistanceTo(show.Frame(4 + f), 0xFF010101u * expect[f]), 1) << f;
}

TEST(AlphaTransition, ThroughWhiteAndThroughBlack) {
    struct Case {
        int mode;
        std::uint32_t frames[5];
    };
    // The alpha grows by 2 / T = 0.4 a frame in each half. With T = 5 the first half has two
    // frames and the second three. At 0.4, white over red lifts green and blue to 102 (0x66),
    // while black over red lowers red to 153 (0x99).
    const Case cases[] = {
        // frames 0 and 1: red under white at 0.4 and 0.8; then white under blue at 0.4, 0.8, 1.
        {1, {0xFFFF6666, 0xFFFFCCCC, 0xFF9999FF, 0xFF3333FF, kBlue}},
        {2, {0xFF990000, 0xFF330000, 0xFF000066, 0xFF0000CC, kBlue}},
    };
    for (const Case& c : cases) {
        TwoPictures show(8, 6, 5, Incoming(kTransitionAlpha, {c.mode, 0}, 1, 1));
        ASSERT_EQ(show.Render(), 0);
        for (int f = 0; f < 5; ++f)
            EXPECT_LE(MaxDistanceTo(show.Frame(5 + f), c.frames[f]), 2) << c.mode << " " << f;
    }
    // Frame 4 is the third of the second half, hence 3 * 0.4 = 1.2 before the limit.
    const AlphaTransitionFrame over = AlphaTransitionStep(1, 5, 4);
    EXPECT_EQ(over.layers, AlphaTransitionFrame::Layers::kCanvasOverColour);
    EXPECT_FLOAT_EQ(over.alpha, 1.0f);  // 1.2 drawn as 1
}

TEST(SpinTransition, AnglesOfBothSenses) {
    // Sixty frames split into two halves of 30, and each half turns 900 degrees at 30 a frame. The
    // outgoing picture shrinks meanwhile to the centre, x = 64 / 2 = 32.
    SpinMotion clockwise(0, 64, 48, 60);
    for (int f = 0; f < 30; ++f) {
        const SpinMotion::Frame s = clockwise.Step(f);
        EXPECT_FLOAT_EQ(s.angle, 30.0f * (f + 1)) << f;
        EXPECT_FALSE(s.showsIncoming);
        if (f == 29) {
            EXPECT_NEAR(s.rect.width, 0.0f, 1e-3);
            EXPECT_NEAR(s.rect.x, 32.0f, 1e-3);
        }
    }
    // The incoming picture starts from 900 mod 360 = 180, so its first frame is at 210. Thirty
    // steps reach 180 + 900 = 1080, three whole turns, which leaves it upright at full size.
    SpinMotion::Frame s = clockwise.Step(30);
    EXPECT_FLOAT_EQ(s.angle, 210.0f);
    EXPECT_TRUE(s.showsIncoming);
    for (int f = 31; f < 60; ++f) s = clockwise.Step(f);
    EXPECT_FLOAT_EQ(s.angle, 1080.0f);
    EXPECT_NEAR(s.rect.x, 0.0f, 1e-3);
    EXPECT_NEAR(s.rect.width, 64.0f, 1e-3);
    EXPECT_NEAR(s.rect.height, 48.0f, 1e-3);

    SpinMotion anticlockwise(1, 64, 48, 60);
    for (int f = 0; f < 30; ++f) s = anticlockwise.Step(f);
    EXPECT_FLOAT_EQ(s.angle, -900.0f);
    EXPECT_FLOAT_EQ(anticlockwise.Step(30).angle, 510.0f);  // restarts from 540 (-900 mod 360 = -180)
    // From 540, thirty steps of -30 end at -360, again a whole turn.
    for (int f = 31; f < 60; ++f) s = anticlockwise.Step(f);
    EXPECT_FLOAT_EQ(s.angle, -360.0f);
}

TEST(SpinTransition, ShrinksToThePointThenEndsUpright) {
    TestPicture incoming = Incoming(kTransitionSpin, {0, 0}, 1, 1);
    // A position-coded picture makes a wrong final angle visible, which a solid colour could hide.
    incoming.pattern = true;
    incoming.fileSize = {40, 30};
    TwoPictures show(40, 30, 6, incoming);
    // Green is neither the outgoing colour nor the default one, so an all-green frame proves that
    // only the background is left.
    show.run.ctx.source.background = kGreen;
    ASSERT_EQ(show.Render(), 0);
    EXPECT_EQ(MaxDistanceTo(show.Frame(6 + 2), kGreen), 0);  // frame h - 1: the outgoing picture is a point
    EXPECT_LE(MaxDistance(show.Frame(6 + 5), show.Frame(6 + 6)), 1);  // the last turn is a whole one
}

TEST(DoorTransition, OpenEndsOnTheCanvasAndCloseCoversTheHalves) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TestPicture incoming = Incoming(kTransitionDoor, {mode, 0}, 1, 1);
        incoming.pattern = true;
        incoming.fileSize = {64, 48};
        TwoPictures show(64, 48, 8, incoming);
        ASSERT_EQ(show.Render(), 0);
        const image::Raster& last = show.Frame(8 + 7);
        // The first frame after the transition, which exists because the incoming picture has a
        // display second; it serves as the reference for the last transition frame.
        const image::Raster& canvasAlone = show.Frame(8 + 8);
        EXPECT_LE(MaxDistance(last, canvasAlone), mode == 0 ? 0 : 3);
        const image::Raster& middle = show.Frame(8 + 3);
        EXPECT_GT(CountPixels(middle, kRed), 0);  // the outgoing picture still shows half-way
    }
    // Step() takes no frame number, so the position depends on how often it was called: eight
    // calls complete a motion of T = 8. The inner edges then stand at the frame's sides, x = 0 and
    // 64, with the checked corners 0.3 * 48 = 14.4 lower than the frame's top and bottom.
    DoorMotion open(0, 64, 48, 8);
    for (int f = 0; f < 8; ++f) open.Step();
    EXPECT_NEAR(open.Left().upperRight.x, 0.0f, 1e-4);
    EXPECT_NEAR(open.Left().upperRight.y, 0.3f * 48, 1e-4);
    EXPECT_NEAR(open.Right().upperLeft.x, 64.0f, 1e-4);
    EXPECT_NEAR(open.Right().lowerLeft.y, 1.3f * 48, 1e-3);
}

TEST(WipeTransition, PushLeavesNoStaleRow) {
    for (int direction = 0; direction < 4; ++direction)
        for (int push : {0, 1}) {
            SCOPED_TRACE(std::to_string(direction) + (push ? " push" : ""));
            // No display time and three seconds at 4 frames a second give 12 transition frames.
            // Neither 37 nor 23 divides by 12, so the moving edge often falls between pixels.
            TestPicture incoming = Incoming(kTransitionWipe, {direction, push}, 0, 3);
            incoming.fileSize = {37, 23};
            TwoPictures show(37, 23, 4, incoming);
            // Paint every transition frame over once it was taken: the next one must redraw all of it.
            show.run.sink.onFrame = [&](int index) {
                if (index >= 4) draw::Clear(show.run.ctx.frame, kMagenta);
            };
            ASSERT_EQ(show.Render(), 0);
            for (int f = 0; f < 12; ++f) {
                const image::Raster& frame = show.Frame(4 + f);
                EXPECT_EQ(CountPixels(frame, kMagenta), 0) << f;
                // Red and blue must add up to the whole frame, so a blended pixel or a gap showing
                // the background at the seam fails as well.
                EXPECT_EQ(CountPixels(frame, kRed) + CountPixels(frame, kBlue), 37 * 23) << f;
            }
            EXPECT_EQ(CountPixels(show.Frame(4 + 11), kBlue), 37 * 23);
        }
    // Direction 3 with push: the incoming picture enters from the top, the outgoing leaves at the bottom.
    WipeMotion down(3, true, 40, 30, 10);
    // One step is 30 / 10 = 3 rows: the incoming picture goes from -30 to -27 as the outgoing one
    // goes from 0 to 3, so they stay exactly one frame height apart.
    down.Step();
    EXPECT_FLOAT_EQ(down.Incoming().y, -27.0f);
    EXPECT_FLOAT_EQ(down.Outgoing().y, 3.0f);
    for (int f = 1; f < 10; ++f) down.Step();
    EXPECT_NEAR(down.Incoming().y, 0.0f, 1e-4);
}

TEST(ZoomTransition, AlphasAndRectangles) {
    // Alpha changes by 0.017 a frame: mode 1 rises from 0 to 49 * 0.017 = 0.833, and mode 0 falls
    // from 0.85 to 0.85 - 0.833 = 0.017.
    ZoomMotion out(1, 40, 30, 50);
    ZoomMotion::Frame s = out.Step(0);
    EXPECT_FLOAT_EQ(s.alpha, 0.0f);
    for (int f = 1; f < 50; ++f) s = out.Step(f);
    EXPECT_NEAR(s.alpha, 0.833f, 1e-4);
    EXPECT_NEAR(s.rect.x, 0.0f, 1e-3);
    EXPECT_NEAR(s.rect.width, 40.0f, 1e-3);
    ZoomMotion in(0, 40, 30, 50);
    EXPECT_NEAR(in.Step(0).alpha, 0.85f, 1e-6);
    for (int f = 1; f < 50; ++f) s = in.Step(f);
    EXPECT_NEAR(s.alpha, 0.017f, 1e-5);
    // The picture has grown to five times its width and stays centred: (40 - 200) / 2 = -80.
    EXPECT_NEAR(s.rect.x, -80.0f, 1e-3);
    EXPECT_NEAR(s.rect.width, 200.0f, 1e-3);

    // 25 seconds at 2 frames a second give the same T = 50 as the motions above. The last blend
    // leaves red at 255 * 0.167 = 43 (0x2B) and blue at 255 * 0.833 = 212 (0xD4); full blue comes
    // only with the display frame that follows.
    TwoPictures show(16, 12, 2, Incoming(kTransitionZoom, {1, 0}, 1, 25));
    ASSERT_EQ(show.Render(), 0);
    EXPECT_EQ(MaxDistanceTo(show.Frame(2), kRed), 0);              // alpha 0
    EXPECT_LE(MaxDistanceTo(show.Frame(2 + 49), 0xFF2B00D4u), 1);  // blue at 0.833 over red
    EXPECT_EQ(MaxDistanceTo(show.Frame(2 + 50), kBlue), 0);
}

TEST(TransitionRenderers, ZeroSecondTransitionShowsTheIncomingPictureAtOnce) {
    for (int type : {kTransitionAlpha, kTransitionDoor, kTransitionSpin, kTransitionWipe, kTransitionZoom}) {
        SCOPED_TRACE(type);
        TwoPictures show(16, 12, 5, Incoming(type, {1, 1}, 2, 0));
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 5 + 10);
        // Frame 5 directly follows the last frame of picture 0, so any red left in it would show
        // here.
        EXPECT_EQ(MaxDistanceTo(show.Frame(5), kBlue), 0);
    }
}

TEST(TransitionRenderers, ContractOverTypesParametersAndSizes) {
    struct TypeCase {
        int type;
        std::vector<TransitionParams> params;
    };
    // Values outside the usual modes, such as -1, 7 and 9, are included because stored parameters
    // may hold anything; they must meet the same frame counts.
    const std::vector<TypeCase> types = {
        {kTransitionAlpha, {{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {7, 3}}},
        {kTransitionDoor, {{0, 0}, {1, 0}, {5, 0}}},
        {kTransitionSpin, {{0, 0}, {1, 0}, {-3, 0}}},
        {kTransitionWipe, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {9, 3}}},
        {kTransitionZoom, {{0, 0}, {1, 0}, {2, 0}}},
    };
    struct Size {
        int w, h;
    };
    struct Seconds {
        int display, transition;
    };
    const int F = 6;
    int motion = 0;
    for (const TypeCase& t : types)
        for (const TransitionParams& p : t.params)
            for (const Size size : {Size{48, 36}, Size{37, 21}})
                for (const Seconds sec : {Seconds{1, 1}, Seconds{0, 1}, Seconds{2, 0}}) {
                    const std::string what = "type " + std::to_string(t.type) + " {" +
                                             std::to_string(p.first) + "," + std::to_string(p.second) + "} " +
                                             std::to_string(size.w) + "x" + std::to_string(size.h) + " " +
                                             std::to_string(sec.display) + "+" +
                                             std::to_string(sec.transition);
                    SCOPED_TRACE(what);
                    TestPicture incoming = Incoming(t.type, p, sec.display, sec.transition);
                    // Runs through 0 to 20 across the cases, so motions mix with types without
                    // multiplying the number of runs.
                    incoming.motion = motion++ % 21;
                    // Scaling the sides by 2 and 3 gives the picture a different shape from the
                    // frame.
                    incoming.fileSize = {size.w * 2, size.h * 3};
                    const int S = F * (sec.display + sec.transition);
                    {
                        TwoPictures show(size.w, size.h, F, incoming);
                        show.run.sink.keepFrames = false;
                        int stale = 0;
                        show.run.sink.onFrame = [&](int index) {
                            // Check first, then paint: magenta found now was left from the
                            // previous frame. Frame F is not checked because nothing was painted
                            // before it.
                            if (index > F) stale += CountPixels(show.run.ctx.frame, kMagenta);
                            if (index >= F) draw::Clear(show.run.ctx.frame, kMagenta);
                        };
                        EXPECT_EQ(show.Render(), 0);
                        EXPECT_EQ(show.run.sink.frames, F + S);
                        EXPECT_EQ(stale, 0);
                        EXPECT_EQ(show.run.loader.loads.size(), 2u);
                    }
                    for (int code : {2, 5}) {
                        TwoPictures show(size.w, size.h, F, incoming);
                        show.run.sink.keepFrames = false;
                        // With S = 6 and no display time this is index 9, inside the transition;
                        // with 1+1 it is index 12, the first display frame. The refused frame is
                        // itself counted, hence the + 1 below.
                        show.run.sink.failAtFrame = F + S / 2;
                        show.run.sink.failWith = code;
                        EXPECT_EQ(show.Render(), code);
                        EXPECT_EQ(show.run.sink.frames, F + S / 2 + 1);
                    }
                }
}

TEST(TransitionRenderers, EveryConcreteTypeHasARenderer) {
    // The loop relies on the concrete types being numbered from 0 up to kTransitionRandom without
    // gaps; a type numbered above it would not be covered.
    for (int type = 0; type < kTransitionRandom; ++type)
        EXPECT_NE(FindTransitionRenderer(type), nullptr) << type;
    EXPECT_EQ(FindTransitionRenderer(kTransitionRandom), nullptr);
    EXPECT_EQ(FindTransitionRenderer(-1), nullptr);
}
