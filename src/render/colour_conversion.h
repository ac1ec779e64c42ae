#pragma once

#include <cstddef>
#include <cstdint>

/// Where a planar YUV 4:2:0 frame goes: a Y plane of width x height samples and U (Cb) and
/// V (Cr) planes of (width / 2) x (height / 2) samples, each with its own row stride.
struct Yuv420Planes {
    std::uint8_t* y = nullptr;
    std::uint8_t* u = nullptr;
    std::uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
};

// The conversions use the BT.601 studio-range coefficients scaled by 256, without rounding:
//   Y = ((25 B + 129 G + 66 R) >> 8) + 16                              (16..235)
//   U = floor((112 SB - 74 SG - 38 SR) / 1024) + 128                   (16..239)
//   V = floor((-18 SB - 94 SG + 112 SR) / 1024) + 128                  (16..239)
// where SB, SG and SR are the sums over a 2 x 2 block of pixels. Every result is the same
// byte for byte on every processor. They return false, writing nothing, unless width and
// height are even and at least 2 and every pointer and stride fits the frame.

/// Converts a frame of 24-bit pixels (blue, green, red) stored bottom row first, rows of
/// 3 * width bytes, so that the output is upright. U and V rows lie at yStride / 2.
bool Rgb24ToYuv420(std::uint8_t* yPlane, std::uint8_t* uPlane, std::uint8_t* vPlane,
                   const std::uint8_t* source, int width, int height, int yStride);

/// The same for 32-bit pixels (blue, green, red and a fourth byte that is ignored), rows of
/// 4 * width bytes, bottom row first.
bool Rgb32ToYuv420(std::uint8_t* yPlane, std::uint8_t* uPlane, std::uint8_t* vPlane,
                   const std::uint8_t* source, int width, int height, int yStride);

/// Converts 24-bit pixels with any source stride; with bottomRowFirst the last row in memory
/// is the top of the picture, else the first (as in a top-down raster).
bool Rgb24ToYuv420Strided(const Yuv420Planes& out, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                          int width, int height, bool bottomRowFirst);

/// The same for 32-bit pixels.
bool Rgb32ToYuv420Strided(const Yuv420Planes& out, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                          int width, int height, bool bottomRowFirst);
