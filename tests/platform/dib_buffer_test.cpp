/*
 * Checks a bitmap held in one memory block (header, palette, rows) and the shade patterns drawn
 * into it. Pixels are read back in two ways: through accessors that count rows from the top, and
 * straight from the stored bytes, where the bottom row comes first. The pattern maker takes its
 * random numbers from a function passed in, so the tests feed it fixed draws and compare exact
 * palette indices. One test also sends a pattern through a BMP file and the image loader, and
 * compares it with the same pattern drawn directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/dib_buffer.h"
#include "platform/draw/shade_pattern.h"
#include "platform/image/image_file.h"

using draw::CDibBuffer;
using draw::ColourRef;
using draw::MakeColourRef;

namespace {

/// The palette index at column x of row y counted from the bottom.
int Bottom(const CDibBuffer& dib, int x, int y) {
    // Rows are stored bottom-up, so y needs no flipping, unlike in GetPixelIndex. One byte per
    // pixel is assumed, and nothing checks the range: x and y must lie inside an 8-bit picture.
    return dib.GetBits()[y * dib.GetStride() + x];
}

/// A source that plays `values`, then zeros.
draw::Random15Source Script(std::vector<int> values) {
    // The position sits behind a shared pointer, so copies of the source go on along one sequence;
    // with the state held by value, each copy would replay the script from its own position.
    auto state = std::make_shared<std::pair<std::vector<int>, std::size_t>>(std::move(values), 0);
    return [state] { return state->second < state->first.size() ? state->first[state->second++] : 0; };
}

const draw::Random15Source kZero = [] { return 0; };

}  // namespace

TEST(DibBuffer, CreateSetsStridePaletteAndBlockSize) {
    struct Case {
        int width, height, bits;
        bool ok;
        int stride, entries;
        std::size_t size;
    };
    // Stride is the row's bits rounded up to four bytes: 10 pixels of 24 bits take 30 bytes, so
    // 32. Size is the 40-byte header, four bytes per palette entry, then stride times height: 3x2
    // at 1 bit gives 40 + 2 * 4 + 2 * 4. A refused size or depth must leave all three figures at
    // zero.
    const Case cases[] = {
        {10, 4, 8, true, 12, 256, 40 + 1024 + 48},
        {10, 4, 24, true, 32, 0, 40 + 128},
        {3, 2, 1, true, 4, 2, 40 + 8 + 8},
        {3, 2, 4, true, 4, 16, 40 + 64 + 8},
        {1, 1, 32, true, 4, 0, 44},
        {0, 4, 8, false, 0, 0, 0},
        {4, -1, 8, false, 0, 0, 0},
        {32768, 1, 8, false, 0, 0, 0},
        {4, 4, 7, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        CDibBuffer dib;
        EXPECT_EQ(dib.Create(c.width, c.height, c.bits), c.ok);
        EXPECT_EQ(dib.GetStride(), c.stride);
        EXPECT_EQ(dib.GetPaletteEntryCount(), c.entries);
        EXPECT_EQ(dib.GetSize(), c.size);
        EXPECT_EQ(dib.GetBits() == nullptr, !c.ok);
        if (c.ok) {
            // Offsets 8 and 14 are the height and the bit count of a BITMAPINFOHEADER. Both are
            // little-endian, so the low byte alone is enough for values as small as these.
            const std::uint8_t* h = dib.GetBlock();
            EXPECT_EQ(h[0], 40);
            EXPECT_EQ(h[8], c.height);  // positive height: bottom-up rows
            EXPECT_EQ(h[14], c.bits);
        }
    }
}

TEST(DibBuffer, PixelIndexZeroZeroIsTheLastStoredRow) {
    CDibBuffer dib;
    ASSERT_TRUE(dib.Create(10, 4, 8));
    dib.SetPixelIndex(0, 0, 77);
    dib.SetPixelIndex(10, 0, 1);  // outside: ignored
    dib.SetPixelIndex(0, -1, 1);
    // With 4 rows of 12 bytes, the top row starts at byte 36. Column 10 of that row would land in
    // its padding, at byte 46, so the count below covers the padding as well as the pixels.
    EXPECT_EQ(dib.GetBits()[3 * 12], 77);
    EXPECT_EQ(dib.GetPixelIndex(0, 0), 77);
    int written = 0;
    for (std::size_t i = 0; i < 48; ++i) written += dib.GetBits()[i] != 0;
    EXPECT_EQ(written, 1);
}

TEST(DibBuffer, BlendPaletteMovesEveryEntryTowardTheColour) {
    CDibBuffer dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    dib.SetGreyPalette();
    EXPECT_EQ(dib.GetPaletteEntry(0), MakeColourRef(0, 0, 0));
    EXPECT_EQ(dib.GetPaletteEntry(255), MakeColourRef(255, 255, 255));
    dib.BlendPalette(MakeColourRef(200, 0, 100), 0);
    EXPECT_EQ(dib.GetPaletteEntry(100), MakeColourRef(100, 100, 100));
    // Halfway from (100, 100, 100) to (200, 0, 100) is (150, 50, 100). Blending changes the
    // palette in place, so this result is exact only because the 0 percent call before it changed
    // nothing.
    dib.BlendPalette(MakeColourRef(200, 0, 100), 50);
    EXPECT_EQ(dib.GetPaletteEntry(100), MakeColourRef(150, 50, 100));
    dib.BlendPalette(MakeColourRef(200, 0, 100), 250);  // capped at 100
    for (ColourRef e : dib.GetPaletteEntries()) ASSERT_EQ(e, MakeColourRef(200, 0, 100));
}

TEST(DibBuffer, CopyFromCopiesTheWholeBlock) {
    CDibBuffer a, b;
    ASSERT_TRUE(a.Create(5, 3, 8));
    a.SetPaletteEntry(9, 1, 2, 3);
    a.SetPixelIndex(4, 2, 9);
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(b.GetWidth(), 5);
    EXPECT_EQ(b.GetPixelIndex(4, 2), 9);
    EXPECT_EQ(b.GetPaletteEntry(9), MakeColourRef(1, 2, 3));
}

TEST(DibBuffer, AWrittenBmpReadsBackAsDrawn) {
    CDibBuffer dib;
    ASSERT_TRUE(draw::MakeShadePattern(dib, 7, 5, draw::kShadeDiagonal, 0, 0, MakeColourRef(250, 240, 10),
                                       MakeColourRef(20, 120, 220), MakeColourRef(0, 30, 60), kZero));
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("dib_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "pattern.bmp").string();
    ASSERT_TRUE(dib.WriteBmpFile(path));
    // The 14 bytes are the BMP file header, which goes in front of the block on disk and is not
    // part of GetSize.
    EXPECT_EQ(std::filesystem::file_size(path), dib.GetSize() + 14);

    image::Raster drawn = image::Raster::Create(7, 5, image::PixelFormat::kBgr24);
    dib.Draw(drawn, 0, 0);
    const image::LoadedImage loaded = image::LoadImage(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    // The loader picks its own pixel format, so both sides are brought to 24-bit before the bytes
    // are compared.
    const image::Raster read = loaded.raster.ConvertedTo(image::PixelFormat::kBgr24);
    ASSERT_EQ(read.Width(), 7);
    ASSERT_EQ(read.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(read.Pixel(x, y)[c], drawn.Pixel(x, y)[c]) << x << "," << y;

    EXPECT_FALSE(dib.WriteBmpFile(""));
    EXPECT_FALSE(CDibBuffer().WriteBmpFile(path));
    EXPECT_FALSE(dib.WriteBmpFile(dir.string()));  // a folder cannot be written as a file
    std::filesystem::remove_all(dir);
}

TEST(ShadePattern, RampRunsFromBottomThroughMiddleToTop) {
    CDibBuffer dib;
    const ColourRef c = MakeColourRef(255, 128, 0), d = MakeColourRef(0, 0, 255),
                    e = MakeColourRef(10, 20, 30);
    ASSERT_TRUE(draw::MakeShadePattern(dib, 4, 4, draw::kShadeNoise, 0, 0, c, d, e, kZero));
    EXPECT_EQ(dib.GetPaletteEntry(0), e);
    EXPECT_EQ(dib.GetPaletteEntry(255), c);
    // Entry 128 is 1 part c and 127 parts d out of 128, each channel truncated: (1, 1, 253). Entry
    // 64 below is half e and half d: (5, 10, 142).
    EXPECT_EQ(dib.GetPaletteEntry(128),
              MakeColourRef((255 + 0) / 128, (128 + 0) / 128, (0 + 127 * 255) / 128));
    EXPECT_EQ(dib.GetPaletteEntry(64),
              MakeColourRef((10 * 64) / 128, (20 * 64) / 128, (30 * 64 + 255 * 64) / 128));
    // With 100 as the sixth argument the whole ramp gives way to c, so d and e leave no trace.
    ASSERT_TRUE(draw::MakeShadePattern(dib, 4, 4, draw::kShadeNoise, 0, 100, c, d, e, kZero));
    for (ColourRef entry : dib.GetPaletteEntries()) ASSERT_EQ(entry, c);
}

TEST(ShadePattern, GrainZeroGivesTheHandComputedIndices) {
    struct Pixel {
        int x, y, index;  // y from the bottom
    };
    struct Case {
        const char* name;
        int pattern, width, height;
        std::vector<Pixel> pixels;
    };
    // With grain 0 the indices come from the pattern's shape alone. Horizontal at row 3 of 4
    // matches 255 * 3 / 4 = 191, and vertical at column 7 of 8 matches 255 * 1 / 8 = 31, both
    // truncated.
    const std::vector<Case> cases = {
        {"noise", draw::kShadeNoise, 8, 4, {{0, 0, 128}, {7, 3, 128}}},
        {"outside 1..8 is noise", 42, 8, 4, {{3, 1, 128}}},
        {"diagonal", draw::kShadeDiagonal, 8, 4, {{0, 0, 127}, {7, 3, 110}, {4, 2, 126}}},
        {"horizontal", draw::kShadeHorizontal, 8, 4, {{0, 0, 0}, {5, 3, 191}}},
        {"vertical", draw::kShadeVertical, 8, 4, {{0, 0, 255}, {7, 2, 31}}},
        {"horizontal bump", draw::kShadeHorizontalBump, 8, 4, {{0, 0, 3}, {1, 2, 128}, {1, 3, 144}}},
        {"vertical bump wraps", draw::kShadeVerticalBump, 8, 4, {{0, 0, 0}, {4, 1, 128}}},
        {"soft bump", draw::kShadeSoftBump, 8, 4, {{0, 0, 131}, {4, 2, 128}, {0, 3, 255}}},
        {"hard bump",
         draw::kShadeHardBump,
         12,
         4,
         {{0, 0, 3}, {0, 2, 255}, {1, 2, 191}, {5, 2, 128}, {11, 2, 64}}},
        {"metal", draw::kShadeMetal, 12, 4, {{0, 0, 107}, {11, 3, 88}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDibBuffer dib;
        ASSERT_TRUE(
            draw::MakeShadePattern(dib, c.width, c.height, c.pattern, 0, 0, 0xFFFFFF, 0x808080, 0, kZero));
        for (const Pixel& p : c.pixels) EXPECT_EQ(Bottom(dib, p.x, p.y), p.index) << p.x << "," << p.y;
    }
}

TEST(ShadePattern, GrainDrawsOncePerPixelBottomRowFirst) {
    CDibBuffer dib;
    // Grain 10: noise = draw / (32767 / 20) - 10.
    ASSERT_TRUE(draw::MakeShadePattern(dib, 3, 2, draw::kShadeNoise, 10, 0, 0xFFFFFF, 0x808080, 0,
                                       Script({0, 32767, 16380, 1638, 0, 0})));
    // 32767 / 20 is 1638 in whole numbers, so draw 0 gives -10 and index 118, 32767 gives +10 and
    // 138, and 16380 gives 0 and 128. The fourth draw, 1638, gives -9 and 119 at the start of the
    // second row, which fixes the drawing order.
    EXPECT_EQ(Bottom(dib, 0, 0), 118);
    EXPECT_EQ(Bottom(dib, 1, 0), 138);
    EXPECT_EQ(Bottom(dib, 2, 0), 128);
    EXPECT_EQ(Bottom(dib, 0, 1), 119);
    // Only the low byte of the grain counts: 256 + 10 is grain 10.
    ASSERT_TRUE(
        draw::MakeShadePattern(dib, 1, 1, draw::kShadeNoise, 266, 0, 0xFFFFFF, 0x808080, 0, Script({0})));
    EXPECT_EQ(Bottom(dib, 0, 0), 118);
}

TEST(ShadePattern, TinyAndHugeSidesNeitherDivideByZeroNorWriteOutside) {
    CDibBuffer dib;
    // A side of 1 halves to 0 in whole numbers, which is what the patterns that divide by half a
    // side have to survive.
    for (int pattern = 0; pattern <= 8; ++pattern) {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(draw::MakeShadePattern(dib, 1, 1, pattern, 5, 0, 0xFFFFFF, 0x808080, 0, kZero));
        EXPECT_TRUE(draw::MakeShadePattern(dib, 40, 1, pattern, 5, 0, 0xFFFFFF, 0x808080, 0, kZero));
        EXPECT_TRUE(draw::MakeShadePattern(dib, 5, 30, pattern, 200, 0, 0xFFFFFF, 0x808080, 0, kZero));
    }
    EXPECT_FALSE(draw::MakeShadePattern(dib, 0, 5, draw::kShadeMetal, 5, 0, 0, 0, 0, kZero));
    // The buffer still held the last 5 x 30 picture, so a refused size must also drop the old
    // content.
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_FALSE(draw::MakeShadePattern(dib, 32768, 2, draw::kShadeMetal, 5, 0, 0, 0, 0, kZero));
    EXPECT_FALSE(draw::MakeShadePattern(dib, 5, -3, draw::kShadeNoise, 5, 0, 0, 0, 0, kZero));
}

TEST(ShadePattern, MetalStrokesAreClippedAtTheEdges) {
    // A stroke from column 0 runs its mirrored half in column W and beyond: nothing of it
    // may land in the picture, so the result equals the same draws with a zero length.
    const auto strokes = [](int length) {
        // A stroke takes four draws: column, row, length and shade. Only the length differs
        // between the two runs, so any difference in the pixels comes from it.
        std::vector<int> draws{0, 16383, length, 8190};
        draws.resize(200 * 4, 0);
        return draws;
    };
    CDibBuffer clipped, none;
    ASSERT_TRUE(draw::MakeShadePattern(clipped, 5, 5, draw::kShadeMetal, 0, 0, 0xFFFFFF, 0x808080, 0,
                                       Script(strokes(32767))));
    ASSERT_TRUE(draw::MakeShadePattern(none, 5, 5, draw::kShadeMetal, 0, 0, 0xFFFFFF, 0x808080, 0,
                                       Script(strokes(0))));
    ASSERT_EQ(clipped.GetSize(), none.GetSize());
    // A 5-pixel row has a stride of 8, and the comparison takes in the 3 padding bytes, so a
    // stroke running on into column 5 would show up.
    EXPECT_EQ(0, std::memcmp(clipped.GetBits(), none.GetBits(), 5 * clipped.GetStride()));
    // A stroke inside the picture does mark it: column 3, row 1 from the top, shade 10.
    std::vector<int> inside{16383 * 3 / 2, 16383 / 2, 32767, 8190};
    inside.resize(200 * 4, 0);
    ASSERT_TRUE(draw::MakeShadePattern(clipped, 5, 5, draw::kShadeMetal, 0, 0, 0xFFFFFF, 0x808080, 0,
                                       Script(inside)));
    // Here `none` still holds the zero-length result, while `clipped` has been drawn anew. Without
    // this check, the equality above would also pass if strokes never marked anything.
    EXPECT_NE(0, std::memcmp(clipped.GetBits(), none.GetBits(), 5 * clipped.GetStride()));
}
