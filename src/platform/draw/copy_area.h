#pragma once

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

namespace draw {

/// A new raster holding `area` of src in `format`. A 32-bit source becomes 24-bit over
/// black (its colour weighted by its alpha); a 24-bit source becomes 32-bit opaque. Empty
/// when the area is empty or not wholly inside src, or memory is short.
image::Raster CloneArea(const image::Raster& src, const IRect& area, image::PixelFormat format);

/// Copies `area` of src into dst, which must be exactly the area's size (any format, with
/// the conversions of CloneArea). Allocates nothing. False when the sizes do not fit.
bool CopyArea(image::Raster& dst, const image::Raster& src, const IRect& area);

}  // namespace draw
