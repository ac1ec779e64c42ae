/*
 * Checks text drawing by looking at the pixels it leaves rather than at stored images. The helpers
 * at the top make one-colour rasters, compare two rasters byte by byte and find the box around
 * whatever is not white. Many of the tests draw into such a raster and hold that box against loose
 * bounds, so rounding and small differences in glyph shape do not fail them. Others compare whole
 * rasters or single pixels, where an exact answer is due: clipping, alpha, empty input and drawing
 * from several threads at once.
 */
#include "platform/text/text_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using image::PixelFormat;
using image::Raster;

// Colours are passed with alpha in the top byte, then red, green and blue, so this is opaque
// black.
constexpr std::uint32_t kBlack = 0xFF000000;

// Sets every pixel to one colour, in the byte order blue, green, red, alpha. The alpha argument
// counts only for formats that have it: in a 3-byte pixel, index 3 would already belong to the
// next pixel or lie past the row.
Raster Filled(int width, int height, PixelFormat format, std::uint8_t b, std::uint8_t g, std::uint8_t r,
              std::uint8_t a = 255) {
    Raster raster = Raster::Create(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (raster.HasAlpha()) p[3] = a;
        }
    }
    return raster;
}

Raster White(int width, int height) {
    return Filled(width, height, PixelFormat::kBgr24, 255, 255, 255);
}

// Size and format are compared first, so both rows are equally long by the time memcmp reads them.
// Whatever a row may hold past its last pixel is left out of the comparison.
bool SamePixels(const Raster& a, const Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * a.BytesPerPixel();
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) return false;
    }
    return true;
}

