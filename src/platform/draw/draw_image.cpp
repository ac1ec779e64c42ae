#include "platform/draw/draw_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/draw/pixel_ops.h"
#include "platform/draw/sampling.h"
#include "platform/draw/scale_kernels.h"
#include "platform/draw/warp_kernels.h"

namespace draw {
namespace {

using detail::Expand3;
using detail::FirstCentreAtOrAfter;
using detail::LerpLanes;
using detail::PutPremultiplied;
using detail::PutStraight;
using detail::StoreLanes;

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

// Interpolates four texels of a 32-bit source with premultiplied alpha and writes the
// result.
template <int DB, bool kCopy>
inline void Blend4Premultiplied(std::uint8_t* d, const std::uint8_t* p00, const std::uint8_t* p10,
                                const std::uint8_t* p01, const std::uint8_t* p11, unsigned fx, unsigned fy,
                                unsigned k) {
    const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    const unsigned a00 = p00[3], a10 = p10[3], a01 = p01[3], a11 = p11[3];
    const unsigned a = (w00 * a00 + w10 * a10 + w01 * a01 + w11 * a11 + 32768) >> 16;
    if (a == 0 && !kCopy) return;
    const unsigned v00 = (w00 * a00) >> 8, v10 = (w10 * a10) >> 8, v01 = (w01 * a01) >> 8,
                   v11 = (w11 * a11) >> 8;
    auto channel = [&](int c) {
        return detail::Div255((v00 * p00[c] + v10 * p10[c] + v01 * p01[c] + v11 * p11[c] + 128) >> 8);
    };
    PutPremultiplied<DB, kCopy>(d, channel(0), channel(1), channel(2), a, k);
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

// Composes one run of interpolated 24-bit colours (3 bytes a pixel) onto a destination row.
// Sampling and composing are apart so that a coverage mask or an alpha plane can later
// weigh each pixel here without touching the samplers.
template <int DB, bool kCopy>
inline void PutRow(std::uint8_t* __restrict d, const std::uint8_t* __restrict c, int n, unsigned k) {
    if constexpr (DB == 3) {
        if (kCopy || k == 256) {
            std::memcpy(d, c, static_cast<std::size_t>(n) * 3);
            return;
        }
        const unsigned keep = 256 - k;
        for (int i = 0; i < n * 3; ++i) d[i] = static_cast<std::uint8_t>((c[i] * k + d[i] * keep + 128) >> 8);
    } else {
        for (int i = 0; i < n; ++i, d += 4, c += 3) PutStraight<4, kCopy>(d, c[0], c[1], c[2], 255, k);
    }
}

constexpr int kChunk = scale_kernels::kMaxPixels;  // destination pixels interpolated at a time
constexpr int kSpan = 4096;                        // source pixels a chunk of a scaled drawing may read from

// Bilinear blends of 24-bit sources run in two passes, each rounding to 8 bits (first
// the two rows, then the two columns), so every product fits 16 bits and the loops
// vectorise in 16-bit lanes.
inline std::uint8_t Lerp8(unsigned a, unsigned b, unsigned fa, unsigned fb) {
    return static_cast<std::uint8_t>((a * fa + b * fb + 128) >> 8);
}

// Blends two source rows over `bytes` bytes with the row weights gy + fy = 256.
inline void BlendRows(std::uint8_t* __restrict out, const std::uint8_t* __restrict a,
                      const std::uint8_t* __restrict b, int bytes, unsigned gy, unsigned fy) {
    if (fy == 0) {
        std::memcpy(out, a, static_cast<std::size_t>(bytes));
        return;
    }
    for (int j = 0; j < bytes; ++j) out[j] = Lerp8(a[j], b[j], gy, fy);
}

// Axis-aligned drawing of a 24-bit source at its own size but a fractional offset: every
// pixel has the same weights, so each byte blends the row blend with its right neighbour.
template <int DB, bool kCopy>
void Shift24(image::Raster& dst, const image::Raster& src, const Target& t, const SourceBox& box, double offX,
             double offY, unsigned k) {
    const double s0 = offX + 0.5;  // texel coordinate of destination column 0
    const double whole = std::floor(s0);
    const int ox = static_cast<int>(whole);
    const unsigned fx = std::min(static_cast<unsigned>((s0 - whole) * 256.0), 255u), gx = 256 - fx;
    // Columns whose two taps both lie inside the texel range; the others clamp one by one.
    const int inner0 = std::clamp(box.tx0 - ox, t.x0, t.x1);
    const int inner1 = std::clamp(box.tx1 - ox, inner0, t.x1);
    std::uint8_t rows[(kChunk + 1) * 3];
    std::uint8_t colour[kChunk * 3];
    for (int y = t.y0; y < t.y1; ++y) {
        const Tap ty = MakeTap(static_cast<float>(offY + (y + 0.5)), box.ty0, box.ty1, 1);
        const std::uint8_t* r0 = src.Row(ty.o0);
        const std::uint8_t* r1 = src.Row(ty.o1);
        const unsigned fy = ty.f, gy = 256 - fy;
        for (int x = t.x0; x < t.x1;) {
            int n = 0;
            if (x >= inner0 && x < inner1) {
                n = std::min(kChunk, inner1 - x);
                const int from = (x + ox) * 3;
                BlendRows(rows, r0 + from, r1 + from, (n + 1) * 3, gy, fy);
                if (fx == 0)
                    std::memcpy(colour, rows, static_cast<std::size_t>(n) * 3);
                else
                    for (int j = 0; j < n * 3; ++j) colour[j] = Lerp8(rows[j], rows[j + 3], gx, fx);
            } else {
                const int end = x < inner0 ? std::min(inner0, t.x1) : t.x1;
                n = std::min(kChunk, end - x);
                for (int i = 0; i < n; ++i) {
                    const Tap tx = MakeTap(static_cast<float>(s0 + (x + i)), box.tx0, box.tx1, 3);
                    for (int c = 0; c < 3; ++c) {
                        const unsigned left = Lerp8(r0[tx.o0 + c], r1[tx.o0 + c], gy, fy);
                        const unsigned right = Lerp8(r0[tx.o1 + c], r1[tx.o1 + c], gy, fy);
                        colour[i * 3 + c] = Lerp8(left, right, 256 - tx.f, tx.f);
                    }
                }
            }
            PutRow<DB, kCopy>(dst.Pixel(x, y), colour, n, k);
            x += n;
        }
    }
}

// The scalar row kernel: blends the two source rows over the chunk's whole span, then each
// pixel blends two neighbours of that.
void ScalarRow24(std::uint8_t* colour, std::uint8_t* span, const std::uint8_t* r0, const std::uint8_t* r1,
                 int bytes, const scale_kernels::ColumnTaps& taps, int n, unsigned fy) {
    BlendRows(span, r0, r1, bytes, 256 - fy, fy);
    for (int i = 0; i < n; ++i) {
        const unsigned f = static_cast<unsigned>(taps.f[i]);
        StoreLanes<3>(colour + i * 3,
                      LerpLanes(Expand3(span + taps.o0[i]), Expand3(span + taps.o1[i]), 256 - f, f));
    }
}

constexpr scale_kernels::Kernel kScalarKernel{"scalar", ScalarRow24};

// The columns of one chunk of a scaled drawing: its taps and the kernel's plan of them.
struct ColumnChunk {
    alignas(32) std::uint8_t plan[scale_kernels::kPlanBytes];
    std::int32_t o0[kChunk], o1[kChunk], f[kChunk];
    int x = 0, n = 0, lo = 0, spanBytes = 0;
};

// Makes the chunk of columns from `sx` on: at most kChunk pixels over at most kSpan source
// pixels, with their taps and plan. Returns the first column after it.
int MakeColumnChunk(ColumnChunk& c, int sx, const scale_kernels::Kernel& kernel, const Target& t,
                    const SourceBox& box, double offX, double stepX) {
    int n = 0, lo = 0, hi = 0;
    while (sx + n < t.x1 && n < kChunk) {
        const Tap tap = MakeTap(static_cast<float>(offX + (sx + n + 0.5) * stepX), box.tx0, box.tx1, 1);
        const int nlo = n ? std::min(lo, tap.o0) : tap.o0, nhi = n ? std::max(hi, tap.o1) : tap.o1;
        if (n > 0 && nhi - nlo + 1 > kSpan) break;
        lo = nlo, hi = nhi;
        c.o0[n] = tap.o0, c.o1[n] = tap.o1, c.f[n] = static_cast<std::int32_t>(tap.f);
        ++n;
    }
    for (int i = 0; i < n; ++i) c.o0[i] = (c.o0[i] - lo) * 3, c.o1[i] = (c.o1[i] - lo) * 3;
    c.x = sx, c.n = n, c.lo = lo, c.spanBytes = (hi - lo + 1) * 3;
    if (kernel.plan24) kernel.plan24(c.plan, {c.o0, c.o1, c.f}, n, c.spanBytes);
    return sx + n;
}

// What a scaled drawing's columns depend on: its horizontal placement and the kernel's planner.
struct ColumnKey {
    scale_kernels::Plan24Fn planner;
    double offX, stepX;
    int tx0, tx1, x0, x1;

    ColumnKey(const scale_kernels::Kernel& kernel, const Target& t, const SourceBox& box, double off,
              double step)
        : planner(kernel.plan24), offX(off), stepX(step), tx0(box.tx0), tx1(box.tx1), x0(t.x0), x1(t.x1) {}
    bool operator==(const ColumnKey&) const = default;
};

}  // namespace

// A scaled drawing's columns, cut into chunks; every band of one drawing draws from them.
struct ColumnPlans::Plan {
    std::optional<ColumnKey> key;  // none: nothing is planned
    std::vector<ColumnChunk> chunks;

