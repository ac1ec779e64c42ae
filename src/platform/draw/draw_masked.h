#pragma once

#include <optional>

#include "platform/draw/alpha_plane.h"
#include "platform/draw/geometry.h"
#include "platform/draw/paint.h"
#include "platform/draw/shape_mask.h"
#include "platform/image/raster.h"

namespace draw {

/// Draws src unscaled with its top-left corner at `at` (as DrawImage, with the paint's
/// alpha and composite) onto the pixels of dst inside `mask` only, the mask being in dst's
/// pixels (and within the paint's clip, when it has one). A mask of another size than dst
/// draws nothing.
void DrawImageInMask(image::Raster& dst, const image::Raster& src, PointF at, const ShapeMask& mask,
                     const Paint& paint = {});

/// Draws src at (0, 0) over dst, both of the plane's size, each pixel weighted by its
/// alpha in the plane (held as round(256 alpha), times the source's own alpha): over an
/// opaque pixel out = (s * K + d * (256 - K) + 128) >> 8, so alpha 1 copies src and alpha 0
/// leaves dst as it was. Rasters of other sizes draw nothing. With a clip only the pixels
/// inside it change (each as without the clip).
void DrawImageThroughAlpha(image::Raster& dst, const image::Raster& src, const AlphaPlane& plane,
                           const std::optional<IRect>& clip = std::nullopt);

}  // namespace draw
