#pragma once

#include "platform/image/raster.h"

namespace image {

/// The resampling filters.
///
/// Every mode maps destination pixel centres onto the source. For a destination column x
/// of a picture scaled from sw to dw columns, the centre falls at the source position
///     c = (x + 0.5) * sw / dw            (double precision; rows alike with sh, dh)
///
/// kNearest takes source column floor(c), computed exactly as (2x + 1) * sw / (2 * dw) in
/// integers; rows alike.
///
/// kBilinear and kBicubic filter separably: first down the columns (sh to dh rows, at the
/// source width), then along the rows (sw to dw columns); each pass rounds to 8 bits,
/// and a side that keeps its size skips its pass. Along one
/// axis, with the widening f = max(1, sw / dw) (so a shrinking filter averages every
/// source pixel it spans), source column j weighs
///     w(j) = K((j + 0.5 - c) / f)
/// for each j in 0..sw-1 where that is not 0; the weights are divided by their sum (so
/// columns past the edge simply drop out), scaled by 2^22 and rounded to the nearest
/// integer W(j). K is
///     bilinear: 1 - |t| for |t| < 1, else 0
///     bicubic:  Keys' cubic with a = -0.5:
///               1.5|t|^3 - 2.5|t|^2 + 1            for |t| <= 1
///               -0.5|t|^3 + 2.5|t|^2 - 4|t| + 2    for 1 < |t| < 2, else 0
/// and each channel (alpha too, not premultiplied) becomes
///     clamp((sum of W(j) * p(j) + 2^21) >> 22, 0, 255).
enum class ResampleMode {
    kNearest,
    kBilinear,
    kBicubic,
};

/// Resamples src to the size of dst; both must hold pixels of the same format. False
/// (dst untouched) when either is empty or the formats differ.
bool ResampleInto(const Raster& src, Raster& dst, ResampleMode mode);

/// A resampled copy of src at width x height; empty when src is empty, the size is not
/// positive or memory is short.
Raster Resample(const Raster& src, int width, int height, ResampleMode mode);

}  // namespace image
