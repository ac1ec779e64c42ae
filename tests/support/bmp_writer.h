#pragma once

// Writes BMP files for tests and seeds: the file header and an info header of any of the
// format's sizes around pixel rows the caller has laid out.

#include <array>
#include <cstdint>
#include <string>

namespace test {

/// Appends `v` to `s` as `bytes` little-endian bytes.
inline void PutLittleEndian(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// A BMP of `width` x `height` at `bits` bits a pixel around `pixels` (rows from the bottom, each
/// padded to four bytes), with an info header of `headerSize` bytes: 40 (V3), 56 (V3 with the
/// masks in it), 108 (V4, sRGB) or 124 (V5, sRGB, for pictures). From 56 bytes on the header
/// holds `rgbaMasks`: red, green, blue and alpha. `compression` is 0 (BI_RGB) or 3 (BI_BITFIELDS).
inline std::string MakeBmp(int headerSize, int width, int height, int bits, std::uint32_t compression,
                           const std::array<std::uint32_t, 4>& rgbaMasks, const std::string& pixels) {
    std::string info;
    PutLittleEndian(info, static_cast<std::uint32_t>(headerSize), 4);
    PutLittleEndian(info, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(info, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(info, 1, 2);
    PutLittleEndian(info, static_cast<std::uint32_t>(bits), 2);
    PutLittleEndian(info, compression, 4);
    PutLittleEndian(info, static_cast<std::uint32_t>(pixels.size()), 4);
    for (std::uint32_t v : {2835u, 2835u, 0u, 0u}) PutLittleEndian(info, v, 4);  // 72 dpi, no palette
    if (headerSize >= 56)
        for (std::uint32_t mask : rgbaMasks) PutLittleEndian(info, mask, 4);
    if (headerSize >= 108) {
        PutLittleEndian(info, 0x73524742, 4);  // 'sRGB'
        info.append(36 + 12, '\0');            // end points, gamma
    }
    if (headerSize >= 124) {
        PutLittleEndian(info, 4, 4);  // LCS_GM_IMAGES
        info.append(12, '\0');
    }
    std::string file = "BM";
    PutLittleEndian(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(14 + info.size()), 4);
    return file + info + pixels;
}

}  // namespace test
