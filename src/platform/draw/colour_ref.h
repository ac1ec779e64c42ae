#pragma once

// Colours as the window controls name them: 0x00BBGGRR, red in the low byte, and the
// per-channel operations the painters share.

#include <algorithm>
#include <cstdint>

namespace draw {

/// A colour with red in the low byte, then green, then blue; the top byte is unused.
using ColourRef = std::uint32_t;

constexpr ColourRef MakeColourRef(unsigned red, unsigned green, unsigned blue) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned RedOf(ColourRef c) {
    return c & 0xFFu;
}
constexpr unsigned GreenOf(ColourRef c) {
    return (c >> 8) & 0xFFu;
}
constexpr unsigned BlueOf(ColourRef c) {
    return (c >> 16) & 0xFFu;
}

/// The opaque 0xAARRGGBB form the fills take.
constexpr std::uint32_t ToArgb(ColourRef c) {
    return 0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
}
/// The colour of a 0xAARRGGBB (or 0x00RRGGBB) value; its alpha is dropped.
constexpr ColourRef FromArgb(std::uint32_t argb) {
    return MakeColourRef(argb >> 16, argb >> 8, argb);
}

/// 0.299 red + 0.587 green + 0.114 blue, truncated: the grey of disabled pictures.
inline std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const float level = 0.299f * red + 0.587f * green + 0.114f * blue;
    return static_cast<std::uint8_t>(std::min(level, 255.0f));
}

/// A channel times f, truncated, for 0 <= f < 1; unchanged otherwise.
inline std::uint8_t DarkerChannel(std::uint8_t c, double f) {
    if (!(f >= 0.0 && f < 1.0)) return c;
    return static_cast<std::uint8_t>(c * f);
}

/// A channel times 1 + f, at most 255, for 0 < f <= 1; unchanged otherwise.
inline std::uint8_t LighterChannel(std::uint8_t c, double f) {
    if (!(f > 0.0 && f <= 1.0)) return c;
    return static_cast<std::uint8_t>(std::min(c * (1.0 + f), 255.0));
}

/// a x fa + b x fb for one channel, truncated and held within 0..255.
inline std::uint8_t MixChannel(std::uint8_t a, double fa, std::uint8_t b, double fb) {
    return static_cast<std::uint8_t>(std::clamp(a * fa + b * fb, 0.0, 255.0));
}

}  // namespace draw
