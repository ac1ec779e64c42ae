/*
 * Tests the transitions that cut the picture into strips, slats, pieces or columns. The geometry
 * and timing are checked first through the motion objects and free functions, which need no
 * rendering: a motion object is stepped once for each frame, and its positions are read after the
 * last step. Rendered two-picture shows then confirm the ends of the transition, where frame F is
 * its first frame, 2F - 1 its last and 2F the incoming picture alone. Comparing those last two
 * shows whether the parts join up without a gap or a jump.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/transition_accordion.h"
#include "render/transition_blinds.h"
#include "render/transition_polygon.h"
#include "render/transition_strips.h"
#include "render/transition_twist.h"
#include "render_fakes.h"
#include "two_pictures.h"

using namespace render_test;

TEST(StripDivision, TilesEveryFrameWidth) {
    for (int n = 4; n <= 10; ++n)
        for (int W = 1; W <= 1000; ++W) {
            int x = 0;
            for (int k = 0; k < n; ++k) {
                const StripSpan s = DivideStrip(W, n, k);
                ASSERT_EQ(s.x, x) << W << " / " << n << " strip " << k;
                ASSERT_GE(s.width, W / n);
                ASSERT_LE(s.width, W / n + 1);
                x += s.width;
            }
            ASSERT_EQ(x, W) << W << " / " << n;
        }
    // 224 / 6 is 37 with 2 left over, and the first two strips take one extra pixel each.
    const std::vector<StripSpan> accordion224 = {{0, 38},   {38, 38},  {76, 37},
                                                 {113, 37}, {150, 37}, {187, 37}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(DivideStrip(224, 6, k), accordion224[static_cast<std::size_t>(k)]);
}

TEST(AccordionTransition, ShadeAndFold) {
    const AccordionFold fold60(0, 224, 168, 60);
    // The shade is 255 (f + 1) / T cut to a whole number: 4.25 gives 4, 127.5 gives 127, and the
    // last frame reaches the full 255.
    EXPECT_EQ(fold60.Shade(0), 4);
    EXPECT_EQ(fold60.Shade(29), 127);
    EXPECT_EQ(fold60.Shade(59), 255);
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        AccordionFold fold(direction, 224, 168, 20);
        // The strips hold the state of the latest step, so all 20 are needed before the final
        // layout can be read.
        for (int f = 0; f < 20; ++f) fold.Step();
        for (int k = 0; k < AccordionFold::kStrips; ++k) {
            const AccordionFold::Strip& s = fold.StripAt(k);
            const float x0 = static_cast<float>(s.span.x), x1 = static_cast<float>(s.span.x + s.span.width);
            // The incoming strips lie flat in their places.
            EXPECT_NEAR(s.incoming.upperLeft.x, x0, 1e-3);
            EXPECT_NEAR(s.incoming.upperRight.x, x1, 1e-3);
            EXPECT_NEAR(s.incoming.upperLeft.y, 0.0f, 1e-3);
            EXPECT_NEAR(s.incoming.upperRight.y, 0.0f, 1e-3);
            EXPECT_NEAR(s.incoming.lowerLeft.y, 168.0f, 1e-3);
            // The outgoing strips have no width, folded into the far edge.
            const float edge = direction == 0 ? 224.0f : 0.0f;
            EXPECT_NEAR(s.outgoing.upperLeft.x, edge, 1e-3);
            EXPECT_NEAR(s.outgoing.upperRight.x, edge, 1e-3);
        }
    }
    // The last transition frame shows the held incoming picture whole.
    TestPicture incoming = Incoming(kTransitionAccordion, {1, 0}, 1, 1);
    // A plain blue picture would look the same with its strips misplaced; a pattern makes a shift
    // visible.
    incoming.pattern = true;
    incoming.fileSize = {96, 72};
    TwoPictures show(96, 72, 8, incoming, Outgoing());
    ASSERT_EQ(show.Render(), 0);
    EXPECT_LE(MaxDistance(show.Frame(8 + 7), show.Frame(8 + 8)), 2);
    EXPECT_GT(CountPixels(show.Frame(8 + 3), kRed), 0);
}

TEST(BlindsTransition, Schedule) {
    std::vector<int> delays;
    for (int k = 0; k < 8; ++k) delays.push_back(BlindDelay(0, 8, 50, k));
    // Starts are spread over 0.4 T = 20 frames, 2.5 apart and cut to whole frames: slat 3 starts
    // at 7.5, so 7.
    EXPECT_EQ(delays, (std::vector<int>{0, 2, 5, 7, 10, 12, 15, 17}));
    // From the right the delay is 2.5 (8 - k), so no slat starts at 0. The leftmost waits 20
    // frames, then closes for 15 and opens for 15, which ends exactly at T = 50.
    EXPECT_EQ(BlindDelay(1, 8, 50, 0), 20);  // from the right: the leftmost slat starts last
    EXPECT_EQ(BlindDelay(1, 8, 50, 7), 2);

    // Collects the frames a slat spends in one phase; front and back then give its limits.
    auto frames = [](int delay, int T, BlindPhase phase) {
        std::vector<int> f;
        for (int i = 0; i < T; ++i)
            if (BlindPhaseAt(delay, T, i) == phase) f.push_back(i);
        return f;
    };
    const std::vector<int> closing = frames(0, 50, BlindPhase::kClosing);
    const std::vector<int> opening = frames(0, 50, BlindPhase::kOpening);
    EXPECT_EQ(closing.front(), 0);
    EXPECT_EQ(closing.back(), 14);
    EXPECT_EQ(opening.front(), 15);
    EXPECT_EQ(opening.back(), 29);
    EXPECT_EQ(frames(17, 50, BlindPhase::kWaiting).size(), 17u);
    // 0.3 T = 7.5: each slat closes in 8 frames and opens in 7.
    EXPECT_EQ(frames(3, 25, BlindPhase::kClosing).size(), 8u);
    EXPECT_EQ(frames(3, 25, BlindPhase::kOpening).size(), 7u);
    EXPECT_EQ(frames(3, 25, BlindPhase::kClosing).front(), 3);
}

TEST(PolygonTransition, PieceDirections) {
    const PolygonFlight out(7, 1, 224, 168, 60);
    ASSERT_EQ(out.Count(), 7);
    // Half of a seventh of the circle, 25.7143 degrees, less 90.
    EXPECT_NEAR(out.StartAngle(0), -64.2857f, 1e-3);
    // Whole degrees of (i + 0.5) * 360 / 7, cut and not rounded: 128.57 gives 128 and 282.86 gives
    // 282.
    const int directions[7] = {25, 77, 128, 180, 231, 282, 334};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out.Direction(i), directions[i]) << i;

    // Half the frame's diagonal, 140 here.
    const float r = std::sqrt(224.0f * 224.0f + 168.0f * 168.0f) / 2.0f;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        PolygonFlight flight(5, mode, 224, 168, 60);
        for (int f = 0; f < 60; ++f) flight.Step();
        for (int i = 0; i < 5; ++i) {
            const draw::PointF o = flight.Offset(i);
            const float travelled = std::hypot(o.x, o.y);
            EXPECT_NEAR(travelled, mode == 0 ? 0.0f : r, 1e-2) << i;  // in place, or a full r away
            if (mode == 1) {
                const double along = std::atan2(o.y, o.x) * 180.0 / 3.14159265358979323846;
                // atan2 answers between -180 and 180 while Direction counts from 0 to 360, so
                // negative angles are wrapped: -36 becomes 324.
                EXPECT_NEAR(std::fmod(along + 360.0, 360.0), flight.Direction(i), 1e-3) << i;
            }
        }
    }
    // Flying in, frame T - 1 shows the incoming picture whole.
    TestPicture incoming = Incoming(kTransitionPolygon, {7, 0}, 1, 1);
    incoming.pattern = true;
    incoming.fileSize = {90, 60};
    TwoPictures show(90, 60, 10, incoming, Outgoing());
    ASSERT_EQ(show.Render(), 0);
    EXPECT_LE(MaxDistance(show.Frame(10 + 9), show.Frame(10 + 10)), 1);
    EXPECT_EQ(CountPixels(show.Frame(10 + 9), kRed), 0);
    EXPECT_GT(CountPixels(show.Frame(10 + 4), kRed), 0);
}

TEST(TwistTransition, FirstAndLastFrames) {
    TwistFront front(0, 224, 168, 56);
    front.Step();
    // The front starts a quarter width outside the frame, at -56, and moves (224 + 2 * 56) / 56 =
    // 6 pixels a step, so that after 56 steps it stands at 280, as far beyond the other edge.
    EXPECT_FLOAT_EQ(front.Position(), -50.0f);
    EXPECT_EQ(front.Columns(), (TwistFront::Bands{0, 0, 6}));
    EXPECT_NEAR(front.HalfHeight(6), 84.0f, 1e-3);  // a quarter width away: full height
    EXPECT_LT(front.HalfHeight(0), 84.0f);

    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        TestPicture incoming = Incoming(kTransitionTwist, {direction, 0}, 1, 1);
        incoming.pattern = true;
        incoming.fileSize = {224, 168};
        TwoPictures show(224, 168, 56, incoming, Outgoing());
        show.run.ctx.source.background = kGreen;
        ASSERT_EQ(show.Render(), 0);
        const image::Raster& first = show.Frame(56);
        // The front stands a quarter width less 6 before its starting edge (at -50, or 274):
        // only the six columns nearest that edge are squeezed, the ends of those less than a
        // quarter width (56) from the front showing the background.
        for (int x = 0; x < 224; ++x) {
            const bool squeezed = direction == 0 ? x < 6 : x >= 218;
            // The two directions are not exact mirrors: columns 0 to 5 are 50 to 55 away, all
            // shortened, but column 218 is 274 - 218 = 56 away and keeps its full height, so only
            // 219 to 223 show the background.
            const int distance = direction == 0 ? x + 50 : 274 - x;
            int red = 0;
            for (int y = 0; y < 168; ++y) red += At(first, x, y) == kRed;
            if (squeezed) {
                EXPECT_EQ(At(first, x, 0), distance < 56 ? kGreen : kRed) << x;
                // Squeezing works toward the middle row, so row 84 stays red even where the ends
                // are cut.
                EXPECT_EQ(At(first, x, 84), kRed) << x;
            } else {
                EXPECT_EQ(red, 168) << x;
            }
        }
        EXPECT_EQ(MaxDistance(show.Frame(56 + 55), show.Frame(56 + 56)), 0);  // the incoming picture whole
    }
}
