/*
 * Computes the clock's times, total and digits without keeping state: the caller passes
 * Step::total back in at the next Refresh.
 */
#include "controls/remaining_clock_step.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace remaining_clock {

namespace {

int ToInt32(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int InitialTotal(int expectedSeconds) {
    return expectedSeconds < kShortestTotal ? kShortTotal : expectedSeconds;
}

Face FaceFor(int remainingSeconds) {
    Face face;
    if (remainingSeconds <= 0) return face;
    const int r = remainingSeconds;
    // Whole days are taken out: 90061 seconds are 25 hours, 1 minute and 1 second, so the face
    // shows 01:01:01.
    const int hours = r / 3600 - (r / 86400) * 24;
    const int minutes = r / 60 - (r / 3600) * 60;
    const int seconds = r % 60;
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    face.text = text;
    static constexpr int kTextPlaces[6] = {0, 1, 3, 4, 6, 7};
    for (std::size_t i = 0; i < face.digits.size(); ++i)
        face.digits[i] = static_cast<std::uint8_t>(face.text[kTextPlaces[i]] - '0');
    return face;
}

Step Refresh(int total, std::int64_t elapsedSeconds, int progress) {
    Step step;
    const std::int64_t elapsed = std::max<std::int64_t>(elapsedSeconds, 0);
    step.elapsed = ToInt32(elapsed);
    step.remaining = ToInt32(static_cast<std::int64_t>(total) - step.elapsed);
    step.total = total;
    if (progress > kEstimateAbove && progress < kEstimateBelow) {
        // The bounds rule out a zero progress. At 60 seconds and progress 32768 of 65535 the
        // estimate is 119, so a total of 100 becomes 119, while step.remaining stays at 100 - 60 =
        // 40 until the next refresh.
        const std::int64_t estimate = static_cast<std::int64_t>(step.elapsed) * ui::kProgressMax / progress;
        if (total > estimate + kKeepWithin || total < estimate - kKeepWithin) step.total = ToInt32(estimate);
    }
    step.face = FaceFor(step.remaining);
    return step;
}

}  // namespace remaining_clock
