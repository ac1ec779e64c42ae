#pragma once

#include <optional>

#include "platform/draw/geometry.h"
#include "platform/image/compose.h"
#include "platform/image/raster.h"

namespace draw {

// Small pixel marks for editing surfaces: single pixels, inversion and a keyed stretch.
// Everything is clipped to the destination raster; a 32-bit destination keeps its alpha
// under an inversion and becomes opaque under a drawn pixel.

/// Sets pixel (x, y) to the colour; a point outside the raster changes nothing.
void SetPixel(image::Raster& raster, int x, int y, image::Rgb colour);

/// Replaces every colour channel c of the pixels of `rect` (clipped) by 255 - c, so that
/// inverting the same pixels twice gives them back.
void InvertRect(image::Raster& raster, const IRect& rect);

/// Stretches the whole of src into `rect` of dst by nearest pixel: destination column
/// x + i takes source column (2i + 1) * srcWidth / (2 * rect.width), rows alike. Source
/// pixels whose B, G, R equal the key leave dst as it was. An empty rectangle or source
/// draws nothing; a 32-bit source gives its colour only.
void StretchKeyed(image::Raster& dst, const image::Raster& src, const IRect& rect,
                  std::optional<image::Rgb> key);

}  // namespace draw
