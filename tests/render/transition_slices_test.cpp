#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/draw/draw_keystone.h"
#include "platform/draw/fill.h"
#include "render/face_placement.h"
#include "render/frame_pipeline.h"
#include "render/transition_cube_fly.h"
#include "render/transition_flip.h"
#include "render/transition_fly.h"
#include "render/transition_renderers.h"
#include "render/transition_rotate_in.h"
#include "render_fakes.h"

using namespace render_test;

namespace {

// A two-picture export at F frames a second: picture 0 (red, or a pattern) fades in over F
// frames (a second of fade, no display time), then picture 1 comes with its transition, so frames F .. F + T
// - 1 are the transition and frame F - 1 is the outgoing picture.
struct TwoPictures {
    TwoPictures(int W, int H, int F, TestPicture incoming, bool patternedOutgoing = false,
                RenderMode mode = kRenderExport)
        : run(mode, W, H, F) {
        run.sink.keepFrames = true;
        TestPicture outgoing{kRed, 0, 1, kTransitionAlpha, {}, kMotionNone, {W, H}};
        outgoing.pattern = patternedOutgoing;
        run.AddPictures({outgoing, incoming});
    }
    int Render() { return RenderSlideshow(&run.ctx); }
    const image::Raster& Frame(int index) const { return run.sink.kept.at(static_cast<std::size_t>(index)); }
    TestRun run;
};

TestPicture Incoming(int type, TransitionParams params, int seconds, int transitionSeconds, int W, int H) {
    TestPicture p{kBlue, seconds, transitionSeconds, type, params, kMotionNone, {W, H}};
    return p;
}

// Magenta pixels of a frame (24- or 32-bit), counted fast enough for large frames.
int CountMagenta(const image::Raster& r) {
    int n = 0;
    for (int y = 0; y < r.Height(); ++y) {
        const std::uint8_t* p = r.Row(y);
        for (int x = 0; x < r.Width(); ++x, p += r.BytesPerPixel())
            n += p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
    return n;
}

}  // namespace

TEST(CubeFlyTransition, EdgeStepper) {
    const float W = 640, H = 480;
    {
        CubeFlyMotion up(0, 640, 480, 50);
        CubeFlyMotion::Frame step{};
        for (int f = 0; f < 30; ++f) step = up.Step(f);
        // Frame 29, the last of phase 1 (T1 = 30): the top edge has come in and down.
        EXPECT_NEAR(up.Point(0).x, 0.1f * W, 1e-2);
        EXPECT_NEAR(up.Point(1).x, 0.9f * W, 1e-2);
        EXPECT_NEAR(up.Point(0).y, 0.2f * H, 1e-2);
        EXPECT_NEAR(up.Point(2).x, 0.05f * W, 1e-2);
        EXPECT_NEAR(up.Point(3).x, 0.95f * W, 1e-2);
        EXPECT_NEAR(up.Point(2).y, 0.4f * H, 1e-2);
        EXPECT_NEAR(up.Point(4).x, 0.1f * W, 1e-2);
        EXPECT_NEAR(up.Point(4).y, H, 1e-2);
        // Both faces are as wide as the shared edge; the outgoing one narrows toward the
        // top (its first rows), the incoming one toward the bottom.
        EXPECT_TRUE(step.showsOutgoing);
        EXPECT_NEAR(step.outgoing.rect.y, 0.2f * H, 1e-2);
        EXPECT_NEAR(step.outgoing.rect.height, 0.2f * H, 1e-2);
        EXPECT_NEAR(step.incoming.rect.y, 0.4f * H, 1e-2);
        EXPECT_NEAR(step.incoming.rect.width, 0.9f * W, 1e-2);
        EXPECT_NEAR(step.outgoing.keystone.insetStep, (1.0f - 0.8f / 0.9f) * W * 0.5f / H, 1e-4);
        EXPECT_EQ(step.outgoing.keystone.narrowing, draw::Narrowing::kTowardFirst);
        EXPECT_EQ(step.incoming.keystone.narrowing, draw::Narrowing::kTowardLast);
    }
    {
        // Right to left: the outgoing face's far edge (P0P1) moves right by 0.2 W in phase
        // 1, back to x = 0 by the last frame, where the shared edge reaches it.
        CubeFlyMotion left(3, 640, 480, 50);
        CubeFlyMotion::Frame step{};
        for (int f = 0; f < 30; ++f) step = left.Step(f);
        EXPECT_NEAR(left.Point(0).x, 0.2f * W, 1e-2);
        EXPECT_NEAR(left.Point(2).x, 0.4f * W, 1e-2);
        for (int f = 30; f < 49; ++f) {
            step = left.Step(f);
            EXPECT_TRUE(step.showsOutgoing) << f;
        }
        step = left.Step(49);
        EXPECT_NEAR(left.Point(0).x, 0.0f, 1e-2);
        EXPECT_LT(step.outgoing.rect.width, 1e-3f);
    }
    // Every direction ends with the incoming face filling the frame, its edges full length.
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        CubeFlyMotion motion(direction, 640, 480, 7);
        CubeFlyMotion::Frame step{};
        for (int f = 0; f < 7; ++f) step = motion.Step(f);
        EXPECT_NEAR(step.incoming.rect.x, 0.0f, 1e-3);
        EXPECT_NEAR(step.incoming.rect.y, 0.0f, 1e-3);
        EXPECT_NEAR(step.incoming.rect.width, W, 1e-3);
        EXPECT_NEAR(step.incoming.rect.height, H, 1e-3);
        EXPECT_NEAR(step.incoming.keystone.insetStep, 0.0f, 1e-5);
        EXPECT_EQ(motion.Axis(), direction < 2 ? draw::SliceAxis::kRows : draw::SliceAxis::kColumns);
    }
}

