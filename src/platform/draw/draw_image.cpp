#include "platform/draw/draw_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw/pixel_ops.h"

namespace draw {
namespace {

using detail::PutPremultiplied;
using detail::PutStraight;

// The destination pixels a drawing may touch: the raster within the paint's clip.
struct Target {
    int x0, y0, x1, y1;  // exclusive ends
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

Target TargetOf(const image::Raster& dst, const Paint& paint) {
    Target t{0, 0, dst.Width(), dst.Height()};
    if (paint.clip) {
        const IRect& c = *paint.clip;
        t.x0 = std::max(t.x0, c.x);
        t.y0 = std::max(t.y0, c.y);
        t.x1 = static_cast<int>(std::min<long long>(t.x1, static_cast<long long>(c.x) + c.width));
        t.y1 = static_cast<int>(std::min<long long>(t.y1, static_cast<long long>(c.y) + c.height));
    }
    return t;
}

// The part of the source a drawing reads: the source rectangle in pixels and the texels
// it touches (inclusive range), inside the raster.
struct SourceBox {
    double x0, y0, x1, y1;
    int tx0, ty0, tx1, ty1;
};

bool MakeSourceBox(const image::Raster& src, const RectF& r, SourceBox& box) {
    double x0 = r.x, x1 = static_cast<double>(r.x) + r.width;
    double y0 = r.y, y1 = static_cast<double>(r.y) + r.height;
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return false;
    box = {x0, y0, x1, y1, 0, 0, 0, 0};
    const double lx = std::max(std::min(x0, x1), 0.0), hx = std::min(std::max(x0, x1), double(src.Width()));
    const double ly = std::max(std::min(y0, y1), 0.0), hy = std::min(std::max(y0, y1), double(src.Height()));
    if (!(lx < hx && ly < hy)) return false;
    box.tx0 = static_cast<int>(std::floor(lx));
    box.ty0 = static_cast<int>(std::floor(ly));
    box.tx1 = static_cast<int>(std::ceil(hx)) - 1;
    box.ty1 = static_cast<int>(std::ceil(hy)) - 1;
    return true;
}

// First pixel whose centre is at or after e: ceil(e - 0.5), limited to [lo, hi].
int FirstCentreAtOrAfter(double e, int lo, int hi) {
    const double v = std::ceil(e - 0.5);
    if (!(v > lo)) return lo;
    if (!(v < hi)) return hi;
    return static_cast<int>(v);
}

// A bilinear texel position: byte offsets of the two neighbours and the fraction 0..255.
struct Tap {
    int o0, o1;
    unsigned f;
};

inline Tap MakeTap(float s, int lo, int hi, int bpp) {
    s = std::clamp(s, static_cast<float>(lo), static_cast<float>(hi));
    const int i = static_cast<int>(s);
    const unsigned f = static_cast<unsigned>((s - static_cast<float>(i)) * 256.0f);
    const int j = std::min(i + 1, hi);
    return {i * bpp, j * bpp, std::min(f, 255u)};
}

// Interpolates the four texels and writes the result.
template <int SB, int DB, bool kCopy>
inline void Blend4(std::uint8_t* d, const std::uint8_t* p00, const std::uint8_t* p10, const std::uint8_t* p01,
                   const std::uint8_t* p11, unsigned fx, unsigned fy, unsigned k) {
    const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    if constexpr (SB == 3) {
        const unsigned b = (w00 * p00[0] + w10 * p10[0] + w01 * p01[0] + w11 * p11[0] + 32768) >> 16;
        const unsigned g = (w00 * p00[1] + w10 * p10[1] + w01 * p01[1] + w11 * p11[1] + 32768) >> 16;
        const unsigned r = (w00 * p00[2] + w10 * p10[2] + w01 * p01[2] + w11 * p11[2] + 32768) >> 16;
        PutStraight<DB, kCopy>(d, b, g, r, 255, k);
    } else {
        const unsigned a00 = p00[3], a10 = p10[3], a01 = p01[3], a11 = p11[3];
        const unsigned a = (w00 * a00 + w10 * a10 + w01 * a01 + w11 * a11 + 32768) >> 16;
        if (a == 0 && !kCopy) return;
        const unsigned v00 = w00 * a00, v10 = w10 * a10, v01 = w01 * a01, v11 = w11 * a11;
        auto channel = [&](int c) {
            const unsigned sum = ((v00 >> 8) * p00[c] + (v10 >> 8) * p10[c] + (v01 >> 8) * p01[c] +
                                  (v11 >> 8) * p11[c] + 128) >>
                                 8;
            return detail::Div255(sum);
        };
        PutPremultiplied<DB, kCopy>(d, channel(0), channel(1), channel(2), a, k);
    }
}

// Unscaled drawing at whole-pixel offsets: src pixel (x - ox, y - oy) goes to (x, y).
template <int SB, int DB, bool kCopy>
void Blit(image::Raster& dst, const image::Raster& src, const Target& t, int ox, int oy, unsigned k) {
    const std::size_t n = static_cast<std::size_t>(t.x1 - t.x0);
    for (int y = t.y0; y < t.y1; ++y) {
        const std::uint8_t* s = src.Pixel(t.x0 - ox, y - oy);
        std::uint8_t* d = dst.Pixel(t.x0, y);
        if constexpr (SB == DB) {
            if (k == 256 && (kCopy || SB == 3)) {
                std::memcpy(d, s, n * SB);
                continue;
            }
        }
        if constexpr (SB == 3 && DB == 3 && !kCopy) {
            const unsigned keep = 256 - k;
            for (std::size_t i = 0; i < n * 3; ++i)
                d[i] = static_cast<std::uint8_t>((s[i] * k + d[i] * keep + 128) >> 8);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i, s += SB, d += DB)
            PutStraight<DB, kCopy>(d, s[0], s[1], s[2], SB == 4 ? s[3] : 255, k);
    }
}

// Axis-aligned scaled drawing: texel coordinate s = offset + centre * step on each axis.
// Works in strips of columns so that the column taps are computed once per strip.
template <int SB, int DB, bool kCopy>
void Scale(image::Raster& dst, const image::Raster& src, const Target& t, const SourceBox& box, double offX,
           double stepX, double offY, double stepY, unsigned k) {
    constexpr int kStrip = 256;
    Tap taps[kStrip];
    for (int sx = t.x0; sx < t.x1; sx += kStrip) {
        const int n = std::min(kStrip, t.x1 - sx);
        for (int i = 0; i < n; ++i)
            taps[i] = MakeTap(static_cast<float>(offX + (sx + i + 0.5) * stepX), box.tx0, box.tx1, SB);
        for (int y = t.y0; y < t.y1; ++y) {
            const Tap ty = MakeTap(static_cast<float>(offY + (y + 0.5) * stepY), box.ty0, box.ty1, 1);
            const std::uint8_t* r0 = src.Row(ty.o0);
            const std::uint8_t* r1 = src.Row(ty.o1);
            std::uint8_t* d = dst.Pixel(sx, y);
            for (int i = 0; i < n; ++i, d += DB) {
                const Tap& tx = taps[i];
                Blend4<SB, DB, kCopy>(d, r0 + tx.o0, r0 + tx.o1, r1 + tx.o0, r1 + tx.o1, tx.f, ty.f, k);
            }
        }
    }
}

// A linear function of the destination x along one row: v(c) = v0 + c * slope.
struct Linear {
    double v0, slope;
};

// Narrows [lo, hi) to the centres c with from <= v(c) < to.
void NarrowToRange(const Linear& f, double from, double to, double& lo, double& hi) {
    if (f.slope > 0) {
        lo = std::max(lo, (from - f.v0) / f.slope);
        hi = std::min(hi, (to - f.v0) / f.slope);
    } else if (f.slope < 0) {
        lo = std::max(lo, (to - f.v0) / f.slope);
        hi = std::min(hi, (from - f.v0) / f.slope);
    } else if (!(f.v0 >= from && f.v0 < to)) {
        hi = lo;
    }
}

// The range of a parallelogram coordinate (0..1 over the source rectangle from p0 to p1)
// that lies over the raster's pixels from 0 to limit.
void InsideRange(double p0, double p1, double limit, double& from, double& to) {
    const double a = (0.0 - p0) / (p1 - p0), b = (limit - p0) / (p1 - p0);
    from = std::max(0.0, std::min(a, b));
    to = std::min(1.0, std::max(a, b));
}

// Drawing onto a parallelogram (any affine placement). For a destination point p the
// parallelogram coordinates are a = cross(p - ul, ey) / det and b = cross(ex, p - ul) / det,
// both in [0, 1) inside it; the texel coordinate is box.x0 + a * (box.x1 - box.x0) - 0.5.
template <int SB, int DB, bool kCopy>
void Warp(image::Raster& dst, const image::Raster& src, const Target& t, const SourceBox& box, PointF ul,
          PointF ur, PointF ll, unsigned k) {
    const double ex = double(ur.x) - ul.x, ey = double(ur.y) - ul.y;
    const double fx = double(ll.x) - ul.x, fy = double(ll.y) - ul.y;
    const double det = ex * fy - ey * fx;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return;
    const double lr_y = double(ur.y) + ll.y - ul.y;
    const double minY = std::min({double(ul.y), double(ur.y), double(ll.y), lr_y});
    const double maxY = std::max({double(ul.y), double(ur.y), double(ll.y), lr_y});
    const int row0 = FirstCentreAtOrAfter(minY, t.y0, t.y1);
    const int row1 = FirstCentreAtOrAfter(maxY, t.y0, t.y1);
    const double sw = box.x1 - box.x0, sh = box.y1 - box.y0;
    const float lo_x = float(box.tx0), hi_x = float(box.tx1), lo_y = float(box.ty0), hi_y = float(box.ty1);
    double aFrom, aTo, bFrom, bTo;
    InsideRange(box.x0, box.x1, src.Width(), aFrom, aTo);
    InsideRange(box.y0, box.y1, src.Height(), bFrom, bTo);
    for (int y = row0; y < row1; ++y) {
        const double qy = y + 0.5 - ul.y;
        // a(c) = ((c - ul.x) * fy - qy * fx) / det ; b(c) = (ex * qy - ey * (c - ul.x)) / det
        const Linear a{(-ul.x * fy - qy * fx) / det, fy / det};
        const Linear b{(ex * qy + ey * ul.x) / det, -ey / det};
        double lo = t.x0 + 0.5, hi = t.x1 + 0.5;
        NarrowToRange(a, aFrom, aTo, lo, hi);
        NarrowToRange(b, bFrom, bTo, lo, hi);
        if (!(lo < hi)) continue;
        const int x0 = FirstCentreAtOrAfter(lo, t.x0, t.x1);
        const int x1 = FirstCentreAtOrAfter(hi, t.x0, t.x1);
        if (x0 >= x1) continue;
        const double c0 = x0 + 0.5;
        const float su0 = float(box.x0 + (a.v0 + c0 * a.slope) * sw - 0.5), sud = float(a.slope * sw);
        const float sv0 = float(box.y0 + (b.v0 + c0 * b.slope) * sh - 0.5), svd = float(b.slope * sh);
        std::uint8_t* d = dst.Pixel(x0, y);
        for (int i = 0; i < x1 - x0; ++i, d += DB) {
            const float u = std::clamp(su0 + float(i) * sud, lo_x, hi_x);
            const float v = std::clamp(sv0 + float(i) * svd, lo_y, hi_y);
            const int iu = int(u), iv = int(v);
            const unsigned fu = std::min(unsigned((u - float(iu)) * 256.0f), 255u);
            const unsigned fv = std::min(unsigned((v - float(iv)) * 256.0f), 255u);
            const int iu1 = std::min(iu + 1, box.tx1), iv1 = std::min(iv + 1, box.ty1);
            const std::uint8_t* r0 = src.Row(iv);
            const std::uint8_t* r1 = src.Row(iv1);
            Blend4<SB, DB, kCopy>(d, r0 + iu * SB, r0 + iu1 * SB, r1 + iu * SB, r1 + iu1 * SB, fu, fv, k);
        }
    }
}

// Picks the kernel instance for the formats and the composite mode.
template <template <int, int, bool> class Op, class... Args>
void Dispatch(const image::Raster& dst, const image::Raster& src, Composite composite, Args&&... args) {
    const bool s4 = src.HasAlpha(), d4 = dst.HasAlpha(), copy = composite == Composite::kSourceCopy;
    if (!s4 && !d4) copy ? Op<3, 3, true>::Run(args...) : Op<3, 3, false>::Run(args...);
    if (!s4 && d4) copy ? Op<3, 4, true>::Run(args...) : Op<3, 4, false>::Run(args...);
    if (s4 && !d4) copy ? Op<4, 3, true>::Run(args...) : Op<4, 3, false>::Run(args...);
    if (s4 && d4) copy ? Op<4, 4, true>::Run(args...) : Op<4, 4, false>::Run(args...);
}

template <int SB, int DB, bool kCopy>
struct BlitOp {
    static void Run(image::Raster& dst, const image::Raster& src, const Target& t, int ox, int oy,
                    unsigned k) {
        Blit<SB, DB, kCopy>(dst, src, t, ox, oy, k);
    }
};
template <int SB, int DB, bool kCopy>
struct ScaleOp {
    static void Run(image::Raster& dst, const image::Raster& src, const Target& t, const SourceBox& box,
                    double offX, double stepX, double offY, double stepY, unsigned k) {
        Scale<SB, DB, kCopy>(dst, src, t, box, offX, stepX, offY, stepY, k);
    }
};
template <int SB, int DB, bool kCopy>
struct WarpOp {
    static void Run(image::Raster& dst, const image::Raster& src, const Target& t, const SourceBox& box,
                    PointF ul, PointF ur, PointF ll, unsigned k) {
        Warp<SB, DB, kCopy>(dst, src, t, box, ul, ur, ll, k);
    }
};

bool IsWhole(double v) {
    return v == std::floor(v);
}

// The one entry of every drawing: the source rectangle `source` goes onto the
// parallelogram (ul, ur, ll), which the paint's transform then moves.
void DrawMapped(image::Raster& dst, const image::Raster& src, const RectF& source, PointF ul, PointF ur,
                PointF ll, const Paint& paint) {
    if (dst.IsEmpty() || src.IsEmpty()) return;
    const unsigned k = detail::AlphaWeight(paint.alpha);
    if (k == 0 && paint.composite == Composite::kSourceOver) return;
    SourceBox box;
    if (!MakeSourceBox(src, source, box)) return;
    const Target t = TargetOf(dst, paint);
    if (t.IsEmpty()) return;
    if (!paint.transform.IsIdentity()) {
        ul = paint.transform.Apply(ul);
        ur = paint.transform.Apply(ur);
        ll = paint.transform.Apply(ll);
    }
    for (float v : {ul.x, ul.y, ur.x, ur.y, ll.x, ll.y})
        if (!std::isfinite(v)) return;
    // Mapping onto the clipped part of the source keeps the full rectangle's scale.
    if (ul.y == ur.y && ul.x == ll.x) {
        const double X0 = ul.x, X1 = ur.x, Y0 = ul.y, Y1 = ll.y;
        if (X0 == X1 || Y0 == Y1 || box.x0 == box.x1 || box.y0 == box.y1) return;
        const double stepX = (box.x1 - box.x0) / (X1 - X0), stepY = (box.y1 - box.y0) / (Y1 - Y0);
        // The destination of the part of the source inside the raster.
        const double cx0 = std::max(std::min(box.x0, box.x1), 0.0),
                     cx1 = std::min(std::max(box.x0, box.x1), double(src.Width()));
        const double cy0 = std::max(std::min(box.y0, box.y1), 0.0),
                     cy1 = std::min(std::max(box.y0, box.y1), double(src.Height()));
        double ex0 = X0 + (cx0 - box.x0) / stepX, ex1 = X0 + (cx1 - box.x0) / stepX;
        double ey0 = Y0 + (cy0 - box.y0) / stepY, ey1 = Y0 + (cy1 - box.y0) / stepY;
        // Keep the caller's own edge values where the whole source is drawn, so shared edges tile.
        if (cx0 == std::min(box.x0, box.x1) && cx1 == std::max(box.x0, box.x1)) ex0 = X0, ex1 = X1;
        if (cy0 == std::min(box.y0, box.y1) && cy1 == std::max(box.y0, box.y1)) ey0 = Y0, ey1 = Y1;
        Target area = t;
        area.x0 = FirstCentreAtOrAfter(std::min(ex0, ex1), t.x0, t.x1);
        area.x1 = FirstCentreAtOrAfter(std::max(ex0, ex1), t.x0, t.x1);
        area.y0 = FirstCentreAtOrAfter(std::min(ey0, ey1), t.y0, t.y1);
        area.y1 = FirstCentreAtOrAfter(std::max(ey0, ey1), t.y0, t.y1);
        if (area.IsEmpty()) return;
        if (stepX == 1.0 && stepY == 1.0 && IsWhole(X0 - box.x0) && IsWhole(Y0 - box.y0)) {
            const int ox = static_cast<int>(X0 - box.x0), oy = static_cast<int>(Y0 - box.y0);
            Dispatch<BlitOp>(dst, src, paint.composite, dst, src, area, ox, oy, k);
            return;
        }
        const double offX = box.x0 - X0 * stepX - 0.5, offY = box.y0 - Y0 * stepY - 0.5;
        Dispatch<ScaleOp>(dst, src, paint.composite, dst, src, area, box, offX, stepX, offY, stepY, k);
        return;
    }
    Dispatch<WarpOp>(dst, src, paint.composite, dst, src, t, box, ul, ur, ll, k);
}

}  // namespace

void DrawImage(image::Raster& dst, const image::Raster& src, PointF at, const Paint& paint) {
    const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
    DrawMapped(dst, src, {0, 0, w, h}, at, {at.x + w, at.y}, {at.x, at.y + h}, paint);
}

void DrawImageRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const Paint& paint) {
    DrawImageRectRect(dst, src, rect,
                      {0, 0, static_cast<float>(src.Width()), static_cast<float>(src.Height())}, paint);
}

void DrawImageRectRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const RectF& source,
                       const Paint& paint) {
    if (rect.width == 0.0f || rect.height == 0.0f) return;
    DrawMapped(dst, src, source, {rect.x, rect.y}, {rect.x + rect.width, rect.y},
               {rect.x, rect.y + rect.height}, paint);
}

void DrawImagePoints(image::Raster& dst, const image::Raster& src, PointF upperLeft, PointF upperRight,
                     PointF lowerLeft, const Paint& paint) {
    const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
    DrawMapped(dst, src, {0, 0, w, h}, upperLeft, upperRight, lowerLeft, paint);
}

}  // namespace draw
