/*
 * Draws on small rasters filled with a known colour and compares single pixels with numbers worked
 * out by hand. Solid makes the pictures, At reads a pixel back as a ColourRef, and Painter gives a
 * painter whose callable returns 0, so that the results repeat. Fills, bitmap draws and strip
 * cells go through a painter object, because the shade buffer and the alpha flag are read from it
 * after the call; blits, shadows, tiles, frames and lines are static calls on the rasters alone.
 * Where clipping matters, a pixel just outside the drawn area is read as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/draw/effect_painter.h"

using draw::CEffectPainter;
using draw::ColourRef;
using draw::IRect;
using draw::MakeColourRef;

namespace {

// The colour is given in memory order: blue, green, red, alpha. The inner loop stops at
// BytesPerPixel, so a 24-bit raster ignores the fourth value and {1, 1, 1, 0} is plain dark grey
// there.
image::Raster Solid(int w, int h, image::PixelFormat format, std::array<std::uint8_t, 4> bgra) {
    image::Raster r = image::Raster::Create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < r.BytesPerPixel(); ++c) r.Pixel(x, y)[c] = bgra[c];
    return r;
}

/// The pixel's colour as a ColourRef.
ColourRef At(const image::Raster& r, int x, int y) {
    // Rasters store blue first while MakeColourRef takes red first, hence the reversed indexes.
    // Alpha is left out, so tests that care about it read byte 3 themselves.
    const std::uint8_t* p = r.Pixel(x, y);
    return MakeColourRef(p[2], p[1], p[0]);
}

// The callable returns 0 on each call, so whatever the painter derives from it is constant and the
// expected pixels can be fixed numbers.
CEffectPainter Painter() {
    return CEffectPainter([] { return 0; });
}

constexpr auto kRgb = image::PixelFormat::kBgr24;
constexpr auto kBgra = image::PixelFormat::kBgra32;

}  // namespace

TEST(EffectPainter, GradientOfSixtyFourPixelsHasOnePixelBands) {
    image::Raster r = Solid(64, 2, kRgb, {1, 1, 1, 0});
    CEffectPainter painter = Painter();
    // The expected ramp runs from the first colour straight to the third; the middle one has no
    // part in it. Pixel 32 must be 255 * 32 / 64 = 127, not the 128 of 0x808080.
    painter.FillEffect(r, 1, IRect{0, 0, 64, 2}, 0x000000, 0x808080, 0xFFFFFF, 5, 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(At(r, i, 1), MakeColourRef(255 * i / 64, 255 * i / 64, 255 * i / 64)) << i;
    // Integer division rounds down: 255 / 64 = 3, 510 / 64 = 7 and 255 * 63 / 64 = 251. The last
    // pixel therefore stops short of full white.
    EXPECT_EQ(At(r, 1, 0), MakeColourRef(3, 3, 3));
    EXPECT_EQ(At(r, 2, 0), MakeColourRef(7, 7, 7));
    EXPECT_EQ(At(r, 63, 0), MakeColourRef(251, 251, 251));
}

TEST(EffectPainter, EffectsFillByNumber) {
    const ColourRef c1 = MakeColourRef(255, 0, 0), c2 = MakeColourRef(0, 255, 0),
                    c3 = MakeColourRef(0, 0, 255);
    // One probe: the effect number, the pixel to read and the colour expected there.
    struct Case {
        int effect;
        int x, y;
        ColourRef expected;
    };
    // A 128 x 128 fill at (1, 1); halves split at 64, so each half's bands are one pixel.
    const Case cases[] = {
        {0, 4, 4, c1},
        {16, 8, 8, c1},
        {-3, 1, 1, c1},
        {1, 1, 5, c1},
        {2, 5, 1, c1},
        {3, 1, 3, c1},
        {3, 65, 3, c3},
        {4, 3, 65, c3},
        {5, 65, 3, c2},
        {6, 3, 65, c2},
        {6, 3, 73, MakeColourRef(0, 255 * 56 / 64, 255 * 8 / 64)},
    };
    // In the last case y = 73 is 72 rows below the top edge, 8 rows into the second half. The
    // blend there is 56/64 of green (223) and 8/64 of blue (31), which fixes the direction of the
    // second half as well as its start.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "effect " << c.effect << " at " << c.x << "," << c.y);
        image::Raster r = Solid(130, 130, kRgb, {9, 9, 9, 0});
        CEffectPainter painter = Painter();
        painter.FillEffect(r, c.effect, IRect{1, 1, 128, 128}, c1, c2, c3, 5, 0);
        EXPECT_EQ(At(r, c.x, c.y), c.expected);
        // The rectangle is origin and size, so it covers pixels 1 to 128. These two corners lie
        // one pixel outside it on either side and must keep the background.
        EXPECT_EQ(At(r, 0, 0), MakeColourRef(9, 9, 9));
        EXPECT_EQ(At(r, 129, 129), MakeColourRef(9, 9, 9));
    }
}

TEST(EffectPainter, ShadeEffectsDrawThePatternAtTheRectangle) {
    image::Raster r = Solid(12, 6, kBgra, {0, 0, 0, 0});
    CEffectPainter painter = Painter();
    // Effect 9 is the horizontal shade: index y x 255 / H from the bottom at grain 0.
    painter.FillEffect(r, 9, IRect{2, 1, 8, 4}, 0xFFFFFF, 0x808080, 0x000000, 0, 0);
    // The buffer belongs to the painter and holds the pattern of the fill just made, so it is read
    // before the painter draws again. Its width of 8 is the rectangle's, not the raster's 12.
    const draw::CDibBuffer& dib = painter.ShadeBuffer();
    ASSERT_EQ(dib.GetWidth(), 8);
    // The fill covers columns 2 to 9 and rows 1 to 4. Counted from the bottom, row 4 has index 0
    // and row 1 has index 3 * 255 / 4 = 191.
    EXPECT_EQ(At(r, 2, 4), dib.GetPaletteEntry(0));    // bottom row of the fill
    EXPECT_EQ(At(r, 9, 1), dib.GetPaletteEntry(191));  // its top row
    // The raster started with alpha 0, so 255 here shows that the fill makes its pixels opaque.
    // Column 1 in the next check lies left of the rectangle and stays zero.
    EXPECT_EQ(r.Pixel(2, 4)[3], 255);
    EXPECT_EQ(At(r, 1, 1), 0u);
}

TEST(EffectPainter, AlphaBlitWeighsByPercentAndClipsToBothPictures) {
    const image::Raster source = Solid(4, 4, kRgb, {200, 100, 50, 0});
    struct Case {
        int percent;
        ColourRef expected;
        int alpha;
    };
    // Percentages above 100 must act as 100 and negative ones as 0. At 50 the channels meet
    // halfway: red (50 + 10) / 2 = 30, green (100 + 20) / 2 = 60, blue (200 + 30) / 2 = 115. The
    // alpha column holds for a source without alpha: 255 at full weight, 0 below it, whatever the
    // target had.
    const Case cases[] = {{100, MakeColourRef(50, 100, 200), 255},
                          {150, MakeColourRef(50, 100, 200), 255},
                          {0, MakeColourRef(10, 20, 30), 0},
                          {50, MakeColourRef(30, 60, 115), 0},
                          {-5, MakeColourRef(10, 20, 30), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        image::Raster target = Solid(3, 3, kBgra, {30, 20, 10, 77});
        // The 4 x 4 copy starts at x = -1, y = 1 on a 3 x 3 target, so just columns 0 to 2 of rows
        // 1 and 2 receive pixels.
        CEffectPainter::AlphaBlit(target, -1, 1, 4, 4, source, 0, 0, c.percent);
        EXPECT_EQ(At(target, 0, 1), c.expected);
        EXPECT_EQ(target.Pixel(2, 2)[3], c.alpha);
        EXPECT_EQ(At(target, 0, 0), MakeColourRef(10, 20, 30));  // above the copy
    }
    // A source rectangle reaching past the source copies only what exists.
    image::Raster target = Solid(6, 6, kRgb, {0, 0, 0, 0});
    // Starting at (2, 2) of a 4 x 4 source leaves 2 x 2 pixels to copy. Target (1, 1) gets the
    // last of them and (2, 2) stays black.
    CEffectPainter::AlphaBlit(target, 0, 0, 6, 6, source, 2, 2, 100);
    EXPECT_EQ(At(target, 1, 1), MakeColourRef(50, 100, 200));
    EXPECT_EQ(At(target, 2, 2), 0u);
}

TEST(EffectPainter, AlphaChannelBlitBlendsByEachSourcePixel) {
    // Three white pixels with alpha 255, 0 and 51 go over a dark red target: one replaces it, one
    // leaves it, and one mixes by a fifth.
    image::Raster source = Solid(3, 1, kBgra, {255, 255, 255, 255});
    source.Pixel(1, 0)[3] = 0;
    source.Pixel(2, 0)[3] = 51;
    image::Raster target = Solid(3, 1, kRgb, {0, 0, 100, 0});
    CEffectPainter::AlphaChannelBlit(target, 0, 0, 3, 1, source, 0, 0);
    EXPECT_EQ(At(target, 0, 0), MakeColourRef(255, 255, 255));
    EXPECT_EQ(At(target, 1, 0), MakeColourRef(100, 0, 0));
    // Red is (13005 + 20400) / 255 = 131. Green and blue have nothing under them, so they are 255
    // * 51 / 255 = 51.
    EXPECT_EQ(At(target, 2, 0), MakeColourRef((255 * 51 + 100 * 204) / 255, 51, 51));
}

TEST(EffectPainter, ImageEffectFlagsChangeUnmaskedPixelsInOrder) {
    image::Raster bitmap = Solid(2, 1, kRgb, {40, 80, 200, 0});  // red 200, green 80, blue 40
    bitmap.Pixel(1, 0)[0] = 255, bitmap.Pixel(1, 0)[1] = 0,
                    bitmap.Pixel(1, 0)[2] = 255;  // magenta: the mask colour
    const ColourRef magenta = MakeColourRef(255, 0, 255);
    struct Case {
        unsigned flags;
        ColourRef first, second;
    };
    // GreyLevel takes red, green, blue, the reverse of the order in which the pixel bytes were
    // given above.
    const std::uint8_t grey = draw::GreyLevel(200, 80, 40);
    const Case cases[] = {
        {0, MakeColourRef(200, 80, 40), 0},
        {draw::kEffectGrey, MakeColourRef(grey, grey, grey), 0},
        {draw::kEffectDarker, MakeColourRef(150, 60, 30), 0},
        {draw::kEffectLighter, MakeColourRef(250, 100, 50), 0},
        {draw::kEffectGrey | draw::kEffectDarker, MakeColourRef(grey * 3 / 4, grey * 3 / 4, grey * 3 / 4), 0},
        {draw::kEffectColour, MakeColourRef(1, 2, 3), 0},
        {draw::kEffectInvert, MakeColourRef(55, 175, 215), 0xFFFFFF},
        {draw::kEffectMask, 0x000000, 0xFFFFFF},
    };
    // The first pixel shows the effect: darker is three quarters (200 to 150), lighter is five
    // quarters (200 to 250), invert is 255 minus the channel. Grey with darker takes three
    // quarters of the grey level, so grey comes first. The second pixel matches the mask colour
    // and must come out black, or white for invert and mask, whatever the effect did to its
    // neighbour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CEffectPainter painter = Painter();
        // The mask picture is made with white: black where the picture is, white elsewhere.
        const ColourRef colour = c.flags == draw::kEffectMask ? 0xFFFFFF : MakeColourRef(1, 2, 3);
        const image::Raster out = painter.MakeImageEffect(bitmap, 2, 1, c.flags, true, magenta, colour);
        // The source has 24 bits, yet the result is 32-bit, which is what gives the alpha test a
        // byte to read.
        ASSERT_EQ(out.Format(), kBgra);
        EXPECT_EQ(At(out, 0, 0), c.first);
        EXPECT_EQ(At(out, 1, 0), c.second);
        EXPECT_FALSE(painter.AlphaSeen());  // a picture without alpha gets alpha 0
    }
    // Without the use-mask flag the mask colour is an ordinary pixel.
    CEffectPainter painter = Painter();
    EXPECT_EQ(At(painter.MakeImageEffect(bitmap, 2, 1, 0, false, magenta, 0), 1, 0), magenta);
    // Only a pixel with alpha 0 can match the mask colour; any alpha is seen.
    image::Raster withAlpha = Solid(1, 1, kBgra, {255, 0, 255, 200});
    // The pixel has the mask colour but alpha 200, so it is kept as it is. The same painter has
    // just handled a picture without alpha; AlphaSeen must now report this one.
    const image::Raster kept = painter.MakeImageEffect(withAlpha, 1, 1, 0, true, magenta, 0);
    EXPECT_EQ(At(kept, 0, 0), magenta);
    EXPECT_EQ(kept.Pixel(0, 0)[3], 200);
    EXPECT_TRUE(painter.AlphaSeen());
}

TEST(EffectPainter, APictureWithoutAlphaDrawsThroughItsMaskOneWithAlphaByIt) {
    const ColourRef magenta = MakeColourRef(255, 0, 255);
    image::Raster keyed = Solid(2, 1, kRgb, {0, 200, 0, 0});
    keyed.Pixel(1, 0)[0] = 255, keyed.Pixel(1, 0)[1] = 0, keyed.Pixel(1, 0)[2] = 255;
    image::Raster target = Solid(4, 2, kRgb, {50, 50, 50, 0});
    CEffectPainter painter = Painter();
    painter.DrawBitmap(target, 1, 1, 2, 1, keyed, true, magenta, 0, false, 0, 0, 0, 0, 0);
    EXPECT_FALSE(painter.AlphaSeen());
    EXPECT_EQ(At(target, 1, 1), MakeColourRef(0, 200, 0));
    EXPECT_EQ(At(target, 2, 1), MakeColourRef(50, 50, 50));  // the mask colour stays transparent

    image::Raster translucent = Solid(1, 1, kBgra, {0, 0, 255, 102});
    // Alpha 102 is two fifths: red becomes (26010 + 7650) / 255 = 132, and green and blue 50 * 153
    // / 255 = 30. The painter is reused on purpose, so AlphaSeen has to turn from false to true.
    painter.DrawBitmap(target, 0, 0, 1, 1, translucent, false, 0, 0, false, 0, 0, 0, 0, 0);
    EXPECT_TRUE(painter.AlphaSeen());
    EXPECT_EQ(At(target, 0, 0), MakeColourRef((255 * 102 + 50 * 153) / 255, 50 * 153 / 255, 50 * 153 / 255));

    // A stretched draw with a plain (not blurred) shadow: the picture itself at the offset.
    image::Raster big = Solid(6, 6, kRgb, {255, 255, 255, 0});
    // The 2 x 1 picture is stretched to 2 x 2, so its green pixel fills the left column and the
    // mask colour the right one. (3, 3) is the shadow's own left column, and (1, 0) keeps the
    // white below.
    painter.DrawBitmap(big, 0, 0, 2, 2, keyed, true, magenta, 0, true, 3, 3, 0, 0, 0);
    EXPECT_EQ(At(big, 0, 0), MakeColourRef(0, 200, 0));
    EXPECT_EQ(At(big, 3, 3), MakeColourRef(0, 200, 0));
    EXPECT_EQ(At(big, 1, 0), MakeColourRef(255, 255, 255));
}

TEST(EffectPainter, ShadowFactorsComeFromTheMasksBlueOrItsBoxAverage) {
    // Green and red are 255 while blue is 0, so a factor taken from another channel would show at
    // once. The factors lie row by row: index 8 is pixel (2, 2), whose blue gives 102 / 255 = 0.4.
    image::Raster mask = Solid(3, 3, kBgra, {0, 255, 255, 0});
    mask.Pixel(2, 2)[0] = 102;
    const std::vector<double> plain = CEffectPainter::MakeShadowFactors(mask, false, 3, 3);
    ASSERT_EQ(plain.size(), 9u);
    EXPECT_DOUBLE_EQ(plain[0], 0.0);
    EXPECT_DOUBLE_EQ(plain[8], 0.4);
    const std::vector<double> blurred = CEffectPainter::MakeShadowFactors(mask, true, 3, 3);
    // The box is 3 x 3 and places outside the mask count as 255, that is, as unshadowed. A corner
    // has five of them, so index 0 is 5 / 9 although its four inner pixels are 0.
    EXPECT_DOUBLE_EQ(blurred[0], 5.0 * 255 / (9 * 255));  // five neighbours outside
    EXPECT_DOUBLE_EQ(blurred[4], 102.0 / (9 * 255));      // the centre sees one grey pixel
    EXPECT_DOUBLE_EQ(blurred[8], (5.0 * 255 + 102) / (9 * 255));

    image::Raster target = Solid(3, 3, kRgb, {100, 100, 100, 0});
    // Each channel is multiplied by its factor: 100 * 0 = 0 at the first pixel and 100 * 0.4 = 40
    // at the last.
    CEffectPainter::ApplyShadowFactors(target, 0, 0, 3, 3, plain);
    EXPECT_EQ(At(target, 0, 0), 0u);
    EXPECT_EQ(At(target, 2, 2), MakeColourRef(40, 40, 40));
    // A factor of 1 leaves the pixel; a shadow draw darkens only under the mask.
    image::Raster canvas = Solid(4, 4, kRgb, {200, 200, 200, 0});
    image::Raster half = Solid(2, 2, kBgra, {128, 128, 128, 0});
    half.Pixel(1, 1)[0] = 255;
    // The mask lands at (1, 1). Its blue of 128 darkens 200 to 200 * 128 / 255 = 100, while its
    // 255 at (2, 2) is a factor of 1.
    CEffectPainter::DrawShadow(canvas, 1, 1, 2, 2, half, false, 0, 0);
    EXPECT_EQ(At(canvas, 1, 1), MakeColourRef(200 * 128 / 255, 200 * 128 / 255, 200 * 128 / 255));
    EXPECT_EQ(At(canvas, 2, 2), MakeColourRef(200, 200, 200));
    EXPECT_EQ(At(canvas, 0, 0), MakeColourRef(200, 200, 200));
}

TEST(EffectPainter, TilesAndStripCellsStayWithinTheirBounds) {
    image::Raster tile = Solid(2, 2, kRgb, {0, 0, 0, 0});
    tile.Pixel(0, 0)[2] = 255;  // red at the tile's top-left
    image::Raster target = Solid(5, 3, kRgb, {9, 9, 9, 0});
    CEffectPainter::TileCopy(target, 0, 0, 5, 3, tile, 0, 0, 2, 2);
    EXPECT_EQ(At(target, 0, 0), MakeColourRef(255, 0, 0));
    // Column 4 and row 2 are both multiples of the tile size, so this is again the tile's red
    // corner. (3, 1) falls on tile pixel (1, 1), which is black.
    EXPECT_EQ(At(target, 4, 2), MakeColourRef(255, 0, 0));  // last column and row cut
    EXPECT_EQ(At(target, 3, 1), 0u);
    CEffectPainter::TileCopy(target, 0, 0, 5, 3, tile, 0, 0, 0, 2);  // a zero tile draws nothing
    CEffectPainter::TileCopy(target, 0, 0, 5, 3, tile, 0, 0, 2, -1);

    // A strip of 2 x 2 cells of one pixel each: red, green / blue, white.
    image::Raster strip = Solid(2, 2, kRgb, {0, 0, 0, 0});
    strip.Pixel(0, 0)[2] = 255, strip.Pixel(1, 0)[1] = 255, strip.Pixel(0, 1)[0] = 255;
    std::fill_n(strip.Pixel(1, 1), 3, std::uint8_t{255});
    CEffectPainter painter = Painter();
    // Cells are counted along a row first, then down: index 1 is the green pixel at (1, 0) and
    // index 3 the white one at (1, 1). A fresh grey pixel is used per call, so a cell that is not
    // drawn reads back as 7.
    const auto cell = [&](int index) {
        image::Raster out = Solid(1, 1, kRgb, {7, 7, 7, 0});
        painter.DrawImageListCell(out, 0, 0, 1, 1, strip, index, 1, 1, false, 0, 0, false, 0, 0, 0, 0, 0);
        return At(out, 0, 0);
    };
    EXPECT_EQ(cell(1), MakeColourRef(0, 255, 0));
    EXPECT_EQ(cell(3), MakeColourRef(255, 255, 255));
    EXPECT_EQ(cell(4), MakeColourRef(7, 7, 7));   // columns x rows: none
    EXPECT_EQ(cell(-1), MakeColourRef(7, 7, 7));  // negative: none
    image::Raster out = Solid(1, 1, kRgb, {7, 7, 7, 0});
    // A 3 x 3 cell does not fit into the 2 x 2 strip, so there are zero columns and rows and even
    // index 0 names no cell.
    painter.DrawImageListCell(out, 0, 0, 1, 1, strip, 0, 3, 3, false, 0, 0, false, 0, 0, 0, 0,
                              0);  // no whole cell
    EXPECT_EQ(At(out, 0, 0), MakeColourRef(7, 7, 7));
}

TEST(EffectPainter, FramesAndLinesByPenStyle) {
    const ColourRef light = MakeColourRef(255, 255, 255), dark = MakeColourRef(0, 0, 128);
    image::Raster r = Solid(12, 12, kRgb, {1, 1, 1, 0});
    // A pen of no style and a pen of width 0 both leave the picture alone, which is checked before
    // the real frame is drawn on the same raster.
    CEffectPainter::DrawRectangle(r, 0, 0, 10, 10, light, dark, draw::kPenNone, 1);
    CEffectPainter::DrawRectangle(r, 0, 0, 10, 10, light, dark, draw::kPenSolid, 0);
    EXPECT_EQ(At(r, 0, 5), MakeColourRef(1, 1, 1));
    CEffectPainter::DrawRectangle(r, 0, 0, 10, 10, light, dark, draw::kPenSolid, 1);
    EXPECT_EQ(At(r, 0, 5), light);  // left edge
    EXPECT_EQ(At(r, 5, 0), light);  // top edge
    // The second corner belongs to the frame: with (10, 10) given, the right and bottom edges lie
    // on column and row 10. The raster is 12 wide so that they fit.
    EXPECT_EQ(At(r, 10, 5), dark);  // right edge
    EXPECT_EQ(At(r, 5, 10), dark);  // bottom edge
    EXPECT_EQ(At(r, 5, 5), MakeColourRef(1, 1, 1));

    image::Raster d = Solid(12, 12, kRgb, {1, 1, 1, 0});
    CEffectPainter::DrawRectangle(d, 0, 0, 11, 11, light, light, draw::kPenDouble, 1);
    EXPECT_EQ(At(d, 0, 5), light);
    EXPECT_EQ(At(d, 2, 5), light);  // the second frame, two widths in
    EXPECT_EQ(At(d, 1, 5), MakeColourRef(1, 1, 1));

    image::Raster line = Solid(40, 8, kRgb, {0, 0, 0, 0});
    // The dash lights pixels 0 to 17, leaves a gap, and starts again at 24.
    CEffectPainter::DrawLine(line, 0, 1, 40, 1, light, draw::kPenDash, 1);
    EXPECT_EQ(At(line, 0, 1), light);
    EXPECT_EQ(At(line, 20, 1), 0u);  // the gap after an 18-pixel dash
    EXPECT_EQ(At(line, 24, 1), light);
    CEffectPainter::DrawLine(line, 0, 4, 10, 4, light, draw::kPenDouble, 1);
    EXPECT_EQ(At(line, 3, 4), light);
    EXPECT_EQ(At(line, 3, 6), light);  // the parallel line below
    EXPECT_EQ(At(line, 10, 4), 0u);    // no end point
}

TEST(EffectPainter, IconAndBitmapSizesAreZeroWhenTheyCannotBeRead) {
    struct Case {
        const char* name;
        int colourW, colourH, maskW, maskH;
        draw::ISize icon;
    };
    const Case cases[] = {
        {"icon of 15 by 9", 15, 9, 15, 9, {15, 9}},
        {"empty icon", 0, 0, 0, 0, {0, 0}},
        {"icon without a mask", 4, 4, 0, 0, {0, 0}},
        {"mask of another size", 4, 4, 4, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw::PainterIcon icon;
        // A size of 0 leaves the raster as constructed, which is empty. That is how the cases
        // describe an icon lacking its colour or mask picture; a size is reported just when both
        // exist and agree.
        if (c.colourW > 0) icon.colour = Solid(c.colourW, c.colourH, kRgb, {1, 2, 3, 0});
        if (c.maskW > 0) icon.mask = Solid(c.maskW, c.maskH, kRgb, {0, 0, 0, 0});
        EXPECT_EQ(CEffectPainter::GetIconSize(icon), c.icon);
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(CEffectPainter::GetBitmapSize(Solid(7, 3, kBgra, {1, 2, 3, 4})), (draw::ISize{7, 3}));
    EXPECT_EQ(CEffectPainter::GetBitmapSize(image::Raster()), (draw::ISize{0, 0}));
}
