/*
 * Direct edits of a raster's bytes, stored as B, G, R and, in a 32-bit raster, alpha. The routines
 * share no state, and each checks or cuts its area to the raster before taking a pixel pointer.
 * The stretch works out its source columns once and reuses them for each row.
 */
#include "platform/draw/pixel_marks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace draw {

void SetPixel(image::Raster& raster, int x, int y, image::Rgb colour) {
    if (raster.IsEmpty() || x < 0 || y < 0 || x >= raster.Width() || y >= raster.Height()) return;
    std::uint8_t* p = raster.Pixel(x, y);
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
    if (raster.HasAlpha()) p[3] = 255;
}

void InvertRect(image::Raster& raster, const IRect& rect) {
    if (raster.IsEmpty() || rect.IsEmpty()) return;
    // The edges are 64-bit because rect.x + rect.width can pass the range of int.
    const long long x0 = std::max<long long>(rect.x, 0);
    const long long y0 = std::max<long long>(rect.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.width, raster.Width());
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.height, raster.Height());
    if (x0 >= x1 || y0 >= y1) return;
    const int bpp = raster.BytesPerPixel();
    for (long long y = y0; y < y1; ++y) {
        std::uint8_t* p = raster.Pixel(static_cast<int>(x0), static_cast<int>(y));
        for (long long x = x0; x < x1; ++x, p += bpp) {
            p[0] = static_cast<std::uint8_t>(255 - p[0]);
            p[1] = static_cast<std::uint8_t>(255 - p[1]);
            p[2] = static_cast<std::uint8_t>(255 - p[2]);
        }
    }
}

void StretchKeyed(image::Raster& dst, const image::Raster& src, const IRect& rect,
                  std::optional<image::Rgb> key) {
    if (dst.IsEmpty() || src.IsEmpty() || rect.IsEmpty()) return;
    const long long x0 = std::max<long long>(rect.x, 0);
    const long long y0 = std::max<long long>(rect.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.width, dst.Width());
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.height, dst.Height());
    // A rectangle wholly outside leaves crossed edges, which would give the column table a
    // negative size.
    if (x0 >= x1 || y0 >= y1) return;
    const int sbpp = src.BytesPerPixel();
    const int dbpp = dst.BytesPerPixel();
    std::vector<int> columns(static_cast<std::size_t>(x1 - x0));
    for (long long x = x0; x < x1; ++x) {
        // Counted from the uncut left edge, so clipping does not shift the picture: with rect.x =
        // -2 the first visible column has i = 2.
        const long long i = x - rect.x;
        // Samples at the pixel's centre: 2 source columns over a width of 4 give 0, 0, 1, 1. As 2i
        // + 1 is below 2 * rect.width, the result stays below src.Width().
        columns[static_cast<std::size_t>(x - x0)] =
            static_cast<int>((2 * i + 1) * src.Width() / (2 * static_cast<long long>(rect.width)));
    }
    for (long long y = y0; y < y1; ++y) {
        const long long j = y - rect.y;
        const int sy =
            static_cast<int>((2 * j + 1) * src.Height() / (2 * static_cast<long long>(rect.height)));
        const std::uint8_t* srow = src.Row(sy);
        std::uint8_t* d = dst.Pixel(static_cast<int>(x0), static_cast<int>(y));
        for (std::size_t c = 0; c < columns.size(); ++c, d += dbpp) {
            const std::uint8_t* s = srow + static_cast<std::ptrdiff_t>(columns[c]) * sbpp;
            // Skipping still moves d on, since the loop header steps it.
            if (key && s[0] == key->b && s[1] == key->g && s[2] == key->r) continue;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (dbpp == 4) d[3] = 255;
        }
    }
}

}  // namespace draw