TEST(CubeFlyTransition, FramesShowBothFacesThenTheCanvas) {
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        TestPicture incoming = Incoming(kTransitionCubeFly, {direction, 0}, 1, 1, 64, 48);
        incoming.pattern = true;
        TwoPictures show(64, 48, 10, incoming);
        show.run.ctx.source.background = kGreen;
        ASSERT_EQ(show.Render(), 0);
        // Half-way the outgoing face and the incoming one share the frame; the background
        // shows where the faces have drawn in.
        const image::Raster& middle = show.Frame(10 + 4);
        EXPECT_GT(CountPixels(middle, kRed), 64 * 48 / 8);
        EXPECT_GT(CountPixels(middle, kGreen), 0);
        // The last transition frame is the incoming picture alone.
        EXPECT_LE(MaxDistance(show.Frame(10 + 9), show.Frame(10 + 10)), 1);
        EXPECT_EQ(CountPixels(show.Frame(10 + 9), kRed), 0);
    }
}

TEST(FlipTransition, FramesAtTheHalf) {
    // T = 45: h = 22. Frame 21 shows the card edge-on through the centre, so nothing but
    // the background; frame 22 the incoming card, W / 23 wide (or H / 23 high).
    for (int axis : {0, 1}) {
        SCOPED_TRACE(axis);
        FlipMotion motion(axis, 224, 168, 45);
        FlipMotion::Frame step{};
        for (int f = 0; f < 22; ++f) step = motion.Step(f);
        EXPECT_FALSE(step.showsIncoming);
        const float extent = axis == 0 ? step.face.rect.width : step.face.rect.height;
        EXPECT_NEAR(extent, 0.0f, 1e-3);
        EXPECT_NEAR(axis == 0 ? step.face.rect.x : step.face.rect.y, axis == 0 ? 112.0f : 84.0f, 1e-3);
        step = motion.Step(22);
        EXPECT_TRUE(step.showsIncoming);
        EXPECT_NEAR(axis == 0 ? step.face.rect.width : step.face.rect.height,
                    axis == 0 ? 224.0f / 23 : 168.0f / 23, 1e-3);
        EXPECT_EQ(step.face.keystone.narrowing, draw::Narrowing::kTowardFirst);
        EXPECT_EQ(motion.Axis(), axis == 0 ? draw::SliceAxis::kColumns : draw::SliceAxis::kRows);

        TwoPictures show(224, 168, 45, Incoming(kTransitionFlip, {axis, 0}, 0, 1, 224, 168));
        show.run.ctx.source.background = kGreen;
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 45 + 45);
        const image::Raster& first = show.Frame(45);
        EXPECT_GT(CountPixels(first, kRed), 224 * 168 / 2);
        EXPECT_EQ(CountPixels(first, kBlue), 0);
        EXPECT_EQ(CountPixels(show.Frame(45 + 21), kGreen), 224 * 168);
        const image::Raster& turned = show.Frame(45 + 22);
        EXPECT_EQ(CountPixels(turned, kRed), 0);
        EXPECT_EQ(At(turned, 112, 84), kBlue);
        EXPECT_EQ(At(turned, axis == 0 ? 100 : 112, axis == 0 ? 84 : 72), kGreen);
        EXPECT_EQ(MaxDistanceTo(show.Frame(45 + 44), kBlue), 0);
    }
}

