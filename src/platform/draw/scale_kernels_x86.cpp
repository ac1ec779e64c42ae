// SSSE3 and AVX2 forms of the scaled row kernel, chosen at run time by what the processor
// has. Both work in one of two ways, by how wide the chunk's span is against its pixels.
//
// Near a scale of 1 (the zooms of a movie export) a span holds few more texels than the
// chunk has pixels. There they do what the scalar kernel does: blend the two source rows
// over the whole span into the scratch, then each destination pixel's two columns of that.
// The row blend runs over contiguous bytes; the column blend takes the left texels of four
// pixels with one byte shuffle from the 16 bytes at the leftmost of them, and the right
// texels (3 bytes on) with the same shuffle from the 16 bytes 3 bytes further on.
//
// Where the drawing shrinks strongly (thumbnails) they read only the four texels of each
// destination pixel, which gives the same bytes (each texel's row blend is the same) and
// saves most of the work. Each step loads the 4 bytes at each tap (the pixel and one byte
// past it, which is dropped) of both rows; a step whose taps reach the last 4 bytes of the
// span goes pixel by pixel, so no load passes the span.
//
// Both blends work in 16-bit lanes: with weights that add up to 256 every sum
// a * wa + b * wb + 128 stays below 65536, so the lanes round exactly as the scalar
// (a * wa + b * wb + 128) >> 8 does.
#include "platform/draw/scale_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace draw::scale_kernels {
namespace {

#define SSSE3_TARGET __attribute__((target("ssse3")))
#define AVX2_TARGET __attribute__((target("avx2")))

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte
// Drops the fourth byte of each of four pixels: 12 bytes of colour, then zeros.
alignas(16) constexpr char kPack3[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z};
// Spread the low bytes of the 32-bit offsets of pixels 0 and 1 (2 and 3) over the three
// 16-bit colour lanes of each pixel; adding kChannel then gives the shuffle that takes
// each pixel's colour from a window at the offsets' base, with zero high bytes.
alignas(16) constexpr char kSpreadLo[16] = {0, Z, 0, Z, 0, Z, Z, Z, 4, Z, 4, Z, 4, Z, Z, Z};
alignas(16) constexpr char kSpreadHi[16] = {8, Z, 8, Z, 8, Z, Z, Z, 12, Z, 12, Z, 12, Z, Z, Z};
alignas(16) constexpr char kChannel[16] = {0, Z, 1, Z, 2, Z, Z, Z, 0, Z, 1, Z, 2, Z, Z, Z};
// The largest offset from a window's base whose pixel still lies inside the 16 bytes.
constexpr int kWindowReach = 13;

inline std::uint8_t Lerp8(unsigned a, unsigned b, unsigned fa, unsigned fb) {
    return static_cast<std::uint8_t>((a * fa + b * fb + 128) >> 8);
}

// One destination pixel straight from the four texels.
inline void OnePixel(std::uint8_t* out, const std::uint8_t* r0, const std::uint8_t* r1, int o0, int o1,
                     unsigned f, unsigned gy, unsigned fy) {
    for (int c = 0; c < 3; ++c) {
        const unsigned left = Lerp8(r0[o0 + c], r1[o0 + c], gy, fy);
        const unsigned right = Lerp8(r0[o1 + c], r1[o1 + c], gy, fy);
        out[c] = Lerp8(left, right, 256 - f, f);
    }
}

// Destination pixels `from` to `to` of a chunk from its blended row, one by one.
inline void BlendedPixels(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps, int from,
                          int to) {
    for (int i = from; i < to; ++i) {
        const unsigned f = static_cast<unsigned>(taps.f[i]);
        for (int c = 0; c < 3; ++c)
            colour[i * 3 + c] = Lerp8(row[taps.o0[i] + c], row[taps.o1[i] + c], 256 - f, f);
    }
}

// Whether a chunk blends its rows first: its span holds at most 4 texels for every 3
// pixels past the first two, so that the left taps of any 4 neighbouring pixels lie
// within kWindowReach bytes of the leftmost.
inline bool BlendsRowsFirst(int bytes, int n) {
    return n >= 4 && bytes - 6 <= 4 * (n - 1);
}

// Of each 4 neighbouring pixels, the one whose left tap is leftmost: the first, or in a
// mirrored drawing the last.
inline int LeftmostOfFour(const ColumnTaps& taps, int n) {
    return taps.o0[0] <= taps.o0[n - 1] ? 0 : 3;
}

inline std::uint32_t Load4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// ---- SSSE3: 16 bytes, 4 pixels a step ------------------------------------------------

SSSE3_TARGET inline __m128i Load16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

SSSE3_TARGET inline __m128i Lerp16(__m128i a, __m128i b, __m128i wa, __m128i wb) {
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

// 16 bytes of the row blend. The bytes go in as a - 128 and b - 128 beside each other, so
// that one multiply-add of unsigned weights (gy, fy), both below 256, by signed bytes makes
// gy * a + fy * b - 32768, which fits a signed 16-bit lane; adding 32768 + 128 back gives
// the scalar sum as an unsigned lane.
SSSE3_TARGET inline void BlendStep16(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b,
                                     __m128i weights) {
    const __m128i flip = _mm_set1_epi8(Z), unbias = _mm_set1_epi16(static_cast<short>(0x8080));
    const __m128i x = _mm_xor_si128(Load16(a), flip), y = _mm_xor_si128(Load16(b), flip);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpacklo_epi8(x, y)), unbias), 8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpackhi_epi8(x, y)), unbias), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}

