/*
 * Helpers shared by the picture tests: they build small rasters, write and read them as files, and
 * compare pixels as 0xRRGGBB numbers. Failures in the file helpers are reported as GoogleTest
 * expectations, so they can be called from any test without checking a result.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/project_context.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/image/raster.h"

namespace test {

/// 0xRRGGBB
using Colour = std::uint32_t;
inline constexpr Colour kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                        kBlack = 0x000000;

inline image::Raster SolidRaster(int width, int height, Colour colour) {
    image::Raster r = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    // The fill colour carries alpha in its top byte, so 0xFF is added to make it opaque.
    image::FillRect(r, 0, 0, width, height, 0xFF000000u | colour, image::BlendMode::kSourceCopy);
    return r;
}

// Bytes lie in the order blue, green, red, so kRed is stored as 00 00 FF. The position must lie
// inside the raster and the format must have at least three bytes a pixel.
inline void SetPixel(image::Raster& r, int x, int y, Colour colour) {
    std::uint8_t* p = r.Pixel(x, y);
    p[0] = colour & 0xFF;
    p[1] = (colour >> 8) & 0xFF;
    p[2] = (colour >> 16) & 0xFF;
}

inline Colour PixelAt(const image::Raster& r, int x, int y) {
    const std::uint8_t* p = r.Pixel(x, y);
    return (Colour{p[2]} << 16) | (Colour{p[1]} << 8) | p[0];
}

/// True when every channel of a pixel lies within `tolerance` of the colour.
inline bool PixelNear(const image::Raster& r, int x, int y, Colour colour, int tolerance) {
    const Colour c = PixelAt(r, x, y);
    // Each channel is compared alone as a signed difference, so a large error in one cannot hide
    // behind the others.
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

/// Writes a picture file in a format and returns its path.
inline std::string WritePicture(const std::string& path, const image::Raster& raster, int type) {
    std::string error;
    EXPECT_TRUE(image::SaveImage(raster, path, type, {}, &error)) << error;
    return path;
}

// A failed load is reported but does not stop the test; the raster is returned in either case.
inline image::Raster LoadPicture(const std::string& path) {
    image::LoadedImage loaded = image::LoadImage(path);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return std::move(loaded.raster);
}

/// A project that counts how often it was marked modified.
class FakeProject : public ProjectContext {
public:
    void SetModified() override { ++modifiedCount; }
    std::string GetWorkingFolder() const override { return workingFolder; }
    std::string GetDefaultMusicPath() const override { return defaultMusicPath; }

    int modifiedCount = 0;
    std::string workingFolder;
    std::string defaultMusicPath;
};

}  // namespace test
