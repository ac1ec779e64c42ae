#pragma once

#include <cstdint>
#include <optional>

#include "platform/image/raster.h"

namespace image {

/// A colour without alpha.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// How a fill meets the pixels under it.
enum class BlendMode {
    /// out = src * a + dst * (1 - a), see FillRect for the integer form.
    kSourceOver,
    /// out = src, alpha included (a 24-bit raster keeps only the colour).
    kSourceCopy,
};

/// Copies src onto dst with src's top-left corner at (x, y) of dst (rows counted from the
/// top), clipped to dst. With a key, source pixels whose B, G, R equal it leave dst as it
/// was; all others replace it. Formats may differ: colour is copied, alpha too when both
/// have it, and a 32-bit dst under a 24-bit src becomes opaque (255).
void DrawKeyed(Raster& dst, const Raster& src, int x, int y, std::optional<Rgb> key);

/// Fills the rectangle x..x+width-1, y..y+height-1 (clipped to the raster) with the colour
/// argb = 0xAARRGGBB. Source-over with a = AA, per channel, rounding to nearest:
///   24-bit dst:  out = (s * a + d * (255 - a) + 127) / 255
///   32-bit dst with alpha da:  outA = a + (da * (255 - a) + 127) / 255, and
///                out = (s * a * 255 + d * da * (255 - a) + outA * 255 / 2) / (outA * 255).
/// a = 255 copies the colour; a = 0 changes nothing.
void FillRect(Raster& raster, int x, int y, int width, int height, std::uint32_t argb, BlendMode mode);

}  // namespace image
