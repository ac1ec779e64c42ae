// SSSE3 and AVX2 forms of the scaled row kernel, chosen at run time by what the processor
// has. Both work in one of two ways, by how wide the chunk's span is against its pixels.
//
// Near a scale of 1 (the zooms of a movie export) a span holds few more texels than the
// chunk has pixels. There they do what the scalar kernel does: blend the two source rows
// over the whole span into the scratch, then the two columns of each colour byte from that
// row. The row blend runs over contiguous bytes. For the column blend the chunk's plan,
// made once from its taps, splits the chunk's colour into groups of 8 bytes, and gives
// each group the base of a 16-byte window of the blended row that holds all the texel
// bytes the group blends, a byte shuffle that takes them from the window, and their
// weights; so a row takes 8 bytes of colour with one load, one shuffle and one
// multiply-add. A group whose texels lie farther apart, and the last bytes, go byte by
// byte.
//
// Where the drawing shrinks strongly (thumbnails) they read only the four texels of each
// destination pixel, which gives the same bytes (each texel's row blend is the same) and
// saves most of the work. Each step loads the 4 bytes at each tap (the pixel and one byte
// past it, which is dropped) of both rows, widens them to 16-bit lanes and works there:
// with weights that add up to 256 every sum a * wa + b * wb + 128 stays below 65536, so the
// lanes round exactly as the scalar (a * wa + b * wb + 128) >> 8 does. A step whose taps
// reach the last 4 bytes of the span goes pixel by pixel, so no load passes the span.
#include "platform/draw/scale_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/draw/x86_lanes.h"

namespace draw::scale_kernels {
namespace {

using x86_lanes::kPack3;
using x86_lanes::Lerp16;
using x86_lanes::Lerp16x;
using x86_lanes::Z;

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

// ---- The blended row and its plan ----------------------------------------------------
//
// The blended row holds each byte less 128 (its top bit flipped), as a signed byte: the
// multiply-add takes unsigned weights (both below 256) and signed bytes, and with
// weights wa + wb = 256 it makes wa * a + wb * b - 32768, which a signed 16-bit lane holds
// exactly; adding 32768 + 128 back gives the scalar sum as an unsigned lane. A byte whose
// right weight is 0 takes its left texel twice, weighed 128 each, which gives its left
// texel as the weights 256 and 0 would.

constexpr int kGroupBytes = 8;  // colour bytes of a group
constexpr int kWindowBytes = 16;
constexpr int kMaxGroups = kMaxPixels * 3 / kGroupBytes;

struct WindowPlan {
    int groups;  // whole groups of the chunk's colour; -1: its rows read four texels a pixel
    // Per group the window's offset in the blended row, -1 where no window holds its texels.
    std::int32_t base[kMaxGroups];
    // Per group and colour byte the offsets in the window of its left and right texel bytes,
    // and their weights, side by side.
    alignas(32) std::uint8_t pick[kMaxGroups][kWindowBytes];
    alignas(32) std::uint8_t weights[kMaxGroups][kWindowBytes];
};
static_assert(sizeof(WindowPlan) <= kPlanBytes);
static_assert(kScratchSlack >= kWindowBytes - 1, "a window at the span's last byte ends in the slack");

const WindowPlan* PlanOf(const ColumnTaps& taps) {
    return reinterpret_cast<const WindowPlan*>(taps.plan);
}

// Whether a chunk's rows blend first: its span holds at most 4 texels for every 3 pixels
// past the first two, so that with evenly stepping taps the texel bytes of every group lie
// within a window.
bool BlendsRowsFirst(int bytes, int n) {
    return n >= 4 && bytes - 6 <= 4 * (n - 1);
}

void PlanWindows(std::uint8_t* out, const ColumnTaps& taps, int n, int bytes) {
    WindowPlan& plan = *reinterpret_cast<WindowPlan*>(out);
    if (!BlendsRowsFirst(bytes, n)) {
        plan.groups = -1;
        return;
    }
    plan.groups = n * 3 / kGroupBytes;
    // Byte k of the colour is channel c of pixel i; both run on from group to group.
    int i = 0, c = 0;
    for (int g = 0; g < plan.groups; ++g) {
        int left[kGroupBytes], right[kGroupBytes];
        unsigned weight[kGroupBytes];
        int lo = INT_MAX, hi = INT_MIN;
        for (int j = 0; j < kGroupBytes; ++j) {
            const unsigned f = static_cast<unsigned>(taps.f[i]);
            left[j] = taps.o0[i] + c;
            right[j] = f ? taps.o1[i] + c : left[j];
            weight[j] = f;
            lo = std::min(lo, std::min(left[j], right[j]));
            hi = std::max(hi, std::max(left[j], right[j]));
            if (++c == 3) c = 0, ++i;
        }
        if (hi - lo >= kWindowBytes) {
            plan.base[g] = -1;
            continue;
        }
        plan.base[g] = lo;
        for (int j = 0; j < kGroupBytes; ++j) {
            const unsigned f = weight[j];
            plan.pick[g][2 * j] = static_cast<std::uint8_t>(left[j] - lo);
            plan.pick[g][2 * j + 1] = static_cast<std::uint8_t>(right[j] - lo);
            plan.weights[g][2 * j] = static_cast<std::uint8_t>(f ? 256 - f : 128);
            plan.weights[g][2 * j + 1] = static_cast<std::uint8_t>(f ? f : 128);
        }
    }
}

// Colour bytes `from` to `to` of a chunk from its blended row, one by one.
void BlendedBytes(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps, int from, int to) {
    for (int k = from; k < to; ++k) {
        const int i = k / 3, c = k % 3;
        const unsigned f = static_cast<unsigned>(taps.f[i]);
        colour[k] = Lerp8(row[taps.o0[i] + c] ^ 0x80u, row[taps.o1[i] + c] ^ 0x80u, 256 - f, f);
    }
}

// ---- SSSE3: 16 bytes a step ---------------------------------------------------------

SSSE3_TARGET inline __m128i Load16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

SSSE3_TARGET inline void Store16(void* p, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// 16 bytes of the blended row from the two rows, each byte less 128 (weights: gy and fy
// side by side in each 16-bit lane).
SSSE3_TARGET inline void BlendStep16(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b,
                                     __m128i weights) {
    const __m128i flip = _mm_set1_epi8(Z), half = _mm_set1_epi16(128);
    const __m128i x = _mm_xor_si128(Load16(a), flip), y = _mm_xor_si128(Load16(b), flip);
    // (sum - 32768 + 128) >> 8 is the rounded blend less 128.
    const __m128i lo =
        _mm_srai_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpacklo_epi8(x, y)), half), 8);
    const __m128i hi =
        _mm_srai_epi16(_mm_add_epi16(_mm_maddubs_epi16(weights, _mm_unpackhi_epi8(x, y)), half), 8);
    Store16(out, _mm_packs_epi16(lo, hi));
}

