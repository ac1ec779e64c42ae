#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/progress_range.h"

// The remaining-time clock's numbers and face layout as pure functions and constants, so
// they can be checked without a display and shared with the resource tool. No wx here.

namespace remaining_clock {

/// How often the clock refreshes itself while it runs.
inline constexpr int kRefreshMs = 100;

/// The estimate made from the progress replaces the expected total only while the progress
/// lies strictly between these bounds (30 % and 85 % of ui::kProgressMax), and only when the
/// two differ by more than kKeepWithin seconds.
inline constexpr double kEstimateAbove = 19660.5;
inline constexpr double kEstimateBelow = 55704.75;
inline constexpr int kKeepWithin = 5;

/// Expected totals under kShortestTotal seconds become kShortTotal.
inline constexpr int kShortestTotal = 60;
inline constexpr int kShortTotal = 20;

/// The digit cells: each strip holds the ten digits side by side, digit n at n cell widths.
struct Cell {
    int width;
    int height;
};
inline constexpr Cell kBigCell{24, 34};
inline constexpr Cell kSmallCell{12, 17};
inline constexpr int kDigitCount = 10;

/// Where the six digits go on the face: hours tens and units and minutes tens and units in
/// big cells, seconds tens and units in small ones.
struct Place {
    int x;
    int y;
    bool big;
};
inline constexpr std::array<Place, 6> kPlaces{{
    {5, 3, true},
    {32, 3, true},
    {65, 3, true},
    {92, 3, true},
    {120, 20, false},
    {134, 20, false},
}};

/// The face's own size.
inline constexpr int kFaceWidth = 151;
inline constexpr int kFaceHeight = 41;

/// The total an export is expected to take, as the clock keeps it after a reset.
int InitialTotal(int expectedSeconds);

/// What the clock shows for a remaining time: the text "hh:mm:ss" (hours modulo 24) and its
/// six digits. A negative remaining time (the export has run past its estimate) shows
/// 00:00:00.
struct Face {
    std::array<std::uint8_t, 6> digits{};
    std::string text = "00:00:00";
};
Face FaceFor(int remainingSeconds);

/// One refresh of the clock.
struct Step {
    int total = 0;      ///< the total from now on (maybe replaced by the estimate)
    int elapsed = 0;    ///< seconds since the start
    int remaining = 0;  ///< the old total less the elapsed time
    Face face;          ///< what the remaining time shows
};

/// The refresh step: elapsed seconds since the start (negative counts as 0), remaining =
/// total - elapsed with the total as it stood, then the estimate elapsed x ui::kProgressMax / progress
/// (in 64 bits, truncated) replaces the total when the progress is inside the estimate
/// bounds and the two differ by more than kKeepWithin. Results are kept inside 32 bits.
Step Refresh(int total, std::int64_t elapsedSeconds, int progress);

}  // namespace remaining_clock
