#pragma once

#include <functional>

#include "platform/draw/colour_ref.h"
#include "platform/draw/dib_buffer.h"

namespace draw {

/// A uniform source of whole numbers 0..32767 (the program passes its 15-bit source).
using Random15Source = std::function<int()>;

/// The shade patterns, numbered as the shaded button numbers them; the fill painter's
/// effects 7 to 15 are these plus 7. A number outside 1..8 is noise.
enum ShadePattern {
    kShadeNoise = 0,
    kShadeDiagonal = 1,
    kShadeHorizontal = 2,
    kShadeVertical = 3,
    kShadeHorizontalBump = 4,
    kShadeVerticalBump = 5,
    kShadeSoftBump = 6,
    kShadeHardBump = 7,
    kShadeMetal = 8,
};

/// Makes `dib` a width x height 8-bit image whose palette ramps from `bottom` (entry 0)
/// through `middle` to `top` (entry 255), blended toward `top` by `blend` percent, and whose
/// pixels lay the ramp out by `pattern` with random grain of about +-grain (the low byte of
/// `grain`). Rows count from the bottom; `random` is drawn in row order, bottom row first,
/// left to right. False, leaving `dib` empty, for a side outside 1..32767.
bool MakeShadePattern(CDibBuffer& dib, int width, int height, int pattern, int grain, int blend,
                      ColourRef top, ColourRef middle, ColourRef bottom, const Random15Source& random);

}  // namespace draw