// The blend of the two rows over the span into `out`, as the scalar kernel makes it, and
// zeros in the slack after it; the last step overlaps the one before rather than reading
// past the span.
SSSE3_TARGET void BlendRowsSsse3(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int bytes,
                                 unsigned fy) {
    std::memset(out + bytes, 0, kScratchSlack);
    if (fy == 0) {
        std::memcpy(out, a, static_cast<std::size_t>(bytes));
        return;
    }
    const unsigned gy = 256 - fy;
    if (bytes < 16) {
        for (int j = 0; j < bytes; ++j) out[j] = Lerp8(a[j], b[j], gy, fy);
        return;
    }
    const __m128i weights = _mm_set1_epi16(static_cast<short>(gy | fy << 8));
    for (int j = 0; j + 16 <= bytes; j += 16) BlendStep16(out + j, a + j, b + j, weights);
    if (bytes % 16) BlendStep16(out + bytes - 16, a + bytes - 16, b + bytes - 16, weights);
}

// Pixels i to i + 3 from the blended row (which has kScratchSlack bytes after the span),
// where their taps fit one window: each right tap 3 bytes past its left one, every left tap
// within kWindowReach bytes of the leftmost (pixel i + lane). Writes nothing where they do not.
SSSE3_TARGET inline bool WindowStep4(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps,
                                     int i, int lane) {
    const __m128i o0 = Load16(taps.o0 + i), o1 = Load16(taps.o1 + i);
    const int base = taps.o0[i + lane];
    const __m128i d = _mm_sub_epi32(o0, _mm_set1_epi32(base));
    // d > kWindowReach or below 0, compared without sign
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i far =
        _mm_cmpgt_epi32(_mm_xor_si128(d, sign), _mm_xor_si128(_mm_set1_epi32(kWindowReach), sign));
    const __m128i next = _mm_cmpeq_epi32(o1, _mm_add_epi32(o0, _mm_set1_epi32(3)));
    if (_mm_movemask_epi8(_mm_andnot_si128(far, next)) != 0xFFFF) return false;
    const __m128i channel = Load16(kChannel);
    const __m128i lo = _mm_add_epi8(_mm_shuffle_epi8(d, Load16(kSpreadLo)), channel);
    const __m128i hi = _mm_add_epi8(_mm_shuffle_epi8(d, Load16(kSpreadHi)), channel);
    const __m128i left = Load16(row + base), right = Load16(row + base + 3);
    __m128i f = Load16(taps.f + i);
    f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    const __m128i fLo = _mm_unpacklo_epi32(f, f), fHi = _mm_unpackhi_epi32(f, f), w256 = _mm_set1_epi16(256);
    const __m128i outLo =
        Lerp16(_mm_shuffle_epi8(left, lo), _mm_shuffle_epi8(right, lo), _mm_sub_epi16(w256, fLo), fLo);
    const __m128i outHi =
        Lerp16(_mm_shuffle_epi8(left, hi), _mm_shuffle_epi8(right, hi), _mm_sub_epi16(w256, fHi), fHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3),
                     _mm_shuffle_epi8(_mm_packus_epi16(outLo, outHi), Load16(kPack3)));
    return true;
}

