#include "platform/draw/fill.h"

#include <algorithm>
#include <cstring>

namespace draw {
namespace {

struct Bounds {
    int x0, y0, x1, y1;
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

Bounds ClipTo(const image::Raster& r, const IRect& rect) {
    auto clamp = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    return {clamp(rect.x, r.Width()), clamp(rect.y, r.Height()),
            clamp(static_cast<long long>(rect.x) + rect.width, r.Width()),
            clamp(static_cast<long long>(rect.y) + rect.height, r.Height())};
}

// Fills the first row of the area pixel by pixel and copies it to the others.
void FillSolid(image::Raster& r, const Bounds& b, const std::uint8_t* pixel) {
    const int bpp = r.BytesPerPixel();
    std::uint8_t* first = r.Pixel(b.x0, b.y0);
    for (int x = b.x0; x < b.x1; ++x)
        std::memcpy(first + (x - b.x0) * bpp, pixel, static_cast<std::size_t>(bpp));
    const std::size_t bytes = static_cast<std::size_t>(b.x1 - b.x0) * static_cast<std::size_t>(bpp);
    for (int y = b.y0 + 1; y < b.y1; ++y) std::memcpy(r.Pixel(b.x0, y), first, bytes);
}

inline std::uint8_t Over(unsigned s, unsigned d, unsigned a) {
    return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255);
}

}  // namespace

void Clear(image::Raster& raster, std::uint32_t argb) {
    FillRect(raster, {0, 0, raster.Width(), raster.Height()}, argb, Composite::kSourceCopy);
}

void FillRect(image::Raster& raster, const IRect& rect, std::uint32_t argb, Composite composite) {
    if (raster.IsEmpty() || rect.IsEmpty()) return;
    const Bounds b = ClipTo(raster, rect);
    if (b.IsEmpty()) return;
    const unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
    const bool copy = composite == Composite::kSourceCopy;
    if (!copy && a == 0) return;
    if (copy || a == 255) {
        const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(bl), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(r),
                                       static_cast<std::uint8_t>(copy ? a : 255)};
        FillSolid(raster, b, pixel);
        return;
    }
    const int bpp = raster.BytesPerPixel();
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint8_t* p = raster.Pixel(b.x0, y);
        for (int x = b.x0; x < b.x1; ++x, p += bpp) {
            if (bpp == 3 || p[3] == 255) {
                p[0] = Over(bl, p[0], a);
                p[1] = Over(g, p[1], a);
                p[2] = Over(r, p[2], a);
                continue;
            }
            const unsigned da = p[3];
            const unsigned outA = a + (da * (255 - a) + 127) / 255;
            const unsigned den = outA * 255, keep = da * (255 - a);
            p[0] = static_cast<std::uint8_t>((bl * a * 255 + p[0] * keep + den / 2) / den);
            p[1] = static_cast<std::uint8_t>((g * a * 255 + p[1] * keep + den / 2) / den);
            p[2] = static_cast<std::uint8_t>((r * a * 255 + p[2] * keep + den / 2) / den);
            p[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace draw
