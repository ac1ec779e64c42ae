/*
 * Checks the conversions between planar 4:2:0 frames and RGB or packed 4:2:2 frames, and the
 * helpers that turn rows of 24-bit pixels. A Planar lends its buffers to a conversion, as target
 * through Out or as source through In, and its Samples drops the padding so that frames with
 * different strides can be compared. Round trips show that two directions undo one another but can
 * hide a mistake both make alike, so other tests compare with bytes worked out by hand. Where
 * bytes must be left alone, the buffer is filled with a marker value first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"
#include "render/colour_conversion.h"
#include "render/frame_rows.h"
#include "render/yuv_conversions.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A planar frame in three buffers with padded rows.
struct Planar {
    // The strides are declared before the vectors and so are set first, which the sizes of y, u
    // and v rely on. With width 4 and the default pad a luma row takes 7 bytes and a chroma row 5.
    // Padding starts with its plane's fill value, so a write past a row's end can be seen.
    Planar(int width, int height, int pad = 3)
        : yStride(width + pad),
          uvStride(width / 2 + pad),
          y(static_cast<std::size_t>(yStride * height), 0x11),
          u(static_cast<std::size_t>(uvStride * height / 2), 0x22),
          v(static_cast<std::size_t>(uvStride * height / 2), 0x33) {}
    // Out and In point into the vectors and own nothing. Assigning to a vector may move its data,
    // so take a new view afterwards instead of keeping an old one.
    Yuv420Planes Out() { return {y.data(), u.data(), v.data(), yStride, uvStride}; }
    Yuv420Source In() const { return {y.data(), u.data(), v.data(), yStride, uvStride}; }
    // The samples only, without the padding.
    Bytes Samples(int width, int height) const {
        Bytes all;
        for (int r = 0; r < height; ++r) all.insert(all.end(), &y[r * yStride], &y[r * yStride + width]);
        // The chroma planes have half the width and half the rows of the luma, and follow it here
        // as U, then V.
        for (const Bytes* plane : {&u, &v})
            for (int r = 0; r < height / 2; ++r)
                all.insert(all.end(), &(*plane)[r * uvStride], &(*plane)[r * uvStride + width / 2]);
        return all;
    }
    int yStride, uvStride;
    Bytes y, u, v;
};

// Samples that differ everywhere.
void FillPattern(Planar& p, int width, int height) {
    // The moduli keep luma within 16 .. 235 and chroma within 16 .. 239, the nominal video ranges.
    // Luma at row 1, column 2 is 16 + (37 + 22) = 75.
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            p.y[r * p.yStride + x] = static_cast<std::uint8_t>(16 + (r * 37 + x * 11) % 220);
    for (int r = 0; r < height / 2; ++r)
        for (int x = 0; x < width / 2; ++x) {
            // U and V use different factors, so the planes can be told apart: at row 0, column 1
            // they hold 45 and 87.
            p.u[r * p.uvStride + x] = static_cast<std::uint8_t>(16 + (r * 53 + x * 29) % 224);
            p.v[r * p.uvStride + x] = static_cast<std::uint8_t>(16 + (r * 17 + x * 71) % 224);
        }
}

TEST(YuvConversions, RgbRoundTripsWithinTheTwoDirectionsRounding) {
    // Flat 2 x 2 blocks of many colours, so that the chroma average loses nothing; what is
    // left is the truncation of both directions' coefficients: at most 5 a channel.
    constexpr int W = 16, H = 6;
    for (int bytes : {3, 4}) {
        for (bool bottomRowFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, bottom row first " +
                         std::to_string(bottomRowFirst));
            // The 5 extra bytes make rows of 53 or 69 bytes, so a conversion that took the row
            // length from the width would drift further with each row.
            const std::ptrdiff_t stride = W * bytes + 5;
            Bytes rgb(static_cast<std::size_t>(stride * H), 0);
            for (int r = 0; r < H; ++r)
                for (int x = 0; x < W; ++x) {
                    // The four pixels of a 2 x 2 square share a block number, 0 .. 23 over the
                    // frame, and so a colour. Block 3 gets 291 % 256 = 35, then 183, then 255 -
                    // 129 = 126.
                    const int block = (r / 2) * (W / 2) + x / 2;
                    std::uint8_t* p = &rgb[r * stride + x * bytes];
                    p[0] = static_cast<std::uint8_t>(block * 97 % 256);
                    p[1] = static_cast<std::uint8_t>(block * 61 % 256);
                    p[2] = static_cast<std::uint8_t>(255 - block * 43 % 256);
                }
            Planar yuv(W, H);
            const auto toYuv = bytes == 3 ? Rgb24ToYuv420Strided : Rgb32ToYuv420Strided;
            ASSERT_TRUE(toYuv(yuv.Out(), rgb.data(), stride, W, H, bottomRowFirst));
            Bytes back(rgb.size(), 0);
            const auto toRgb = bytes == 3 ? Yuv420ToRgb24Strided : Yuv420ToRgb32Strided;
            // Both directions get the same flag, so this shows that they agree, not which end of
            // the buffer holds the top row. The tests with known rows settle that.
            ASSERT_TRUE(toRgb(yuv.In(), back.data(), stride, W, H, bottomRowFirst));
            for (int r = 0; r < H; ++r)
                for (int x = 0; x < W; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const std::size_t at = static_cast<std::size_t>(r * stride + x * bytes + c);
                        EXPECT_LE(std::abs(back[at] - rgb[at]), 5) << x << "," << r << " channel " << c;
                    }
            // The fourth byte of the source pixels is 0, so a 255 here can only come from the
            // conversion back to RGB.
            if (bytes == 4) {
                EXPECT_EQ(back[3], 255);
            }
        }
    }
}

TEST(YuvConversions, PlanarToRgbKeepsTheCoefficientsAndTurnsOnANegativeHeight) {
    // Row 0 black, row 1 white, row 2 a pure blue's samples, row 3 grey.
    Planar yuv(2, 4, 0);
    // Rows 0 and 1 share the first chroma sample, rows 2 and 3 the second. U and V of 128 carry no
    // colour, so the first conversion has to give three equal channels.
    yuv.y = {16, 16, 235, 235, 40, 40, 126, 126};
    yuv.u = {128, 128};
    yuv.v = {128, 128};
    Bytes rgb(2 * 3 * 4);
    ASSERT_TRUE(Yuv420ToRgb24(yuv.y.data(), yuv.u.data(), yuv.v.data(), 2, 1, rgb.data(), 6, 2, 4));
    EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(Bytes(rgb.begin() + 6, rgb.begin() + 9), (Bytes{253, 253, 253}));  // 74 * 219 >> 6
    // (126 - 16) * 74 >> 6 is 8140 >> 6 = 127. Row 2 is left out until its chroma is set below.
    EXPECT_EQ(Bytes(rgb.begin() + 18, rgb.begin() + 21), (Bytes{127, 127, 127}));

    yuv.u = {239, 239};
    yuv.v = {110, 110};
    ASSERT_TRUE(Yuv420ToRgb24(yuv.y.data(), yuv.u.data(), yuv.v.data(), 2, 1, rgb.data(), 6, 2, 4));
    // Pure blue's samples come back as 251 blue; the small negative green and red clamp to 0.
    EXPECT_EQ(Bytes(rgb.begin() + 12, rgb.begin() + 15), (Bytes{251, 0, 0}));

    Bytes flipped(rgb.size());
    // The planes have not changed since the last call, so rgb serves as the upright picture: row 0
    // here must equal its row 3.
    ASSERT_TRUE(Yuv420ToRgb24(yuv.y.data(), yuv.u.data(), yuv.v.data(), 2, 1, flipped.data(), 6, 2, -4));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Bytes(flipped.begin() + r * 6, flipped.begin() + r * 6 + 6),
                  Bytes(rgb.begin() + (3 - r) * 6, rgb.begin() + (3 - r) * 6 + 6));
}

TEST(YuvConversions, StridedPlanarToRgbGivesTheCoefficientsExactValuesInEitherRowOrder) {
    // The samples of the test above: rows of black, white, a pure blue's luma and grey, with
    // neutral chroma and then the blue's chroma for the lower pair of rows.
    Planar yuv(2, 4, 1);
    const std::uint8_t luma[4] = {16, 235, 40, 126};
    for (int r = 0; r < 4; ++r) yuv.y[r * yuv.yStride] = yuv.y[r * yuv.yStride + 1] = luma[r];
    struct Expected {
        int row;
        Bytes bgr;
    };
    struct Chroma {
        std::uint8_t u, v;
        std::vector<Expected> rows;
    };
    // A pass gives both chroma rows the same pair, so an entry lists just the rows whose result is
    // known under that pair: black, white and grey for the neutral one, the blue for the other.
    const Chroma chromas[] = {
        {128, 128, {{0, {0, 0, 0}}, {1, {253, 253, 253}}, {3, {127, 127, 127}}}},
        {239, 110, {{2, {251, 0, 0}}}},
    };
    for (int bytes : {3, 4}) {
        for (bool bottomRowFirst : {false, true}) {
            for (const Chroma& chroma : chromas) {
                SCOPED_TRACE(std::to_string(bytes) + " bytes, bottom row first " +
                             std::to_string(bottomRowFirst) + ", u " + std::to_string(chroma.u));
                for (int r = 0; r < 2; ++r) {
                    yuv.u[r * yuv.uvStride] = chroma.u;
                    yuv.v[r * yuv.uvStride] = chroma.v;
                }
                const std::ptrdiff_t stride = 2 * bytes + 3;
                // The marker value makes writes into the 3 padding bytes of a row visible to the
                // last check of the pass.
                Bytes rgb(static_cast<std::size_t>(stride * 4), 0xEE);
                const auto toRgb = bytes == 3 ? Yuv420ToRgb24Strided : Yuv420ToRgb32Strided;
                ASSERT_TRUE(toRgb(yuv.In(), rgb.data(), stride, 2, 4, bottomRowFirst));
                for (const Expected& e : chroma.rows) {
                    // With the bottom row first, picture row 2 lies in buffer row 3 - 2 = 1, which
                    // starts at byte 9 for 24-bit pixels.
                    const std::ptrdiff_t row = (bottomRowFirst ? 3 - e.row : e.row) * stride;
                    for (int x = 0; x < 2; ++x) {
                        const auto at = rgb.begin() + row + x * bytes;
                        EXPECT_EQ(Bytes(at, at + 3), e.bgr) << "row " << e.row << " pixel " << x;
                        if (bytes == 4) {
                            EXPECT_EQ(at[3], 255);
                        }
                    }
                }
                for (int r = 0; r < 4; ++r)
                    EXPECT_EQ(Bytes(rgb.begin() + r * stride + 2 * bytes, rgb.begin() + (r + 1) * stride),
                              Bytes(3, 0xEE))
                        << "the padding of row " << r << " stays";
            }
        }
    }
}

TEST(YuvConversions, PackedRoundTripsExactlyInBothOrders) {
    constexpr int W = 6, H = 4;
    Planar original(W, H);
    FillPattern(original, W, H);
    // One packed order as data: its two functions and the places of a pixel pair's samples within
    // their four bytes. In UYVY, U is byte 0 and the first luma byte 1.
    struct Order {
        const char* name;
        decltype(&Yuv420ToYuyv) pack;
        decltype(&YuyvToYuv420) unpack;
        int y0, u, y1, v;
    };
    for (const Order& o : {Order{"YUYV", Yuv420ToYuyv, YuyvToYuv420, 0, 1, 2, 3},
                           Order{"UYVY", Yuv420ToUyvy, UyvyToYuv420, 1, 0, 3, 2}}) {
        for (bool bottomRowFirst : {false, true}) {
            SCOPED_TRACE(std::string(o.name) + (bottomRowFirst ? " bottom row first" : ""));
            const std::ptrdiff_t stride = W * 2 + 4;
            Bytes packed(static_cast<std::size_t>(stride * H), 0);
            ASSERT_TRUE(o.pack(original.In(), packed.data(), stride, W, H, bottomRowFirst));
            // The picture's top-left pair, where the flag puts it.
            const std::uint8_t* top = packed.data() + (bottomRowFirst ? (H - 1) * stride : 0);
            // A row flag ignored in both directions would cancel out in the round trip, so the
            // packed bytes are looked at directly. The rows differ enough to show it: the second
            // luma is 27 in the top row and 138 in the bottom one.
            EXPECT_EQ(top[o.y0], original.y[0]);
            EXPECT_EQ(top[o.u], original.u[0]);
            EXPECT_EQ(top[o.y1], original.y[1]);
            EXPECT_EQ(top[o.v], original.v[0]);
            Planar back(W, H);
            ASSERT_TRUE(o.unpack(packed.data(), stride, back.Out(), W, H, bottomRowFirst));
            // Equality can be exact because no colour arithmetic is involved: when both rows of a
            // pair carry the same chroma, averaging them on the way back returns that value.
            EXPECT_EQ(back.Samples(W, H), original.Samples(W, H));
        }
    }
}

TEST(YuvConversions, PackedChromaIsTheRoundedAverageOfARowPair) {
    // Two rows of one pixel pair: U 10 then 13, V 200 then 201.
    const Bytes yuyv = {50, 10, 60, 200, 70, 13, 80, 201};
    Planar out(2, 2, 0);
    ASSERT_TRUE(YuyvToYuv420(yuyv.data(), 4, out.Out(), 2, 2, false));
    EXPECT_EQ(out.y, (Bytes{50, 60, 70, 80}));
    // (10 + 13 + 1) / 2 = 12 and (200 + 201 + 1) / 2 = 201. Averages that truncate would give 11
    // and 200.
    EXPECT_EQ(out.u, Bytes{12});
    EXPECT_EQ(out.v, Bytes{201});
}

TEST(YuvConversions, InterlacedFramesTakeTheChromaRowOfTheirField) {
    constexpr int W = 2, H = 8;
    Planar in(W, H, 0);
    // Each U sample is the number of its own row, so the U bytes of the packed frame tell which
    // chroma row was used.
    in.u = {0, 1, 2, 3};
    in.v = {10, 11, 12, 13};
    Bytes packed(W * 2 * H);
    ASSERT_TRUE(Yuv420ToYuyvInterlaced(in.In(), packed.data(), W * 2, W, H, false));
    std::vector<int> chromaRows;
    for (int r = 0; r < H; ++r) chromaRows.push_back(packed[r * W * 2 + 1]);
    // Four rows share two chroma rows: rows 0 and 2, of one field, take chroma row 0, and rows 1
    // and 3 take chroma row 1. Pairing neighbouring rows instead would give 0, 0, 1, 1. This
    // grouping is why the height must be a multiple of four.
    EXPECT_EQ(chromaRows, (std::vector<int>{0, 1, 0, 1, 2, 3, 2, 3}));
    ASSERT_TRUE(Yuv420ToUyvyInterlaced(in.In(), packed.data(), W * 2, W, H, false));
    EXPECT_EQ(packed[2 * W * 2 + 2], 10) << "the third row takes the first field's V";
    EXPECT_FALSE(Yuv420ToYuyvInterlaced(in.In(), packed.data(), W * 2, W, 6, false))
        << "two rows short of four";
}

TEST(YuvConversions, CopiesKeepEverySampleAndTurnOnTheFlag) {
    constexpr int W = 4, H = 4;
    Planar in(W, H);
    FillPattern(in, W, H);
    for (auto copy : {CopyYuv420, CopyYuv420Streaming}) {
        // Padding of 7 against the source's 3 makes the strides differ, so a plane cannot be
        // copied as one block.
        Planar out(W, H, 7);
        ASSERT_TRUE(copy(in.In(), out.Out(), W, H, false));
        EXPECT_EQ(out.Samples(W, H), in.Samples(W, H));
        EXPECT_EQ(out.y[W], 0x11) << "padding is left alone";
        Planar turned(W, H, 0), twice(W, H, 0);
        ASSERT_TRUE(copy(in.In(), turned.Out(), W, H, true));
        // Each plane is turned by itself: luma row 0 comes from row 3, chroma row 0 from chroma
        // row 1. Turning a second time must restore the picture.
        EXPECT_EQ(turned.y[0], in.y[(H - 1) * in.yStride]);
        EXPECT_EQ(turned.u[0], in.u[(H / 2 - 1) * in.uvStride]);
        ASSERT_TRUE(copy(turned.In(), twice.Out(), W, H, true));
        EXPECT_EQ(twice.Samples(W, H), in.Samples(W, H));
    }
}

TEST(YuvConversions, FramesTheyCannotTakeAreRefusedUntouched) {
    Planar in(4, 4);
    FillPattern(in, 4, 4);
    Bytes out(64, 0x77);
    struct Case {
        const char* what;
        int width, height;
        std::ptrdiff_t stride;
        bool nullSource;
    };
    // Each case breaks one rule and keeps the others, so a refusal points to that rule. A 24-bit
    // row of 4 pixels needs 12 bytes, which makes 11 one too few.
    for (const Case& c : {Case{"odd width", 3, 4, 16, false}, Case{"odd height", 4, 3, 16, false},
                          Case{"no rows", 4, 0, 16, false}, Case{"a stride short of a row", 4, 4, 11, false},
                          Case{"no source", 4, 4, 16, true}}) {
        SCOPED_TRACE(c.what);
        Yuv420Source source = in.In();
        if (c.nullSource) source.u = nullptr;
        EXPECT_FALSE(Yuv420ToRgb24Strided(source, out.data(), c.stride, c.width, c.height, false));
        // YUYV takes 2 bytes a pixel, so half of 16 is just enough for 4 pixels, while 11 / 2 = 5
        // is still too short.
        EXPECT_FALSE(Yuv420ToYuyv(source, out.data(), c.stride / 2, c.width, c.height, false));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0x77; }));
    }
}

TEST(FrameRows, FlipAndLoadGiveRowsBottomFirst) {
    // Three rows of 2 pixels, each row its own colour.
    const Bytes top = {1, 2, 3, 4, 5, 6}, middle = {7, 8, 9, 10, 11, 12}, bottom = {13, 14, 15, 16, 17, 18};
    Bytes src;
    for (const Bytes* row : {&top, &middle, &bottom}) src.insert(src.end(), row->begin(), row->end());
    Bytes dst(src.size());
    // The call takes no stride: rows of 2 pixels lie 6 bytes apart, without padding to a multiple
    // of four.
    FlipRows24(dst.data(), src.data(), 2, 3);
    Bytes expected;
    for (const Bytes* row : {&bottom, &middle, &top})
        expected.insert(expected.end(), row->begin(), row->end());
    EXPECT_EQ(dst, expected);

    test::TempFolder folder;
    image::Raster picture = image::Raster::Create(2, 3, image::PixelFormat::kBgr24);
    // Row gives the start of each raster row, so the copy need not assume that they lie 6 bytes
    // apart.
    for (int y = 0; y < 3; ++y) std::copy_n(src.begin() + y * 6, 6, picture.Row(y));
    const std::string path = folder / "rows.png";
    // PNG is lossless, which is what allows the loaded bytes to be compared exactly.
    ASSERT_TRUE(image::SaveImage(picture, path, image::kImageTypePng));
    std::unique_ptr<std::uint8_t[]> buffer;
    int width = 0, height = 0;
    ASSERT_EQ(LoadImageRgb24(path, buffer, width, height), 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(Bytes(buffer.get(), buffer.get() + 18), expected);

    // The outputs still hold the first load's values, so the check after this one can see whether
    // a failing call changes the width.
    EXPECT_EQ(LoadImageRgb24(folder / "missing.png", buffer, width, height), 1);
    EXPECT_EQ(width, 2) << "a failed load leaves the outputs";
}

}  // namespace
