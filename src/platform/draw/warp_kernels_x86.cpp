// SSSE3 and AVX2 forms of the parallelogram row kernel, chosen at run time by what the
// processor has. They give the scalar kernel's bytes: the same clamped 16.16 coordinates,
// the same texels and the same two roundings (each row's two texels, then the two rows).
//
// The coordinates go in 32-bit lanes, counted from the box's first texel so that the clamp
// is to 0..(x1 - x0) << 16. That holds them exactly when the box spans at most 32767 texels
// a side and both ends of the run (so every pixel between them) lie within 2^31 of the
// box's first texel; a run that does not goes to the scalar kernel whole. Texel byte
// offsets from the box's first texel stay below the bytes from it to the raster's end,
// under 2^31 for any raster within the size limits (checked all the same).
//
// Each step loads 8 bytes at the left texel of each of a pixel's two rows: the left texel,
// the right one 3 bytes on and two bytes that are dropped (where the right texel is clamped
// onto the left, u's fraction is 0 and those bytes weigh nothing). It widens them to 16-bit
// lanes and blends there: with weights that add up to 256 every sum a * wa + b * wb + 128
// stays below 65536, so the lanes round exactly as the scalar (a * wa + b * wb + 128) >> 8
// does. A step with a load starting in the raster's last 8 bytes goes pixel by pixel, so
// no load passes the raster.
#include "platform/draw/warp_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>
#include <limits>
#include <vector>

#include "platform/draw/x86_lanes.h"

namespace draw::warp_kernels {
namespace {

using x86_lanes::kPack3;
using x86_lanes::Lerp16;
using x86_lanes::Lerp16x;
using x86_lanes::Z;

// A run in 32-bit lanes (see above): the first pixel's coordinates from the box's first
// texel, the steps, the clamp limits in texels, the source row stride and, from the box's
// first texel, the last offset a 4-byte load may start at.
struct LaneRun {
    const std::uint8_t* base;
    std::int32_t u, v, du, dv;
    std::int32_t width, height;  // x1 - x0, y1 - y0
    std::int32_t stride, lastLoad;
};

bool MakeLaneRun(const image::Raster& src, const TexelBox& box, const Run& run, int n, LaneRun& lanes) {
    constexpr std::int64_t kLo = std::numeric_limits<std::int32_t>::min(),
                           kHi = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kFar = std::int64_t{1} << 40;  // keeps the sums below from overflowing
    if (n <= 0 || box.x1 - box.x0 > 32767 || box.y1 - box.y0 > 32767) return false;
    if (run.du < kLo || run.du > kHi || run.dv < kLo || run.dv > kHi) return false;
    if (run.u < -kFar || run.u > kFar || run.v < -kFar || run.v > kFar) return false;
    const std::int64_t u0 = run.u - (std::int64_t{box.x0} << 16), v0 = run.v - (std::int64_t{box.y0} << 16);
    const std::int64_t u1 = u0 + (n - 1) * run.du, v1 = v0 + (n - 1) * run.dv;
    for (std::int64_t e : {u0, u1, v0, v1})
        if (e < kLo || e > kHi) return false;
    lanes.base = src.Pixel(box.x0, box.y0);
    const std::ptrdiff_t rest = src.Data() + src.SizeBytes() - lanes.base;
    if (rest > kHi) return false;
    lanes.u = static_cast<std::int32_t>(u0);
    lanes.v = static_cast<std::int32_t>(v0);
    lanes.du = static_cast<std::int32_t>(run.du);
    lanes.dv = static_cast<std::int32_t>(run.dv);
    lanes.width = box.x1 - box.x0;
    lanes.height = box.y1 - box.y0;
    lanes.stride = static_cast<std::int32_t>(src.Stride());
    lanes.lastLoad = static_cast<std::int32_t>(rest) - 4;
    return true;
}

// The scalar kernel's pixels from pixel `from` of the run to `to`.
void ScalarPixels(std::uint8_t* colour, const image::Raster& src, const TexelBox& box, const Run& run,
                  int from, int to) {
    const Run rest{run.u + from * run.du, run.v + from * run.dv, run.du, run.dv};
    ScalarKernel().row24(colour + from * 3, src, box, rest, to - from);
}

// ---- SSSE3: 4 pixels a step ----------------------------------------------------------

// Clamps each lane to 0..hi.
SSSE3_TARGET inline __m128i Clamp(__m128i x, __m128i hi) {
    x = _mm_andnot_si128(_mm_srai_epi32(x, 31), x);
    const __m128i over = _mm_cmpgt_epi32(x, hi);
    return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, x));
}

