// SSSE3 and AVX2 forms of the row kernels, chosen at run time by what the processor has.
//
// Each step splits 16 (SSSE3) or 32 (AVX2) pixels of both rows into planes of blue, green
// and red bytes with byte shuffles, then works in unsigned 16-bit lanes:
//   Y = (25 B + 129 G + 66 R) >> 8 + 16, whose sum stays below 65536;
//   U = floor(Z / 512) + 128 with Z = 56 SB - (37 SG + 19 SR), half the 1024-scaled sum.
// Both parts of Z fit 16 bits, and the rounding average avg(a, b) = (a + b + 1) >> 1, which
// keeps the carry, gives floor(Z / 512) + 128 = (avg(56 SB, 65535 - (37 SG + 19 SR))) >> 8
// exactly, since 65536 / 512 = 128. V takes 56 SR and 9 SB + 47 SG the same way.
// The pixels of a row past the last whole step go to the narrower kernels, down to scalar.
#include "render/colour_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <vector>

namespace colour_kernels {
namespace {

#define SSSE3_TARGET __attribute__((target("ssse3")))
#define AVX2_TARGET __attribute__((target("avx2")))

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte

// Byte shuffles that gather the blue, green and red bytes of 16 pixels of 24 bits, given
// as three 16-byte loads; each channel is the OR of one shuffle of each load.
alignas(16) constexpr char kShuffle24[9][16] = {
    {0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},  // blue from bytes 0..15
    {Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14, Z, Z, Z, Z, Z},  // blue from bytes 16..31
    {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1, 4, 7, 10, 13},  // blue from bytes 32..47
    {1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},  // green from bytes 0..15
    {Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z},  // green from bytes 16..31
    {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14},  // green from bytes 32..47
    {2, 5, 8, 11, 14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},  // red from bytes 0..15
    {Z, Z, Z, Z, Z, 1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z},  // red from bytes 16..31
    {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15},  // red from bytes 32..47
};
// Sorts the bytes of four 32-bit pixels into four blues, four greens, four reds, four fourths.
alignas(16) constexpr char kShuffle32[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

// ---- SSSE3: 16 pixels a step --------------------------------------------------------

struct Planes128 {
    __m128i b, g, r;
};

SSSE3_TARGET inline __m128i Load128(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

SSSE3_TARGET inline __m128i Gather3(__m128i v0, __m128i v1, __m128i v2, int channel) {
    const __m128i* m = reinterpret_cast<const __m128i*>(kShuffle24[3 * channel]);
    return _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(v0, _mm_load_si128(m)), _mm_shuffle_epi8(v1, _mm_load_si128(m + 1))),
        _mm_shuffle_epi8(v2, _mm_load_si128(m + 2)));
}

SSSE3_TARGET inline Planes128 Split24(const std::uint8_t* p) {
    const __m128i v0 = Load128(p), v1 = Load128(p + 16), v2 = Load128(p + 32);
    return {Gather3(v0, v1, v2, 0), Gather3(v0, v1, v2, 1), Gather3(v0, v1, v2, 2)};
}

SSSE3_TARGET inline Planes128 Split32(const std::uint8_t* p) {
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffle32));
    const __m128i s0 = _mm_shuffle_epi8(Load128(p), order), s1 = _mm_shuffle_epi8(Load128(p + 16), order);
    const __m128i s2 = _mm_shuffle_epi8(Load128(p + 32), order),
                  s3 = _mm_shuffle_epi8(Load128(p + 48), order);
    const __m128i t0 = _mm_unpacklo_epi32(s0, s1), t1 = _mm_unpackhi_epi32(s0, s1);
    const __m128i t2 = _mm_unpacklo_epi32(s2, s3), t3 = _mm_unpackhi_epi32(s2, s3);
    return {_mm_unpacklo_epi64(t0, t2), _mm_unpackhi_epi64(t0, t2), _mm_unpacklo_epi64(t1, t3)};
}

SSSE3_TARGET inline __m128i Luma8(__m128i b, __m128i g, __m128i r) {
    const __m128i sum = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(b, _mm_set1_epi16(25)), _mm_mullo_epi16(g, _mm_set1_epi16(129))),
        _mm_mullo_epi16(r, _mm_set1_epi16(66)));
    return _mm_add_epi16(_mm_srli_epi16(sum, 8), _mm_set1_epi16(16));
}