SSSE3_TARGET inline __m128i Gather4(const std::uint8_t* r, const std::int32_t* o) {
    return _mm_setr_epi32(static_cast<int>(Load4(r + o[0])), static_cast<int>(Load4(r + o[1])),
                          static_cast<int>(Load4(r + o[2])), static_cast<int>(Load4(r + o[3])));
}

// The four-texel way, from pixel `i` on.
SSSE3_TARGET void FourTexelsSsse3(std::uint8_t* colour, const std::uint8_t* r0, const std::uint8_t* r1,
                                  int bytes, const ColumnTaps& taps, int i, int n, unsigned fy) {
    const unsigned gy = 256 - fy;
    const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256);
    const __m128i vgy = _mm_set1_epi16(static_cast<short>(gy)), vfy = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack3));
    for (; i + 4 <= n; i += 4) {
        if (std::max(taps.o1[i], taps.o1[i + 3]) + 4 > bytes) break;
        const __m128i a0 = Gather4(r0, taps.o0 + i), a1 = Gather4(r1, taps.o0 + i);
        const __m128i b0 = Gather4(r0, taps.o1 + i), b1 = Gather4(r1, taps.o1 + i);
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps.f + i));
        f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        const __m128i fLo = _mm_unpacklo_epi32(f, f), fHi = _mm_unpackhi_epi32(f, f);
        const __m128i leftLo = Lerp16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero), vgy, vfy);
        const __m128i leftHi = Lerp16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero), vgy, vfy);
        const __m128i rightLo = Lerp16(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero), vgy, vfy);
        const __m128i rightHi = Lerp16(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero), vgy, vfy);
        const __m128i lo = Lerp16(leftLo, rightLo, _mm_sub_epi16(w256, fLo), fLo);
        const __m128i hi = Lerp16(leftHi, rightHi, _mm_sub_epi16(w256, fHi), fHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3),
                         _mm_shuffle_epi8(_mm_packus_epi16(lo, hi), pack));
    }
    for (; i < n; ++i)
        OnePixel(colour + i * 3, r0, r1, taps.o0[i], taps.o1[i], static_cast<unsigned>(taps.f[i]), gy, fy);
}

SSSE3_TARGET void Ssse3Row24(std::uint8_t* colour, std::uint8_t* scratch, const std::uint8_t* r0,
                             const std::uint8_t* r1, int bytes, const ColumnTaps& taps, int n, unsigned fy) {
    if (!BlendsRowsFirst(bytes, n)) {
        FourTexelsSsse3(colour, r0, r1, bytes, taps, 0, n, fy);
        return;
    }
    BlendRowsSsse3(scratch, r0, r1, bytes, fy);
    const int lane = LeftmostOfFour(taps, n);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        if (!WindowStep4(colour, scratch, taps, i, lane)) BlendedPixels(colour, scratch, taps, i, i + 4);
    BlendedPixels(colour, scratch, taps, i, n);
}

// ---- AVX2: 32 bytes, 8 pixels a step -------------------------------------------------

