#include "model/frame_timing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/picture_effect.h"
#include "model/transition.h"

namespace {

constexpr long long kLargestTerm = 1LL << 30;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal number without a sign: its digits as a whole number and the power of ten it is
// divided by. False for no digit, a second point or a number of more digits than fit.
bool TakeDecimal(std::string_view text, long long& digits, long long& scale) {
    digits = 0;
    scale = 1;
    bool point = false, any = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        if (digits > (LLONG_MAX - 9) / 10 || (point && scale > LLONG_MAX / 10)) return false;
        digits = digits * 10 + (c - '0');
        if (point) scale *= 10;
        any = true;
    }
    return any;
}

long long GreatestCommonDivisor(long long a, long long b) {
    while (b != 0) {
        const long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

FrameRate FrameRateFromText(std::string_view rateText) {
    const std::string_view text = Trimmed(rateText);
    const std::size_t slash = text.find('/');
    long long num = 0, scale = 1;
    if (!TakeDecimal(Trimmed(text.substr(0, slash)), num, scale) || num == 0) return {};
    long long den = scale;
    if (slash != std::string_view::npos) {
        long long divisor = 0, divisorScale = 1;
        if (scale != 1 || !TakeDecimal(Trimmed(text.substr(slash + 1)), divisor, divisorScale) ||
            divisorScale != 1 || divisor == 0)
            return {};
        den = divisor;
    }
    const double value = static_cast<double>(num) / static_cast<double>(den);
    if (!(value >= 1.0 && value <= 240.0)) return {};
    if (scale > 1) {
        // A decimal of a TV rate is the NTSC fraction it stands for.
        const double ntsc = std::round(value * 1.001);
        if (std::fabs(value - ntsc * 1000.0 / 1001.0) < 0.005 && std::fabs(value - ntsc) > 0.005)
            return {static_cast<long long>(ntsc) * 1000, 1001};
    }
    const long long common = GreatestCommonDivisor(num, den);
    num /= common;
    den /= common;
    // No rate of a real movie needs more digits; kept within them, counting never overflows.
    if (num > kLargestTerm || den > kLargestTerm) return {};
    return {num, den};
}

int FrameAtSeconds(long long seconds, FrameRate rate) {
    if (seconds <= 0 || !rate.IsValid() || rate.num > kLargestTerm || rate.den > kLargestTerm) return 0;
    // seconds x num / den, without overflow: the whole seconds' frames and then the rest's.
    const long long whole = seconds / rate.den, rest = seconds % rate.den;
    if (whole > INT_MAX / rate.num) return INT_MAX;
    const long long frames = whole * rate.num + rest * rate.num / rate.den;
    return static_cast<int>(std::min<long long>(frames, INT_MAX));
}

PictureFrames CountPictureFrames(const CPictureEffect& effect, bool first, long long startSeconds,
                                 FrameRate rate) {
    const int start = FrameAtSeconds(startSeconds, rate);
    PictureFrames frames{start, 0, start, startSeconds};
    if (!first && !IsConcreteTransitionType(effect.GetTransition().GetType())) return frames;
    const long long transition = std::max(0, effect.GetTransitionSeconds());
    frames.endSeconds = startSeconds + transition + std::max(0, effect.GetPictureSeconds());
    frames.end = FrameAtSeconds(frames.endSeconds, rate);
    frames.transition = FrameAtSeconds(startSeconds + transition, rate) - start;
    return frames;
}
