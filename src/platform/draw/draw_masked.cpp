/*
 * Puts a picture onto a raster either inside a shape mask or weighed by an alpha plane. The mask
 * route turns each span of the mask into a one-row clip and hands the pixels to DrawImage, so
 * blending follows the paint. The plane route narrows a window to the clip, picks a BlendAll for
 * the two pixel sizes and works row by row, copying outside the plane's touched columns and
 * weighing only within them. In both, the sizes are checked before a pixel is reached.
 */
#include "platform/draw/draw_masked.h"

#include <algorithm>
#include <cstring>

#include "platform/draw/draw_image.h"
#include "platform/draw/pixel_ops.h"

namespace draw {
namespace {

// Bounds the weights buffer on the stack, so wide rows need no allocation: 2500 touched columns go
// in rounds of 1024, 1024 and 452.
constexpr int kChunk = 1024;  // pixels weighed at a time

// The pixels a drawing changes: [x0, x1) x [y0, y1).
struct Window {
    int x0, y0, x1, y1;
};

// Columns w.x0 .. w.x1 - 1 of one row of src over dst: columns outside the plane's touched
// range are copied (alpha 1), the others weighed pixel by pixel.
template <int SB, int DB>
void BlendRow(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, const AlphaPlane& plane, int y,
              const Window& w) {
    PixelSpan touched = plane.TouchedColumns(y);
    // The end is clamped against the start already clamped, so the left copy, the weighed part and
    // the right copy tile the window without gap or overlap. With window 10 to 20 and touched 2 to
    // 5 both ends become 10, and the last copy takes the whole row.
    touched.x0 = std::clamp(touched.x0, w.x0, w.x1);
    touched.x1 = std::clamp(touched.x1, touched.x0, w.x1);
    auto copy = [&](int x0, int x1) {
        if (x1 <= x0) return;
        if constexpr (SB == DB && SB == 3) {
            std::memcpy(d + x0 * 3, s + x0 * 3, static_cast<std::size_t>(x1 - x0) * 3);
        } else {
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = s + x * SB;
                detail::PutStraight<DB, false>(d + x * DB, p[0], p[1], p[2], SB == 4 ? p[3] : 255, 256);
            }
        }
    };
    copy(w.x0, touched.x0);
    std::uint16_t weights[kChunk];
    for (int x = touched.x0; x < touched.x1; x += kChunk) {
        const int n = std::min(kChunk, touched.x1 - x);
        plane.RowWeights(y, x, x + n, weights);
        std::uint8_t* dp = d + x * DB;
        const std::uint8_t* sp = s + x * SB;
        if constexpr (SB == 3 && DB == 3) {
            for (int i = 0; i < n; ++i, dp += 3, sp += 3) {
                // k runs from 0 to 256, so the two factors add up to 256 and the shift divides by
                // just that: s 200, d 100, k 64 gives (12800 + 19200 + 128) >> 8 = 125.
                const unsigned k = weights[i], keep = 256 - k;
                dp[0] = static_cast<std::uint8_t>((sp[0] * k + dp[0] * keep + 128) >> 8);
                dp[1] = static_cast<std::uint8_t>((sp[1] * k + dp[1] * keep + 128) >> 8);
                dp[2] = static_cast<std::uint8_t>((sp[2] * k + dp[2] * keep + 128) >> 8);
            }
        } else {
            for (int i = 0; i < n; ++i, dp += DB, sp += SB)
                if (weights[i] != 0)
                    detail::PutStraight<DB, false>(dp, sp[0], sp[1], sp[2], SB == 4 ? sp[3] : 255,
                                                   weights[i]);
        }
    }
    copy(touched.x1, w.x1);
}

template <int SB, int DB>
void BlendAll(image::Raster& dst, const image::Raster& src, const AlphaPlane& plane, const Window& w) {
    for (int y = w.y0; y < w.y1; ++y) BlendRow<SB, DB>(dst.Row(y), src.Row(y), plane, y, w);
}

}  // namespace

void DrawImageInMask(image::Raster& dst, const image::Raster& src, PointF at, const ShapeMask& mask,
                     const Paint& paint) {
    if (dst.IsEmpty() || src.IsEmpty() || mask.Width() != dst.Width() || mask.Height() != dst.Height())
        return;
    Paint row = paint;
    int first = mask.FirstRow(), end = mask.EndRow();
    if (paint.clip) {
        first = std::max(first, paint.clip->y);
        // Summed in 64 bits, since the clip's y plus height may exceed an int; the minimum with
        // the mask's end row fits again.
        end = static_cast<int>(
            std::min<long long>(end, static_cast<long long>(paint.clip->y) + paint.clip->height));
    }
    for (int y = first; y < end; ++y)
        for (const PixelSpan& s : mask.Spans(y)) {
            IRect clip{s.x0, y, s.x1 - s.x0, 1};
            if (paint.clip) {
                const IRect& c = *paint.clip;
                const long long cx1 = static_cast<long long>(c.x) + c.width;
                const long long cy1 = static_cast<long long>(c.y) + c.height;
                if (y < c.y || y >= cy1) continue;
                const int x0 = std::max(clip.x, c.x);
                const int x1 = static_cast<int>(std::min<long long>(s.x1, cx1));
                // A span wholly beside the clip is left out before a clip of zero or negative
                // width can reach DrawImage.
                if (x1 <= x0) continue;
                clip = {x0, y, x1 - x0, 1};
            }
            row.clip = clip;
            DrawImage(dst, src, at, row);
        }
}

void DrawImageThroughAlpha(image::Raster& dst, const image::Raster& src, const AlphaPlane& plane,
                           const std::optional<IRect>& clip) {
    if (dst.IsEmpty() || src.IsEmpty() || dst.Width() != plane.Width() || dst.Height() != plane.Height() ||
        src.Width() != plane.Width() || src.Height() != plane.Height())
        return;
    Window w{0, 0, dst.Width(), dst.Height()};
    if (clip) {
        w.x0 = std::max(w.x0, clip->x);
        w.y0 = std::max(w.y0, clip->y);
        w.x1 = static_cast<int>(std::min<long long>(w.x1, static_cast<long long>(clip->x) + clip->width));
        w.y1 = static_cast<int>(std::min<long long>(w.y1, static_cast<long long>(clip->y) + clip->height));
        if (w.x0 >= w.x1 || w.y0 >= w.y1) return;
    }
    const bool s4 = src.HasAlpha(), d4 = dst.HasAlpha();
    if (!s4 && !d4) BlendAll<3, 3>(dst, src, plane, w);
    if (!s4 && d4) BlendAll<3, 4>(dst, src, plane, w);
    if (s4 && !d4) BlendAll<4, 3>(dst, src, plane, w);
    if (s4 && d4) BlendAll<4, 4>(dst, src, plane, w);
}

}  // namespace draw