AVX2_TARGET inline __m256i Load32(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Two 16-byte windows: `lo` in the low half, `hi` in the high one.
AVX2_TARGET inline __m256i Load2x16(const std::uint8_t* lo, const std::uint8_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(lo)), Load16(hi), 1);
}

AVX2_TARGET inline __m256i Lerp16x(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

// 32 bytes of the row blend, as BlendStep16 makes 16.
AVX2_TARGET inline void BlendStep32(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b,
                                    __m256i weights) {
    const __m256i flip = _mm256_set1_epi8(Z), unbias = _mm256_set1_epi16(static_cast<short>(0x8080));
    const __m256i x = _mm256_xor_si256(Load32(a), flip), y = _mm256_xor_si256(Load32(b), flip);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(x, y)), unbias), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(x, y)), unbias), 8);
    // The unpacks and the pack all work within 128-bit lanes, so the bytes come back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
}

AVX2_TARGET void BlendRowsAvx2(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int bytes,
                               unsigned fy) {
    if (fy == 0 || bytes < 32) {
        BlendRowsSsse3(out, a, b, bytes, fy);
        return;
    }
    std::memset(out + bytes, 0, kScratchSlack);
    const unsigned gy = 256 - fy;
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(gy | fy << 8));
    for (int j = 0; j + 32 <= bytes; j += 32) BlendStep32(out + j, a + j, b + j, weights);
    if (bytes % 32) BlendStep32(out + bytes - 32, a + bytes - 32, b + bytes - 32, weights);
}

// Pixels i to i + 7 as WindowStep4 makes four: pixels i to i + 3 from windows in the low
// half, i + 4 to i + 7 from windows in the high half.
AVX2_TARGET inline bool WindowStep8(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps,
                                    int i, int lane) {
    const __m256i o0 = Load32(taps.o0 + i), o1 = Load32(taps.o1 + i);
    const int base0 = taps.o0[i + lane], base1 = taps.o0[i + 4 + lane];
    const __m256i d =
        _mm256_sub_epi32(o0, _mm256_setr_epi32(base0, base0, base0, base0, base1, base1, base1, base1));
    const __m256i near = _mm256_cmpeq_epi32(_mm256_min_epu32(d, _mm256_set1_epi32(kWindowReach)), d);
    const __m256i next = _mm256_cmpeq_epi32(o1, _mm256_add_epi32(o0, _mm256_set1_epi32(3)));
    if (_mm256_movemask_epi8(_mm256_and_si256(near, next)) != -1) return false;
    const __m256i channel = _mm256_broadcastsi128_si256(Load16(kChannel));
    const __m256i lo =
        _mm256_add_epi8(_mm256_shuffle_epi8(d, _mm256_broadcastsi128_si256(Load16(kSpreadLo))), channel);
    const __m256i hi =
        _mm256_add_epi8(_mm256_shuffle_epi8(d, _mm256_broadcastsi128_si256(Load16(kSpreadHi))), channel);
    const __m256i left = Load2x16(row + base0, row + base1),
                  right = Load2x16(row + base0 + 3, row + base1 + 3);
    __m256i f = Load32(taps.f + i);
    f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    // Per 128-bit lane the low unpack takes pixels 0, 1 (4, 5) and the high one 2, 3 (6, 7).
    const __m256i fLo = _mm256_unpacklo_epi32(f, f), fHi = _mm256_unpackhi_epi32(f, f),
                  w256 = _mm256_set1_epi16(256);
    const __m256i outLo = Lerp16x(_mm256_shuffle_epi8(left, lo), _mm256_shuffle_epi8(right, lo),
                                  _mm256_sub_epi16(w256, fLo), fLo);
    const __m256i outHi = Lerp16x(_mm256_shuffle_epi8(left, hi), _mm256_shuffle_epi8(right, hi),
                                  _mm256_sub_epi16(w256, fHi), fHi);
    const __m256i packed =
        _mm256_shuffle_epi8(_mm256_packus_epi16(outLo, outHi), _mm256_broadcastsi128_si256(Load16(kPack3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3 + 12), _mm256_extracti128_si256(packed, 1));
    return true;
}

AVX2_TARGET inline __m256i Gather8(const std::uint8_t* r, __m256i offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(r), offsets, 1);
}

