#pragma once

#include <cstddef>
#include <cstdint>

#include "render/colour_conversion.h"

// The rest of the colour conversion family: planar 4:2:0 back to RGB, the planar copy, and
// packed 4:2:2 to and from planar 4:2:0. The export uses none of them.
//
// Planar to RGB, for each pixel with the Y of its own and the U and V of its 2 x 2 block:
//   R = (74 (Y - 16) + 102 (V - 128)) >> 6
//   G = (74 (Y - 16) - 25 (U - 128) - 52 (V - 128)) >> 6
//   B = (74 (Y - 16) + 129 (U - 128)) >> 6
// each sum limited to -32768..32767 first, the shift rounding toward minus infinity, and the
// result clamped to 0..255.
//
// Every member converts exactly `width` x `height` pixels: a width that is not a multiple of
// 16 is taken as it is, never widened past the buffers. Each returns false, writing nothing,
// unless width and height are even and at least 2 and every pointer and stride fits the
// frame (the interlaced members also need a height that is a multiple of 4).

/// A planar 4:2:0 frame to read: Y of width x height samples, U and V of (width / 2) x
/// (height / 2) samples, each with its own row stride.
struct Yuv420Source {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
};

/// Planar 4:2:0 to 24-bit pixels (blue, green, red). With bottomRowFirst the picture's top
/// row goes to the last row in memory, as Rgb24ToYuv420Strided reads it with the same flag.
bool Yuv420ToRgb24Strided(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                          int height, bool bottomRowFirst);

/// The same to 32-bit pixels; the fourth byte is 255.
bool Yuv420ToRgb32Strided(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                          int height, bool bottomRowFirst);

/// Planar 4:2:0 to 24-bit pixels, two output rows a pass; a negative height turns the output
/// upside down (its top row goes last in memory).
bool Yuv420ToRgb24(const std::uint8_t* yPlane, const std::uint8_t* uPlane, const std::uint8_t* vPlane,
                   int yStride, int uvStride, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                   int height);

/// Copies a planar 4:2:0 frame between strides; with bottomRowFirst the rows go in reverse
/// order (the picture turns upside down).
bool CopyYuv420(const Yuv420Source& in, const Yuv420Planes& out, int width, int height, bool bottomRowFirst);
/// The same copy, made for frames larger than the cache; the bytes written are the same.
bool CopyYuv420Streaming(const Yuv420Source& in, const Yuv420Planes& out, int width, int height,
                         bool bottomRowFirst);

/// Packed 4:2:2 with luma first (Y0 U Y1 V, 2 * width bytes a row) to planar 4:2:0: each U
/// and V is the rounded average (a + b + 1) / 2 of the two rows of a pair. With
/// bottomRowFirst the packed source's last row is the picture's top.
bool YuyvToYuv420(const std::uint8_t* source, std::ptrdiff_t sourceStride, const Yuv420Planes& out, int width,
                  int height, bool bottomRowFirst);
/// The same for packed 4:2:2 with chroma first (U Y0 V Y1).
bool UyvyToYuv420(const std::uint8_t* source, std::ptrdiff_t sourceStride, const Yuv420Planes& out, int width,
                  int height, bool bottomRowFirst);

/// Planar 4:2:0 to packed 4:2:2 (Y0 U Y1 V): both rows of a pair take the same chroma row.
/// With bottomRowFirst the picture's top row goes last in memory.
bool Yuv420ToYuyv(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
                  bool bottomRowFirst);
/// The same with chroma first (U Y0 V Y1).
bool Yuv420ToUyvy(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width, int height,
                  bool bottomRowFirst);

/// Planar 4:2:0 of an interlaced frame to packed 4:2:2: of each four rows, the first and
/// third take one chroma row (the first field's) and the second and fourth the next.
bool Yuv420ToYuyvInterlaced(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                            int height, bool bottomRowFirst);
bool Yuv420ToUyvyInterlaced(const Yuv420Source& in, std::uint8_t* out, std::ptrdiff_t outStride, int width,
                            int height, bool bottomRowFirst);
