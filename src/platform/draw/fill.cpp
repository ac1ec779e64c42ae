/*
 * Solid fills handed to image::FillRect with the rectangle unclipped; Clear is the whole-raster
 * case, using source-copy so that a translucent argb replaces the pixels instead of blending.
 */
#include "platform/draw/fill.h"

#include "platform/image/compose.h"

namespace draw {

void Clear(image::Raster& raster, std::uint32_t argb) {
    FillRect(raster, {0, 0, raster.Width(), raster.Height()}, argb, Composite::kSourceCopy);
}

void FillRect(image::Raster& raster, const IRect& rect, std::uint32_t argb, Composite composite) {
    image::FillRect(
        raster, rect.x, rect.y, rect.width, rect.height, argb,
        composite == Composite::kSourceCopy ? image::BlendMode::kSourceCopy : image::BlendMode::kSourceOver);
}

}  // namespace draw
