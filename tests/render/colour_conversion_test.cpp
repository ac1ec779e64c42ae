/*
 * Checks the conversion of 24-bit and 32-bit BGR pictures to planar 4:2:0 YUV. MakeSource lays a
 * picture out in memory, a kernel or a public function converts it into an Output, and the planes
 * are compared with fixed tables or with Reference, a plain form of the same formulas. The
 * EveryKernel tests run once per available kernel, while the ColourConversion tests go through the
 * public functions. Output fills its buffer with a sentinel, so comparing whole buffers also
 * catches writes between the rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "render/colour_conversion.h"
#include "render/colour_kernels.h"

namespace colour_kernels {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Kernel. Failures then show the kernel's name instead of its raw bytes.
void PrintTo(const Kernel& k, std::ostream* os) {
    *os << k.name;
}
}  // namespace colour_kernels

namespace {

using Bytes = std::vector<std::uint8_t>;

// Channels are ints so that the weighted sums need no casts. The order matches the bytes in
// memory, and initialisers such as {0, 0, 255} for red depend on it.
struct Bgr {
    int b, g, r;
};

// A picture of width x height pixels given top row first, laid out as the conversions read
// it: `bytes` per pixel (the fourth byte 0xAB), rows `stride` bytes apart, either bottom row
// first or top row first. Padding bytes are 0xEE.
struct Source {
    Bytes data;
    std::ptrdiff_t stride;
};
// The stride stays positive in both layouts and only the order of the rows changes. With height 4
// and the bottom row first, picture row 0 is written to memory row 3.
Source MakeSource(const std::vector<Bgr>& pixels, int width, int height, int bytes, bool bottomRowFirst,
                  int padding = 0) {
    Source s{Bytes(static_cast<std::size_t>((width * bytes + padding) * height), 0xEE),
             width * bytes + padding};
    for (int y = 0; y < height; ++y) {
        const int row = bottomRowFirst ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = s.data.data() + row * s.stride + x * bytes;
            const Bgr& c = pixels[static_cast<std::size_t>(y * width + x)];
            p[0] = static_cast<std::uint8_t>(c.b);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.r);
            // The fourth byte is not zero, so a kernel that mixed it into a colour would give
            // wrong values.
            if (bytes == 4) p[3] = 0xAB;
        }
    }
    return s;
}

// Output planes inside one buffer with room past every row, filled with a sentinel.
struct Output {
    // The planes lie back to back: height rows of Y, then height / 2 rows each of U and V. A
    // height of 2 with strides 4 and 2 takes 8 + 2 + 2 = 12 bytes.
    Output(int height, int yStride, int uvStride)
        : buffer(static_cast<std::size_t>(yStride * height + 2 * uvStride * (height / 2)), 0x5A) {
        planes = {buffer.data(), buffer.data() + yStride * height,
                  buffer.data() + yStride * height + uvStride * (height / 2), yStride, uvStride};
    }
    int Y(int x, int y) const { return planes.y[y * planes.yStride + x]; }
    // Chroma coordinates count 2 x 2 blocks, so the pixel (x, y) has its sample at (x / 2, y / 2).
    int U(int x, int y) const { return planes.u[y * planes.uvStride + x]; }
    int V(int x, int y) const { return planes.v[y * planes.uvStride + x]; }

    Bytes buffer;
    // These pointers lead into buffer, so a copied Output would still refer to the original's
    // bytes.
    Yuv420Planes planes;
};

int FloorDiv(int a, int b) {
    // Integer division truncates toward zero, so one is taken off when a negative value leaves a
    // remainder: -74 / 1024 gives 0 and becomes -1, while -1024 / 1024 is exact and stays -1. The
    // divisor must be positive.
    return a / b - (a % b != 0 && a < 0);
}

// The conversion written out plainly from its formulas, for pictures given top row first.
void Reference(const std::vector<Bgr>& px, int width, int height, Output& out) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgr& c = px[static_cast<std::size_t>(y * width + x)];
            // The weights add up to 220, so white gives 56100 >> 8 = 219 and, with the offset,
            // 235. Luma therefore stays within 16 to 235 and fits a byte.
            out.planes.y[y * out.planes.yStride + x] =
                static_cast<std::uint8_t>(((25 * c.b + 129 * c.g + 66 * c.r) >> 8) + 16);
        }
    for (int k = 0; k < height / 2; ++k)
        for (int j = 0; j < width / 2; ++j) {
            // Chroma uses the sums over four pixels without averaging them first. The divisor 1024
            // is 4 pixels times the weight scale of 256, so rounding happens once, at the end.
            int sb = 0, sg = 0, sr = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Bgr& c = px[static_cast<std::size_t>((2 * k + dy) * width + 2 * j + dx)];
                    sb += c.b, sg += c.g, sr += c.r;
                }
            // The weights of each chroma formula add up to zero, which is why greys give exactly
            // 128. For solid red sr is 1020, and -38760 / 1024 rounds down to -38, so U is 90.
            out.planes.u[k * out.planes.uvStride + j] =
                static_cast<std::uint8_t>(FloorDiv(112 * sb - 74 * sg - 38 * sr, 1024) + 128);
            out.planes.v[k * out.planes.uvStride + j] =
                static_cast<std::uint8_t>(FloorDiv(-18 * sb - 94 * sg + 112 * sr, 1024) + 128);
        }
}

// Planar 4:2:0 back to 24-bit pixels (top row first), in 16-bit arithmetic with a final shift
// by 6 and a clamp, for checking what a conversion shows.
std::vector<Bgr> Yuv420ToRgb24(const Output& in, int width, int height) {
    std::vector<Bgr> px(static_cast<std::size_t>(width * height));
    auto clamp = [](int v) { return std::clamp(v >> 6, 0, 255); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The four pixels of a block share one U and one V sample. White comes back as 74 *
            // 219 >> 6 = 253 and not 255, so callers have to allow a tolerance.
            const int c = 74 * (in.Y(x, y) - 16), d = in.U(x / 2, y / 2) - 128, e = in.V(x / 2, y / 2) - 128;
            px[static_cast<std::size_t>(y * width + x)] = {clamp(c + 129 * d), clamp(c - 25 * d - 52 * e),
                                                           clamp(c + 102 * e)};
        }
    return px;
}

// The name becomes part of the test's name, so kernel names must be unique and made of letters,
// digits and underscores.
std::string KernelName(const ::testing::TestParamInfo<colour_kernels::Kernel>& info) {
    return info.param.name;
}

// Each TEST_P of this fixture runs once for every kernel in the instantiation below, and
// GetParam() is the kernel of the current run.
class EveryKernel : public ::testing::TestWithParam<colour_kernels::Kernel> {
protected:
    // Converts with the kernel under test.
    bool Convert(int bytes, const Source& s, int width, int height, bool bottomRowFirst, Output& out) const {
        return colour_kernels::ConvertFrame(GetParam(), bytes, out.planes, s.data.data(), s.stride, width,
                                            height, bottomRowFirst);
    }
};

// --- The colour table -------------------------------------------------------------------

struct ColourCase {
    const char* name;
    Bgr colour;
    int y, u, v;
};

// Colours are written blue, green, red, followed by the expected Y, U and V. Blue, for example,
// has luma (25 * 255 >> 8) + 16 = 40.
constexpr ColourCase kColourTable[] = {
    {"black", {0, 0, 0}, 16, 128, 128},       {"white", {255, 255, 255}, 235, 128, 128},
    {"grey", {128, 128, 128}, 126, 128, 128}, {"red", {0, 0, 255}, 81, 90, 239},
    {"green", {0, 255, 0}, 144, 54, 34},      {"blue", {255, 0, 0}, 40, 239, 110},
};

TEST_P(EveryKernel, SolidColoursGiveTheirTableValues) {
    constexpr int kW = 64, kH = 2;
    for (const ColourCase& c : kColourTable) {
        for (int bytes : {3, 4}) {
            SCOPED_TRACE(std::string(c.name) + (bytes == 3 ? " 24-bit" : " 32-bit"));
            const Source s = MakeSource(std::vector<Bgr>(kW * kH, c.colour), kW, kH, bytes, true);
            Output out(kH, kW, kW / 2);
            ASSERT_TRUE(Convert(bytes, s, kW, kH, true, out));
            for (int x = 0; x < kW; ++x) {
                ASSERT_EQ(out.Y(x, 0), c.y) << x;
                ASSERT_EQ(out.Y(x, 1), c.y) << x;
            }
            // Two picture rows share a single chroma row, so only row 0 exists here.
            for (int j = 0; j < kW / 2; ++j) {
                ASSERT_EQ(out.U(j, 0), c.u) << j;
                ASSERT_EQ(out.V(j, 0), c.v) << j;
            }
        }
    }
}

// Chroma rounds toward minus infinity: a plain division would give 128, 91 and 120 here.
struct BlockCase {
    const char* name;
    std::array<Bgr, 4> pixels;  // top left, top right, bottom left, bottom right
    std::array<int, 4> y;
    int u, v;
};

// ExactlyMinusOne has sums of 18 blue and 80 red: 112 * 18 - 38 * 80 = -1024, so U is 127 with no
// remainder, and a kernel that always took one off negative values would fail. In Mixed, V is
// -8920 / 1024, which rounds down to -9 and gives 119.
constexpr BlockCase kFloorCases[] = {
    {"OneGreenStep", {{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {16, 16, 16, 16}, 127, 127},
    {"RedJustBelow", {{{0, 0, 255}, {0, 0, 255}, {0, 0, 255}, {0, 0, 255}}}, {81, 81, 81, 81}, 90, 239},
    {"ExactlyMinusOne", {{{18, 0, 20}, {0, 0, 20}, {0, 0, 20}, {0, 0, 20}}}, {22, 21, 21, 21}, 127, 136},
    {"Mixed", {{{10, 200, 30}, {250, 0, 100}, {0, 0, 0}, {255, 255, 255}}}, {125, 66, 16, 235}, 137, 119},
};

TEST_P(EveryKernel, ChromaRoundsDownAndLumaTakesEachPixel) {
    // The block repeated across 64 x 2 pixels, so every lane of a vector step sees it.
    constexpr int kW = 64, kH = 2;
    for (const BlockCase& c : kFloorCases) {
        for (int bytes : {3, 4}) {
            SCOPED_TRACE(std::string(c.name) + (bytes == 3 ? " 24-bit" : " 32-bit"));
            std::vector<Bgr> px(kW * kH);
            // Even columns take the left pixels of the block and odd columns the right ones, so
            // each 2 x 2 group in the picture is the whole block.
            for (int x = 0; x < kW; ++x) {
                px[static_cast<std::size_t>(x)] = c.pixels[static_cast<std::size_t>(x % 2)];
                px[static_cast<std::size_t>(kW + x)] = c.pixels[static_cast<std::size_t>(2 + x % 2)];
            }
            Output out(kH, kW, kW / 2);
            ASSERT_TRUE(Convert(bytes, MakeSource(px, kW, kH, bytes, true), kW, kH, true, out));
            for (int j = 0; j < kW / 2; ++j) {
                ASSERT_EQ(
                    (std::array{out.Y(2 * j, 0), out.Y(2 * j + 1, 0), out.Y(2 * j, 1), out.Y(2 * j + 1, 1)}),
                    c.y);
                ASSERT_EQ(out.U(j, 0), c.u);
                ASSERT_EQ(out.V(j, 0), c.v);
            }
        }
    }
}

TEST_P(EveryKernel, BottomRowFirstSourceComesOutUpright) {
    // Memory rows in order: all black, then all white.
    constexpr int kW = 4, kH = 2;
    // Each row is 4 * 3 = 12 bytes. The second memory row is white and is the top of the picture
    // when the bottom row comes first.
    Bytes memory(kW * 3 * kH, 0);
    std::fill(memory.begin() + kW * 3, memory.end(), 255);
    Output out(kH, kW, kW / 2);
    ASSERT_TRUE(colour_kernels::ConvertFrame(GetParam(), 3, out.planes, memory.data(), kW * 3, kW, kH, true));
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(out.Y(x, 0), 235);
        EXPECT_EQ(out.Y(x, 1), 16);
    }
    // Read top row first, the same memory gives the picture the other way up.
    ASSERT_TRUE(
        colour_kernels::ConvertFrame(GetParam(), 3, out.planes, memory.data(), kW * 3, kW, kH, false));
    EXPECT_EQ(out.Y(0, 0), 16);
    EXPECT_EQ(out.Y(0, 1), 235);
}

// --- Every kernel against the plain formulas ------------------------------------------

TEST_P(EveryKernel, MatchesTheFormulasOnRandomPicturesOfEveryWidth) {
    // The seed is fixed and std::mt19937 is defined exactly by the standard, so a failing picture
    // comes up again on the next run.
    std::mt19937 random(6);
    for (int width = 2; width <= 100; width += 2) {
        // Heights vary between 2, 4 and 6 and stay even, as 4:2:0 needs: width 2 gives 6, width 4
        // gives 4 and width 6 gives 2.
        const int height = 2 + 2 * (width % 3);
        std::vector<Bgr> px(static_cast<std::size_t>(width * height));
        for (Bgr& c : px) c = {int(random() & 255), int(random() & 255), int(random() & 255)};
        // Strides wider than the picture leave 5 sentinel bytes after each luma row and 3 after
        // each chroma row. Both outputs need the same strides, because their whole buffers are
        // compared.
        Output expected(height, width + 5, width / 2 + 3);
        Reference(px, width, height, expected);
        for (int bytes : {3, 4}) {
            for (bool bottomRowFirst : {true, false}) {
                SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(bytes) + " bytes" +
                             (bottomRowFirst ? ", bottom row first" : ""));
                // Seven padding bytes make the stride differ from the row's own length: width 2 at
                // 3 bytes gives 13 instead of 6. A kernel that ignored the stride would read the
                // 0xEE padding as colour.
                const Source s = MakeSource(px, width, height, bytes, bottomRowFirst, 7);
                Output out(height, width + 5, width / 2 + 3);
                ASSERT_TRUE(Convert(bytes, s, width, height, bottomRowFirst, out));
                ASSERT_EQ(out.buffer, expected.buffer);  // padding after each row untouched too
            }
        }
    }
}

// The kernels are those that Available() returns, so one left out of that list is not tested at
// all.
INSTANTIATE_TEST_SUITE_P(Kernels, EveryKernel, ::testing::ValuesIn(colour_kernels::Kernels::Available()),
                         KernelName);

// --- The public conversions ---------------------------------------------------------

TEST(ColourConversion, ExportLayoutPutsThePlanesBackToBack) {
    // The export's frame: Y, then U at W*H, then V at W*H*5/4, stride W.
    constexpr int kW = 720, kH = 480;
    std::vector<Bgr> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            px[static_cast<std::size_t>(y * kW + x)] = {x & 255, y & 255, (x + y) & 255};
    // With strides W and W / 2 the planes of Output have no gaps, so its buffer has the export's
    // layout: U starts at 345600, V at 432000, and the total is 518400 bytes.
    Output expected(kH, kW, kW / 2);
    Reference(px, kW, kH, expected);
    for (int bytes : {3, 4}) {
        const Source s = MakeSource(px, kW, kH, bytes, true);
        Bytes frame(kW * kH * 3 / 2, 0);
        // Both functions have the same signature, so one variable can hold either and the checks
        // are shared.
        auto convert = bytes == 3 ? Rgb24ToYuv420 : Rgb32ToYuv420;
        ASSERT_TRUE(convert(frame.data(), frame.data() + kW * kH, frame.data() + kW * kH * 5 / 4,
                            s.data.data(), kW, kH, kW));
        EXPECT_EQ(frame, expected.buffer) << bytes;
    }
}

TEST(ColourConversion, WiderLumaStrideHalvesForChroma) {
    constexpr int kW = 6, kH = 4, kStride = 10;
    std::vector<Bgr> px(kW * kH, Bgr{0, 0, 255});
    const Source s = MakeSource(px, kW, kH, 3, true);
    // The public call takes only the luma stride. Its chroma stride must come out as 10 / 2 = 5,
    // so 3 samples of each chroma row are written and 2 bytes are left alone.
    Output out(kH, kStride, kStride / 2);
    ASSERT_TRUE(Rgb24ToYuv420(out.planes.y, out.planes.u, out.planes.v, s.data.data(), kW, kH, kStride));
    for (int k = 0; k < kH / 2; ++k) {
        for (int j = 0; j < kW / 2; ++j) EXPECT_EQ(out.U(j, k), 90);
        for (int j = kW / 2; j < kStride / 2; ++j) EXPECT_EQ(out.U(j, k), 0x5A);  // between the rows
    }
}

TEST(ColourConversion, StridedFormsReadTopDownRasters) {
    constexpr int kW = 34, kH = 6;
    std::vector<Bgr> px(kW * kH);
    // A different multiplier for each channel makes neighbouring pixels and channels differ, so
    // swapped channels or shifted rows show up.
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = {int(i * 7 % 256), int(i * 13 % 256), int(i * 29 % 256)};
    Output expected(kH, kW, kW / 2);
    Reference(px, kW, kH, expected);
    for (int bytes : {3, 4}) {
        // Twelve padding bytes give strides of 114 and 148, and the top row comes first, so both
        // the stride and the row order passed below matter.
        const Source s = MakeSource(px, kW, kH, bytes, false, 12);
        Output out(kH, kW, kW / 2);
        auto convert = bytes == 3 ? Rgb24ToYuv420Strided : Rgb32ToYuv420Strided;
        ASSERT_TRUE(convert(out.planes, s.data.data(), s.stride, kW, kH, false));
        EXPECT_EQ(out.buffer, expected.buffer) << bytes;
    }
}

TEST(ColourConversion, RefusesFramesItCannotConvertAndWritesNothing) {
    Bytes source(64 * 4 * 8, 100);
    struct Case {
        const char* name;
        int width, height, yStride, uvStride;
        std::ptrdiff_t sourceStride;
        bool nullSource;
    };
    // Each case breaks one rule and keeps the others. A width of 8 needs a luma stride of at least
    // 8, a chroma stride of at least 4 and 8 * 3 = 24 source bytes per row, so 6, 3 and 23 are
    // each refused.
    const Case cases[] = {
        {"OddWidth", 5, 4, 8, 4, 24, false},     {"OddHeight", 4, 5, 8, 4, 24, false},
        {"ZeroWidth", 0, 4, 8, 4, 24, false},    {"ZeroHeight", 4, 0, 8, 4, 24, false},
        {"LumaStride", 8, 4, 6, 4, 24, false},   {"ChromaStride", 8, 4, 8, 3, 24, false},
        {"SourceStride", 8, 4, 8, 4, 23, false}, {"NoSource", 8, 4, 8, 4, 24, true},
    };
    for (const Case& c : cases) {
        Output out(8, 8, 4);
        // The planes are copied so that only the strides passed to the call change, while out
        // keeps the real size of its buffer.
        Yuv420Planes planes = out.planes;
        planes.yStride = c.yStride;
        planes.uvStride = c.uvStride;
        const Bytes before = out.buffer;
        EXPECT_FALSE(Rgb24ToYuv420Strided(planes, c.nullSource ? nullptr : source.data(), c.sourceStride,
                                          c.width, c.height, true))
            << c.name;
        EXPECT_EQ(out.buffer, before) << c.name;
    }
    Output out(8, 8, 4);
    // The forms without a source stride must refuse bad input too: first a null luma plane, then
    // an odd width.
    EXPECT_FALSE(Rgb24ToYuv420(nullptr, out.planes.u, out.planes.v, source.data(), 8, 8, 8));
    EXPECT_FALSE(Rgb32ToYuv420(out.planes.y, out.planes.u, out.planes.v, source.data(), 7, 8, 8));
}

TEST(ColourConversion, BlocksOfColourComeBackWhenConvertedBack) {
    // 2 x 2 blocks of one colour each survive the subsampling, so converting back gives each
    // pixel again within the studio-range rounding.
    constexpr int kW = 64, kH = 32;
    std::mt19937 random(3);
    std::vector<Bgr> px(kW * kH);
    for (int by = 0; by < kH; by += 2)
        for (int bx = 0; bx < kW; bx += 2) {
            // Channels run from 28 to 227, away from both ends of the range. Values in braces are
            // evaluated left to right, so the draws always go to b, g and r in that order.
            const Bgr c{int(random() % 200 + 28), int(random() % 200 + 28), int(random() % 200 + 28)};
            // d counts through the block: d / 2 is the row and d % 2 the column, so 0 to 3 are top
            // left, top right, bottom left and bottom right.
            for (int d = 0; d < 4; ++d) px[static_cast<std::size_t>((by + d / 2) * kW + bx + d % 2)] = c;
        }
    const Source s = MakeSource(px, kW, kH, 3, true);
    Output out(kH, kW, kW / 2);
    ASSERT_TRUE(Rgb24ToYuv420(out.planes.y, out.planes.u, out.planes.v, s.data.data(), kW, kH, kW));
    const std::vector<Bgr> back = Yuv420ToRgb24(out, kW, kH);
    // Both directions round to whole numbers, so an exact match cannot be expected. Grey 128
    // becomes luma 126 and comes back as 74 * 110 >> 6 = 127.
    for (std::size_t i = 0; i < px.size(); ++i) {
        ASSERT_NEAR(back[i].b, px[i].b, 8) << i;
        ASSERT_NEAR(back[i].g, px[i].g, 8) << i;
        ASSERT_NEAR(back[i].r, px[i].r, 8) << i;
    }
}

}  // namespace
