#pragma once

#include <cstdint>

#include "platform/draw/geometry.h"

// Dialog units to pixels. Every window placed from a dialog template converts at the base
// units of the dialog font the templates were laid out for (6 x 13 pixels): x = du * 1.5,
// y = du * 1.625, cut toward zero. One fixed rule, never measured from the desktop's font.

namespace dialog_units {

/// Pixels of `du` horizontal dialog units: du * 1.5, cut toward zero.
constexpr int XToPixels(int du) {
    return static_cast<int>(std::int64_t{du} * 3 / 2);
}

/// Pixels of `du` vertical dialog units: du * 1.625, cut toward zero.
constexpr int YToPixels(int du) {
    return static_cast<int>(std::int64_t{du} * 13 / 8);
}

/// A position in dialog units as pixels.
constexpr draw::IPoint ToPixels(draw::IPoint du) {
    return {XToPixels(du.x), YToPixels(du.y)};
}

/// A size in dialog units as pixels.
constexpr draw::ISize ToPixels(draw::ISize du) {
    return {XToPixels(du.width), YToPixels(du.height)};
}

/// A rectangle in dialog units as pixels: position and size each converted, as a template's
/// control is (the far edge is therefore not always the converted far edge).
constexpr draw::IRect ToPixels(draw::IRect du) {
    return {XToPixels(du.x), YToPixels(du.y), XToPixels(du.width), YToPixels(du.height)};
}

}  // namespace dialog_units
