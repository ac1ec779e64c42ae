#pragma once

// Bilinear sampling helpers shared by the scaled and keystone drawings (internal to
// platform_draw).

#include <cmath>
#include <cstdint>

namespace draw::detail {

/// First pixel whose centre is at or after e: ceil(e - 0.5), limited to [lo, hi].
inline int FirstCentreAtOrAfter(double e, int lo, int hi) {
    const double v = std::ceil(e - 0.5);
    if (!(v > lo)) return lo;
    if (!(v < hi)) return hi;
    return static_cast<int>(v);
}

/// The three channels of a 24-bit pixel in 16-bit lanes of one word, so one multiply
/// weighs all three: lane sums stay below 65536 for weights that add up to 256.
inline std::uint64_t Expand3(const std::uint8_t* p) {
    return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 32;
}

/// a x fa + b x fb per lane, rounded to 8 bits, for weights fa + fb = 256.
inline std::uint64_t LerpLanes(std::uint64_t a, std::uint64_t b, unsigned fa, unsigned fb) {
    return ((a * fa + b * fb + 0x0000008000800080ull) >> 8) & 0x000000FF00FF00FFull;
}

/// Writes the three lanes as a pixel of DB bytes (3, or 4 with opaque alpha).
template <int DB>
inline void StoreLanes(std::uint8_t* d, std::uint64_t v) {
    d[0] = static_cast<std::uint8_t>(v);
    d[1] = static_cast<std::uint8_t>(v >> 16);
    d[2] = static_cast<std::uint8_t>(v >> 32);
    if constexpr (DB == 4) d[3] = 255;
}

}  // namespace draw::detail