// The low 32 bits of a * b per lane (SSSE3 has no 32-bit multiply that keeps them).
SSSE3_TARGET inline __m128i MulLow32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline std::uint64_t Load8(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The 8-byte words at two offsets: one row's two texels of pixels i and i + 1.
SSSE3_TARGET inline __m128i Gather2(const std::uint8_t* base, const std::int32_t* o) {
    return _mm_set_epi64x(static_cast<long long>(Load8(base + o[1])),
                          static_cast<long long>(Load8(base + o[0])));
}

// The left (bytes 0-2) and right (bytes 3-5) texels of each 8-byte word in 16-bit lanes.
alignas(32) constexpr char kLeft[32] = {0, Z, 1, Z, 2, Z, Z, Z, 8, Z, 9, Z, 10, Z, Z, Z,
                                        0, Z, 1, Z, 2, Z, Z, Z, 8, Z, 9, Z, 10, Z, Z, Z};
alignas(32) constexpr char kRight[32] = {3, Z, 4, Z, 5, Z, Z, Z, 11, Z, 12, Z, 13, Z, Z, Z,
                                         3, Z, 4, Z, 5, Z, Z, Z, 11, Z, 12, Z, 13, Z, Z, Z};

// One row's blend of the two texels in each of two words, by the pixels' weights.
SSSE3_TARGET inline __m128i RowBlend(__m128i words, __m128i left, __m128i right, __m128i gu, __m128i fu) {
    return Lerp16(_mm_shuffle_epi8(words, left), _mm_shuffle_epi8(words, right), gu, fu);
}

// Each pixel's weight 0..255 (one a 32-bit lane) in the four 16-bit lanes of its widened
// texel: pixels 0, 1 and pixels 2, 3.
SSSE3_TARGET inline void Weights(__m128i f, __m128i& lo, __m128i& hi) {
    f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    lo = _mm_unpacklo_epi32(f, f);
    hi = _mm_unpackhi_epi32(f, f);
}

SSSE3_TARGET void Ssse3Row24(std::uint8_t* colour, const image::Raster& src, const TexelBox& box,
                             const Run& run, int n) {
    LaneRun lr;
    if (n < 4 || !MakeLaneRun(src, box, run, n, lr)) {
        ScalarKernel().row24(colour, src, box, run, n);
        return;
    }
    const __m128i w256 = _mm_set1_epi16(256), bytes = _mm_set1_epi32(255);
    const __m128i uhi = _mm_set1_epi32(lr.width << 16), vhi = _mm_set1_epi32(lr.height << 16);
    const __m128i height = _mm_set1_epi32(lr.height), stride = _mm_set1_epi32(lr.stride);
    const __m128i lastLoad = _mm_set1_epi32(lr.lastLoad - 4);  // 8-byte loads
    const __m128i left = _mm_load_si128(reinterpret_cast<const __m128i*>(kLeft));
    const __m128i right = _mm_load_si128(reinterpret_cast<const __m128i*>(kRight));
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack3));
    const __m128i ustep = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(lr.du) * 4u));
    const __m128i vstep = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(lr.dv) * 4u));
    const __m128i du = _mm_set1_epi32(lr.du), dv = _mm_set1_epi32(lr.dv), k = _mm_setr_epi32(0, 1, 2, 3);
    __m128i u = _mm_add_epi32(_mm_set1_epi32(lr.u), MulLow32(k, du));
    __m128i v = _mm_add_epi32(_mm_set1_epi32(lr.v), MulLow32(k, dv));
    alignas(16) std::int32_t top[4], bottom[4];
    int i = 0;
    for (; i + 4 <= n; i += 4, u = _mm_add_epi32(u, ustep), v = _mm_add_epi32(v, vstep)) {
        const __m128i cu = Clamp(u, uhi), cv = Clamp(v, vhi);
        const __m128i iu = _mm_srli_epi32(cu, 16), iv = _mm_srli_epi32(cv, 16);
        const __m128i down = _mm_and_si128(_mm_cmpgt_epi32(height, iv), stride);
        const __m128i at = _mm_add_epi32(_mm_add_epi32(iu, _mm_add_epi32(iu, iu)), MulLow32(iv, stride));
        const __m128i below = _mm_add_epi32(at, down);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(below, lastLoad)) != 0) {
            ScalarPixels(colour, src, box, run, i, i + 4);
            continue;
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(top), at);
        _mm_store_si128(reinterpret_cast<__m128i*>(bottom), below);
        __m128i fuLo, fuHi, fvLo, fvHi;
        Weights(_mm_and_si128(_mm_srli_epi32(cu, 8), bytes), fuLo, fuHi);
        Weights(_mm_and_si128(_mm_srli_epi32(cv, 8), bytes), fvLo, fvHi);
        const __m128i guLo = _mm_sub_epi16(w256, fuLo), guHi = _mm_sub_epi16(w256, fuHi);
        const __m128i lo = Lerp16(RowBlend(Gather2(lr.base, top), left, right, guLo, fuLo),
                                  RowBlend(Gather2(lr.base, bottom), left, right, guLo, fuLo),
                                  _mm_sub_epi16(w256, fvLo), fvLo);
        const __m128i hi = Lerp16(RowBlend(Gather2(lr.base, top + 2), left, right, guHi, fuHi),
                                  RowBlend(Gather2(lr.base, bottom + 2), left, right, guHi, fuHi),
                                  _mm_sub_epi16(w256, fvHi), fvHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3),
                         _mm_shuffle_epi8(_mm_packus_epi16(lo, hi), pack));
    }
    if (i < n) ScalarPixels(colour, src, box, run, i, n);
}

