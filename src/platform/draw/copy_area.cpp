/*
 * Cuts a rectangle out of one raster into another row by row, converting between 3 and 4 bytes a
 * pixel on the way; cloning allocates the destination and then runs the same copy.
 */
#include "platform/draw/copy_area.h"

#include <cstring>

namespace draw {
namespace {

// Subtracts the area's size from the raster's instead of adding it to x or y, a sum that could
// overflow for a large x.
bool Inside(const image::Raster& r, const IRect& a) {
    return !a.IsEmpty() && a.x >= 0 && a.y >= 0 && a.x <= r.Width() - a.width && a.y <= r.Height() - a.height;
}

// c * a / 255 rounded to nearest without a division: 200 at alpha 128 gives t = 25728, then (25728
// + 100) >> 8 = 100.
inline std::uint8_t Weigh(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

bool CopyArea(image::Raster& dst, const image::Raster& src, const IRect& area) {
    if (src.IsEmpty() || dst.IsEmpty() || !Inside(src, area) || dst.Width() != area.width ||
        dst.Height() != area.height)
        return false;
    const int sb = src.BytesPerPixel(), db = dst.BytesPerPixel();
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* s = src.Pixel(area.x, area.y + y);
        std::uint8_t* d = dst.Row(y);
        if (sb == db) {
            std::memcpy(d, s, static_cast<std::size_t>(area.width) * static_cast<std::size_t>(sb));
        } else if (sb == 4) {
            for (int x = 0; x < area.width; ++x, s += 4, d += 3) {
                d[0] = Weigh(s[0], s[3]);
                d[1] = Weigh(s[1], s[3]);
                d[2] = Weigh(s[2], s[3]);
            }
        } else {
            for (int x = 0; x < area.width; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        }
    }
    return true;
}

image::Raster CloneArea(const image::Raster& src, const IRect& area, image::PixelFormat format) {
    // Tested here too, so that a bad area allocates nothing.
    if (src.IsEmpty() || !Inside(src, area)) return {};
    image::Raster out = image::Raster::Create(area.width, area.height, format);
    if (out.IsEmpty() || !CopyArea(out, src, area)) return {};
    return out;
}

}  // namespace draw