SSSE3_TARGET inline __m128i Luma16(const Planes128& p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo =
        Luma8(_mm_unpacklo_epi8(p.b, zero), _mm_unpacklo_epi8(p.g, zero), _mm_unpacklo_epi8(p.r, zero));
    const __m128i hi =
        Luma8(_mm_unpackhi_epi8(p.b, zero), _mm_unpackhi_epi8(p.g, zero), _mm_unpackhi_epi8(p.r, zero));
    return _mm_packus_epi16(lo, hi);
}

// floor((56 plus - minus) / 512) + 128 for 16-bit lanes (see the top of the file).
SSSE3_TARGET inline __m128i Chroma(__m128i plus56, __m128i minus) {
    return _mm_srli_epi16(_mm_avg_epu16(plus56, _mm_xor_si128(minus, _mm_set1_epi16(-1))), 8);
}

template <Planes128 (*Split)(const std::uint8_t*), int kBytes>
SSSE3_TARGET void Ssse3RowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop,
                               std::uint8_t* yBottom, std::uint8_t* u, std::uint8_t* v, int pixels) {
    const __m128i ones = _mm_set1_epi8(1);
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        const Planes128 a = Split(top + kBytes * x);
        const Planes128 b = Split(bottom + kBytes * x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yTop + x), Luma16(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yBottom + x), Luma16(b));
        // Sums over 2 x 2 blocks: adjacent bytes added pairwise, then the two rows.
        const __m128i sb = _mm_add_epi16(_mm_maddubs_epi16(a.b, ones), _mm_maddubs_epi16(b.b, ones));
        const __m128i sg = _mm_add_epi16(_mm_maddubs_epi16(a.g, ones), _mm_maddubs_epi16(b.g, ones));
        const __m128i sr = _mm_add_epi16(_mm_maddubs_epi16(a.r, ones), _mm_maddubs_epi16(b.r, ones));
        const __m128i u16 = Chroma(
            _mm_mullo_epi16(sb, _mm_set1_epi16(56)),
            _mm_add_epi16(_mm_mullo_epi16(sg, _mm_set1_epi16(37)), _mm_mullo_epi16(sr, _mm_set1_epi16(19))));
        const __m128i v16 = Chroma(
            _mm_mullo_epi16(sr, _mm_set1_epi16(56)),
            _mm_add_epi16(_mm_mullo_epi16(sb, _mm_set1_epi16(9)), _mm_mullo_epi16(sg, _mm_set1_epi16(47))));
        const __m128i uv = _mm_packus_epi16(u16, v16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), uv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(uv, uv));
    }
    if (x < pixels) {
        const RowPairFn rest = kBytes == 3 ? ScalarKernel().rgb24 : ScalarKernel().rgb32;
        rest(top + kBytes * x, bottom + kBytes * x, yTop + x, yBottom + x, u + x / 2, v + x / 2, pixels - x);
    }
}

// ---- AVX2: 32 pixels a step ---------------------------------------------------------
// Each 128-bit lane does what one SSSE3 step does, the low lane on pixels 0..15 and the
// high lane on pixels 16..31, so every shuffle stays inside its lane.

struct Planes256 {
    __m256i b, g, r;
};

AVX2_TARGET inline __m256i LoadLanes(const std::uint8_t* low, const std::uint8_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

AVX2_TARGET inline __m256i Shuffle(__m256i v, const char* mask) {
    return _mm256_shuffle_epi8(
        v, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(mask))));
}

AVX2_TARGET inline __m256i Gather3x2(__m256i v0, __m256i v1, __m256i v2, int channel) {
    const char(*m)[16] = kShuffle24 + 3 * channel;
    return _mm256_or_si256(_mm256_or_si256(Shuffle(v0, m[0]), Shuffle(v1, m[1])), Shuffle(v2, m[2]));
}

AVX2_TARGET inline Planes256 Split24x32(const std::uint8_t* p) {
    const __m256i v0 = LoadLanes(p, p + 48), v1 = LoadLanes(p + 16, p + 64), v2 = LoadLanes(p + 32, p + 80);
    return {Gather3x2(v0, v1, v2, 0), Gather3x2(v0, v1, v2, 1), Gather3x2(v0, v1, v2, 2)};
}

AVX2_TARGET inline Planes256 Split32x32(const std::uint8_t* p) {
    // Lane-local, the low lanes take pixels 0..15 and the high lanes pixels 16..31.
    const __m256i s0 = Shuffle(LoadLanes(p, p + 64), kShuffle32),
                  s1 = Shuffle(LoadLanes(p + 16, p + 80), kShuffle32);
    const __m256i s2 = Shuffle(LoadLanes(p + 32, p + 96), kShuffle32),
                  s3 = Shuffle(LoadLanes(p + 48, p + 112), kShuffle32);
    const __m256i t0 = _mm256_unpacklo_epi32(s0, s1), t1 = _mm256_unpackhi_epi32(s0, s1);
    const __m256i t2 = _mm256_unpacklo_epi32(s2, s3), t3 = _mm256_unpackhi_epi32(s2, s3);
    return {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2), _mm256_unpacklo_epi64(t1, t3)};
}

