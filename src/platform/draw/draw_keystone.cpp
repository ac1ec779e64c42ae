#include "platform/draw/draw_keystone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/draw/sampling.h"

namespace draw {
namespace {

using detail::Expand3;
using detail::FirstCentreAtOrAfter;
using detail::StoreLanes;

// A bilinear texel position in 16.16 fixed point, clamped to the texels 0..hi: the two
// neighbours and the fraction 0..255.
struct Tap {
    int i0, i1;
    unsigned f;
};

inline Tap MakeTap(std::int64_t s, int hi) {
    s = std::clamp<std::int64_t>(s, 0, std::int64_t{hi} << 16);
    const int i = static_cast<int>(s >> 16);
    return {i, std::min(i + 1, hi), static_cast<unsigned>(s >> 8) & 255u};
}

// v in 16.16 fixed point; positions far beyond any picture are held at a bound.
inline std::int64_t Fixed(double v) {
    if (std::isnan(v)) return 0;
    return std::llround(std::clamp(v, -1e12, 1e12) * 65536.0);
}

// Two lane words weighed by a fraction f (0..255) of the second.
inline std::uint64_t Lerp(std::uint64_t a, std::uint64_t b, unsigned f) {
    return detail::LerpLanes(a, b, 256 - f, f);
}

// The destination pixels a drawing into rect may touch: [x0, x1) x [y0, y1); and the clip
// within them, [cx0, cx1) x [cy0, cy1). Every line's start is worked out from the whole
// area and then moved on to the clip by whole steps, so the clip changes no pixel's value.
struct Area {
    int x0, y0, x1, y1;
    int cx0, cy0, cx1, cy1;
};

// The slice through t, the coordinate across the n slices of a face whose slices are L
// long: inset i = k (t - 0.5) or k (n + 0.5 - t), in single precision as the slices' own
// rectangles (i, L - 2 i) are, so that at the picture's own size each destination pixel
// is covered and sampled as by its slice.
struct Slice {
    double from, to;  // the slice's ends along its length (to < from: mirrored)
    double lo, hi;    // the part covered, inside the face
    bool Empty() const { return !(lo < hi) || !std::isfinite(to - from) || from == to; }
};

class SliceLine {
public:
    SliceLine(const Keystone& keystone, int n, int length)
        : m_k(keystone.insetStep),
          m_towardLast(keystone.narrowing == Narrowing::kTowardLast),
          m_n(n),
          m_length(static_cast<float>(length)) {}