SSSE3_TARGET inline void CopyStep16(std::uint8_t* out, const std::uint8_t* a) {
    Store16(out, _mm_xor_si128(Load16(a), _mm_set1_epi8(Z)));
}

// The blended row of the span (a plain copy where fy is 0); the last step overlaps the one
// before rather than reading past the span.
SSSE3_TARGET void BlendRowsSsse3(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int bytes,
                                 unsigned fy) {
    const unsigned gy = 256 - fy;
    if (bytes < 16) {
        for (int j = 0; j < bytes; ++j)
            out[j] = static_cast<std::uint8_t>((fy ? Lerp8(a[j], b[j], gy, fy) : a[j]) ^ 0x80u);
        return;
    }
    const int last = bytes - 16;
    if (fy == 0) {
        for (int j = 0; j < last; j += 16) CopyStep16(out + j, a + j);
        CopyStep16(out + last, a + last);
        return;
    }
    const __m128i weights = _mm_set1_epi16(static_cast<short>(gy | fy << 8));
    for (int j = 0; j < last; j += 16) BlendStep16(out + j, a + j, b + j, weights);
    BlendStep16(out + last, a + last, b + last, weights);
}

// The colour of two groups (16 bytes) from their windows, or one group (the low 8 bytes).
SSSE3_TARGET inline __m128i Group(const std::uint8_t* row, const WindowPlan& plan, int g) {
    const __m128i pairs = _mm_shuffle_epi8(Load16(row + plan.base[g]), Load16(plan.pick[g]));
    const __m128i sum = _mm_add_epi16(_mm_maddubs_epi16(Load16(plan.weights[g]), pairs),
                                      _mm_set1_epi16(static_cast<short>(0x8080)));
    return _mm_srli_epi16(sum, 8);
}