// ---- AVX2: 8 pixels a step -----------------------------------------------------------
//
// Four gathers of four 8-byte words: the top and bottom rows of pixels 0-3 and of 4-7.

// Each pixel's weight (32-bit lanes holding it twice) spread over its word: pixels 0-3, 4-7.
alignas(32) constexpr std::int32_t kSpreadLow[8] = {0, 0, 1, 1, 2, 2, 3, 3};
alignas(32) constexpr std::int32_t kSpreadHigh[8] = {4, 4, 5, 5, 6, 6, 7, 7};

AVX2_TARGET inline __m256i Gather4x8(const std::uint8_t* base, __m128i offsets) {
    return _mm256_i32gather_epi64(reinterpret_cast<const long long*>(base), offsets, 1);
}

// One row's blend of the two texels in each of four words, by weights spread as above.
AVX2_TARGET inline __m256i RowBlend4(__m256i words, __m256i left, __m256i right, __m256i gu, __m256i fu) {
    return Lerp16x(_mm256_shuffle_epi8(words, left), _mm256_shuffle_epi8(words, right), gu, fu);
}

AVX2_TARGET void Avx2Row24(std::uint8_t* colour, const image::Raster& src, const TexelBox& box,
                           const Run& run, int n) {
    LaneRun lr;
    if (n < 8 || !MakeLaneRun(src, box, run, n, lr)) {
        Ssse3Row24(colour, src, box, run, n);
        return;
    }
    const __m256i zero = _mm256_setzero_si256(), w256 = _mm256_set1_epi16(256),
                  bytes = _mm256_set1_epi32(255);
    const __m256i uhi = _mm256_set1_epi32(lr.width << 16), vhi = _mm256_set1_epi32(lr.height << 16);
    const __m256i height = _mm256_set1_epi32(lr.height), stride = _mm256_set1_epi32(lr.stride);
    const __m256i lastLoad = _mm256_set1_epi32(lr.lastLoad - 4);  // 8-byte loads
    const __m256i left = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLeft));
    const __m256i right = _mm256_load_si256(reinterpret_cast<const __m256i*>(kRight));
    const __m256i spreadLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadLow));
    const __m256i spreadHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadHigh));
    const __m256i pack =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kPack3)));
    const __m256i ustep = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(lr.du) * 8u));
    const __m256i vstep = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(lr.dv) * 8u));
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(lr.u), _mm256_mullo_epi32(k, _mm256_set1_epi32(lr.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(lr.v), _mm256_mullo_epi32(k, _mm256_set1_epi32(lr.dv)));
    int i = 0;
    for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, ustep), v = _mm256_add_epi32(v, vstep)) {
        const __m256i cu = _mm256_min_epi32(_mm256_max_epi32(u, zero), uhi);
        const __m256i cv = _mm256_min_epi32(_mm256_max_epi32(v, zero), vhi);
        const __m256i iu = _mm256_srli_epi32(cu, 16), iv = _mm256_srli_epi32(cv, 16);
        const __m256i down = _mm256_and_si256(_mm256_cmpgt_epi32(height, iv), stride);
        const __m256i top =
            _mm256_add_epi32(_mm256_add_epi32(iu, _mm256_add_epi32(iu, iu)), _mm256_mullo_epi32(iv, stride));
        const __m256i bottom = _mm256_add_epi32(top, down);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(bottom, lastLoad)) != 0) {
            ScalarPixels(colour, src, box, run, i, i + 8);
            continue;
        }
        const __m128i top0 = _mm256_castsi256_si128(top), top1 = _mm256_extracti128_si256(top, 1);
        const __m128i bottom0 = _mm256_castsi256_si128(bottom), bottom1 = _mm256_extracti128_si256(bottom, 1);
        const __m256i t0 = Gather4x8(lr.base, top0), t1 = Gather4x8(lr.base, top1);
        const __m256i b0 = Gather4x8(lr.base, bottom0), b1 = Gather4x8(lr.base, bottom1);
        __m256i fu = _mm256_and_si256(_mm256_srli_epi32(cu, 8), bytes);
        __m256i fv = _mm256_and_si256(_mm256_srli_epi32(cv, 8), bytes);
        fu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
        fv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
        const __m256i fu0 = _mm256_permutevar8x32_epi32(fu, spreadLow),
                      fu1 = _mm256_permutevar8x32_epi32(fu, spreadHigh);
        const __m256i fv0 = _mm256_permutevar8x32_epi32(fv, spreadLow),
                      fv1 = _mm256_permutevar8x32_epi32(fv, spreadHigh);
        const __m256i gu0 = _mm256_sub_epi16(w256, fu0), gu1 = _mm256_sub_epi16(w256, fu1);
        const __m256i out0 = Lerp16x(RowBlend4(t0, left, right, gu0, fu0),
                                     RowBlend4(b0, left, right, gu0, fu0), _mm256_sub_epi16(w256, fv0), fv0);
        const __m256i out1 = Lerp16x(RowBlend4(t1, left, right, gu1, fu1),
                                     RowBlend4(b1, left, right, gu1, fu1), _mm256_sub_epi16(w256, fv1), fv1);
        // The pack leaves pixels 0 1 4 5 | 2 3 6 7 in 8-byte quarters; put them in order.
        const __m256i packed = _mm256_shuffle_epi8(
            _mm256_permute4x64_epi64(_mm256_packus_epi16(out0, out1), _MM_SHUFFLE(3, 1, 2, 0)), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3 + 12),
                         _mm256_extracti128_si256(packed, 1));
    }
    // The upper halves are cleared before SSE code runs: without it GCC 12 leaves them, and
    // every SSE instruction after this kernel runs several times slower.
    _mm256_zeroupper();
    if (i < n) {
        const Run rest{run.u + i * run.du, run.v + i * run.dv, run.du, run.dv};
        Ssse3Row24(colour + i * 3, src, box, rest, n - i);
    }
}

std::vector<Kernel> DetectKernels() {
    std::vector<Kernel> kernels;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) kernels.push_back({"ssse3", Ssse3Row24});
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", Avx2Row24});
    return kernels;
}

}  // namespace

std::span<const Kernel> X86Kernels() {
    static const std::vector<Kernel> kernels = DetectKernels();
    return kernels;
}

}  // namespace draw::warp_kernels

#else

namespace draw::warp_kernels {
std::span<const Kernel> X86Kernels() {
    return {};
}
}  // namespace draw::warp_kernels

#endif