TEST(FlyTransition, FlyInStartsAsASmallTrapezoidAtTheCentre) {
    FlyMotion motion(0, 224, 168, 10);
    const FacePlacement face = motion.Step(0);
    EXPECT_NEAR(face.rect.x, 89.6f, 1e-3);
    EXPECT_NEAR(face.rect.width, 44.8f, 1e-3);
    EXPECT_NEAR(face.rect.y, 92.4f, 1e-3);
    EXPECT_NEAR(face.rect.height, 8.4f, 1e-3);
    EXPECT_NEAR(face.keystone.insetStep, 0.5f * 224 * 0.5f / 168, 1e-5);  // the top half as wide
    EXPECT_EQ(face.keystone.narrowing, draw::Narrowing::kTowardFirst);

    TwoPictures show(224, 168, 10, Incoming(kTransitionFly, {0, 0}, 1, 1, 224, 168));
    ASSERT_EQ(show.Render(), 0);
    const image::Raster& frame = show.Frame(10);
    EXPECT_EQ(At(frame, 112, 96), kBlue);
    EXPECT_EQ(At(frame, 91, 100), kBlue);  // the bottom row is nearly full width
    EXPECT_EQ(At(frame, 91, 93), kRed);    // the top row is inset by a quarter
    EXPECT_EQ(At(frame, 112, 91), kRed);
    EXPECT_EQ(At(frame, 112, 101), kRed);
    EXPECT_EQ(At(frame, 88, 96), kRed);
    EXPECT_EQ(MaxDistanceTo(show.Frame(10 + 9), kBlue), 0);
}

TEST(FlyTransition, FlyOutKeepsTheFaceOfItsHalfOn) {
    // T = 45, T1 = 22: the face drawn in frame 21 is the one stretched in frames 22 to 44.
    const int W = 64, H = 48, F = 45;
    TestPicture incoming = Incoming(kTransitionFly, {1, 0}, 1, 1, W, H);
    TwoPictures show(W, H, F, incoming, true);
    ASSERT_EQ(show.Render(), 0);
    const image::Raster& outgoing = show.Frame(F - 1);
    const image::Raster& canvas = show.Frame(F + 45);  // the incoming picture alone

    FlyMotion motion(1, W, H, 45);
    FacePlacement face;
    for (int f = 0; f < 22; ++f) face = motion.Step(f);
    const draw::Keystone kept = face.keystone;
    EXPECT_NEAR(kept.insetStep, 0.5f * W * 0.5f / H, 1e-5);  // the top half as wide as the bottom
    for (int f = 22; f < 45; ++f) {
        face = motion.Step(f);
        EXPECT_EQ(face.keystone.insetStep, kept.insetStep) << f;
        image::Raster expect = canvas.Clone();
        draw::DrawKeystone(expect, outgoing, face.rect, kept);
        EXPECT_EQ(MaxDistance(show.Frame(F + f), expect), 0) << f;
        if (f == 40) {
            // The kept keystone shows: the same face without insets looks otherwise.
            image::Raster square = canvas.Clone();
            draw::DrawKeystone(square, outgoing, face.rect, {draw::SliceAxis::kRows, 0.0f, kept.narrowing});
            EXPECT_GT(MaxDistance(show.Frame(F + f), square), 20);
        }
    }
    // Frame 44: the face has closed to zero height at half the height.
    EXPECT_NEAR(face.rect.height, 0.0f, 1e-3);
    EXPECT_NEAR(face.rect.y, 0.5f * H, 1e-3);
    EXPECT_EQ(MaxDistance(show.Frame(F + 44), canvas), 0);
}

