#pragma once

#include <cstdint>

#include "platform/draw/geometry.h"
#include "platform/draw/paint.h"
#include "platform/image/raster.h"

namespace draw {

/// Sets every pixel to the colour argb = 0xAARRGGBB: a 24-bit raster takes R, G, B; a
/// 32-bit one takes all four channels as they are.
void Clear(image::Raster& raster, std::uint32_t argb);

/// Fills the pixels of `rect` (clipped to the raster) with argb. Source-over weighs the
/// colour by AA, rounding to nearest:
///   24-bit, or 32-bit under an opaque pixel:  out = (s * a + d * (255 - a) + 127) / 255
///   32-bit under alpha da:  outA = a + (da * (255 - a) + 127) / 255,
///                           out = (s * a * 255 + d * da * (255 - a) + outA * 255 / 2) / (outA * 255).
/// Source-copy writes the colour, and AA as alpha on a 32-bit raster.
void FillRect(image::Raster& raster, const IRect& rect, std::uint32_t argb, Composite composite);

}  // namespace draw