/// The bounding box of the pixels that are not white (width 0 when there are none).
text::Rect InkBox(const Raster& raster) {
    // Left and top start past the last pixel, right and bottom before the first, so the first
    // inked pixel sets all four.
    int left = raster.Width(), top = raster.Height(), right = -1, bottom = -1;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            const std::uint8_t* p = raster.Pixel(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Right and bottom are the last inked column and row themselves, hence the + 1: ink in columns
    // 3 to 7 is 7 - 3 + 1 = 5 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

// The sign of the height matters: a negative one gives the em size in pixels, a positive one the
// height of the whole character cell.
text::LogFont Arial(int height) {
    text::LogFont font;
    font.SetFaceName("Arial");
    font.height = height;
    return font;
}

// Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, stored as a negative number to mean
// the em height.
TEST(TextEngine, NinePointArialIsTwelvePixelsHighWhateverTheScreen) {
    const text::LogFont font = text::MakeLogFont("Arial", 9);
    EXPECT_EQ(font.height, -12);
    EXPECT_EQ(font.FaceName(), "Arial");
    EXPECT_DOUBLE_EQ(text::EmPixels(font), 12.0);
}

// The lookup ignores case, takes the sans face for an empty name and returns the name of a
// Liberation face unchanged.
TEST(TextEngine, ClassicFacesMapToTheirLiberationFaces) {
    EXPECT_EQ(text::ResolveFaceName("Arial"), "Liberation Sans");
    EXPECT_EQ(text::ResolveFaceName("ARIAL"), "Liberation Sans");
    EXPECT_EQ(text::ResolveFaceName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(text::ResolveFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(text::ResolveFaceName(""), "Liberation Sans");
    EXPECT_EQ(text::ResolveFaceName("Liberation Serif"), "Liberation Serif");
}

TEST(TextEngine, InkHeightFollowsTheEmHeight) {
    // A capital H stands about 0.72 em high in the Liberation and Arial faces.
    struct Case {
        int height;
        int minInk;
        int maxInk;
    };
    // 0.72 em is 8.64 pixels at height 12 and 17.28 at height 24; the bounds leave room for
    // rounding and faint edge rows.
    for (const Case& c : {Case{-12, 8, 10}, Case{-24, 16, 19}}) {
        SCOPED_TRACE(c.height);
        Raster raster = White(100, 60);
        ASSERT_TRUE(
            text::DrawSingleLine(raster, Arial(c.height), "H", {0, 0, 100, 60}, text::Align::kNear, kBlack));
        const text::Rect ink = InkBox(raster);
        EXPECT_GE(ink.height, c.minInk);
        EXPECT_LE(ink.height, c.maxInk);
    }
}

TEST(TextEngine, PositiveHeightIsTheCharacterCell) {
    text::LogFont font = Arial(15);
    const double em = text::EmPixels(font);
    EXPECT_LT(em, 15.0);
    EXPECT_GT(em, 11.0);
    // Height 0 asks for the default size, the same 12-pixel em that nine points give.
    font.height = 0;
    EXPECT_DOUBLE_EQ(text::EmPixels(font), 12.0);
}

TEST(TextEngine, MeasureGivesAdvanceAndLineHeight) {
    const text::LogFont font = Arial(-12);
    // An empty line has no width but keeps the full line height, the same that a line with text
    // reports.
    const draw::ISize empty = text::MeasureSingleLine(font, "");
    EXPECT_EQ(empty.width, 0);
    EXPECT_GE(empty.height, 12);
    EXPECT_LE(empty.height, 16);
    const draw::ISize one = text::MeasureSingleLine(font, "W");
    const draw::ISize two = text::MeasureSingleLine(font, "WW");
    EXPECT_GT(one.width, 6);
    // Widths are whole pixels, so doubling may be one off: an advance of 11.4 rounds to 11, while
    // two of them, 22.8, round to 23 and not 22.
    EXPECT_NEAR(two.width, 2 * one.width, 1);
    EXPECT_EQ(two.height, empty.height);
    // One line: a line break shows as a space.
    EXPECT_EQ(text::MeasureSingleLine(font, "W\nW"), text::MeasureSingleLine(font, "W W"));
}

TEST(TextEngine, AlignmentPlacesInkNearCentredOrFar) {
    const text::Rect rect{10, 10, 100, 20};
    struct Case {
        text::Align align;
        const char* name;
    };
    int widths[3] = {};
    for (const Case& c : {Case{text::Align::kNear, "near"}, Case{text::Align::kCentre, "centre"},
                          Case{text::Align::kFar, "far"}}) {
        SCOPED_TRACE(c.name);
        Raster raster = White(120, 40);
        ASSERT_TRUE(text::DrawSingleLine(raster, Arial(-12), "HH", rect, c.align, kBlack));
        const text::Rect ink = InkBox(raster);
        // A box without ink has no meaningful position, so the case stops here instead of failing
        // on the coordinates below.
        ASSERT_GT(ink.width, 0);
        // The enum's value is the index, so the three alignments must be numbered 0 to 2.
        widths[static_cast<int>(c.align)] = ink.width;
        const int inkRight = ink.x + ink.width;
        if (c.align == text::Align::kNear) {
            EXPECT_GE(ink.x, rect.x);
            // The slack of 3 pixels allows for the blank margin a glyph carries at its side.
            EXPECT_LE(ink.x, rect.x + 3);
        } else if (c.align == text::Align::kFar) {
            EXPECT_LE(inkRight, rect.x + rect.width);
            EXPECT_GE(inkRight, rect.x + rect.width - 3);
        } else {
            EXPECT_NEAR(ink.x + ink.width / 2.0, rect.x + rect.width / 2.0, 2.0);
        }
        // Vertically centred: the ink of a capital sits in the middle rows.
        EXPECT_GE(ink.y, rect.y + 2);
        EXPECT_LE(ink.y + ink.height, rect.y + rect.height - 2);
    }
    // Equal ink widths show that aligning only shifts the glyphs and cuts nothing off.
    EXPECT_EQ(widths[0], widths[2]);
}

// Ten Ws need far more than the 20 or 40 pixels these rectangles are wide, so the text would spill
// over if it were not clipped. The raster is compared with an untouched copy, alpha included, and
// the count of changed pixels inside proves that something was drawn.
TEST(TextEngine, DrawingNeverTouchesPixelsOutsideTheRectangle) {
    struct Case {
        text::Rect rect;
        text::Align align;
    };
    // Inside the raster, across its left and top edges, across its right and bottom edges.
    for (const Case& c :
         {Case{{5, 5, 20, 10}, text::Align::kNear}, Case{{-8, -4, 20, 12}, text::Align::kCentre},
          Case{{30, 6, 40, 20}, text::Align::kFar}}) {
        SCOPED_TRACE(c.rect.x);
        const Raster before = Filled(40, 24, PixelFormat::kBgra32, 0x33, 0x66, 0x99);
        Raster raster = before.Clone();
        text::DrawSingleLine(raster, Arial(-12), "WWWWWWWWWW", c.rect, c.align, 0xFFFF0000);
        int changedInside = 0;
        for (int y = 0; y < raster.Height(); ++y) {
            for (int x = 0; x < raster.Width(); ++x) {
                const bool inside = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y &&
                                    y < c.rect.y + c.rect.height;
                const bool same = std::memcmp(raster.Pixel(x, y), before.Pixel(x, y), 4) == 0;
                if (!inside) {
                    // An assertion rather than an expectation, so one stray glyph reports its
                    // first pixel and not hundreds.
                    ASSERT_TRUE(same) << "pixel " << x << "," << y;
                } else if (!same) {
                    ++changedInside;
                }
            }
        }
        EXPECT_GT(changedInside, 0);
    }
}

TEST(TextEngine, NothingIsDrawnForAnEmptyLineOrRectangle) {
    const Raster before = White(40, 20);
    Raster raster = before.Clone();
    EXPECT_FALSE(text::DrawSingleLine(raster, Arial(-12), "", {0, 0, 40, 20}, text::Align::kNear, kBlack));
    EXPECT_FALSE(text::DrawSingleLine(raster, Arial(-12), "W", {0, 0, 0, 20}, text::Align::kNear, kBlack));
    // This rectangle starts at x 50, wholly to the right of the 40-pixel raster.
    EXPECT_FALSE(text::DrawSingleLine(raster, Arial(-12), "W", {50, 0, 10, 20}, text::Align::kNear, kBlack));
    // The calls above share one raster, so a stray write by any of them shows here.
    EXPECT_TRUE(SamePixels(raster, before));
    Raster none;
    EXPECT_FALSE(text::DrawSingleLine(none, Arial(-12), "W", {0, 0, 10, 10}, text::Align::kNear, kBlack));
}

// With straight alpha, a partly covered edge pixel holds the full text colour and only its alpha
// is lower. Were the colour multiplied by alpha, blue 0xF0 at alpha 128 would be stored as about
// 120 instead of 240, and the exact comparisons would fail.
TEST(TextEngine, ColourKeepsStraightAlphaOnTransparentPixels) {
    Raster raster = Filled(40, 20, PixelFormat::kBgra32, 0, 0, 0, 0);
    ASSERT_TRUE(
        text::DrawSingleLine(raster, Arial(-12), "HW", {0, 0, 40, 20}, text::Align::kNear, 0xFF20A0F0));
    int covered = 0;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            const std::uint8_t* p = raster.Pixel(x, y);
            if (p[3] == 0) continue;
            ++covered;
            ASSERT_EQ(p[0], 0xF0);
            ASSERT_EQ(p[1], 0xA0);
            ASSERT_EQ(p[2], 0x20);
        }
    }
    // Without this, a raster left fully transparent would pass, since the loop skips such pixels.
    EXPECT_GT(covered, 0);
}

TEST(TextEngine, InvalidTextIsDrawnWithoutFailing) {
    Raster raster = White(60, 20);
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. The literal is split before the B
    // because B is a hex digit and would otherwise be read as part of the escape; the length 4
    // counts A, the two bytes and B.
    EXPECT_TRUE(text::DrawSingleLine(raster, Arial(-12),
                                     std::string_view("A\xFF\xFE"
                                                      "B",
                                                      4),
                                     {0, 0, 60, 20}, text::Align::kNear, kBlack));
    EXPECT_GT(InkBox(raster).width, 0);
}

TEST(TextEngine, ThreadsDrawTheSamePixelsAtTheSameTime) {
    Raster expected = White(80, 20);
    ASSERT_TRUE(
        text::DrawSingleLine(expected, Arial(-12), "00:01:30", {0, 0, 80, 20}, text::Align::kCentre, kBlack));
    constexpr int kThreads = 4;
    std::vector<Raster> results;
    // The vector gets its full size before a thread starts, so it never reallocates under them,
    // and each thread writes only its own element.
    for (int i = 0; i < kThreads; ++i) results.push_back(White(80, 20));
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&results, i] {
            for (int round = 0; round < 20; ++round) {
                Raster raster = White(80, 20);
                text::DrawSingleLine(raster, Arial(-12), "00:01:30", {0, 0, 80, 20}, text::Align::kCentre,
                                     kBlack);
                // Twenty rounds make it likely that the threads overlap; only the last raster is
                // kept, so 19 must follow the round count.
                if (round == 19) results[i] = std::move(raster);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SamePixels(results[i], expected));
    }
}

TEST(TextEngine, WrappedTextBreaksAtWordsCentresEachLineAndIsNotClippedToTheBox) {
    const text::LogFont font = Arial(-16);
    const int word = text::MeasureLineWidth(font, "word");
    const int line = text::MeasureLineWidth(font, "word word");
    ASSERT_GT(word, 0);
    EXPECT_GT(line, 2 * word);
    EXPECT_EQ(text::MeasureLineWidth(font, ""), 0);
    // A box wider than one word but narrower than two: two lines, each centred on x 100.
    Raster raster = White(200, 120);
    // The box is centred on x 100: for a word 34 pixels wide it is 44 wide and starts at 100 - 22
    // = 78. Its height of 4 is too small for even one line, which shows that the height does not
    // limit the text.
    ASSERT_TRUE(text::DrawWrappedCentred(raster, font, "word word", {100 - (word + 10) / 2, 10, word + 10, 4},
                                         kBlack));
    const text::Rect ink = InkBox(raster);
    EXPECT_NEAR(ink.x + ink.width / 2.0, 100.0, 2.0);
    // Ink no wider than one word proves that the line was broken at the space.
    EXPECT_LE(ink.width, word + 2);
    EXPECT_GE(ink.height, 28);  // two lines, far below the 4-pixel box
    EXPECT_GE(ink.y, 10);       // from the box's top down
    EXPECT_LE(ink.y, 10 + 6);
    // A line break starts a new line; the raster still clips.
    Raster broken = White(200, 120);
    ASSERT_TRUE(text::DrawWrappedCentred(broken, font, "a\nb", {0, 95, 200, 16}, kBlack));
    // The box ends at row 111, yet the second line runs on until the raster cuts it after row 119,
    // which makes the bottom edge 120.
    EXPECT_EQ(InkBox(broken).y + InkBox(broken).height, 120);
    EXPECT_FALSE(text::DrawWrappedCentred(broken, font, "", {0, 0, 10, 10}, kBlack));
}

TEST(TextEngine, MagnifiedLayoutIsTheSmallLayoutScaledUp) {
    const text::LogFont font = Arial(-12);
    Raster small = White(160, 60);
    ASSERT_TRUE(text::DrawWrappedCentred(small, font, "one two three four", {10, 5, 60, 20}, kBlack));
    Raster large = White(640, 240);
    // The box and font stay in unscaled units and the last argument magnifies both, so the 60-wide
    // box covers 240 pixels here. The words must break at the same places as in the small drawing,
    // or the height would be off by whole lines. One small pixel equals four large ones, hence the
    // wide tolerances.
    ASSERT_TRUE(text::DrawWrappedCentred(large, font, "one two three four", {10, 5, 60, 20}, kBlack, 4.0));
    const text::Rect a = InkBox(small), b = InkBox(large);
    EXPECT_NEAR(b.x, a.x * 4.0, 6.0);
    EXPECT_NEAR(b.y, a.y * 4.0, 6.0);
    EXPECT_NEAR(b.width, a.width * 4.0, 10.0);
    EXPECT_NEAR(b.height, a.height * 4.0, 10.0);
}

}  // namespace
