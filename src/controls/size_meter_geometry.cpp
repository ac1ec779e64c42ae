/*
 * Turns a range, a position and a client size into the rectangles, text and colours of a
 * cylinder-shaped meter. Layout takes its percentage from Percent, which divides by Span, then
 * cuts the body into a filled and an empty part that meet without a gap. The text, shading and
 * disk helpers stand apart from that path. No state is kept between calls.
 */
#include "controls/size_meter_geometry.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace size_meter {

namespace {

// As a float this is slightly below 0.01, and widening it to double keeps the shortfall.
// Truncation then leaves some full bars one pixel short.
constexpr float kOnePercent = 0.01f;

std::string Fixed2(double value) {
    char buffer[64];
    // to_chars ignores the locale. An int value needs at most 14 characters here, as in
    // -2147483648.00.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::int64_t Span(int lower, int upper) {
    // Widened before subtracting, since the distance between two ints can overflow an int.
    const std::int64_t span = std::llabs(static_cast<std::int64_t>(upper) - lower);
    return span == 0 ? 1 : span;
}

int Percent(int lower, int upper, int position) {
    const double reached = static_cast<double>(static_cast<std::int64_t>(position) - lower);
    const double percent = reached * (100.0 / static_cast<double>(Span(lower, upper)));
    // Clamped before the cast, then truncated: position 2 in 0..3 gives 66.67, so 66.
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

Geometry Layout(int lower, int upper, int position, const draw::ISize& client, bool vertical) {
    Geometry g;
    g.horizontal = !vertical;
    g.percent = Percent(lower, upper, position);
    g.whole = {0, 0, std::max(0, client.width - 1), std::max(0, client.height - 1)};
    g.body = g.whole;
    if (g.horizontal) {
        g.body.width = std::max(0, g.whole.width - kFaceDepth);
        g.bodyLength = g.body.width;
    } else {
        g.body.y += kFaceDepth;
        g.body.height = std::max(0, g.whole.height - kFaceDepth);
        g.bodyLength = g.body.height;
    }
    const double fill = g.bodyLength * static_cast<double>(kOnePercent) * g.percent;
    g.fill = std::clamp(static_cast<int>(fill), 0, g.bodyLength);

    const int rest = g.bodyLength - g.fill;
    if (g.horizontal) {
        g.empty = {g.body.x + g.fill, g.body.y, rest, g.body.height};
        g.filled = {g.body.x, g.body.y, g.fill, g.body.height};
        g.endFace = {g.body.x + g.bodyLength, g.body.y, kFaceDepth, g.body.height};
    } else {
        g.empty = {g.body.x, g.body.y, g.body.width, rest};
        // An upright bar fills from the bottom: a 24 x 200 client at 50 % has a body of 189 from y
        // 10, fill 94 and rest 95, so this starts at 105 and ends at 199.
        g.filled = {g.body.x, g.body.y + rest, g.body.width, g.fill};
        g.endFace = {g.body.x, g.body.y - kFaceDepth, g.body.width, kFaceDepth};
    }
    return g;
}

std::string MeterText(int upper, int position) {
    return "Total: " + Fixed2(upper) + "MB used:" + Fixed2(position) + "MB ";
}

std::uint32_t ShadeArgb(std::uint32_t argb, int style) {
    float factor = 1.0f;
    switch (style) {
        case 0:
            factor = 0.7f;
            break;
        case 1:
            factor = 0.5f;
            break;
        case 2:
            factor = 0.8f;
            break;
        case 3:
            factor = 0.4f;
            break;
        default:
            break;
    }
    auto shade = [factor](std::uint32_t c) -> std::uint32_t {
        // For 255 and style 0 this is 89.25 + 127, cut to 216.
        const double value = c * static_cast<double>(factor) * 0.5 + (c >> 1);
        return std::min<std::uint32_t>(static_cast<std::uint32_t>(value), 255);
    };
    const std::uint32_t r = shade((argb >> 16) & 0xFF), g = shade((argb >> 8) & 0xFF), b = shade(argb & 0xFF);
    return (argb & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

DiskRange DiskUsageRange(std::uint64_t totalBytes, std::uint64_t freeBytes) {
    constexpr std::uint64_t kMost = std::numeric_limits<int>::max();
    const std::uint64_t total = totalBytes >> 20;
    // Free space is capped at the total so that the unsigned subtraction below cannot wrap.
    const std::uint64_t free = std::min(freeBytes >> 20, total);
    DiskRange range;
    range.totalMegabytes = static_cast<int>(std::min(total, kMost));
    range.usedMegabytes = static_cast<int>(std::min(total - free, kMost));
    return range;
}

}  // namespace size_meter