TEST(RotateInTransition, FirstFrame) {
    // Frame 0 of T = 8: the face is W / T wide at the centre, its left edge full height and
    // its right edge 0.6 H + 0.4 H / T high.
    const int W = 64, H = 48, T = 8;
    RotateInMotion clockwise(0, W, H, T);
    const FacePlacement first = clockwise.Step();
    EXPECT_FLOAT_EQ(first.rect.x, 28.0f);
    EXPECT_FLOAT_EQ(first.rect.width, 8.0f);
    EXPECT_FLOAT_EQ(first.rect.y, 0.0f);
    EXPECT_FLOAT_EQ(first.rect.height, 48.0f);
    EXPECT_NEAR(first.keystone.insetStep, KeystoneInsetStep(48.0f, 0.6f * H + 0.4f * H / T, H, W), 1e-6);
    EXPECT_EQ(first.keystone.narrowing, draw::Narrowing::kTowardLast);
    RotateInMotion anticlockwise(1, W, H, T);
    const FacePlacement mirrored = anticlockwise.Step();
    EXPECT_FLOAT_EQ(mirrored.rect.y, 0.0f);  // placed by the right edge, which is full height
    EXPECT_FLOAT_EQ(mirrored.rect.height, 48.0f);
    EXPECT_EQ(mirrored.keystone.narrowing, draw::Narrowing::kTowardFirst);

    for (int sense : {0, 1}) {
        SCOPED_TRACE(sense);
        TwoPictures show(W, H, T, Incoming(kTransitionRotateIn, {sense, 0}, 1, 1, W, H));
        ASSERT_EQ(show.Render(), 0);
        const image::Raster& frame = show.Frame(T);
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= 28 && x < 36;
            EXPECT_EQ(At(frame, x, 24) == kRed, !inside) << x;
        }
        // The near side reaches the top; the far side is drawn shorter.
        const int nearColumn = sense == 0 ? 29 : 34, farColumn = sense == 0 ? 35 : 28;
        EXPECT_EQ(At(frame, nearColumn, 3), kBlue);
        EXPECT_EQ(At(frame, farColumn, 3), kRed);
        EXPECT_EQ(At(frame, farColumn, 24), kBlue);
        EXPECT_EQ(MaxDistanceTo(show.Frame(T + T - 1), kBlue), 0);
    }
}

TEST(SliceTransitions, KeystoneInsetStep) {
    EXPECT_FLOAT_EQ(KeystoneInsetStep(100.0f, 50.0f, 200, 80), 0.625f);  // (1 - 0.5) * 200 * 0.5 / 80
    EXPECT_FLOAT_EQ(KeystoneInsetStep(50.0f, 100.0f, 200, 80), -1.25f);  // a longer far edge widens
    EXPECT_FLOAT_EQ(KeystoneInsetStep(0.0f, 100.0f, 200, 80), 0.0f);     // a face of no extent
    EXPECT_FLOAT_EQ(KeystoneInsetStep(10.0f, 5.0f, 200, 0), 0.0f);
}