AVX2_TARGET void FourTexelsAvx2(std::uint8_t* colour, const std::uint8_t* r0, const std::uint8_t* r1,
                                int bytes, const ColumnTaps& taps, int n, unsigned fy) {
    const unsigned gy = 256 - fy;
    const __m256i zero = _mm256_setzero_si256(), w256 = _mm256_set1_epi16(256);
    const __m256i vgy = _mm256_set1_epi16(static_cast<short>(gy)),
                  vfy = _mm256_set1_epi16(static_cast<short>(fy));
    const __m256i pack =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kPack3)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        if (std::max(taps.o1[i], taps.o1[i + 7]) + 4 > bytes) break;
        const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.o0 + i));
        const __m256i i1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.o1 + i));
        const __m256i a0 = Gather8(r0, i0), a1 = Gather8(r1, i0), b0 = Gather8(r0, i1), b1 = Gather8(r1, i1);
        __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.f + i));
        f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        // Per 128-bit lane the low unpack takes pixels 0, 1 (4, 5) and the high one 2, 3 (6, 7).
        const __m256i fLo = _mm256_unpacklo_epi32(f, f), fHi = _mm256_unpackhi_epi32(f, f);
        const __m256i leftLo =
            Lerp16x(_mm256_unpacklo_epi8(a0, zero), _mm256_unpacklo_epi8(a1, zero), vgy, vfy);
        const __m256i leftHi =
            Lerp16x(_mm256_unpackhi_epi8(a0, zero), _mm256_unpackhi_epi8(a1, zero), vgy, vfy);
        const __m256i rightLo =
            Lerp16x(_mm256_unpacklo_epi8(b0, zero), _mm256_unpacklo_epi8(b1, zero), vgy, vfy);
        const __m256i rightHi =
            Lerp16x(_mm256_unpackhi_epi8(b0, zero), _mm256_unpackhi_epi8(b1, zero), vgy, vfy);
        const __m256i lo = Lerp16x(leftLo, rightLo, _mm256_sub_epi16(w256, fLo), fLo);
        const __m256i hi = Lerp16x(leftHi, rightHi, _mm256_sub_epi16(w256, fHi), fHi);
        const __m256i packed = _mm256_shuffle_epi8(_mm256_packus_epi16(lo, hi), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i * 3 + 12),
                         _mm256_extracti128_si256(packed, 1));
    }
    FourTexelsSsse3(colour, r0, r1, bytes, taps, i, n, fy);
}

AVX2_TARGET void Avx2Row24(std::uint8_t* colour, std::uint8_t* scratch, const std::uint8_t* r0,
                           const std::uint8_t* r1, int bytes, const ColumnTaps& taps, int n, unsigned fy) {
    if (!BlendsRowsFirst(bytes, n)) {
        FourTexelsAvx2(colour, r0, r1, bytes, taps, n, fy);
        return;
    }
    BlendRowsAvx2(scratch, r0, r1, bytes, fy);
    const int lane = LeftmostOfFour(taps, n);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        if (!WindowStep8(colour, scratch, taps, i, lane)) BlendedPixels(colour, scratch, taps, i, i + 8);
    if (i + 4 <= n && WindowStep4(colour, scratch, taps, i, lane)) i += 4;
    BlendedPixels(colour, scratch, taps, i, n);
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

}  // namespace draw::scale_kernels

#else

namespace draw::scale_kernels {
std::span<const Kernel> X86Kernels() {
    return {};
}
}  // namespace draw::scale_kernels

#endif
