#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"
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

}  // namespace test