// Groups g to the plan's last from the blended row.
SSSE3_TARGET void WindowsSsse3(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps, int g) {
    const WindowPlan& plan = *PlanOf(taps);
    for (; g + 2 <= plan.groups; g += 2) {
        if ((plan.base[g] | plan.base[g + 1]) < 0)
            BlendedBytes(colour, row, taps, g * kGroupBytes, (g + 2) * kGroupBytes);
        else
            Store16(colour + g * kGroupBytes, _mm_packus_epi16(Group(row, plan, g), Group(row, plan, g + 1)));
    }
    if (g < plan.groups) {
        if (plan.base[g] < 0)
            BlendedBytes(colour, row, taps, g * kGroupBytes, (g + 1) * kGroupBytes);
        else
            _mm_storel_epi64(reinterpret_cast<__m128i*>(colour + g * kGroupBytes),
                             _mm_packus_epi16(Group(row, plan, g), _mm_setzero_si128()));
    }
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
    if (!taps.plan || PlanOf(taps)->groups < 0) {
        FourTexelsSsse3(colour, r0, r1, bytes, taps, 0, n, fy);
        return;
    }
    BlendRowsSsse3(scratch, r0, r1, bytes, fy);
    WindowsSsse3(colour, scratch, taps, 0);
    BlendedBytes(colour, scratch, taps, PlanOf(taps)->groups * kGroupBytes, n * 3);
}

// ---- AVX2: 32 bytes a step ----------------------------------------------------------

AVX2_TARGET inline __m256i Load32(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Two 16-byte windows: `lo` in the low half, `hi` in the high one.
AVX2_TARGET inline __m256i Load2x16(const std::uint8_t* lo, const std::uint8_t* hi) {
    return _mm256_blend_epi32(_mm256_castsi128_si256(Load16(lo)), _mm256_broadcastsi128_si256(Load16(hi)),
                              0xF0);
}

// 32 bytes of the blended row, as BlendStep16 makes 16.
AVX2_TARGET inline void BlendStep32(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b,
                                    __m256i weights) {
    const __m256i flip = _mm256_set1_epi8(Z), half = _mm256_set1_epi16(128);
    const __m256i x = _mm256_xor_si256(Load32(a), flip), y = _mm256_xor_si256(Load32(b), flip);
    const __m256i lo = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(x, y)), half), 8);
    const __m256i hi = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(x, y)), half), 8);
    // The unpacks and the pack all work within 128-bit lanes, so the bytes come back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packs_epi16(lo, hi));
}

AVX2_TARGET void BlendRowsAvx2(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int bytes,
                               unsigned fy) {
    if (fy == 0 || bytes < 32) {
        BlendRowsSsse3(out, a, b, bytes, fy);
        return;
    }
    const unsigned gy = 256 - fy;
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(gy | fy << 8));
    const int last = bytes - 32;
    for (int j = 0; j < last; j += 32) BlendStep32(out + j, a + j, b + j, weights);
    BlendStep32(out + last, a + last, b + last, weights);
}

// The colour of two groups from their windows, as Group makes it: group g in the low half,
// g + 1 in the high one.
AVX2_TARGET inline __m256i Groups2(const std::uint8_t* row, const WindowPlan& plan, int g) {
    const __m256i windows = Load2x16(row + plan.base[g], row + plan.base[g + 1]);
    const __m256i pairs = _mm256_shuffle_epi8(windows, Load32(plan.pick[g]));
    const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(Load32(plan.weights[g]), pairs),
                                         _mm256_set1_epi16(static_cast<short>(0x8080)));
    return _mm256_srli_epi16(sum, 8);
}

AVX2_TARGET void WindowsAvx2(std::uint8_t* colour, const std::uint8_t* row, const ColumnTaps& taps) {
    const WindowPlan& plan = *PlanOf(taps);
    int g = 0;
    for (; g + 4 <= plan.groups; g += 4) {
        if ((plan.base[g] | plan.base[g + 1] | plan.base[g + 2] | plan.base[g + 3]) < 0) {
            BlendedBytes(colour, row, taps, g * kGroupBytes, (g + 4) * kGroupBytes);
            continue;
        }
        // The pack interleaves the halves: groups g, g + 2, g + 1, g + 3.
        const __m256i packed = _mm256_packus_epi16(Groups2(row, plan, g), Groups2(row, plan, g + 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(colour + g * kGroupBytes),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    // The compiler does not always clear the upper halves before a call to SSE code, which
    // would then run (and leave the caller's later SSE code running) several times slower.
    _mm256_zeroupper();
    WindowsSsse3(colour, row, taps, g);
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
    if (!taps.plan || PlanOf(taps)->groups < 0) {
        FourTexelsAvx2(colour, r0, r1, bytes, taps, n, fy);
        return;
    }
    BlendRowsAvx2(scratch, r0, r1, bytes, fy);
    WindowsAvx2(colour, scratch, taps);
    BlendedBytes(colour, scratch, taps, PlanOf(taps)->groups * kGroupBytes, n * 3);
}

std::vector<Kernel> DetectKernels() {
    std::vector<Kernel> kernels;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) kernels.push_back({"ssse3", Ssse3Row24, PlanWindows});
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", Avx2Row24, PlanWindows});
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
