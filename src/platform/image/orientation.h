#pragma once

#include <cstddef>
#include <string_view>

#include "platform/image/raster.h"

namespace image {

/// The eight ways a camera says its picture is stored (the EXIF orientation values): how
/// the stored rows must be turned to be seen upright.
enum Orientation : int {
    kOrientationNormal = 1,
    kOrientationMirrored = 2,      ///< left to right
    kOrientationHalfTurn = 3,      ///< turn 180 degrees
    kOrientationFlipped = 4,       ///< upside down
    kOrientationTranspose = 5,     ///< mirrored, then turned 90 degrees counter-clockwise
    kOrientationQuarterRight = 6,  ///< turn 90 degrees clockwise
    kOrientationTransverse = 7,    ///< mirrored, then turned 90 degrees clockwise
    kOrientationQuarterLeft = 8,   ///< turn 90 degrees counter-clockwise
};

/// True for the orientations that swap width and height (5 to 8).
constexpr bool SwapsSides(int orientation) {
    return orientation >= kOrientationTranspose && orientation <= kOrientationQuarterLeft;
}

/// The orientation an EXIF block declares: `exif` is a JPEG APP1 payload ("Exif\0\0" and a
/// TIFF header) or, with `tiffOnly`, the bare TIFF structure of a PNG eXIf chunk. 1 when
/// the block holds no orientation, an invalid one, or cannot be read.
int ReadExifOrientation(std::string_view exif, bool tiffOnly = false);

/// Turns and flips the raster from its stored orientation to upright. 1 and values outside
/// 1..8 change nothing. False (raster unchanged) only when memory is short.
bool ApplyOrientation(Raster& raster, int orientation);

}  // namespace image