    Slice At(double t) const {
        const float across = static_cast<float>(m_towardLast ? t - 0.5 : m_n + 0.5 - t);
        const float inset = across * m_k;
        const float from = inset, to = inset + (m_length - 2.0f * inset);
        Slice s{from, to, std::min<double>(from, to), std::max<double>(from, to)};
        s.lo = std::max(s.lo, 0.0);
        s.hi = std::min(s.hi, static_cast<double>(m_length));
        return s;
    }

private:
    float m_k;
    bool m_towardLast;
    int m_n;
    float m_length;
};

// Rows: each destination row is one line across the face (constant v) and samples one
// blend of two picture rows along a straight line. The two rows are blended once over the
// span a run of pixels reads, then each pixel blends two neighbours of that.
constexpr int kSpan = 4096;  // picture pixels one run may read

template <int DB>
void DrawRows(image::Raster& dst, const image::Raster& src, const RectF& rect, const Area& a,
              const SliceLine& line) {
    const int W = src.Width(), H = src.Height();
    const double toU = W / static_cast<double>(rect.width), toV = H / static_cast<double>(rect.height);
    std::uint8_t blended[kSpan * 3];
    for (int y = a.cy0; y < a.cy1; ++y) {
        const double v = (y + 0.5 - rect.y) * toV;
        const Slice slice = line.At(v);
        if (slice.Empty()) continue;
        const int x0 = FirstCentreAtOrAfter(rect.x + slice.lo / toU, a.x0, a.x1);
        const int x1 = FirstCentreAtOrAfter(rect.x + slice.hi / toU, a.x0, a.x1);
        const int from = std::max(x0, a.cx0), end = std::min(x1, a.cx1);
        if (from >= end) continue;
        const Tap ty = MakeTap(Fixed(v - 0.5), H - 1);
        const std::uint8_t* r0 = src.Row(ty.i0);
        const std::uint8_t* r1 = src.Row(ty.i1);
        // Texel coordinate along the row at centre c: (u(c) - from) W / (to - from) - 0.5.
        const double scale = W / (slice.to - slice.from);
        const double first = ((x0 + 0.5 - rect.x) * toU - slice.from) * scale - 0.5;
        const std::int64_t step = Fixed(toU * scale);
        // Runs short enough that the texels they read fit the blend buffer.
        const std::int64_t reach = std::max<std::int64_t>(std::llabs(step), 1);
        const int run =
            static_cast<int>(std::clamp<std::int64_t>((std::int64_t{kSpan - 2} << 16) / reach, 1, kSpan));
        std::int64_t s = Fixed(first) + (from - x0) * step;
        std::uint8_t* d = dst.Pixel(from, y);
        for (int x = from; x < end;) {
            const int n = std::min(run, end - x);
            const Tap t0 = MakeTap(s, W - 1), t1 = MakeTap(s + (n - 1) * step, W - 1);
            const int lo = std::min(t0.i0, t1.i0), hi = std::max(t0.i1, t1.i1);
            const std::uint8_t* row = r0 + lo * 3;
            if (ty.f != 0) {
                const unsigned fy = ty.f, gy = 256 - fy;
                const std::uint8_t* a0 = r0 + lo * 3;
                const std::uint8_t* a1 = r1 + lo * 3;
                for (int k = 0; k < (hi - lo + 1) * 3; ++k)
                    blended[k] = static_cast<std::uint8_t>((a0[k] * gy + a1[k] * fy + 128) >> 8);
                row = blended;
            }
            for (int i = 0; i < n; ++i, s += step, d += DB) {
                const Tap t = MakeTap(s, W - 1);
                StoreLanes<DB>(d, Lerp(Expand3(row + (t.i0 - lo) * 3), Expand3(row + (t.i1 - lo) * 3), t.f));
            }
            x += n;
        }
    }
}

// Columns: each destination column is one line across the face (constant u) with its own
// picture columns and vertical scale; it is drawn top to bottom.
template <int DB>
void DrawColumns(image::Raster& dst, const image::Raster& src, const RectF& rect, const Area& a,
                 const SliceLine& line) {
    const int W = src.Width(), H = src.Height();
    const double toU = W / static_cast<double>(rect.width), toV = H / static_cast<double>(rect.height);
    const std::ptrdiff_t stride = dst.Stride();
    for (int x = a.cx0; x < a.cx1; ++x) {
        const double u = (x + 0.5 - rect.x) * toU;
        const Slice slice = line.At(u);
        if (slice.Empty()) continue;
        const int y0 = FirstCentreAtOrAfter(rect.y + slice.lo / toV, a.y0, a.y1);
        const int y1 = FirstCentreAtOrAfter(rect.y + slice.hi / toV, a.y0, a.y1);
        const int from = std::max(y0, a.cy0), end = std::min(y1, a.cy1);
        if (from >= end) continue;
        // Texel row at centre r: (v(r) - from) H / (to - from) - 0.5.
        const double scale = H / (slice.to - slice.from);
        const std::int64_t step = Fixed(toV * scale);
        std::int64_t s = Fixed(((y0 + 0.5 - rect.y) * toV - slice.from) * scale - 0.5) + (from - y0) * step;
        const Tap tx = MakeTap(Fixed(u - 0.5), W - 1);
        const int o0 = tx.i0 * 3, o1 = tx.i1 * 3;
        std::uint8_t* d = dst.Pixel(x, from);
        for (int y = from; y < end; ++y, s += step, d += stride) {
            const Tap ty = MakeTap(s, H - 1);
            const std::uint8_t* r0 = src.Row(ty.i0);
            const std::uint8_t* r1 = src.Row(ty.i1);
            const std::uint64_t top = Lerp(Expand3(r0 + o0), Expand3(r0 + o1), tx.f);
            const std::uint64_t bottom = Lerp(Expand3(r1 + o0), Expand3(r1 + o1), tx.f);
            StoreLanes<DB>(d, Lerp(top, bottom, ty.f));
        }
    }
}

}  // namespace

bool DrawKeystone(image::Raster& dst, const image::Raster& src, const RectF& rect, const Keystone& keystone,
                  const std::optional<IRect>& clip) {
    if (src.IsEmpty() || src.HasAlpha() || !std::isfinite(keystone.insetStep)) return false;
    if (dst.IsEmpty() || !(rect.width > 0.0f && rect.height > 0.0f)) return true;
    const float right = rect.x + rect.width, bottom = rect.y + rect.height;
    if (!(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(right) && std::isfinite(bottom)))
        return true;
    Area area{FirstCentreAtOrAfter(rect.x, 0, dst.Width()),
              FirstCentreAtOrAfter(rect.y, 0, dst.Height()),
              FirstCentreAtOrAfter(right, 0, dst.Width()),
              FirstCentreAtOrAfter(bottom, 0, dst.Height()),
              0,
              0,
              0,
              0};
    area.cx0 = area.x0, area.cy0 = area.y0, area.cx1 = area.x1, area.cy1 = area.y1;
    if (clip) {
        area.cx0 = std::max(area.cx0, clip->x);
        area.cy0 = std::max(area.cy0, clip->y);
        area.cx1 =
            static_cast<int>(std::min<long long>(area.cx1, static_cast<long long>(clip->x) + clip->width));
        area.cy1 =
            static_cast<int>(std::min<long long>(area.cy1, static_cast<long long>(clip->y) + clip->height));
    }
    if (area.cx0 >= area.cx1 || area.cy0 >= area.cy1) return true;
    const bool rows = keystone.axis == SliceAxis::kRows;
    const SliceLine line = rows ? SliceLine(keystone, src.Height(), src.Width())
                                : SliceLine(keystone, src.Width(), src.Height());
    if (dst.HasAlpha())
        rows ? DrawRows<4>(dst, src, rect, area, line) : DrawColumns<4>(dst, src, rect, area, line);
    else
        rows ? DrawRows<3>(dst, src, rect, area, line) : DrawColumns<3>(dst, src, rect, area, line);
    return true;
}

}  // namespace draw
