#pragma once

// What the x86 row kernels of the drawing (scale_kernels_x86.cpp, warp_kernels_x86.cpp) share:
// the instruction-set targets, the shuffle that packs four pixels' colour, and the rounded
// blend of 8-bit values widened to 16-bit lanes. Only those two files include this header.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define SSSE3_TARGET __attribute__((target("ssse3")))
#define AVX2_TARGET __attribute__((target("avx2")))

namespace draw::x86_lanes {

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte
// Drops the fourth byte of each of four pixels: 12 bytes of colour, then zeros.
alignas(16) inline constexpr char kPack3[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z};

// (a * wa + b * wb + 128) >> 8 in each 16-bit lane: with weights that add up to 256 every
// sum stays below 65536, so the lanes round exactly as the scalar blend does.
SSSE3_TARGET inline __m128i Lerp16(__m128i a, __m128i b, __m128i wa, __m128i wb) {
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

AVX2_TARGET inline __m256i Lerp16x(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

}  // namespace draw::x86_lanes

#endif
