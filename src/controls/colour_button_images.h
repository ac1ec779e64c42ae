#pragma once

#include <cstdint>

#include "platform/image/raster.h"

// The colour button's two pictures, drawn as pixels. Colours are 0x00BBGGRR. No wx here.

namespace colour_button {

/// Both pictures are this many pixels square.
inline constexpr int kSide = 24;

/// The system colours of the bevel.
struct BevelColours {
    std::uint32_t highlight = 0xFFFFFF;
    std::uint32_t light = 0xE0E0E0;
    std::uint32_t darkShadow = 0x404040;
    std::uint32_t shadow = 0x808080;
};

/// The resting picture: the colour under a 3-D bevel with a small downward arrow at the
/// bottom right. Lines leave out their end points and are clipped to the picture. Opaque
/// 24-bit; every pixel the bevel does not cover is the colour, whatever the colour is.
image::Raster NormalImage(std::uint32_t colour, const BevelColours& bevel);

/// The pressed picture: the plain colour, opaque 24-bit.
image::Raster PressedImage(std::uint32_t colour);

}  // namespace colour_button
