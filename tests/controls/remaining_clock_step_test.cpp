/*
 * Checks the arithmetic behind a countdown, with plain numbers in place of a timer. InitialTotal
 * turns an expected duration into a starting total; Refresh takes that total, the elapsed seconds
 * and the progress, and returns the total for the next step, the remaining seconds and a face;
 * FaceFor makes the text and six digits of such a face. Callers have to carry step.total into the
 * next Refresh, since a new estimate takes effect one step late.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "controls/remaining_clock_step.h"
#include "platform/ui/progress_range.h"

using remaining_clock::FaceFor;
using remaining_clock::InitialTotal;
using remaining_clock::Refresh;

TEST(RemainingClockStep, TotalsUnderAMinuteBecomeTwentySeconds) {
    struct Case {
        int expected;
        int total;
    };
    // The limit is 60 itself: 59 gives 20, 60 stays 60. Zero and negative durations take the same
    // 20.
    for (const Case& c : {Case{59, 20}, Case{60, 60}, Case{0, 20}, Case{-30, 20}, Case{5400, 5400}}) {
        EXPECT_EQ(InitialTotal(c.expected), c.total) << c.expected;
    }
}

TEST(RemainingClockStep, TheEstimateReplacesTheTotalOnlyInsideItsBoundsAndBeyondFiveSeconds) {
    struct Case {
        const char* what;
        int total;
        std::int64_t elapsed;
        int progress;
        int newTotal;
        int remaining;
    };
    // The estimate is elapsed x 65535 / progress, cut to whole seconds: 100 x 65535 / 19661 = 333.
    // It counts for progress from 19661 to 55704 and replaces the total when the two differ by
    // more than five, so against an estimate of 200 a total of 195 stays and 194 does not.
    const Case cases[] = {
        {"no progress yet", 500, 100, 0, 500, 400},
        {"at 30 % (19660) still the old total", 500, 100, 19660, 500, 400},
        {"just past 30 %", 500, 100, 19661, 333, 400},
        {"just under 85 %", 500, 100, 55704, 117, 400},
        {"at 85 % (55705) no estimate", 500, 100, 55705, 500, 400},
        {"finished", 500, 100, ui::kProgressMax, 500, 400},
        {"estimate 200, total 195 kept", 195, 100, 32767, 195, 95},
        {"estimate 200, total 205 kept", 205, 100, 32767, 205, 105},
        {"estimate 200, total 194 replaced", 194, 100, 32767, 200, 94},
        {"estimate 200, total 206 replaced", 206, 100, 32767, 200, 106},
        // 40000 x 65535 does not fit 32 bits; the estimate is 133329.
        {"eleven hours in, the product needs 64 bits", 1000, 40000, 19661, 133329, -39000},
        {"an estimate past 32 bits is kept at the largest total", 1000, INT_MAX, 19661, INT_MAX,
         1000 - INT_MAX},
        {"elapsed past 32 bits counts as the largest", 100, std::int64_t{1} << 40, 0, 100, 100 - INT_MAX},
        {"a start in the future counts as no time", 300, -7, 0, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const remaining_clock::Step step = Refresh(c.total, c.elapsed, c.progress);
        EXPECT_EQ(step.total, c.newTotal);
        // Remaining is the total passed in less the elapsed time, so it is 500 - 100 = 400 even
        // where the new total is 333.
        EXPECT_EQ(step.remaining, c.remaining);
    }
}

TEST(RemainingClockStep, TheFaceShowsHoursModuloADayAndNothingBelowZero) {
    struct Case {
        int remaining;
        const char* text;
        std::array<std::uint8_t, 6> digits;
    };
    // Whole days drop out: 90061 - 86400 = 3661 seconds, shown as 01:01:01. INT_MAX leaves 11647
    // seconds, which is 03:14:07. Negative input shows zeros, down to INT_MIN, which has no
    // positive counterpart in an int.
    const Case cases[] = {
        {3725, "01:02:05", {0, 1, 0, 2, 0, 5}},    {86399, "23:59:59", {2, 3, 5, 9, 5, 9}},
        {86400, "00:00:00", {0, 0, 0, 0, 0, 0}},   {90061, "01:01:01", {0, 1, 0, 1, 0, 1}},
        {INT_MAX, "03:14:07", {0, 3, 1, 4, 0, 7}}, {0, "00:00:00", {0, 0, 0, 0, 0, 0}},
        {-1, "00:00:00", {0, 0, 0, 0, 0, 0}},      {INT_MIN, "00:00:00", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        const remaining_clock::Face face = FaceFor(c.remaining);
        EXPECT_EQ(face.text, c.text);
        EXPECT_EQ(face.digits, c.digits);
    }
}

TEST(RemainingClockStep, ARunPastItsEstimateShowsZeroAndTheNewTotalShowsFromTheNextStep) {
    remaining_clock::Step step = Refresh(100, 150, 0);
    EXPECT_EQ(step.remaining, -50);
    EXPECT_EQ(step.face.text, "00:00:00");

    step = Refresh(100, 50, 32767);  // estimate 100: kept
    EXPECT_EQ(step.total, 100);
    step = Refresh(step.total, 60, 26214);  // 40 %: estimate 150 replaces 100 ...
    EXPECT_EQ(step.total, 150);
    EXPECT_EQ(step.face.text, "00:00:40");  // ... but this step still counts from 100
    // The estimate is now 61 x 65535 / 26214 = 152, within five of 150, so the total stays and 150
    // - 61 = 89 seconds show.
    step = Refresh(step.total, 61, 26214);
    EXPECT_EQ(step.face.text, "00:01:29");
}