    bool Fits(const ColumnKey& k) const { return key == k; }

    // Plans the columns t.x0..t.x1; nothing is planned when memory is short.
    void Make(const scale_kernels::Kernel& kernel, const Target& t, const SourceBox& box, double offX,
              double stepX) {
        key.reset();
        chunks.clear();  // keeps its memory for the next frame's plan
        try {
            for (int sx = t.x0; sx < t.x1;)
                sx = MakeColumnChunk(chunks.emplace_back(), sx, kernel, t, box, offX, stepX);
        } catch (const std::bad_alloc&) {
            chunks.clear();
            return;
        }
        key.emplace(kernel, t, box, offX, stepX);
    }
};

ColumnPlans::ColumnPlans() = default;
ColumnPlans::~ColumnPlans() = default;
ColumnPlans::ColumnPlans(ColumnPlans&&) noexcept = default;
ColumnPlans& ColumnPlans::operator=(ColumnPlans&&) noexcept = default;

namespace {

using ColumnPlan = ColumnPlans::Plan;

// Axis-aligned scaled drawing of a 24-bit source: the column taps (and the kernel's plan of
// them) come from `columns` where it was made for this drawing's columns, else are made
// chunk by chunk; per row the kernel interpolates each chunk from the two source rows.
template <int DB, bool kCopy>
void Scale24(const scale_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src,
             const Target& t, const SourceBox& box, double offX, double stepX, double offY, double stepY,
             unsigned k, const ColumnPlan* columns) {
    std::uint8_t span[kSpan * 3 + scale_kernels::kScratchSlack];
    std::uint8_t colour[kChunk * 3 + scale_kernels::kWritesPast];
    const auto drawChunk = [&](const ColumnChunk& c) {
        scale_kernels::ColumnTaps taps{c.o0, c.o1, c.f};
        if (kernel.plan24) taps.plan = c.plan;
        // Copied colours go straight into the row where what a kernel writes past them lands
        // on the next chunk's pixels, which that chunk then writes over.
        const bool straight =
            DB == 3 && (kCopy || k == 256) && (t.x1 - (c.x + c.n)) * 3 >= scale_kernels::kWritesPast;
        for (int y = t.y0; y < t.y1; ++y) {
            const Tap ty = MakeTap(static_cast<float>(offY + (y + 0.5) * stepY), box.ty0, box.ty1, 1);
            std::uint8_t* out = straight ? dst.Pixel(c.x, y) : colour;
            kernel.row24(out, span, src.Row(ty.o0) + c.lo * 3, src.Row(ty.o1) + c.lo * 3, c.spanBytes, taps,
                         c.n, ty.f);
            if (!straight) PutRow<DB, kCopy>(dst.Pixel(c.x, y), colour, c.n, k);
        }
    };
    if (columns && columns->Fits(ColumnKey(kernel, t, box, offX, stepX))) {
        for (const ColumnChunk& c : columns->chunks) drawChunk(c);
        return;
    }
    ColumnChunk c;
    for (int sx = t.x0; sx < t.x1;) {
        sx = MakeColumnChunk(c, sx, kernel, t, box, offX, stepX);
        drawChunk(c);
    }
}

// A drawing at its own size whose edges were rounded to single precision: it shifts its
// pixels and plans no columns.
bool AtOwnSize(double stepX, double stepY) {
    return std::fabs(stepX - 1.0) < 1e-6 && std::fabs(stepY - 1.0) < 1e-6;
}

// Axis-aligned scaled drawing: texel coordinate s = offset + centre * step on each axis.
// 24-bit sources go to the kernels above; 32-bit ones interpolate with premultiplied
// alpha pixel by pixel.
template <int SB, int DB, bool kCopy>
void Scale(const scale_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src, const Target& t,
           const SourceBox& box, double offX, double stepX, double offY, double stepY, unsigned k,
           const ColumnPlan* columns) {
    if constexpr (SB == 3) {
        if (AtOwnSize(stepX, stepY))
            Shift24<DB, kCopy>(dst, src, t, box, offX, offY, k);
        else
            Scale24<DB, kCopy>(kernel, dst, src, t, box, offX, stepX, offY, stepY, k, columns);
    } else {
        Tap taps[kChunk];
        for (int sx = t.x0; sx < t.x1; sx += kChunk) {
            const int n = std::min(kChunk, t.x1 - sx);
            for (int i = 0; i < n; ++i)
                taps[i] = MakeTap(static_cast<float>(offX + (sx + i + 0.5) * stepX), box.tx0, box.tx1, SB);
            for (int y = t.y0; y < t.y1; ++y) {
                const Tap ty = MakeTap(static_cast<float>(offY + (y + 0.5) * stepY), box.ty0, box.ty1, 1);
                const std::uint8_t* r0 = src.Row(ty.o0);
                const std::uint8_t* r1 = src.Row(ty.o1);
                std::uint8_t* d = dst.Pixel(sx, y);
                for (int i = 0; i < n; ++i, d += DB) {
                    const Tap& tx = taps[i];
                    Blend4Premultiplied<DB, kCopy>(d, r0 + tx.o0, r0 + tx.o1, r1 + tx.o0, r1 + tx.o1, tx.f,
                                                   ty.f, k);
                }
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

// The scalar parallelogram row kernel: pixel by pixel, each coordinate clamped to the texels.
void ScalarWarpRow24(std::uint8_t* colour, const image::Raster& src, const warp_kernels::TexelBox& box,
                     const warp_kernels::Run& run, int n) {
    const std::int64_t ulo = std::int64_t{box.x0} << 16, uhi = std::int64_t{box.x1} << 16;
    const std::int64_t vlo = std::int64_t{box.y0} << 16, vhi = std::int64_t{box.y1} << 16;
    std::int64_t u = run.u, v = run.v;
    for (int i = 0; i < n; ++i, u += run.du, v += run.dv) {
        const std::int64_t cu = std::clamp(u, ulo, uhi), cv = std::clamp(v, vlo, vhi);
        const int iu = static_cast<int>(cu >> 16), iv = static_cast<int>(cv >> 16);
        const unsigned fu = static_cast<unsigned>(cu >> 8) & 255u, fv = static_cast<unsigned>(cv >> 8) & 255u;
        const int iu1 = std::min(iu + 1, box.x1), iv1 = std::min(iv + 1, box.y1);
        const std::uint8_t* r0 = src.Row(iv);
        const std::uint8_t* r1 = src.Row(iv1);
        const std::uint64_t top = LerpLanes(Expand3(r0 + iu * 3), Expand3(r0 + iu1 * 3), 256 - fu, fu);
        const std::uint64_t bottom = LerpLanes(Expand3(r1 + iu * 3), Expand3(r1 + iu1 * 3), 256 - fu, fu);
        StoreLanes<3>(colour + i * 3, LerpLanes(top, bottom, 256 - fv, fv));
    }
}

constexpr warp_kernels::Kernel kScalarWarpKernel{"scalar", ScalarWarpRow24};

// One row of a parallelogram drawing from a 24-bit source: texel coordinates start at
// (u0, v0) and step by (du, dv) a pixel, in 16.16 fixed point, clamped to the texels.
template <int DB, bool kCopy>
void WarpRow24(const warp_kernels::Kernel& kernel, std::uint8_t* d, const image::Raster& src,
               const SourceBox& box, int count, double u0, double du, double v0, double dv, unsigned k) {
    const warp_kernels::TexelBox texels{box.tx0, box.ty0, box.tx1, box.ty1};
    const std::int64_t ustep = std::llround(du * 65536.0), vstep = std::llround(dv * 65536.0);
    std::uint8_t colour[kChunk * 3 + 16];
    for (int done = 0; done < count;) {
        const int n = std::min(kChunk, count - done);
        const warp_kernels::Run run{std::llround((u0 + done * du) * 65536.0),
                                    std::llround((v0 + done * dv) * 65536.0), ustep, vstep};
        kernel.row24(colour, src, texels, run, n);
        PutRow<DB, kCopy>(d, colour, n, k);
        d += n * DB;
        done += n;
    }
}

// Drawing onto a parallelogram (any affine placement). For a destination point p the
// parallelogram coordinates are a = cross(p - ul, ey) / det and b = cross(ex, p - ul) / det,
// both in [0, 1) inside it; the texel coordinate is box.x0 + a * (box.x1 - box.x0) - 0.5.
template <int SB, int DB, bool kCopy>
void Warp(const warp_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src, const Target& t,
          const SourceBox& box, PointF ul, PointF ur, PointF ll, unsigned k) {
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
        const double su0 = box.x0 + (a.v0 + c0 * a.slope) * sw - 0.5, sud = a.slope * sw;
        const double sv0 = box.y0 + (b.v0 + c0 * b.slope) * sh - 0.5, svd = b.slope * sh;
        if constexpr (SB == 3) {
            WarpRow24<DB, kCopy>(kernel, dst.Pixel(x0, y), src, box, x1 - x0, su0, sud, sv0, svd, k);
        } else {
            std::uint8_t* d = dst.Pixel(x0, y);
            for (int i = 0; i < x1 - x0; ++i, d += DB) {
                const float u = std::clamp(float(su0 + i * sud), lo_x, hi_x);
                const float v = std::clamp(float(sv0 + i * svd), lo_y, hi_y);
                const int iu = int(u), iv = int(v);
                const unsigned fu = std::min(unsigned((u - float(iu)) * 256.0f), 255u);
                const unsigned fv = std::min(unsigned((v - float(iv)) * 256.0f), 255u);
                const int iu1 = std::min(iu + 1, box.tx1), iv1 = std::min(iv + 1, box.ty1);
                const std::uint8_t* r0 = src.Row(iv);
                const std::uint8_t* r1 = src.Row(iv1);
                Blend4Premultiplied<DB, kCopy>(d, r0 + iu * SB, r0 + iu1 * SB, r1 + iu * SB, r1 + iu1 * SB,
                                               fu, fv, k);
            }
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
    static void Run(const scale_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src,
                    const Target& t, const SourceBox& box, double offX, double stepX, double offY,
                    double stepY, unsigned k, const ColumnPlan* columns) {
        Scale<SB, DB, kCopy>(kernel, dst, src, t, box, offX, stepX, offY, stepY, k, columns);
    }
};
template <int SB, int DB, bool kCopy>
struct WarpOp {
    static void Run(const warp_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src,
                    const Target& t, const SourceBox& box, PointF ul, PointF ur, PointF ll, unsigned k) {
        Warp<SB, DB, kCopy>(kernel, dst, src, t, box, ul, ur, ll, k);
    }
};

bool IsWhole(double v) {
    return v == std::floor(v);
}

// The one entry of every drawing: the source rectangle `source` goes onto the
// parallelogram (ul, ur, ll), which the paint's transform then moves. With `planOnly` it
// draws nothing and plans there the columns of a scaled drawing of a 24-bit source.
void DrawMapped(const scale_kernels::Kernel& kernel, const warp_kernels::Kernel& warpKernel,
                image::Raster& dst, const image::Raster& src, const RectF& source, PointF ul, PointF ur,
                PointF ll, const Paint& paint, ColumnPlan* planOnly = nullptr) {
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
            if (planOnly) return;
            const int ox = static_cast<int>(X0 - box.x0), oy = static_cast<int>(Y0 - box.y0);
            Dispatch<BlitOp>(dst, src, paint.composite, dst, src, area, ox, oy, k);
            return;
        }
        const double offX = box.x0 - X0 * stepX - 0.5, offY = box.y0 - Y0 * stepY - 0.5;
        if (planOnly) {
            if (!src.HasAlpha() && !AtOwnSize(stepX, stepY)) planOnly->Make(kernel, area, box, offX, stepX);
            return;
        }
        const ColumnPlan* columns = paint.columns ? paint.columns->Get() : nullptr;
        Dispatch<ScaleOp>(dst, src, paint.composite, kernel, dst, src, area, box, offX, stepX, offY, stepY, k,
                          columns);
        return;
    }
    if (planOnly) return;
    Dispatch<WarpOp>(dst, src, paint.composite, warpKernel, dst, src, t, box, ul, ur, ll, k);
}

// Draws source onto the rectangle `rect` (or, with `planOnly`, plans its columns there).
void DrawOntoRect(const scale_kernels::Kernel& kernel, image::Raster& dst, const image::Raster& src,
                  const RectF& rect, const RectF& source, const Paint& paint,
                  ColumnPlan* planOnly = nullptr) {
    if (rect.width == 0.0f || rect.height == 0.0f) return;
    DrawMapped(kernel, warp_kernels::Kernels::Best(), dst, src, source, {rect.x, rect.y},
               {rect.x + rect.width, rect.y}, {rect.x, rect.y + rect.height}, paint, planOnly);
}

}  // namespace

void DrawImage(image::Raster& dst, const image::Raster& src, PointF at, const Paint& paint) {
    const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
    DrawMapped(scale_kernels::Kernels::Best(), warp_kernels::Kernels::Best(), dst, src, {0, 0, w, h}, at,
               {at.x + w, at.y}, {at.x, at.y + h}, paint);
}

void DrawImageRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const Paint& paint) {
    DrawImageRectRect(dst, src, rect,
                      {0, 0, static_cast<float>(src.Width()), static_cast<float>(src.Height())}, paint);
}

void PlanImageRect(ColumnPlans& plans, const image::Raster& dst, const image::Raster& src, const RectF& rect,
                   const Paint& paint) {
    if (!plans.m_plan) {
        try {
            plans.m_plan = std::make_unique<ColumnPlans::Plan>();
        } catch (const std::bad_alloc&) {
            return;  // the drawings plan their own columns
        }
    }
    // Planning only reads the destination's size and format.
    DrawOntoRect(scale_kernels::Kernels::Best(), const_cast<image::Raster&>(dst), src, rect,
                 {0, 0, static_cast<float>(src.Width()), static_cast<float>(src.Height())}, paint,
                 plans.m_plan.get());
}

void DrawImageRectRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const RectF& source,
                       const Paint& paint) {
    scale_kernels::DrawImageRectRectWith(scale_kernels::Kernels::Best(), dst, src, rect, source, paint);
}

namespace scale_kernels {

const Kernel& ScalarKernel() {
    return kScalarKernel;
}

void DrawImageRectRectWith(const Kernel& kernel, image::Raster& dst, const image::Raster& src,
                           const RectF& rect, const RectF& source, const Paint& paint) {
    DrawOntoRect(kernel, dst, src, rect, source, paint);
}

}  // namespace scale_kernels

namespace warp_kernels {

const Kernel& ScalarKernel() {
    return kScalarWarpKernel;
}

void DrawImagePointsWith(const Kernel& kernel, image::Raster& dst, const image::Raster& src,
                         const RectF& source, PointF upperLeft, PointF upperRight, PointF lowerLeft,
                         const Paint& paint) {
    DrawMapped(scale_kernels::Kernels::Best(), kernel, dst, src, source, upperLeft, upperRight, lowerLeft,
               paint);
}

}  // namespace warp_kernels

void DrawImagePoints(image::Raster& dst, const image::Raster& src, PointF upperLeft, PointF upperRight,
                     PointF lowerLeft, const Paint& paint) {
    const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
    DrawMapped(scale_kernels::Kernels::Best(), warp_kernels::Kernels::Best(), dst, src, {0, 0, w, h},
               upperLeft, upperRight, lowerLeft, paint);
}

}  // namespace draw
