// Rasters as bitmaps: what a window paints of them.

#include <gtest/gtest.h>

#include <cstdint>

#include <wx/dcmemory.h>

#include "controls/wx_raster.h"
#include "support/gui/gui_support.h"

namespace {

using image::PixelFormat;
using image::Raster;

// A raster of one colour (B, G, R order inside), alpha `a` when it has 32 bits.
Raster Solid(int width, int height, PixelFormat format, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a = 255) {
    Raster raster = Raster::Create(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            // A 24-bit pixel has no fourth byte: writing one would hit the next pixel's blue or
            // the end of the row.
            if (raster.HasAlpha()) p[3] = a;
        }
    return raster;
}

// Takes the colour as R, G, B and stores it as B, G, R; `a` is ignored for 24 bits.
void SetPixel(Raster& raster, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::uint8_t* p = raster.Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (raster.HasAlpha()) p[3] = a;
}

// `bitmap` drawn at (0, 0) over white, with its mask or alpha.
wxImage OverWhite(const wxBitmap& bitmap) {
    // With 24 bits the canvas has no alpha of its own, so the image holds the colours after
    // blending.
    wxBitmap canvas(bitmap.GetWidth(), bitmap.GetHeight(), 24);
    {
        // The inner block ends the DC, and so frees the canvas, before it is converted.
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
    }
    return canvas.ConvertToImage();
}

}  // namespace

TEST(WxRasterBitmap, A24BitRasterWithAPaddedStridePaintsItsPixels) {
    Raster raster = Solid(5, 3, PixelFormat::kBgr24, 20, 120, 220);
    // Makes sure the rows really are padded (5 * 3 = 15 bytes of pixels); otherwise the test would
    // not notice a copy that ignores the stride.
    ASSERT_GT(raster.Stride(), 15);
    // The last pixel of the last row is where an error in the row step has added up the most.
    SetPixel(raster, 4, 2, 250, 10, 0, 255);
    const wxBitmap bitmap = ToWxBitmap(raster);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(5, 3));
    EXPECT_FALSE(bitmap.GetMask());
    const wxImage shown = OverWhite(bitmap);
    EXPECT_EQ(gui::PixelAt(shown, 0, 0), wxColour(20, 120, 220));
    EXPECT_EQ(gui::PixelAt(shown, 4, 1), wxColour(20, 120, 220));
    EXPECT_EQ(gui::PixelAt(shown, 4, 2), wxColour(250, 10, 0));
}

TEST(WxRasterBitmap, A32BitRasterBlendsByItsAlpha) {
    // The pixels are black, so their colour bytes are 0 whether or not the bitmap stores them
    // multiplied by alpha.
    Raster raster = Solid(4, 2, PixelFormat::kBgra32, 0, 0, 0, 255);
    SetPixel(raster, 1, 0, 0, 0, 0, 0);
    SetPixel(raster, 2, 0, 0, 0, 0, 128);
    const wxBitmap bitmap = ToWxBitmap(raster);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_TRUE(bitmap.HasAlpha());
    const wxImage back = bitmap.ConvertToImage();
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.GetAlpha(0, 0), 255);
    EXPECT_EQ(back.GetAlpha(1, 0), 0);
    EXPECT_EQ(back.GetAlpha(2, 0), 128);

    const wxImage shown = OverWhite(bitmap);
    EXPECT_EQ(gui::PixelAt(shown, 0, 0), wxColour(0, 0, 0));
    EXPECT_EQ(gui::PixelAt(shown, 1, 0), wxColour(255, 255, 255));
    // Black at alpha 128 over white leaves 255 - 128 = 127; the margin of 2 allows for rounding.
    EXPECT_NEAR(shown.GetRed(2, 0), 127, 2);
}

TEST(WxRasterBitmap, KeyColouredPixelsShowWhatIsUnderThem) {
    for (PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32}) {
        SCOPED_TRACE(image::BytesPerPixel(format) * 8);
        Raster raster = Solid(3, 3, format, 0, 0, 200);
        // Given full alpha, so in the 32-bit case only the key colour can make it transparent. No
        // key is passed below: magenta has to be the default.
        SetPixel(raster, 1, 1, 255, 0, 255, 255);
        const wxBitmap bitmap = ToKeyedWxBitmap(raster);
        ASSERT_TRUE(bitmap.IsOk());
        // Only the 24-bit bitmap must have a mask; the 32-bit one is judged by what it paints.
        if (format == PixelFormat::kBgr24) {
            EXPECT_TRUE(bitmap.GetMask());
        }
        const wxImage shown = OverWhite(bitmap);
        EXPECT_EQ(gui::PixelAt(shown, 1, 1), wxColour(255, 255, 255));
        EXPECT_EQ(gui::PixelAt(shown, 0, 1), wxColour(0, 0, 200));
        EXPECT_EQ(gui::PixelAt(shown, 2, 2), wxColour(0, 0, 200));
    }
}

TEST(WxRasterBitmap, AnEmptyRasterGivesTheNullBitmap) {
    // A default Raster has no pixels, and both conversions must answer it with an invalid bitmap.
    EXPECT_FALSE(ToWxBitmap(Raster()).IsOk());
    EXPECT_FALSE(ToKeyedWxBitmap(Raster()).IsOk());
}
