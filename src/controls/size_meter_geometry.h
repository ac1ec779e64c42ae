#pragma once

#include <cstdint>
#include <string>

#include "platform/draw/geometry.h"

// The size meter's numbers as pure functions, so they can be checked without a display.

namespace size_meter {

/// Depth of the cylinder's end face, in pixels.
inline constexpr int kFaceDepth = 10;

/// |upper - lower|, 1 when that is 0.
std::int64_t Span(int lower, int upper);

/// Whole percent of the range that `position` has reached (position - lower over the span,
/// in double precision, truncated), kept to 0..100.
int Percent(int lower, int upper, int position);

/// Where the meter's parts go in a client area of `client` pixels.
struct Geometry {
    bool horizontal = true;
    int percent = 0;
    int bodyLength = 0;  ///< the body along the bar (the whole less the end face)
    int fill = 0;        ///< filled pixels of the body
    draw::IRect whole;   ///< the client area less one pixel on the far sides
    draw::IRect body;
    draw::IRect empty;    ///< the empty segment
    draw::IRect filled;   ///< the filled segment
    draw::IRect endFace;  ///< the far end face ellipse's box
};

/// The fill is the whole part of body length x 0.01 x percent, 0.01 taken as the single-
/// precision constant (so 100 % of 639 pixels fills 638).
Geometry Layout(int lower, int upper, int position, const draw::ISize& client, bool vertical);

/// "Total: %.2fMB used:%.2fMB " of the two numbers, always with a decimal point.
std::string MeterText(int upper, int position);

/// A colour (0xAARRGGBB) shaded for an end face: each of red, green and blue c becomes the
/// whole part of c x f x 0.5 + (c >> 1), f by style: 0: 0.7, 1: 0.5, 2: 0.8, 3: 0.4, else 1.
std::uint32_t ShadeArgb(std::uint32_t argb, int style);

/// Range and position of the disk meter in megabytes (bytes >> 20), kept inside 32 bits.
struct DiskRange {
    int totalMegabytes = 0;
    int usedMegabytes = 0;
};
DiskRange DiskUsageRange(std::uint64_t totalBytes, std::uint64_t freeBytes);

}  // namespace size_meter
