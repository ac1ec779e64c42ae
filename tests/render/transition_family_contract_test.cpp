#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/fill.h"
#include "render_fakes.h"
#include "two_pictures.h"

using namespace render_test;

namespace {

// The parameter values of a feathered reveal, strip or piece type (edge widths at both
// ends and in the middle of their range).
struct TypeCase {
    const char* name;
    int type;
    std::vector<int> firsts;
    std::vector<int> seconds;

    // Every pair of values.
    std::vector<TransitionParams> AllPairs() const {
        std::vector<TransitionParams> all;
        for (int a : firsts)
            for (int b : seconds) all.push_back({a, b});
        return all;
    }
    // Pairs in which every value of either parameter appears at least once.
    std::vector<TransitionParams> EveryValue() const {
        std::vector<TransitionParams> some;
        for (std::size_t i = 0; i < std::max(firsts.size(), seconds.size()); ++i)
            some.push_back({firsts[i % firsts.size()], seconds[i % seconds.size()]});
        return some;
    }
};

const TypeCase kTypes[] = {
    {"Accordion", kTransitionAccordion, {0, 1}, {0}},
    {"Blinds", kTransitionBlinds, {0, 1}, {4, 5, 6, 7, 8, 9, 10}},
    {"Circle", kTransitionCircle, {0, 1}, {1, 40, 80}},
    {"Clock", kTransitionClock, {0, 1, 2}, {0, 1}},
    {"DiagonalSweep", kTransitionDiagonalSweep, {0, 1}, {1, 40, 80}},
    {"Polygon", kTransitionPolygon, {3, 4, 5, 6, 7, 8, 9}, {0, 1}},
    {"Shutter", kTransitionShutter, {0, 1}, {1, 40, 80}},
    {"Sweep", kTransitionSweep, {0, 1, 2, 3}, {1, 40, 80}},
    {"Twist", kTransitionTwist, {0, 1}, {0}},
};

// Pixels of a frame still holding the magenta painted over the frame before.
int Stale(const image::Raster& frame) {
    int n = 0;
    const int bpp = frame.BytesPerPixel();
    for (int y = 0; y < frame.Height(); ++y) {
        const std::uint8_t* p = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x, p += bpp) n += p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF;
    }
    return n;
}

struct Size {
    int w, h;
};

class TransitionContract : public ::testing::TestWithParam<TypeCase> {};

// For each parameters: a segment of S = 2 F frames gives exactly S frames, each drawn whole
// (nothing of the frame before survives), and a sink result of 2 (stopped) or 5 (an
// encoder's code) in the middle of the transition ends the run at once with that result.
// Each parameters take one of the two results, in turn, unless `bothResults`.
void CheckContract(int type, const std::vector<TransitionParams>& params, Size size, int F,
                   bool bothResults) {
    const int S = 2 * F, T = F;
    int motion = 0, turn = 0;
    for (const TransitionParams& p : params) {
        SCOPED_TRACE(std::to_string(p.first) + "," + std::to_string(p.second) + " at " +
                     std::to_string(size.w) + "x" + std::to_string(size.h));
        TestPicture incoming = Incoming(type, p, 1, 1);
        incoming.motion = motion++ % 21;
        incoming.fileSize = {size.w * 5 / 4, size.h * 5 / 4};
        {
            TwoPictures show(size.w, size.h, F, incoming, Outgoing());
            show.run.sink.keepFrames = false;
            int stale = 0;
            show.run.sink.onFrame = [&](int index) {
                if (index > F) stale += Stale(show.run.ctx.frame);
                if (index >= F) draw::Clear(show.run.ctx.frame, kMagenta);
            };
            EXPECT_EQ(show.Render(), 0);
            EXPECT_EQ(show.run.sink.frames, F + S);
            EXPECT_EQ(stale, 0);
            EXPECT_EQ(show.run.loader.loads.size(), 2u);
        }
        for (int code : {2, 5}) {
            if (!bothResults && code != (turn % 2 == 0 ? 2 : 5)) continue;
            TwoPictures show(size.w, size.h, F, incoming, Outgoing());
            show.run.sink.keepFrames = false;
            show.run.sink.failAtFrame = F + T / 2;
            show.run.sink.failWith = code;
            EXPECT_EQ(show.Render(), code);
            EXPECT_EQ(show.run.sink.frames, F + T / 2 + 1);
        }
        ++turn;
    }
}

}  // namespace

TEST_P(TransitionContract, ExactlySFramesAndASinkResultEndsItAt224x168) {
    CheckContract(GetParam().type, GetParam().AllPairs(), {224, 168}, 4, true);
}

// The largest frame size, every parameter value once: a feathered reveal's sub-steps over
// a transition number about the frame's width whatever T is.
TEST_P(TransitionContract, ExactlySFramesAndASinkResultEndsItAt960x540) {
    CheckContract(GetParam().type, GetParam().EveryValue(), {960, 540}, 2, false);
}

// The other runs a renderer meets: no transition frames at all, a one-frame transition, a
// frame narrower than its strips, and a preview's 32-bit frames.
TEST_P(TransitionContract, EdgeRunsAndPreviewFrames) {
    const TypeCase& t = GetParam();
    const TransitionParams p = {t.firsts.back(), t.seconds.back()};
    {
        TwoPictures show(48, 36, 5, Incoming(t.type, p, 2, 0), Outgoing());
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 5 + 10);
        EXPECT_EQ(MaxDistanceTo(show.Frame(5), kBlue), 0);
    }
    {
        TestPicture incoming = Incoming(t.type, p, 1, 1);
        incoming.fileSize = {37, 21};
        TwoPictures show(37, 21, 1, incoming, Outgoing());
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 1 + 2);
        EXPECT_EQ(MaxDistanceTo(show.Frame(2), kBlue), 0);
    }
    for (const TransitionParams& q : {TransitionParams{t.firsts.front(), t.seconds.front()}, p}) {
        TestPicture incoming = Incoming(t.type, q, 1, 1);
        incoming.fileSize = {3, 2};
        TwoPictures show(3, 2, 6, incoming, Outgoing());
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 6 + 12);
        EXPECT_EQ(MaxDistanceTo(show.Frame(6 + 6), kBlue), 0);
    }
    for (const TransitionParams& q : {TransitionParams{t.firsts.front(), t.seconds.front()}, p}) {
        TestPicture incoming = Incoming(t.type, q, 1, 1);
        incoming.pattern = true;
        incoming.motion = 18;
        TwoPictures show(64, 48, 6, incoming, Outgoing(kRed, true), kRenderSlideshowPreview);
        ASSERT_EQ(show.Render(), 0);
        ASSERT_EQ(show.run.sink.frames, 6 + 12);
        for (int f = 6; f < 18; ++f) {
            const image::Raster& frame = show.Frame(f);
            ASSERT_TRUE(frame.HasAlpha());
            for (int y = 0; y < frame.Height(); ++y)
                for (int x = 0; x < frame.Width(); ++x) ASSERT_EQ(At(frame, x, y) >> 24, 0xFFu) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FeatheredStripsAndPieces, TransitionContract, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });
