/*
 * Scales a picture to another size, either by copying the nearest source pixel or with a separable
 * filter in fixed-point integers. ResampleInto picks the code for 3 or 4 channels. For the
 * filters, MakeAxisFilter turns the kernel into integer weights for each axis; a destination row
 * is then summed down the source columns, rounded to bytes and, if the width changes, summed along
 * x. RowResampler uses the same weight and row functions, so a change to their rounding reaches
 * both paths.
 */
#include "platform/image/resample.h"

#include "platform/image/resample_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace image {
namespace {

// The two pixel kernels are built twice, for AVX2 where the processor has it and for
// plain x86-64, and the loader picks one. Both compute the same integers.
#if defined(__x86_64__) && !defined(__clang__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

double Triangle(double t) {
    t = std::fabs(t);
    return t < 1.0 ? 1.0 - t : 0.0;
}

double Keys(double t) {
    t = std::fabs(t);
    if (t <= 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
    if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
    return 0.0;
}

}  // namespace

namespace detail {

// Evaluates the kernel around each destination centre, trims zero weights at both ends and
// normalises the rest. For src 4, dst 2 and bilinear, the scale, widening and radius are all 2.
// Position 0 has its centre at 1.0, and pixels 0 to 3 weigh 0.75, 0.75, 0.25 and 0, so start is 0,
// count is 3 and the sum is 1.75. Both sizes must be positive.
AxisFilter MakeAxisFilter(int src, int dst, ResampleMode mode) {
    const double scale = static_cast<double>(src) / dst;
    const double widen = std::max(1.0, scale);
    const double radius = (mode == ResampleMode::kBicubic ? 2.0 : 1.0) * widen;
    double (*kernel)(double) = mode == ResampleMode::kBicubic ? Keys : Triangle;

    AxisFilter f;
    // The window from floor(c - radius) to ceil(c + radius) holds at most 2 * ceil(radius) + 2
    // pixels, so neither w nor a row of weights can overrun.
    f.stride = static_cast<int>(std::ceil(radius)) * 2 + 2;
    f.start.resize(static_cast<std::size_t>(dst));
    f.count.resize(static_cast<std::size_t>(dst));
    f.weights.assign(static_cast<std::size_t>(dst) * static_cast<std::size_t>(f.stride), 0);
    std::vector<double> w(static_cast<std::size_t>(f.stride));
    for (int i = 0; i < dst; ++i) {
        const double c = (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(c - radius)));
        const int hi = std::min(src - 1, static_cast<int>(std::ceil(c + radius)));
        int first = -1, n = 0;
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j) {
            const double v = kernel((j + 0.5 - c) / widen);
            if (v == 0.0) {
                if (first < 0) continue;  // leading zeros are skipped; trailing ones trimmed below
            } else if (first < 0) {
                first = j;
            }
            // A zero between two non-zero weights is stored as well, so that slot k still stands
            // for source pixel first + k.
            w[static_cast<std::size_t>(n++)] = v;
            sum += v;
        }
        while (n > 0 && w[static_cast<std::size_t>(n - 1)] == 0.0) --n;
        if (first < 0 || sum == 0.0) {  // cannot happen for a centre inside the picture; stay safe
            first = std::clamp(static_cast<int>(c), 0, src - 1);
            n = 1;
            w[0] = sum = 1.0;
        }
        f.start[static_cast<std::size_t>(i)] = first;
        f.count[static_cast<std::size_t>(i)] = n;
        // Slots past count stay 0. In the 4 to 2 example the weights become 1797559, 1797559 and
        // 599186, which add up to 2^22.
        std::int32_t* out = &f.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(f.stride)];
        for (int k = 0; k < n; ++k)
            out[k] = static_cast<std::int32_t>(
                std::lround(w[static_cast<std::size_t>(k)] / sum * (1 << kWeightBits)));
    }
    return f;
}

}  // namespace detail

namespace {

using detail::AxisFilter;
using detail::kWeightBits;
using detail::MakeAxisFilter;
constexpr std::int32_t kHalf = detail::kWeightHalf;

// The sum already includes the half, so the shift rounds to nearest: 10.6 becomes 11.1 and then
// 11. A full-weight 255 is about 1.07 billion, half the int32 range, which leaves room for bicubic
// overshoot.
inline std::uint8_t Clamp8(std::int32_t acc) {
    acc >>= kWeightBits;
    return static_cast<std::uint8_t>(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// C is a template argument so that the channel loops have a fixed length. src and dst must not
// overlap, because later pixels may still read source bytes that earlier ones have passed.
template <int C>
VECTOR_CLONES void FilterRowOf(const std::uint8_t* src, std::uint8_t* dst, int dstWidth,
                               const AxisFilter& f) {
    for (int x = 0; x < dstWidth; ++x) {
        const std::int32_t* w = &f.weights[static_cast<std::size_t>(x) * static_cast<std::size_t>(f.stride)];
        const std::uint8_t* p = src + static_cast<std::ptrdiff_t>(f.start[static_cast<std::size_t>(x)]) * C;
        const int n = f.count[static_cast<std::size_t>(x)];
        std::int32_t acc[C];
        for (int c = 0; c < C; ++c) acc[c] = kHalf;
        for (int k = 0; k < n; ++k, p += C)
            for (int c = 0; c < C; ++c) acc[c] += w[k] * p[c];
        for (int c = 0; c < C; ++c) dst[x * C + c] = Clamp8(acc[c]);
    }
}

// One destination row of the column pass: every byte is a weighted sum down the source
// rows start..start+n-1.
void FilterColumns(const Raster& src, int start, int n, const std::int32_t* w, std::int32_t* acc,
                   std::uint8_t* out, std::size_t rowBytes) {
    std::fill(acc, acc + rowBytes, kHalf);
    for (int k = 0; k < n; ++k) detail::AccumulateRow(src.Row(start + k), w[k], acc, rowBytes);
    detail::FinishRow(acc, out, rowBytes);
}

template <int C>
void FilterSeparable(const Raster& src, Raster& dst, ResampleMode mode) {
    const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    const std::size_t srcRowBytes = static_cast<std::size_t>(sw) * C;

    if (dh == sh && dw == sw) {
        for (int y = 0; y < sh; ++y) std::memcpy(dst.Row(y), src.Row(y), srcRowBytes);
        return;
    }
    if (dh == sh) {
        const AxisFilter fx = MakeAxisFilter(sw, dw, mode);
        for (int y = 0; y < sh; ++y) FilterRowOf<C>(src.Row(y), dst.Row(y), dw, fx);
        return;
    }

    // Pass 1 along columns (sh -> dh rows, full source width); pass 2 along rows.
    const AxisFilter fy = MakeAxisFilter(sh, dh, mode);
    // One row of sums is enough, since each destination row is completed before the next one
    // begins.
    std::vector<std::int32_t> acc(srcRowBytes);
    // The intermediate row exists only when the width changes too; otherwise the column pass
    // writes straight into dst.
    std::vector<std::uint8_t> middle(dw == sw ? 0 : srcRowBytes);
    const AxisFilter fx = dw == sw ? AxisFilter() : MakeAxisFilter(sw, dw, mode);
    for (int y = 0; y < dh; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(fy.stride);
        std::uint8_t* out = dw == sw ? dst.Row(y) : middle.data();
        FilterColumns(src, fy.start[static_cast<std::size_t>(y)], fy.count[static_cast<std::size_t>(y)],
                      &fy.weights[at], acc.data(), out, srcRowBytes);
        if (dw != sw) FilterRowOf<C>(middle.data(), dst.Row(y), dw, fx);
    }
}

template <int C>
void Nearest(const Raster& src, Raster& dst) {
    const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    // Holds byte offsets, not column numbers, worked out once for all rows. From 5 to 2 columns, x
    // = 0 gives 5 / 4 = 1 and x = 1 gives 15 / 4 = 3. The result stays below sw, and 64-bit
    // products are needed because large sides overflow 32 bits.
    std::vector<int> xs(static_cast<std::size_t>(dw));
    for (int x = 0; x < dw; ++x)
        xs[static_cast<std::size_t>(x)] =
            static_cast<int>((2 * std::int64_t{x} + 1) * sw / (2 * std::int64_t{dw})) * C;
    for (int y = 0; y < dh; ++y) {
        const int sy = static_cast<int>((2 * std::int64_t{y} + 1) * sh / (2 * std::int64_t{dh}));
        const std::uint8_t* s = src.Row(sy);
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < dw; ++x, d += C) {
            const std::uint8_t* p = s + xs[static_cast<std::size_t>(x)];
            for (int c = 0; c < C; ++c) d[c] = p[c];
        }
    }
}

}  // namespace

namespace detail {

// Any channel count other than 4 is handled as 3.
void FilterRow(const std::uint8_t* src, std::uint8_t* dst, int dstWidth, int channels, const AxisFilter& f) {
    channels == 4 ? FilterRowOf<4>(src, dst, dstWidth, f) : FilterRowOf<3>(src, dst, dstWidth, f);
}

// The loops run over whole rows, so they vectorise.
VECTOR_CLONES void AccumulateRow(const std::uint8_t* row, std::int32_t weight, std::int32_t* acc,
                                 std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) acc[i] += weight * row[i];
}

VECTOR_CLONES void FinishRow(const std::int32_t* acc, std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = Clamp8(acc[i]);
}

}  // namespace detail

// The formats must match because one channel count drives both the source and the destination
// pointers. The sizes may differ freely.
bool ResampleInto(const Raster& src, Raster& dst, ResampleMode mode) {
    if (src.IsEmpty() || dst.IsEmpty() || src.Format() != dst.Format()) return false;
    const bool alpha = src.HasAlpha();
    if (mode == ResampleMode::kNearest) {
        alpha ? Nearest<4>(src, dst) : Nearest<3>(src, dst);
    } else {
        alpha ? FilterSeparable<4>(src, dst, mode) : FilterSeparable<3>(src, dst, mode);
    }
    return true;
}

// Create refuses bad sizes by returning an empty raster, which is passed on as the result.
Raster Resample(const Raster& src, int width, int height, ResampleMode mode) {
    if (src.IsEmpty()) return {};
    Raster dst = Raster::Create(width, height, src.Format());
    if (!dst.IsEmpty()) ResampleInto(src, dst, mode);
    return dst;
}

}  // namespace image
