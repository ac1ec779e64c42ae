#include <gtest/gtest.h>

#include <vector>

#include "controls/monitor_layout.h"

using draw::EdgeRect;
using draw::IPoint;

namespace {

// Two fake monitors: a 1920 x 1080 primary and, left of it with a 100-pixel gap, a
// 1280 x 1024 one at negative coordinates, a little higher.
const std::vector<EdgeRect> kTwo = {{0, 0, 1920, 1080}, {-1380, -200, -100, 824}};

}  // namespace

TEST(MonitorLayout, PointsFindTheirMonitorOrTheNearest) {
    struct Case {
        const char* name;
        IPoint p;
        int nearest, containing;
    };
    const Case cases[] = {
        {"inside the first", {10, 10}, 0, 0},
        {"inside the second, negative", {-500, -100}, 1, 1},
        {"in the gap, nearer the second", {-70, 300}, 1, -1},
        {"in the gap, nearer the first", {-30, 300}, 0, -1},
        {"far below the first", {1000, 5000}, 0, -1},
        {"right edge is outside", {1920, 5}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monitors::NearestToPoint(kTwo, c.p), c.nearest);
        EXPECT_EQ(monitors::ContainingPoint(kTwo, c.p), c.containing);
    }
    EXPECT_EQ(monitors::NearestToPoint({}, {0, 0}), -1);
}

TEST(MonitorLayout, RectanglesTakeTheLargestOverlapElseTheNearest) {
    EXPECT_EQ(monitors::NearestToRect(kTwo, {-500, 0, 250, 100}),
              1);  // 400 wide on the second, 250 on the first
    EXPECT_EQ(monitors::NearestToRect(kTwo, {-400, 0, 400, 100}), 0);  // 400 on the first, 300 on the second
    EXPECT_EQ(monitors::MostOverlapping(kTwo, {-99, 0, -1, 10}), -1);  // inside the gap
    EXPECT_EQ(monitors::NearestToRect(kTwo, {-95, 0, -85, 10}), 1);
    EXPECT_EQ(monitors::NearestToRect(kTwo, {-15, 0, -5, 10}), 0);
}

TEST(MonitorLayout, CentreAndClipKeepTheSize) {
    const EdgeRect area{0, 0, 101, 50};
    EXPECT_EQ(monitors::CenterRect(area, {500, 500, 510, 510}),
              (EdgeRect{45, 20, 55, 30}));  // 91 / 2 rounds down
    EXPECT_EQ(monitors::CenterRect({-1380, -200, -100, 824}, {0, 0, 280, 24}),
              (EdgeRect{-880, 300, -600, 324}));
    EXPECT_EQ(monitors::ClipRect(area, {90, 45, 110, 55}), (EdgeRect{81, 40, 101, 50}));
    EXPECT_EQ(monitors::ClipRect(area, {-5, -5, 5, 5}), (EdgeRect{0, 0, 10, 10}));
    EXPECT_EQ(monitors::ClipRect(area, {30, 0, 230, 10}),
              (EdgeRect{0, 0, 200, 10}));  // wider: at the left edge
    EXPECT_EQ(monitors::VirtualDesktop(kTwo), (EdgeRect{-1380, -200, 1920, 1080}));
}
