/*
 * Converts frames between planar 4:2:0, RGB and packed 4:2:2, and copies planar frames. The public
 * functions are thin: each picks a pixel size, byte order or interlacing and calls one of four
 * workers, ToRgb, Copy, FromPacked or ToPacked. A worker checks sizes, pointers and strides before
 * its first write, then goes through the picture from its top row down. Flipping is done by
 * MemoryRow alone, so strides stay positive in both row orders. No state is kept between calls.
 */
#include "render/yuv_conversions.h"

#include <algorithm>
#include <cstring>

namespace {

// Chroma has one sample for each 2 x 2 block, so an odd width or height would leave pixels without
// a whole block.
bool SizeOk(int width, int height) {
    return width >= 2 && height >= 2 && width % 2 == 0 && height % 2 == 0;
}

// A stride may be larger than the row, for padding, but a negative one fails here. The strides are
// checked only against the width; that the buffers hold enough rows is up to the caller.
bool SourceOk(const Yuv420Source& in, int width) {
    return in.y && in.u && in.v && in.yStride >= width && in.uvStride >= width / 2;
}

bool PlanesOk(const Yuv420Planes& out, int width) {
    return out.y && out.u && out.v && out.yStride >= width && out.uvStride >= width / 2;
}

// The memory row that holds picture row `row` of `height` rows.
int MemoryRow(int row, int height, bool bottomRowFirst) {
    // It is its own inverse, so it serves for reading and writing alike: of 4 rows, row 0 maps to
    // 3 and row 3 to 0.
    return bottomRowFirst ? height - 1 - row : row;
}

std::uint8_t Clamp255(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The sum limited as 16-bit saturating arithmetic limits it, then >> 6 and clamped.
std::uint8_t Channel(int sum) {
    // The largest blue sum, 17686 + 16383 = 34069, is limited to 32767; shifted that is 511, which
    // clamps to 255.
    return Clamp255(std::clamp(sum, -32768, 32767) >> 6);
}

// One row of pixels of `bytes` bytes each (3 or 4) from a Y row and its chroma rows.
void RgbRow(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* out, int width,
            int bytes) {
    for (int x = 0; x < width; ++x) {
        // The factors are scaled by 64, which the shift in Channel takes out again. With neutral
        // chroma (128), Y = 16 gives 0 and Y = 235 gives 74 * 219 = 16206, and 16206 >> 6 = 253.
        const int Y = 74 * (y[x] - 16);
        // Two neighbouring pixels share a chroma sample: x = 6 and x = 7 both read sample 3.
        const int U = u[x / 2] - 128;
        const int V = v[x / 2] - 128;
        std::uint8_t* p = out + static_cast<std::ptrdiff_t>(x) * bytes;
        p[0] = Channel(Y + 129 * U);
        p[1] = Channel(Y - 25 * U - 52 * V);
        p[2] = Channel(Y + 102 * V);
        if (bytes == 4) p[3] = 255;
    }
}

// Goes row by row in picture order; only the output row is mirrored, so the input is always read
// top row first.
bool ToRgb(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
           bool bottomRowFirst, int bytes) {
    if (!SizeOk(width, height) || !SourceOk(in, width) || !out ||
        outStride < static_cast<std::ptrdiff_t>(width) * bytes)
        return false;
    for (int row = 0; row < height; ++row) {
        // Rows 0 and 1 use chroma row 0, rows 2 and 3 chroma row 1. The product is taken in
        // ptrdiff_t so that large frames do not overflow int.
        const std::ptrdiff_t c = static_cast<std::ptrdiff_t>(row / 2) * in.uvStride;
        RgbRow(in.y + static_cast<std::ptrdiff_t>(row) * in.yStride, in.u + c, in.v + c,
               out + MemoryRow(row, height, bottomRowFirst) * outStride, width, bytes);
    }
    return true;
}

// Copies only the visible part of each row, leaving the padding in the destination as it was. The
// rows go through memcpy, so source and destination must not overlap.
bool Copy(const Yuv420Source& in, const Yuv420Planes& out, int width, int height, bool bottomRowFirst) {
    if (!SizeOk(width, height) || !SourceOk(in, width) || !PlanesOk(out, width)) return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(out.y + static_cast<std::ptrdiff_t>(MemoryRow(row, height, bottomRowFirst)) * out.yStride,
                    in.y + static_cast<std::ptrdiff_t>(row) * in.yStride, static_cast<std::size_t>(width));
    // Chroma is mirrored within its own height. In a frame of 4 rows luma row 0 goes to 3 and
    // chroma row 0 to 1, so each chroma row still lies with its two luma rows.
    const int chromaRows = height / 2;
    for (int row = 0; row < chromaRows; ++row) {
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(row) * in.uvStride;
        const std::ptrdiff_t to =
            static_cast<std::ptrdiff_t>(MemoryRow(row, chromaRows, bottomRowFirst)) * out.uvStride;
        std::memcpy(out.u + to, in.u + from, static_cast<std::size_t>(width / 2));
        std::memcpy(out.v + to, in.v + from, static_cast<std::size_t>(width / 2));
    }
    return true;
}

// Byte offsets of Y0, U, Y1 and V inside a packed pair of pixels.
struct PackedOrder {
    // Keeping the order as data lets one loop serve both packed layouts.
    int y0, u, y1, v;
};
constexpr PackedOrder kYuyv{0, 1, 2, 3};
constexpr PackedOrder kUyvy{1, 0, 3, 2};

bool FromPacked(const std::uint8_t* source, std::ptrdiff_t sourceStride, const Yuv420Planes& out, int width,
                int height, bool bottomRowFirst, PackedOrder order) {
    if (!SizeOk(width, height) || !source || sourceStride < static_cast<std::ptrdiff_t>(width) * 2 ||
        !PlanesOk(out, width))
        return false;
    // Works on two picture rows at a time because their chroma is averaged into one. Luma is
    // copied on the way, while rows keeps both source rows for the chroma loop below.
    for (int pair = 0; pair < height / 2; ++pair) {
        const std::uint8_t* rows[2];
        for (int k = 0; k < 2; ++k) {
            const int row = 2 * pair + k;
            rows[k] = source + MemoryRow(row, height, bottomRowFirst) * sourceStride;
            std::uint8_t* y = out.y + static_cast<std::ptrdiff_t>(row) * out.yStride;
            for (int x = 0; x < width; x += 2) {
                // A pair of pixels takes 4 bytes, so the pair starting at pixel x starts at byte 2
                // x: pixel 6 is at byte 12.
                y[x] = rows[k][x * 2 + order.y0];
                y[x + 1] = rows[k][x * 2 + order.y1];
            }
        }
        std::uint8_t* u = out.u + static_cast<std::ptrdiff_t>(pair) * out.uvStride;
        std::uint8_t* v = out.v + static_cast<std::ptrdiff_t>(pair) * out.uvStride;
        for (int x = 0; x < width; x += 2) {
            // The bytes are added as int, so the sum cannot wrap; 100 and 103 give (203 + 1) / 2 =
            // 102.
            u[x / 2] =
                static_cast<std::uint8_t>((rows[0][x * 2 + order.u] + rows[1][x * 2 + order.u] + 1) / 2);
            v[x / 2] =
                static_cast<std::uint8_t>((rows[0][x * 2 + order.v] + rows[1][x * 2 + order.v] + 1) / 2);
        }
    }
    return true;
}

bool ToPacked(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
              bool bottomRowFirst, PackedOrder order, bool interlaced) {
    // Interlaced chroma goes in groups of four rows. With a height of 6, row 5 would ask for
    // chroma row 3, while only rows 0 to 2 exist.
    if (!SizeOk(width, height) || (interlaced && height % 4 != 0) || !SourceOk(in, width) || !out ||
        outStride < static_cast<std::ptrdiff_t>(width) * 2)
        return false;
    for (int row = 0; row < height; ++row) {
        // Progressive: the pair's chroma row. Interlaced: rows 0 and 2 of each four take the
        // first field's chroma row, rows 1 and 3 the second's.
        const int chromaRow = interlaced ? row / 4 * 2 + row % 2 : row / 2;
        const std::uint8_t* y = in.y + static_cast<std::ptrdiff_t>(row) * in.yStride;
        const std::uint8_t* u = in.u + static_cast<std::ptrdiff_t>(chromaRow) * in.uvStride;
        const std::uint8_t* v = in.v + static_cast<std::ptrdiff_t>(chromaRow) * in.uvStride;
        std::uint8_t* p = out + MemoryRow(row, height, bottomRowFirst) * outStride;
        for (int x = 0; x < width; x += 2) {
            p[x * 2 + order.y0] = y[x];
            p[x * 2 + order.u] = u[x / 2];
            p[x * 2 + order.y1] = y[x + 1];
            p[x * 2 + order.v] = v[x / 2];
        }
    }
    return true;
}

}  // namespace

bool Yuv420ToRgb24Strided(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                          int height, bool bottomRowFirst) {
    return ToRgb(in, out, outStride, width, height, bottomRowFirst, 3);
}

bool Yuv420ToRgb32Strided(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                          int height, bool bottomRowFirst) {
    return ToRgb(in, out, outStride, width, height, bottomRowFirst, 4);
}

bool Yuv420ToRgb24(const std::uint8_t* yPlane, const std::uint8_t* uPlane, const std::uint8_t* vPlane,
                   int yStride, int uvStride, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                   int height) {
    // The sign of the height carries only the row order: -480 becomes 480 rows written bottom row
    // first. The stride must still be positive, as ToRgb refuses a smaller one than the row needs.
    const bool upsideDown = height < 0;
    const int rows = upsideDown ? -height : height;
    return ToRgb({yPlane, uPlane, vPlane, yStride, uvStride}, out, outStride, width, rows, upsideDown, 3);
}

bool CopyYuv420(const Yuv420Source& in, const Yuv420Planes& out, int width, int height, bool bottomRowFirst) {
    return Copy(in, out, width, height, bottomRowFirst);
}

bool CopyYuv420Streaming(const Yuv420Source& in, const Yuv420Planes& out, int width, int height,
                         bool bottomRowFirst) {
    // memcpy already streams large rows past the cache where the processor gains by it.
    return Copy(in, out, width, height, bottomRowFirst);
}

bool YuyvToYuv420(const std::uint8_t* source, std::ptrdiff_t sourceStride, const Yuv420Planes& out, int width,
                  int height, bool bottomRowFirst) {
    return FromPacked(source, sourceStride, out, width, height, bottomRowFirst, kYuyv);
}

bool UyvyToYuv420(const std::uint8_t* source, std::ptrdiff_t sourceStride, const Yuv420Planes& out, int width,
                  int height, bool bottomRowFirst) {
    return FromPacked(source, sourceStride, out, width, height, bottomRowFirst, kUyvy);
}

bool Yuv420ToYuyv(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
                  bool bottomRowFirst) {
    return ToPacked(in, out, outStride, width, height, bottomRowFirst, kYuyv, false);
}

bool Yuv420ToUyvy(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
                  bool bottomRowFirst) {
    return ToPacked(in, out, outStride, width, height, bottomRowFirst, kUyvy, false);
}

bool Yuv420ToYuyvInterlaced(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                            int height, bool bottomRowFirst) {
    return ToPacked(in, out, outStride, width, height, bottomRowFirst, kYuyv, true);
}

bool Yuv420ToUyvyInterlaced(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                            int height, bool bottomRowFirst) {
    return ToPacked(in, out, outStride, width, height, bottomRowFirst, kUyvy, true);
}
