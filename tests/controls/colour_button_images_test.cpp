/*
 * Checks the generated 24 x 24 button pictures as raw pixels, without any window. A raster stores
 * blue, green, red bytes, and At packs them back into the number form used for colours, so samples
 * compare directly with the inputs. One test pins bevel points from a table, the other checks that
 * the fill colour passes through unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "controls/colour_button_images.h"

using namespace colour_button;

namespace {

// Red goes to the low byte and blue to bits 16 to 23: the stored bytes 00 00 FF give 0x0000FF. The
// caller must keep x and y inside the raster.
std::uint32_t At(const image::Raster& r, int x, int y) {
    const std::uint8_t* p = r.Pixel(x, y);
    return static_cast<std::uint32_t>(p[2]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[0]) << 16;
}

// Four values that differ from one another and from the fill colour, so a wrong sample shows which
// line was drawn there.
const BevelColours kBevel{0x0000F1, 0x0000F2, 0x0000F3, 0x0000F4};

}  // namespace

TEST(ColourButtonImages, TheBevelLinesLeaveOutTheirEndsAndTheColourShowsInside) {
    const std::uint32_t red = 0x0000FF;
    const image::Raster r = NormalImage(red, kBevel);
    // Asserted first, because the table samples up to (23, 23) and a smaller raster would be read
    // out of bounds.
    ASSERT_EQ(r.Width(), 24);
    ASSERT_EQ(r.Height(), 24);
    EXPECT_EQ(r.Format(), image::PixelFormat::kBgr24);
    struct Case {
        int x, y;
        std::uint32_t colour;
    };
    // Neighbours are listed to pin where a line stops: row 19 is dark at 17 and 20 but highlight
    // at 21, row 20 is dark at 18 and 19 but light at 20.
    const Case cases[] = {
        {0, 0, kBevel.highlight},
        {0, 21, kBevel.highlight},
        {22, 0, kBevel.highlight},
        {23, 0, 0x0000FF},  // the end point of both lines that reach the corner
        {1, 1, kBevel.light},
        {22, 22, kBevel.light},
        {21, 1, kBevel.light},
        {0, 23, kBevel.darkShadow},
        {23, 23, kBevel.darkShadow},
        {17, 19, kBevel.darkShadow},
        {20, 19, kBevel.darkShadow},
        {21, 19, kBevel.highlight},
        {18, 20, kBevel.darkShadow},
        {19, 20, kBevel.darkShadow},
        {20, 20, kBevel.light},
        {2, 2, kBevel.shadow},
        {2, 19, kBevel.shadow},
        {20, 2, kBevel.shadow},
        {21, 2, kBevel.highlight},
        {15, 18, kBevel.light},
        {15, 21, kBevel.highlight},
        {10, 10, red},
        {3, 20, red},
        {14, 16, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(At(r, c.x, c.y), c.colour);
    }
}

TEST(ColourButtonImages, WhiteIsDrawnLikeAnyOtherColour) {
    for (std::uint32_t colour : {0xFFFFFFu, 0xFF00FFu, 0x000000u}) {
        SCOPED_TRACE(colour);
        const image::Raster normal = NormalImage(colour, kBevel);
        const image::Raster pressed = PressedImage(colour);
        EXPECT_EQ(At(normal, 10, 10), colour);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(At(pressed, x, y), colour) << x << "," << y;
    }
}