TEST(SliceTransitions, ZeroSecondTransitionShowsTheIncomingPictureAtOnce) {
    for (int type : {kTransitionCubeFly, kTransitionFlip, kTransitionFly, kTransitionRotateIn}) {
        SCOPED_TRACE(type);
        TwoPictures show(16, 12, 5, Incoming(type, {1, 0}, 2, 0, 16, 12));
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 5 + 10);
        EXPECT_EQ(MaxDistanceTo(show.Frame(5), kBlue), 0);
    }
}

// The contract every renderer keeps, for the four slice types and their parameters
// (including values a file may hold beyond their ranges) at the frame sizes of the
// profiles: exactly S frames and 0; every frame drawn afresh; a sink result of 2 or 5 in
// the transition or after it ends the run at once with that result.
struct ContractCase {
    int type;
    int width, height;
    RenderMode mode;
};

void PrintTo(const ContractCase& c, std::ostream* os) {
    *os << "type " << c.type << " at " << c.width << "x" << c.height
        << (c.mode == kRenderExport ? " export" : " preview");
}

class SliceTransitionContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(SliceTransitionContract, ExactFramesAndEveryStop) {
    const ContractCase c = GetParam();
    std::vector<TransitionParams> params;
    switch (c.type) {
        case kTransitionCubeFly:
            params = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {7, 2}};
            break;
        case kTransitionFlip:
            params = {{0, 0}, {1, 0}, {-4, 0}};
            break;
        case kTransitionFly:
            params = {{0, 0}, {1, 0}, {3, 9}};
            break;
        default:
            params = {{0, 0}, {1, 0}, {2, 0}};
            break;
    }
    const int F = 5, S = 2 * F, T = F;
    int motion = 3 + c.type;
    for (const TransitionParams& p : params) {
        SCOPED_TRACE("{" + std::to_string(p.first) + "," + std::to_string(p.second) + "}");
        TestPicture incoming = Incoming(c.type, p, 1, 1, c.width * 3 / 2, c.height);
        incoming.motion = motion;
        motion = (motion + 5) % 21;
        {
            TwoPictures show(c.width, c.height, F, incoming, false, c.mode);
            show.run.sink.keepFrames = false;
            int stale = 0;
            show.run.sink.onFrame = [&](int index) {
                if (index > F) stale += CountMagenta(show.run.ctx.frame);
                if (index >= F) draw::Clear(show.run.ctx.frame, kMagenta);
            };
            EXPECT_EQ(show.Render(), 0);
            EXPECT_EQ(show.run.sink.frames, F + S);
            EXPECT_EQ(stale, 0);
        }
        for (const auto& [code, at] : {std::pair{2, F + T / 2}, std::pair{5, F + T}}) {
            TwoPictures show(c.width, c.height, F, incoming, false, c.mode);
            show.run.sink.keepFrames = false;
            show.run.sink.failAtFrame = at;
            show.run.sink.failWith = code;
            EXPECT_EQ(show.Render(), code);
            EXPECT_EQ(show.run.sink.frames, at + 1);
        }
    }
}

std::vector<ContractCase> ContractCases() {
    struct Size {
        int width, height;
        RenderMode mode;
    };
    const Size sizes[] = {{224, 168, kRenderExport},
                          {720, 480, kRenderExport},
                          {960, 540, kRenderExport},
                          {37, 21, kRenderExport},
                          {224, 168, kRenderSlideshowPreview}};
    std::vector<ContractCase> cases;
    for (int type : {kTransitionCubeFly, kTransitionFlip, kTransitionFly, kTransitionRotateIn})
        for (const Size& size : sizes) cases.push_back({type, size.width, size.height, size.mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TypesAndSizes, SliceTransitionContract, ::testing::ValuesIn(ContractCases()),
                         [](const ::testing::TestParamInfo<ContractCase>& info) {
                             const ContractCase& c = info.param;
                             return "Type" + std::to_string(c.type) + "_" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) +
                                    (c.mode == kRenderExport ? "Export" : "Preview");
                         });