AVX2_TARGET inline __m256i Luma8x2(__m256i b, __m256i g, __m256i r) {
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b, _mm256_set1_epi16(25)),
                                                          _mm256_mullo_epi16(g, _mm256_set1_epi16(129))),
                                         _mm256_mullo_epi16(r, _mm256_set1_epi16(66)));
    return _mm256_add_epi16(_mm256_srli_epi16(sum, 8), _mm256_set1_epi16(16));
}

AVX2_TARGET inline __m256i Luma32(const Planes256& p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = Luma8x2(_mm256_unpacklo_epi8(p.b, zero), _mm256_unpacklo_epi8(p.g, zero),
                               _mm256_unpacklo_epi8(p.r, zero));
    const __m256i hi = Luma8x2(_mm256_unpackhi_epi8(p.b, zero), _mm256_unpackhi_epi8(p.g, zero),
                               _mm256_unpackhi_epi8(p.r, zero));
    return _mm256_packus_epi16(lo, hi);
}

AVX2_TARGET inline __m256i Chroma256(__m256i plus56, __m256i minus) {
    return _mm256_srli_epi16(_mm256_avg_epu16(plus56, _mm256_xor_si256(minus, _mm256_set1_epi16(-1))), 8);
}

template <Planes256 (*Split)(const std::uint8_t*), Planes128 (*Split128)(const std::uint8_t*), int kBytes>
AVX2_TARGET void Avx2RowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop,
                             std::uint8_t* yBottom, std::uint8_t* u, std::uint8_t* v, int pixels) {
    const __m256i ones = _mm256_set1_epi8(1);
    int x = 0;
    for (; x + 32 <= pixels; x += 32) {
        const Planes256 a = Split(top + kBytes * x);
        const Planes256 b = Split(bottom + kBytes * x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(yTop + x), Luma32(a));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(yBottom + x), Luma32(b));
        const __m256i sb = _mm256_add_epi16(_mm256_maddubs_epi16(a.b, ones), _mm256_maddubs_epi16(b.b, ones));
        const __m256i sg = _mm256_add_epi16(_mm256_maddubs_epi16(a.g, ones), _mm256_maddubs_epi16(b.g, ones));
        const __m256i sr = _mm256_add_epi16(_mm256_maddubs_epi16(a.r, ones), _mm256_maddubs_epi16(b.r, ones));
        const __m256i u16 = Chroma256(_mm256_mullo_epi16(sb, _mm256_set1_epi16(56)),
                                      _mm256_add_epi16(_mm256_mullo_epi16(sg, _mm256_set1_epi16(37)),
                                                       _mm256_mullo_epi16(sr, _mm256_set1_epi16(19))));
        const __m256i v16 = Chroma256(_mm256_mullo_epi16(sr, _mm256_set1_epi16(56)),
                                      _mm256_add_epi16(_mm256_mullo_epi16(sb, _mm256_set1_epi16(9)),
                                                       _mm256_mullo_epi16(sg, _mm256_set1_epi16(47))));
        // Per lane [u 8, v 8]; the qword order 0, 2, 1, 3 puts the 16 u before the 16 v.
        const __m256i uv = _mm256_permute4x64_epi64(_mm256_packus_epi16(u16, v16), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x / 2), _mm256_castsi256_si128(uv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x / 2), _mm256_extracti128_si256(uv, 1));
    }
    if (x < pixels)
        Ssse3RowPair<Split128, kBytes>(top + kBytes * x, bottom + kBytes * x, yTop + x, yBottom + x,
                                       u + x / 2, v + x / 2, pixels - x);
}

std::vector<Kernel> DetectKernels() {
    std::vector<Kernel> kernels;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        kernels.push_back({"ssse3", Ssse3RowPair<Split24, 3>, Ssse3RowPair<Split32, 4>});
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back({"avx2", Avx2RowPair<Split24x32, Split24, 3>, Avx2RowPair<Split32x32, Split32, 4>});
    return kernels;
}

}  // namespace

std::span<const Kernel> X86Kernels() {
    static const std::vector<Kernel> kernels = DetectKernels();
    return kernels;
}

}  // namespace colour_kernels

#else

namespace colour_kernels {
std::span<const Kernel> X86Kernels() {
    return {};
}
}  // namespace colour_kernels

#endif
