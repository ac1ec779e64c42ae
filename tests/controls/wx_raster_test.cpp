/*
 * Checks that rasters keep their size, colours and transparency when they become wxImages, without
 * drawing anything. Gradient computes each pixel from its position, and ExpectGradient works the
 * same formula out again to judge the copy, so the two must change together. The keyed test
 * overwrites single pixels through Put and looks at how the key colour and its neighbours come
 * out.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <wx/image.h>

#include "controls/wx_raster.h"

namespace {

using image::PixelFormat;
using image::Raster;

void Put(Raster& raster, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    std::uint8_t* p = raster.Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (raster.HasAlpha()) p[3] = a;
}

// A raster whose every pixel differs: red from x, green from y, blue from both, alpha from x.
Raster Gradient(int width, int height, PixelFormat format) {
    // The sizes must stay small, because ExpectGradient compares with values not cut to a byte.
    // Alpha is the first to overflow: x = 6 gives 240, but x = 7 gives 280, which would be stored
    // as 24.
    Raster raster = Raster::Create(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(raster, x, y, static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
                static_cast<std::uint8_t>(x * 16 + y), static_cast<std::uint8_t>(40 * x));
    return raster;
}

void ExpectGradient(const wxImage& converted, int width, int height, bool alpha) {
    // A failed ASSERT leaves only this helper, which keeps the loop below from reading outside a
    // picture of the wrong size.
    ASSERT_TRUE(converted.IsOk());
    ASSERT_EQ(converted.GetWidth(), width);
    ASSERT_EQ(converted.GetHeight(), height);
    EXPECT_EQ(converted.HasAlpha(), alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(converted.GetRed(x, y), 10 + x);
            EXPECT_EQ(converted.GetGreen(x, y), 100 + y);
            EXPECT_EQ(converted.GetBlue(x, y), x * 16 + y);
            if (alpha) {
                EXPECT_EQ(converted.GetAlpha(x, y), 40 * x);
            }
        }
}

}  // namespace

TEST(WxRaster, CopiesEveryPixelOfBothDepthsInWxOrder) {
    struct Case {
        PixelFormat format;
        int width, height;
        bool alpha;
    };
    // Five 24-bit pixels take 15 bytes of a 16-byte row: the copy must step by the stride.
    const Case cases[] = {
        {PixelFormat::kBgr24, 5, 3, false},
        {PixelFormat::kBgr24, 1, 4, false},
        {PixelFormat::kBgr24, 4, 2, false},
        {PixelFormat::kBgra32, 5, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.alpha ? " with alpha" : ""));
        const Raster raster = Gradient(c.width, c.height, c.format);
        // Rows 5 or 1 pixels wide (15 or 3 bytes) must be padded for the case to test the stride;
        // 4 pixels fill 12 bytes and need no padding.
        if (c.format == PixelFormat::kBgr24 && c.width % 4 != 0) {
            ASSERT_GT(raster.Stride(), c.width * 3);
        }
        ExpectGradient(ToWxImage(raster), c.width, c.height, c.alpha);
        EXPECT_FALSE(ToWxImage(raster).HasMask());
    }
}

TEST(WxRaster, KeyColourIsTheMaskOf24BitAndZeroAlphaOf32Bit) {
    Raster flat = Gradient(5, 2, PixelFormat::kBgr24);
    Put(flat, 3, 1, 255, 0, 255);
    const wxImage masked = ToKeyedWxImage(flat, wxColour(255, 0, 255));
    ASSERT_TRUE(masked.HasMask());
    EXPECT_FALSE(masked.HasAlpha());
    EXPECT_EQ(masked.GetMaskRed(), 255);
    EXPECT_EQ(masked.GetMaskGreen(), 0);
    EXPECT_EQ(masked.GetMaskBlue(), 255);
    EXPECT_TRUE(masked.IsTransparent(3, 1));
    EXPECT_FALSE(masked.IsTransparent(2, 1));

    Raster deep = Gradient(5, 2, PixelFormat::kBgra32);
    // The alpha of 200 shows that the 0 expected below comes from the key and not from the raster.
    Put(deep, 3, 1, 255, 0, 255, 200);
    Put(deep, 4, 0, 255, 0, 254, 200);  // one step away from the key: kept
    const wxImage keyed = ToKeyedWxImage(deep, wxColour(255, 0, 255));
    ASSERT_TRUE(keyed.HasAlpha());
    EXPECT_FALSE(keyed.HasMask());
    EXPECT_EQ(keyed.GetAlpha(3, 1), 0);
    EXPECT_EQ(keyed.GetAlpha(4, 0), 200);
    // A pixel of another colour keeps its own alpha, 40 * 2 = 80.
    EXPECT_EQ(keyed.GetAlpha(2, 1), 80);
}

TEST(WxRaster, EmptyRasterGivesInvalidPictures) {
    EXPECT_FALSE(ToWxImage(Raster()).IsOk());
    EXPECT_FALSE(ToKeyedWxImage(Raster(), *wxWHITE).IsOk());
}
