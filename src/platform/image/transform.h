#pragma once

#include "platform/image/raster.h"

namespace image {

/// Quarter turn counter-clockwise: the top-right corner becomes the top-left one and the
/// picture becomes Height() x Width(). False (raster unchanged) when empty or memory is short.
bool RotateLeft(Raster& raster);

/// Quarter turn clockwise: the bottom-left corner becomes the top-left one.
bool RotateRight(Raster& raster);

/// Half turn, in place.
void Rotate180(Raster& raster);

/// Upside down (rows reversed), in place.
void Flip(Raster& raster);

/// Left to right (columns reversed), in place.
void Mirror(Raster& raster);

/// Keeps columns left..right-1 and rows top..bottom-1. Each edge is first clamped to the
/// picture and the corners put in order; when no pixel is left the crop is refused
/// (false, raster unchanged), as it is when memory is short.
bool Crop(Raster& raster, int left, int top, int right, int bottom);

}  // namespace image
