/*
 * Turns packed blue, green, red frames into planar YUV 4:2:0, two source rows at a time. The four
 * public functions pick the fastest kernel and pass it to ConvertFrame, which checks the whole
 * frame, then gives the kernel each row pair with its two luma rows and one row each of U and V.
 * The scalar kernel here also finishes the row ends that the vector kernels leave over.
 */
#include "render/colour_conversion.h"

#include <limits>

#include "render/colour_kernels.h"

namespace colour_kernels {
namespace {

// The weights add up to 220, so white gives (220 * 255 >> 8) + 16 = 235 and black gives 16; the
// cast never cuts a value off.
inline std::uint8_t Luma(int b, int g, int r) {
    return static_cast<std::uint8_t>(((25 * b + 129 * g + 66 * r) >> 8) + 16);
}

// The right shift of a negative int rounds toward minus infinity (C++20), as the chroma
// formulas want.
inline std::uint8_t ChromaU(int sb, int sg, int sr) {
    // The sums cover four pixels, so the shift is 10 where luma has 8. The weights cancel out,
    // which gives any grey exactly 128. A lone red of 1 gives -38 >> 10 = -1 and so 127, where a
    // division would truncate to 128.
    return static_cast<std::uint8_t>(((112 * sb - 74 * sg - 38 * sr) >> 10) + 128);
}
inline std::uint8_t ChromaV(int sb, int sg, int sr) {
    return static_cast<std::uint8_t>(((-18 * sb - 94 * sg + 112 * sr) >> 10) + 128);
}

template <int kBytes>
void ScalarRowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop,
                   std::uint8_t* yBottom, std::uint8_t* u, std::uint8_t* v, int pixels) {
    for (int j = 0; j < pixels / 2; ++j) {
        const std::uint8_t* a = top + 2 * kBytes * j;
        const std::uint8_t* b = bottom + 2 * kBytes * j;
        yTop[2 * j] = Luma(a[0], a[1], a[2]);
        yTop[2 * j + 1] = Luma(a[kBytes], a[kBytes + 1], a[kBytes + 2]);
        yBottom[2 * j] = Luma(b[0], b[1], b[2]);
        yBottom[2 * j + 1] = Luma(b[kBytes], b[kBytes + 1], b[kBytes + 2]);
        // Two neighbouring pixels from each row, at most 4 * 255 = 1020 a channel, share one U and
        // one V sample.
        const int sb = a[0] + a[kBytes] + b[0] + b[kBytes];
        const int sg = a[1] + a[kBytes + 1] + b[1] + b[kBytes + 1];
        const int sr = a[2] + a[kBytes + 2] + b[2] + b[kBytes + 2];
        u[j] = ChromaU(sb, sg, sr);
        v[j] = ChromaV(sb, sg, sr);
    }
}

constexpr Kernel kScalar{"scalar", ScalarRowPair<3>, ScalarRowPair<4>};

}  // namespace

const Kernel& ScalarKernel() {
    return kScalar;
}

bool ConvertFrame(const Kernel& kernel, int bytesPerPixel, const Yuv420Planes& out,
                  const std::uint8_t* source, std::ptrdiff_t sourceStride, int width, int height,
                  bool bottomRowFirst) {
    if (!out.y || !out.u || !out.v || !source) return false;
    if (width < 2 || height < 2 || width % 2 || height % 2) return false;
    // Kernels compute byte offsets in int, up to 4 bytes a pixel, so a wider row could overflow
    // them.
    if (width > std::numeric_limits<int>::max() / 4) return false;
    if (out.yStride < width || out.uvStride < width / 2) return false;
    if (sourceStride < static_cast<std::ptrdiff_t>(width) * bytesPerPixel) return false;
    const RowPairFn rowPair = bytesPerPixel == 3 ? kernel.rgb24 : kernel.rgb32;

    for (int k = 0; k < height / 2; ++k) {
        // With 4 rows stored bottom first, k = 0 reads rows 3 and 2 and k = 1 reads rows 1 and 0,
        // while the output rows still go downward.
        const std::ptrdiff_t topRow = bottomRowFirst ? height - 1 - 2 * k : 2 * k;
        const std::uint8_t* top = source + topRow * sourceStride;
        const std::uint8_t* bottom = bottomRowFirst ? top - sourceStride : top + sourceStride;
        rowPair(top, bottom, out.y + static_cast<std::ptrdiff_t>(2 * k) * out.yStride,
                out.y + static_cast<std::ptrdiff_t>(2 * k + 1) * out.yStride,
                out.u + static_cast<std::ptrdiff_t>(k) * out.uvStride,
                out.v + static_cast<std::ptrdiff_t>(k) * out.uvStride, width);
    }
    return true;
}

}  // namespace colour_kernels

using colour_kernels::ConvertFrame;
using colour_kernels::Kernels;

bool Rgb24ToYuv420(std::uint8_t* yPlane, std::uint8_t* uPlane, std::uint8_t* vPlane,
                   const std::uint8_t* source, int width, int height, int yStride) {
    // Since width must be even, a yStride that holds a luma row also leaves yStride / 2 wide
    // enough for a chroma row.
    const Yuv420Planes out{yPlane, uPlane, vPlane, yStride, yStride / 2};
    return ConvertFrame(Kernels::Best(), 3, out, source, static_cast<std::ptrdiff_t>(width) * 3, width,
                        height, true);
}

bool Rgb32ToYuv420(std::uint8_t* yPlane, std::uint8_t* uPlane, std::uint8_t* vPlane,
                   const std::uint8_t* source, int width, int height, int yStride) {
    const Yuv420Planes out{yPlane, uPlane, vPlane, yStride, yStride / 2};
    return ConvertFrame(Kernels::Best(), 4, out, source, static_cast<std::ptrdiff_t>(width) * 4, width,
                        height, true);
}

// Here the caller sets the chroma stride itself, and source rows may carry padding.
bool Rgb24ToYuv420Strided(const Yuv420Planes& out, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                          int width, int height, bool bottomRowFirst) {
    return ConvertFrame(Kernels::Best(), 3, out, source, sourceStride, width, height, bottomRowFirst);
}

bool Rgb32ToYuv420Strided(const Yuv420Planes& out, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                          int width, int height, bool bottomRowFirst) {
    return ConvertFrame(Kernels::Best(), 4, out, source, sourceStride, width, height, bottomRowFirst);
}
