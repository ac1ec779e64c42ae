// SSSE3 and AVX2 forms of the scaled row kernel, chosen at run time by what the processor
// has. The scalar kernel blends the two source rows over the whole span a chunk reads and
// then each destination pixel's two columns; these read only the four texels of each
// destination pixel, which gives the same bytes (each texel's row blend is the same) and
// saves most of the work where the drawing shrinks the picture.
//
// Each step loads the 4 bytes at each tap (the pixel and one byte past it, which is
// dropped) of both rows, widens them to 16-bit lanes and works there: with weights that
// add up to 256 every sum a * wa + b * wb + 128 stays below 65536, so the lanes round
// exactly as the scalar (a * wa + b * wb + 128) >> 8 does. A step whose taps reach the
// last 4 bytes of the span goes pixel by pixel, so no load passes the span.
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

inline std::uint32_t Load4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// ---- SSSE3: 4 pixels a step ----------------------------------------------------------

SSSE3_TARGET inline __m128i Lerp16(__m128i a, __m128i b, __m128i wa, __m128i wb) {
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

SSSE3_TARGET inline __m128i Gather4(const std::uint8_t* r, const std::int32_t* o) {
    return _mm_setr_epi32(static_cast<int>(Load4(r + o[0])), static_cast<int>(Load4(r + o[1])),
                          static_cast<int>(Load4(r + o[2])), static_cast<int>(Load4(r + o[3])));
}

SSSE3_TARGET void Ssse3Row24(std::uint8_t* colour, std::uint8_t*, const std::uint8_t* r0,
                             const std::uint8_t* r1, int bytes, const ColumnTaps& taps, int n, unsigned fy) {
    const unsigned gy = 256 - fy;
    const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256);
    const __m128i vgy = _mm_set1_epi16(static_cast<short>(gy)), vfy = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack3));
    int i = 0;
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

// ---- AVX2: 8 pixels a step -----------------------------------------------------------

AVX2_TARGET inline __m256i Lerp16x(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

AVX2_TARGET inline __m256i Gather8(const std::uint8_t* r, __m256i offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(r), offsets, 1);
}

AVX2_TARGET void Avx2Row24(std::uint8_t* colour, std::uint8_t* scratch, const std::uint8_t* r0,
                           const std::uint8_t* r1, int bytes, const ColumnTaps& taps, int n, unsigned fy) {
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
    if (i < n) {
        const ColumnTaps rest{taps.o0 + i, taps.o1 + i, taps.f + i};
        Ssse3Row24(colour + i * 3, scratch, r0, r1, bytes, rest, n - i, fy);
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

}  // namespace draw::scale_kernels

#else

namespace draw::scale_kernels {
std::span<const Kernel> X86Kernels() {
    return {};
}
}  // namespace draw::scale_kernels

#endif
