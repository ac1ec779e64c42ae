#pragma once

#include <optional>

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

namespace draw {

/// Which way a keystone face is sliced: into rows (each inset along x) or columns (each
/// inset along y).
enum class SliceAxis {
    kRows,
    kColumns,
};

/// Which end of a keystone face is the narrow one (for a positive inset step): the last
/// slices (bottom rows, right columns) or the first ones.
enum class Narrowing {
    kTowardLast,
    kTowardFirst,
};

/// The shape of a keystone face: a picture of W x H pixels whose slices are inset linearly
/// along the face, slice j of n (n = H rows, or n = W columns) by j k (toward the last) or
/// (n - j) k (toward the first), k in pixels of the picture.
struct Keystone {
    SliceAxis axis = SliceAxis::kRows;
    float insetStep = 0.0f;  ///< k
    Narrowing narrowing = Narrowing::kTowardLast;
};

/// Draws the 24-bit picture `src` as a keystone face stretched into `rect` on dst (24- or
/// 32-bit), in one pass: the picture as though each of its slices were drawn scaled into
/// its inset place on a face of the picture's size, and that face drawn scaled into rect.
///
/// A destination pixel is drawn when its centre lies in rect (the rule of DrawImageRect)
/// and maps to a face point inside the keystone. With the face point (u, v) and t the
/// coordinate across the slices (v for rows, u for columns), the inset at t is
/// i = k (t - 0.5) or k (n + 0.5 - t), so each slice has its own inset at its centre; along
/// the slice, the face covers i <= s < L - i (L = W for rows, H for columns; reversed, and
/// the slice mirrored, where L - 2 i is negative) and cut off at the face's border, and
/// samples the picture at (s - i) L / (L - 2 i) along the slice and at t across, bilinearly
/// between texel centres, clamped at the picture's edges. Drawn pixels are opaque; the
/// others keep what they held. A rect of no positive width and height draws nothing.
/// False, drawing nothing, when src is empty or 32-bit or k is not finite.
///
/// With a clip only the pixels inside it change, each to exactly what the drawing without
/// a clip gives it, so a frame drawn in parts (bands of rows, say) is the whole drawing.
bool DrawKeystone(image::Raster& dst, const image::Raster& src, const RectF& rect, const Keystone& keystone,
                  const std::optional<IRect>& clip = std::nullopt);

}  // namespace draw
