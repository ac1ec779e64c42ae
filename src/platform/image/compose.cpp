/*
 * Writes pixels into a raster in two ways: copying another raster with an optional colour left
 * out, and filling a rectangle with one ARGB colour. Both first cut the requested rectangle to the
 * destination and return if nothing is left, so the loops after that index pixels without further
 * checks. Pixels are handled as B, G, R and, in 32-bit rasters, A.
 */
#include "platform/image/compose.h"

#include <algorithm>
#include <cstring>

namespace image {
namespace {

struct Span {
    int x0, y0, x1, y1;  // clipped destination rectangle, exclusive ends
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The sums run in 64 bits, so x + w cannot overflow for int arguments. With x = -5 and w = 10 the
// columns become 0..5; a rectangle wholly outside has both ends clamped to the same edge, which
// makes the span empty.
Span Clip(const Raster& r, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    auto clampTo = [](std::int64_t v, int hi) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi));
    };
    return {clampTo(x, r.Width()), clampTo(y, r.Height()), clampTo(x + w, r.Width()),
            clampTo(y + h, r.Height())};
}

template <int SC, int DC>
void CopyKeyed(Raster& dst, const Raster& src, int dx, int dy, const Span& s, std::optional<Rgb> key) {
    for (int y = s.y0; y < s.y1; ++y) {
        // Clipping on the left skips source columns: with dx = -5 and s.x0 = 0 the copy starts at
        // source column 5.
        const std::uint8_t* p = src.Pixel(s.x0 - dx, y - dy);
        std::uint8_t* q = dst.Pixel(s.x0, y);
        for (int x = s.x0; x < s.x1; ++x, p += SC, q += DC) {
            if (key && p[0] == key->b && p[1] == key->g && p[2] == key->r) continue;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            if constexpr (DC == 4) q[3] = SC == 4 ? p[3] : 255;
        }
    }
}

inline std::uint8_t Over24(unsigned s, unsigned d, unsigned a) {
    return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255);
}

}  // namespace

void DrawKeyed(Raster& dst, const Raster& src, int x, int y, std::optional<Rgb> key) {
    if (dst.IsEmpty() || src.IsEmpty()) return;
    const Span s = Clip(dst, x, y, src.Width(), src.Height());
    if (s.Empty()) return;
    if (src.HasAlpha())
        dst.HasAlpha() ? CopyKeyed<4, 4>(dst, src, x, y, s, key) : CopyKeyed<4, 3>(dst, src, x, y, s, key);
    else
        dst.HasAlpha() ? CopyKeyed<3, 4>(dst, src, x, y, s, key) : CopyKeyed<3, 3>(dst, src, x, y, s, key);
}

void FillRect(Raster& raster, int x, int y, int width, int height, std::uint32_t argb, BlendMode mode) {
    if (raster.IsEmpty() || width <= 0 || height <= 0) return;
    const Span s = Clip(raster, x, y, width, height);
    if (s.Empty()) return;
    const unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const int bpp = raster.BytesPerPixel();
    // Only source-over may leave here: a source copy with a = 0 still has to write its transparent
    // pixel.
    if (mode == BlendMode::kSourceOver && a == 0) return;
    if (mode == BlendMode::kSourceCopy || a == 255) {
        // One row pixel by pixel, then copied to the others.
        const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(a)};
        std::uint8_t* first = raster.Pixel(s.x0, s.y0);
        for (int xx = s.x0; xx < s.x1; ++xx) std::memcpy(first + (xx - s.x0) * bpp, pixel, bpp);
        const std::size_t bytes = static_cast<std::size_t>(s.x1 - s.x0) * static_cast<std::size_t>(bpp);
        for (int yy = s.y0 + 1; yy < s.y1; ++yy) std::memcpy(raster.Pixel(s.x0, yy), first, bytes);
        return;
    }
    for (int yy = s.y0; yy < s.y1; ++yy) {
        std::uint8_t* p = raster.Pixel(s.x0, yy);
        for (int xx = s.x0; xx < s.x1; ++xx, p += bpp) {
            // The bpp test must come first, since a 24-bit pixel has no p[3]. Over an opaque pixel
            // outA would be 255 again, so alpha can stay as it is.
            if (bpp == 3 || p[3] == 255) {
                p[0] = Over24(b, p[0], a);
                p[1] = Over24(g, p[1], a);
                p[2] = Over24(r, p[2], a);
                continue;
            }
            // Here a is at least 1, so outA and den are never 0. Over a fully transparent pixel
            // keep is 0 and outA is a, which gives exactly the source colour.
            const unsigned da = p[3];
            const unsigned outA = a + (da * (255 - a) + 127) / 255;
            const unsigned den = outA * 255, keep = da * (255 - a);
            p[0] = static_cast<std::uint8_t>((b * a * 255 + p[0] * keep + den / 2) / den);
            p[1] = static_cast<std::uint8_t>((g * a * 255 + p[1] * keep + den / 2) / den);
            p[2] = static_cast<std::uint8_t>((r * a * 255 + p[2] * keep + den / 2) / den);
            p[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace image
