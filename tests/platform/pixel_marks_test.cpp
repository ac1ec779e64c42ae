/*
 * Checks the pixel drawing helpers on tiny rasters whose bytes are known beforehand, so that
 * clipping, inversion and scaling can be read back pixel by pixel. Solid fills the starting
 * raster, a draw call changes it, and single bytes are compared, index 0 being blue and index 2
 * red.
 */
#include "platform/draw/pixel_marks.h"

#include <gtest/gtest.h>

namespace {

image::Raster Solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = b, p[1] = g, p[2] = r;
        }
    return raster;
}

TEST(PixelMarks, SetPixelOutsideTheRasterChangesNothing) {
    image::Raster raster = Solid(3, 3, 1, 2, 3);
    draw::SetPixel(raster, 1, 2, {200, 100, 50});
    draw::SetPixel(raster, -1, 0, {9, 9, 9});
    draw::SetPixel(raster, 3, 0, {9, 9, 9});
    // The colour is passed red first but stored blue first, so {200, 100, 50} reads back as 50
    // here and 200 at index 2.
    EXPECT_EQ(raster.Pixel(1, 2)[0], 50);
    EXPECT_EQ(raster.Pixel(1, 2)[2], 200);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 2) {
                EXPECT_EQ(raster.Pixel(x, y)[0], 1) << x << "," << y;
            }
}

TEST(PixelMarks, InvertRectIsClippedAndUndoesItself) {
    image::Raster raster = Solid(4, 4, 10, 20, 30);
    draw::InvertRect(raster, {-2, -2, 4, 4});  // covers (0..1, 0..1) only
    EXPECT_EQ(raster.Pixel(1, 1)[0], 245);
    EXPECT_EQ(raster.Pixel(1, 1)[2], 225);
    EXPECT_EQ(raster.Pixel(2, 2)[0], 10);
    draw::InvertRect(raster, {-2, -2, 4, 4});
    EXPECT_EQ(raster.Pixel(0, 0)[0], 10);
    draw::InvertRect(raster, {5, 5, 10, 10});
    draw::InvertRect(raster, {0, 0, 0, 3});
    EXPECT_EQ(raster.Pixel(0, 0)[1], 20);
}

TEST(PixelMarks, StretchKeyedDoublesByNearestPixelAndLeavesTheKey) {
    image::Raster src = Solid(2, 1, 0, 0, 0);
    src.Pixel(1, 0)[0] = 255;  // blue on the right, black (the key) on the left
    image::Raster dst = Solid(6, 2, 7, 7, 7);
    draw::StretchKeyed(dst, src, {1, 0, 4, 2}, image::Rgb{0, 0, 0});
    // Two source pixels over a width of 4 from x = 1: columns 1 and 2 map to the black key and
    // keep 7, columns 3 and 4 take 255.
    const int expectBlue[6] = {7, 7, 7, 255, 255, 7};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.Pixel(x, y)[0], expectBlue[x]) << x << "," << y;
    draw::StretchKeyed(dst, src, {4, 0, 4, 2}, std::nullopt);  // clipped at the right
    // Without a key black is drawn too.
    EXPECT_EQ(dst.Pixel(4, 0)[0], 0);
    EXPECT_EQ(dst.Pixel(5, 1)[0], 0);
}

}  // namespace
