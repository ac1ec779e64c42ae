/*
 * Draws the colour button's resting and pressed pictures pixel by pixel into a raster. Both start
 * as a plain fill; the resting one then gets bevel lines on top, where later lines overwrite
 * earlier ones, so their order is part of the picture. An empty raster from a failed creation is
 * returned as it is.
 */
#include "controls/colour_button_images.h"

#include <initializer_list>
#include <utility>

namespace colour_button {

namespace {

using Point = std::pair<int, int>;

void Put(image::Raster& r, int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return;
    std::uint8_t* p = r.Pixel(x, y);
    // The raster stores blue first, while the colour value keeps blue in its highest used byte.
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
}

// A pen's path through the points: every segment (level or upright) from its start up to,
// but not including, its end; the next segment starts there.
void Polyline(image::Raster& r, std::uint32_t colour, std::initializer_list<Point> points) {
    const Point* previous = nullptr;
    for (const Point& p : points) {
        if (previous) {
            int x = previous->first, y = previous->second;
            // Steps are -1, 0 or 1 on each axis, so a slanted segment other than at 45 degrees
            // would miss its end and the loop would not stop there.
            const int dx = (p.first > x) - (p.first < x), dy = (p.second > y) - (p.second < y);
            while (x != p.first || y != p.second) {
                Put(r, x, y, colour);
                x += dx;
                y += dy;
            }
        }
        previous = &p;
    }
}

image::Raster Filled(std::uint32_t colour) {
    image::Raster r = image::Raster::Create(kSide, kSide, image::PixelFormat::kBgr24);
    if (r.IsEmpty()) return r;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) Put(r, x, y, colour);
    return r;
}

}  // namespace

image::Raster NormalImage(std::uint32_t colour, const BevelColours& bevel) {
    image::Raster r = Filled(colour);
    if (r.IsEmpty()) return r;
    Polyline(r, bevel.highlight, {{0, 22}, {0, 0}, {23, 0}});
    Polyline(r, bevel.highlight, {{2, 21}, {15, 21}, {15, 17}, {21, 17}, {21, 2}});
    Polyline(r, bevel.highlight, {{2, 21}, {21, 21}, {21, -2}});
    Polyline(r, bevel.light, {{1, 1}, {22, 1}, {22, 22}, {1, 22}, {1, 1}});
    // Fills x 15 to 20 on four rows, covering the highlight drawn there earlier; the arrow's rows
    // of four and two dark pixels then go on top.
    for (int y = 20; y >= 17; --y) Polyline(r, bevel.light, {{15, y}, {21, y}});
    Polyline(r, bevel.darkShadow, {{0, 23}, {23, 23}, {23, 0}});
    Polyline(r, bevel.darkShadow, {{17, 19}, {21, 19}});
    Polyline(r, bevel.darkShadow, {{18, 20}, {20, 20}});
    Polyline(r, bevel.shadow, {{2, 20}, {2, 2}, {21, 2}});
    return r;
}

image::Raster PressedImage(std::uint32_t colour) {
    return Filled(colour);
}

}  // namespace colour_button
