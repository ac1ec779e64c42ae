#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"
#include "platform/sys/random15.h"
#include "support/temp_folder.h"

namespace test {

/// A JPEG of one colour (0xRRGGBB), width x height, damaged in the middle of its picture
/// data by a stray marker there, its end marker still in place: libjpeg decodes the rows
/// before the damage as the colour and warns of the rest. The bytes, for a file of them.
inline std::string DamagedJpegBytes(int width, int height, std::uint32_t colour) {
    image::Raster raster = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour >> 16)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) std::memcpy(raster.Pixel(x, y), bgr, 3);
    std::string bytes, error;
    EXPECT_TRUE(image::EncodeImage(raster, image::kImageTypeJpeg, bytes, {}, &error)) << error;
    const std::size_t scan = bytes.find("\xFF\xDA");
    EXPECT_NE(scan, std::string::npos);
    if (scan == std::string::npos) return bytes;
    const std::size_t at = scan + (bytes.size() - scan) / 2;
    bytes[at] = '\xFF';
    bytes[at + 1] = '\xD3';
    return bytes;
}

/// Where a JPEG's picture data starts: after its start-of-scan segment (npos when it has none).
inline std::size_t JpegDataStart(const std::string& jpeg) {
    const std::size_t sos = jpeg.find("\xFF\xDA");
    if (sos == std::string::npos || sos + 4 > jpeg.size()) return std::string::npos;
    return sos + 2 +
           ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
}

/// The JPEG with `count` bytes from the project's 15-bit source, seeded with `seed`, written
/// over the middle of its picture data: the usual damage.
inline std::string WithRandomBytesInItsMiddle(std::string jpeg, std::uint32_t seed,
                                              std::size_t count = 2048) {
    const std::size_t start = JpegDataStart(jpeg);
    EXPECT_NE(start, std::string::npos);
    EXPECT_GT(jpeg.size() - start, 2 * count);
    if (start == std::string::npos || jpeg.size() - start <= 2 * count) return jpeg;
    sys::SeedRandom15(seed);
    const std::size_t at = start + (jpeg.size() - start) / 2 - count / 2;
    for (std::size_t i = 0; i < count; ++i) jpeg[at + i] = static_cast<char>(sys::Random15() & 0xFF);
    return jpeg;
}

/// The JPEG cut right after its header: not one byte of its picture data.
inline std::string CutAfterItsHeader(const std::string& jpeg) {
    return jpeg.substr(0, JpegDataStart(jpeg));
}

}  // namespace test
