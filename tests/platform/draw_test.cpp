#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/affine.h"
#include "platform/draw/copy_area.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "platform/draw/scale_kernels.h"
#include "platform/draw/warp_kernels.h"
#include "platform/image/raster.h"
#include "platform/image/transform.h"

using draw::Composite;
using draw::IRect;
using draw::Paint;
using draw::PointF;
using draw::RectF;
using image::PixelFormat;
using image::Raster;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                        kBlack = 0xFF000000;

Raster Solid(int w, int h, std::uint32_t argb, PixelFormat format = PixelFormat::kBgr24) {
    Raster r = Raster::Create(w, h, format);
    draw::Clear(r, argb);
    return r;
}

// The pixel as 0xAARRGGBB (alpha 0xFF for 24-bit rasters).
std::uint32_t At(const Raster& r, int x, int y) {
    const std::uint8_t* p = r.Pixel(x, y);
    const std::uint32_t a = r.HasAlpha() ? p[3] : 0xFF;
    return a << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Each pixel a distinct colour, so placements can be checked pixel by pixel.
Raster Numbered(int w, int h, PixelFormat format = PixelFormat::kBgr24) {
    Raster r = Raster::Create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 16 + y);
            p[1] = static_cast<std::uint8_t>(y * 16 + x);
            p[2] = static_cast<std::uint8_t>(x + y * 7 + 1);
            if (format == PixelFormat::kBgra32) p[3] = 255;
        }
    return r;
}

bool SamePixels(const Raster& a, const Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width() * a.BytesPerPixel())) != 0)
            return false;
    return true;
}

// Columns (or rows) of a raster that hold `argb`.
int CountColumns(const Raster& r, int y, std::uint32_t argb) {
    int n = 0;
    for (int x = 0; x < r.Width(); ++x) n += At(r, x, y) == argb;
    return n;
}

}  // namespace

TEST(DrawFill, ClearAndFillsOnBothFormats) {
    Raster rgb = Solid(4, 3, 0x80123456);
    EXPECT_EQ(At(rgb, 3, 2), 0xFF123456u);
    Raster argb = Solid(4, 3, 0x80123456, PixelFormat::kBgra32);
    EXPECT_EQ(At(argb, 0, 0), 0x80123456u);

    draw::FillRect(rgb, {1, 1, 10, 10}, 0x80FFFFFF, Composite::kSourceOver);  // clipped to the raster
    EXPECT_EQ(At(rgb, 0, 0), 0xFF123456u);
    // red: (255 * 128 + 0x12 * 127 + 127) / 255 = 137 = 0x89; green 0x9A, blue 0xAB alike
    EXPECT_EQ(At(rgb, 3, 2), 0xFF899AABu);
    draw::FillRect(argb, {0, 0, 1, 1}, 0x00000000, Composite::kSourceCopy);
    EXPECT_EQ(At(argb, 0, 0), 0u);
    draw::FillRect(argb, {0, 0, 1, 1}, 0x80FF0000, Composite::kSourceOver);
    EXPECT_EQ(At(argb, 0, 0), 0x80FF0000u);  // over nothing: the colour itself
}

TEST(DrawImage, WholePixelPlacementCopiesExactlyAndClips) {
    const Raster src = Numbered(5, 4);
    Raster dst = Solid(8, 6, kBlack);
    draw::DrawImage(dst, src, {-2, 3});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x < 3 && y >= 3;
            const std::uint32_t expect = inside ? At(src, x + 2, y - 3) : kBlack;
            EXPECT_EQ(At(dst, x, y), expect) << x << "," << y;
        }
    Raster dst32 = Solid(5, 4, 0, PixelFormat::kBgra32);
    draw::DrawImage(dst32, src, {0, 0});
    EXPECT_EQ(At(dst32, 4, 3), At(src, 4, 3));  // a 24-bit source makes the pixels opaque
}

TEST(DrawImage, ConstantAlphaBlendsBlackToWhite) {
    const Raster white = Solid(4, 4, kWhite);
    for (float alpha : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, -1.0f}) {
        Raster dst = Solid(4, 4, kBlack);
        Paint paint;
        paint.alpha = alpha;
        draw::DrawImage(dst, white, {0, 0}, paint);
        const float expect = 255.0f * std::clamp(alpha, 0.0f, 1.0f);
        EXPECT_NEAR(Channel(At(dst, 2, 2), 8), expect, 1.0f) << alpha;
    }
}

TEST(DrawImage, FractionalRectanglesCoverPixelCentresAndTileWithoutGaps) {
    const Raster red = Solid(7, 7, kRed);
    Raster dst = Solid(20, 1, kBlack);
    draw::DrawImageRect(dst, red, {10.3f, 0, 5, 1});  // centres 10.5 .. 14.5 lie in [10.3, 15.3)
    EXPECT_EQ(CountColumns(dst, 0, kRed), 5);
    EXPECT_EQ(At(dst, 10, 0), kRed);
    EXPECT_EQ(At(dst, 14, 0), kRed);
    EXPECT_EQ(At(dst, 15, 0), kBlack);

    // Two pictures meeting at x + w, at many fractional positions: every pixel is covered.
    const Raster blue = Solid(31, 3, kBlue), green = Solid(31, 3, kGreen);
    for (int i = 0; i <= 500; ++i) {
        const float x = -31.0f + static_cast<float>(i) * (31.0f / 500.0f);
        Raster frame = Solid(31, 3, kBlack);
        draw::DrawImage(frame, blue, {x, 0});
        draw::DrawImage(frame, green, {x + 31.0f, 0});
        for (int c = 0; c < 31; ++c) ASSERT_NE(At(frame, c, 1), kBlack) << "gap at " << c << " for x " << x;
    }
}

TEST(DrawImage, NegativeWidthMirrorsAndZeroDrawsNothing) {
    Raster src = Solid(4, 2, kRed);
    draw::FillRect(src, {2, 0, 2, 2}, kBlue, Composite::kSourceCopy);
    Raster dst = Solid(4, 2, kBlack);
    draw::DrawImageRect(dst, src, {4, 0, -4, 2});
    EXPECT_EQ(At(dst, 0, 0), kBlue);
    EXPECT_EQ(At(dst, 3, 1), kRed);

    Raster untouched = Solid(4, 2, kBlack);
    draw::DrawImageRect(untouched, src, {1, 0, 0, 2});
    draw::DrawImageRect(untouched, src, {1, 0, 3, 0});
    draw::DrawImagePoints(untouched, src, {0, 0}, {4, 0}, {8, 0});  // degenerate
    EXPECT_EQ(CountColumns(untouched, 0, kBlack), 4);
    EXPECT_EQ(CountColumns(untouched, 1, kBlack), 4);
}

TEST(DrawImage, BilinearScalingBetweenTexelCentres) {
    Raster src = Solid(2, 1, kBlack);
    draw::FillRect(src, {1, 0, 1, 1}, kWhite, Composite::kSourceCopy);
    Raster dst = Solid(4, 1, kRed);
    draw::DrawImageRect(dst, src, {0, 0, 4, 1});
    // Centres map to texel positions -0.25, 0.25, 0.75, 1.25, clamped at the edges.
    const int expect[4] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(Channel(At(dst, x, 0), 0), expect[x], 1) << x;

    // A source rectangle samples only inside itself: the white half never bleeds in.
    Raster left = Solid(4, 1, kRed);
    draw::DrawImageRectRect(left, src, {0, 0, 4, 1}, {0, 0, 1, 1});
    EXPECT_EQ(CountColumns(left, 0, kBlack), 4);
}

TEST(DrawImage, TransparentSourceInterpolatesPremultiplied) {
    // Opaque red next to transparent green: halfway between them the colour stays red.
    Raster src = Raster::Create(2, 1, PixelFormat::kBgra32);
    draw::FillRect(src, {0, 0, 1, 1}, kRed, Composite::kSourceCopy);
    draw::FillRect(src, {1, 0, 1, 1}, 0x0000FF00, Composite::kSourceCopy);
    Raster dst = Solid(3, 1, kBlack);
    draw::DrawImageRect(dst, src, {0, 0, 3, 1});
    const std::uint32_t mid = At(dst, 1, 0);
    EXPECT_NEAR(Channel(mid, 16), 128, 2);
    EXPECT_EQ(Channel(mid, 8), 0);

    Raster over = Solid(2, 1, kBlue);
    Raster half = Solid(2, 1, 0x80FF0000, PixelFormat::kBgra32);
    draw::DrawImage(over, half, {0, 0});
    EXPECT_NEAR(Channel(At(over, 0, 0), 16), 128, 1);
    EXPECT_NEAR(Channel(At(over, 0, 0), 0), 127, 1);
}

TEST(DrawImage, SourceCopyReplacesAlpha) {
    Raster layer = Solid(3, 3, kRed, PixelFormat::kBgra32);
    Paint paint;
    paint.composite = Composite::kSourceCopy;
    paint.alpha = 0.5f;
    Raster copy = layer.Clone();
    draw::DrawImage(layer, copy, {0, 0}, paint);
    EXPECT_EQ(At(layer, 1, 1), 0x80FF0000u);  // alpha halved, colour kept
}

TEST(DrawImage, ParallelogramFromThreeCorners) {
    const Raster src = Numbered(4, 4);
    Raster same = Solid(4, 4, kBlack), shear = Solid(12, 4, kBlack);
    draw::DrawImagePoints(same, src, {0, 0}, {4, 0}, {0, 4});
    EXPECT_TRUE(SamePixels(same, src));

    // A shear: row y moves right by 2y pixels; its centre row sits at x + 2 * (y + 0.5).
    draw::DrawImagePoints(shear, src, {0, 0}, {4, 0}, {8, 4});
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(CountColumns(shear, y, kBlack), 8) << y;
        EXPECT_EQ(At(shear, 2 * y + 1, y) != kBlack, true) << y;
        EXPECT_EQ(At(shear, 2 * y, y), kBlack) << y;
    }
}

TEST(DrawImage, RotationAboutAPoint) {
    const Raster src = Numbered(6, 4);
    Raster turned = Solid(6, 4, kBlack);
    Paint paint;
    paint.transform = draw::Affine::RotationAbout(180.0f, {3, 2});
    draw::DrawImage(turned, src, {0, 0}, paint);
    Raster expect = src.Clone();
    image::Rotate180(expect);
    EXPECT_TRUE(SamePixels(turned, expect));

    // A quarter turn clockwise on the screen: the top-left corner goes to the top-right.
    const Raster square = Numbered(4, 4);
    Raster quarter = Solid(4, 4, kBlack);
    paint.transform = draw::Affine::RotationAbout(90.0f, {2, 2});
    draw::DrawImage(quarter, square, {0, 0}, paint);
    EXPECT_EQ(At(quarter, 3, 0), At(square, 0, 0));
    EXPECT_EQ(At(quarter, 0, 3), At(square, 3, 3));
    paint.transform = draw::Affine::RotationAbout(-270.0f, {2, 2});
    Raster again = Solid(4, 4, kBlack);
    draw::DrawImage(again, square, {0, 0}, paint);
    EXPECT_TRUE(SamePixels(again, quarter));

    // At 45 degrees the corners of the frame stay uncovered and the centre is drawn.
    Raster tilted = Solid(20, 20, kBlack);
    paint.transform = draw::Affine::RotationAbout(45.0f, {10, 10});
    draw::DrawImage(tilted, Solid(20, 20, kWhite), {0, 0}, paint);
    EXPECT_EQ(At(tilted, 0, 0), kBlack);
    EXPECT_EQ(At(tilted, 19, 19), kBlack);
    EXPECT_EQ(At(tilted, 10, 10), kWhite);
    EXPECT_EQ(At(tilted, 10, 1), kWhite);
}

TEST(DrawImage, ClipLimitsEveryDrawing) {
    Raster dst = Solid(10, 10, kBlack);
    Paint paint;
    paint.clip = IRect{2, 3, 4, 5};
    draw::DrawImageRect(dst, Solid(3, 3, kRed), {-5, -5, 20, 20}, paint);
    paint.transform = draw::Affine::RotationAbout(30.0f, {5, 5});
    draw::DrawImageRect(dst, Solid(3, 3, kRed), {-5, -5, 20, 20}, paint);
    int red = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            red += At(dst, x, y) == kRed;
            if (!inside) {
                EXPECT_EQ(At(dst, x, y), kBlack);
            }
        }
    EXPECT_EQ(red, 20);
}

TEST(DrawImage, AClipGivesItsPixelsTheUnclippedValues) {
    // Every way a drawing goes (whole-pixel copy, fractional shift, scaling, a 32-bit source,
    // turns and shears, constant alpha): clipped to a band of rows or a rectangle, the
    // pixels inside are those of the whole drawing and the rest keep what they held.
    const Raster src24 = Numbered(23, 17);
    Raster src32 = Numbered(23, 17, PixelFormat::kBgra32);
    for (int y = 0; y < 17; ++y) src32.Pixel(y % 23, y)[3] = static_cast<std::uint8_t>(y * 15);
    const auto turned = [](float degrees) {
        Paint p;
        p.transform = draw::Affine::RotationAbout(degrees, {20.5f, 14.0f});
        return p;
    };
    Paint half;
    half.alpha = 0.4f;
    Paint copy;
    copy.composite = Composite::kSourceCopy;
    const struct {
        const char* name;
        const Raster& src;
        RectF rect;
        Paint paint;
    } drawings[] = {
        {"copy", src24, {3, 2, 23, 17}, {}},
        {"shift", src24, {3.3f, 2.6f, 23, 17}, {}},
        {"enlarge", src24, {-4.2f, 1.7f, 51.3f, 33.1f}, {}},
        {"shrink", src24, {5.1f, 3.3f, 13.7f, 9.2f}, {}},
        {"32-bit", src32, {-1.5f, 0.25f, 40.5f, 30.0f}, {}},
        {"turned", src24, {2.2f, 1.1f, 37.0f, 25.0f}, turned(23.0f)},
        {"turned 32-bit", src32, {2.2f, 1.1f, 37.0f, 25.0f}, turned(-61.0f)},
        {"alpha", src24, {0.7f, -3.4f, 44.0f, 31.0f}, half},
        {"source copy", src32, {1.0f, 1.0f, 30.0f, 20.0f}, copy},
    };
    const IRect clips[] = {{0, 0, 41, 1},  {0, 5, 41, 7},  {0, 27, 41, 2},
                           {7, 4, 13, 19}, {0, 29, 41, 5}, {3, 3, 0, 9}};
    for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32})
        for (const auto& d : drawings) {
            SCOPED_TRACE(std::string(d.name) +
                         (format == PixelFormat::kBgra32 ? " onto 32-bit" : " onto 24-bit"));
            const Raster under = Numbered(41, 29, format);
            Raster whole = under.Clone();
            draw::DrawImageRect(whole, d.src, d.rect, d.paint);
            for (const IRect& clip : clips) {
                SCOPED_TRACE("clip " + std::to_string(clip.x) + "," + std::to_string(clip.y) + " " +
                             std::to_string(clip.width) + "x" + std::to_string(clip.height));
                Raster part = under.Clone();
                Paint paint = d.paint;
                paint.clip = clip;
                draw::DrawImageRect(part, d.src, d.rect, paint);
                int wrong = 0;
                for (int y = 0; y < 29; ++y)
                    for (int x = 0; x < 41; ++x) {
                        const bool inside =
                            x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                        wrong += At(part, x, y) != At(inside ? whole : under, x, y);
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
}

TEST(DrawCopyArea, ClonesAnAreaWithFormatConversion) {
    const Raster src = Numbered(6, 5);
    const Raster area = draw::CloneArea(src, {1, 2, 3, 2}, PixelFormat::kBgra32);
    ASSERT_EQ(area.Width(), 3);
    ASSERT_EQ(area.Height(), 2);
    EXPECT_EQ(At(area, 0, 0), At(src, 1, 2));
    EXPECT_EQ(At(area, 2, 1), At(src, 3, 3));
    EXPECT_TRUE(draw::CloneArea(src, {4, 0, 3, 1}, PixelFormat::kBgr24).IsEmpty());  // not inside

    const Raster half = Solid(2, 2, 0x80FFFFFF, PixelFormat::kBgra32);
    const Raster flat = draw::CloneArea(half, {0, 0, 2, 2}, PixelFormat::kBgr24);
    EXPECT_EQ(At(flat, 1, 1), 0xFF808080u);  // over black
    Raster wrong = Raster::Create(3, 3, PixelFormat::kBgr24);
    EXPECT_FALSE(draw::CopyArea(wrong, half, {0, 0, 2, 2}));
}

namespace {

// The documented sampling rule, in double precision: the destination pixel centre maps back
// to the source through `inverse`, and the texel coordinate (u - 0.5, v - 0.5), clamped to
// the source, is interpolated bilinearly. False when the centre falls outside the source
// (or so near its edge that either answer is right).
bool Reference(const Raster& src, const draw::Affine& inverse, int px, int py, double out[3]) {
    const double cx = px + 0.5, cy = py + 0.5;
    const double u = inverse.m11 * cx + inverse.m21 * cy + inverse.dx;
    const double v = inverse.m12 * cx + inverse.m22 * cy + inverse.dy;
    const double w = src.Width(), h = src.Height();
    if (u < 1e-3 || v < 1e-3 || u > w - 1e-3 || v > h - 1e-3) return false;
    const double su = std::clamp(u - 0.5, 0.0, w - 1), sv = std::clamp(v - 0.5, 0.0, h - 1);
    const int iu = static_cast<int>(su), iv = static_cast<int>(sv);
    const int iu1 = std::min(iu + 1, src.Width() - 1), iv1 = std::min(iv + 1, src.Height() - 1);
    const double fu = su - iu, fv = sv - iv;
    for (int c = 0; c < 3; ++c) {
        const double top = src.Pixel(iu, iv)[c] * (1 - fu) + src.Pixel(iu1, iv)[c] * fu;
        const double bottom = src.Pixel(iu, iv1)[c] * (1 - fu) + src.Pixel(iu1, iv1)[c] * fu;
        out[c] = top * (1 - fv) + bottom * fv;
    }
    return true;
}

// A smooth but varied picture, so interpolation errors show.
Raster Waves(int w, int h, PixelFormat format = PixelFormat::kBgr24) {
    Raster r = Raster::Create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(x * 0.21 + y * 0.05));
            p[1] = static_cast<std::uint8_t>(127.5 + 127.5 * std::cos(y * 0.17 - x * 0.03));
            p[2] = static_cast<std::uint8_t>((x * 3 + y * 5) % 256);
            if (format == PixelFormat::kBgra32) p[3] = 255;
        }
    return r;
}

}  // namespace

TEST(DrawImage, EveryKernelFollowsTheSamplingRule) {
    struct Case {
        const char* what;
        int sw, sh, dw, dh;
        RectF rect;
        float degrees;
        PixelFormat format;
    };
    const Case cases[] = {
        {"own size at a fractional offset", 40, 30, 50, 40, {3.37f, 2.81f, 40, 30}, 0, PixelFormat::kBgr24},
        {"own size past the left and top edges",
         40,
         30,
         50,
         40,
         {-7.6f, -3.2f, 40, 30},
         0,
         PixelFormat::kBgr24},
        {"enlarged", 40, 30, 70, 50, {1.5f, 0.25f, 54.8f, 41.1f}, 0, PixelFormat::kBgr24},
        {"reduced eightfold over many chunks", 5000, 9, 700, 9, {0.4f, 0, 600, 9}, 0, PixelFormat::kBgr24},
        {"mirrored both ways", 40, 30, 60, 50, {52.3f, 44.1f, -45.5f, -37.2f}, 0, PixelFormat::kBgr24},
        {"32-bit source, enlarged", 40, 30, 70, 50, {1.5f, 0.25f, 54.8f, 41.1f}, 0, PixelFormat::kBgra32},
        {"turned", 40, 30, 60, 60, {10.2f, 15.7f, 40, 30}, 33.0f, PixelFormat::kBgr24},
        {"turned and scaled, 32-bit", 40, 30, 60, 60, {5.2f, 9.7f, 47, 35}, -121.0f, PixelFormat::kBgra32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Raster src = Waves(c.sw, c.sh, c.format);
        Raster dst = Solid(c.dw, c.dh, kBlack);
        Paint paint;
        const draw::PointF centre{c.dw / 2.0f, c.dh / 2.0f};
        if (c.degrees != 0) paint.transform = draw::Affine::RotationAbout(c.degrees, centre);
        draw::DrawImageRect(dst, src, c.rect, paint);
        // Inverse: undo the turn, then the rectangle's placement.
        const draw::Affine unturn = draw::Affine::RotationAbout(-c.degrees, centre);
        draw::Affine unplace;
        unplace.m11 = c.sw / c.rect.width;
        unplace.m22 = c.sh / c.rect.height;
        unplace.dx = -c.rect.x * unplace.m11;
        unplace.dy = -c.rect.y * unplace.m22;
        const draw::Affine inverse = unturn.Then(unplace);
        int checked = 0, worst = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                double expect[3];
                if (!Reference(src, inverse, x, y, expect)) continue;
                ++checked;
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(
                        worst, static_cast<int>(std::lround(std::fabs(dst.Pixel(x, y)[ch] - expect[ch]))));
            }
        EXPECT_GT(checked, c.dw * c.dh / 4);
        EXPECT_LE(worst, 3);
    }
}

namespace {

// A picture of unrelated bytes, so that a wrong tap or weight changes the result.
Raster Noise(int w, int h, unsigned seed) {
    Raster r = Raster::Create(w, h, PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int i = 0; i < w * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            p[i] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    return r;
}

class EveryScaleKernel : public ::testing::TestWithParam<draw::scale_kernels::Kernel> {};

std::string ScaleKernelName(const ::testing::TestParamInfo<draw::scale_kernels::Kernel>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(EveryScaleKernel, GivesTheScalarKernelsPixelsAtEveryScaleAndOffset) {
    struct Case {
        const char* what;
        int sw, sh, dw, dh;
        RectF rect, source;
    };
    // Odd widths leave tails after every vector step; the source's last column and row are
    // read where a step ends at the edge of the raster.
    const Case cases[] = {
        {"reduced 5.5 times, a picture into a frame",
         397,
         301,
         73,
         57,
         {0.3f, 0.7f, 72.2f, 54.7f},
         {0, 0, 397, 301}},
        {"reduced over many chunks", 5003, 7, 731, 7, {0.4f, 0, 700.3f, 7}, {0, 0, 5003, 7}},
        {"enlarged", 41, 29, 151, 97, {-3.1f, 2.6f, 157.9f, 93.3f}, {0, 0, 41, 29}},
        {"slightly enlarged, a zoom's step",
         211,
         143,
         229,
         155,
         {-1.7f, -0.9f, 231.4f, 156.8f},
         {0, 0, 211, 143}},
        {"a part of the source",
         300,
         200,
         97,
         61,
         {1.0f, 2.0f, 95.5f, 58.25f},
         {37.3f, 21.9f, 181.7f, 117.2f}},
        {"a part reaching the last column and row",
         120,
         90,
         67,
         49,
         {0, 0, 67, 49},
         {60.2f, 40.6f, 59.8f, 49.4f}},
        {"mirrored both ways", 133, 97, 89, 71, {88.6f, 70.2f, -87.3f, -69.1f}, {0, 0, 133, 97}},
        {"mirrored both ways, slightly reduced",
         157,
         61,
         139,
         53,
         {138.6f, 52.3f, -131.3f, -50.1f},
         {0, 0, 157, 61}},
        {"slightly reduced over several chunks, to the last column",
         1409,
         9,
         1171,
         7,
         {-6.3f, -0.6f, 1170.2f, 8.1f},
         {0, 0, 1409, 9}},
        {"past every edge", 64, 48, 50, 40, {-20.5f, -13.25f, 91.7f, 66.1f}, {0, 0, 64, 48}},
    };
    const draw::scale_kernels::Kernel& kernel = GetParam();
    const draw::scale_kernels::Kernel& scalar = draw::scale_kernels::ScalarKernel();
    unsigned seed = 1;
    for (const Case& c : cases) {
        const Raster src = Noise(c.sw, c.sh, seed++);
        for (PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32})
            for (float alpha : {1.0f, 0.6f}) {
                SCOPED_TRACE(std::string(c.what) + (format == PixelFormat::kBgr24 ? ", 24-bit" : ", 32-bit") +
                             (alpha < 1 ? ", alpha 0.6" : ""));
                Raster want = Solid(c.dw, c.dh, 0xFF306090, format),
                       got = Solid(c.dw, c.dh, 0xFF306090, format);
                Paint paint;
                paint.alpha = alpha;
                draw::scale_kernels::DrawImageRectRectWith(scalar, want, src, c.rect, c.source, paint);
                draw::scale_kernels::DrawImageRectRectWith(kernel, got, src, c.rect, c.source, paint);
                EXPECT_FALSE(SamePixels(want, Solid(c.dw, c.dh, 0xFF306090, format)));
                EXPECT_TRUE(SamePixels(want, got));
            }
    }
}

// Columns planned ahead serve every drawing of the same placement and columns (the bands of
// one drawing, a drawing moved up or down); any other drawing given them must work out its
// own and give the pixels it gives without them.
TEST(DrawImage, ColumnsPlannedAheadChangeNoPixelOfAnyDrawing) {
    const Raster src = Noise(301, 203, 11);
    const RectF planned{0.3f, 0.7f, 250.2f, 170.7f};
    const struct {
        const char* what;
        RectF rect;
        IRect clip;
    } drawings[] = {
        {"the planned drawing", planned, {0, 0, 240, 160}},
        {"a band of its rows", planned, {0, 40, 240, 30}},
        {"moved down", {0.3f, 5.2f, 250.2f, 170.7f}, {0, 0, 240, 160}},
        {"moved right", {1.3f, 0.7f, 250.2f, 170.7f}, {0, 0, 240, 160}},
        {"wider", {0.3f, 0.7f, 251.2f, 170.7f}, {0, 0, 240, 160}},
        {"clipped on the left", planned, {17, 0, 223, 160}},
        {"at its own size", {0.3f, 0.7f, 301, 203}, {0, 0, 240, 160}},
    };
    for (const RectF& plannedRect : {planned, RectF{2.0f, 3.0f, 301, 203}}) {
        draw::ColumnPlans plans;
        Paint whole;
        whole.clip = IRect{0, 0, 240, 160};
        draw::PlanImageRect(plans, Solid(240, 160, 0), src, plannedRect, whole);
        for (const auto& d : drawings) {
            SCOPED_TRACE(d.what);
            Raster want = Solid(240, 160, 0xFF306090), got = want.Clone();
            Paint paint;
            paint.clip = d.clip;
            draw::DrawImageRect(want, src, d.rect, paint);
            paint.columns = &plans;
            draw::DrawImageRect(got, src, d.rect, paint);
            EXPECT_TRUE(SamePixels(want, got));
        }
    }
}

// An opaque drawing onto 24-bit pixels is interpolated straight into the destination row
// where the bytes a kernel writes past a chunk fall on the next chunk. Drawn over three chunks
// of columns (512 each) and clipped so that the last one holds from no pixel to a few more
// than those bytes, it must give the colours it gives onto 32-bit pixels, which always go
// through the kernel's own buffer, and leave every pixel past the clip as it was.
TEST_P(EveryScaleKernel, AnOpaqueDrawingOverSeveralChunksWritesNoPixelPastItsClip) {
    const draw::scale_kernels::Kernel& kernel = GetParam();
    const RectF rect{-3.3f, -0.5f, 1210.7f, 7.0f};
    // Near a scale of 1 the kernels blend whole rows first; shrunk five times they read four
    // texels a pixel.
    for (const int sourceWidth : {1500, 6000}) {
        const Raster src = Noise(sourceWidth, 9, 5);
        const RectF source{0, 0, static_cast<float>(sourceWidth), 9};
        for (const int width : {1024, 1025, 1029, 1030, 1031, 517, 518}) {
            SCOPED_TRACE(std::to_string(sourceWidth) + " columns clipped to " + std::to_string(width));
            Raster got = Solid(1200, 6, 0xFF306090), want = Solid(1200, 6, 0xFF306090, PixelFormat::kBgra32);
            Paint paint;
            paint.clip = IRect{0, 0, width, 6};
            draw::scale_kernels::DrawImageRectRectWith(kernel, got, src, rect, source, paint);
            draw::scale_kernels::DrawImageRectRectWith(kernel, want, src, rect, source, paint);
            int wrong = 0;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 1200; ++x) wrong += At(got, x, y) != At(want, x, y);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Drawings give every kernel taps that step evenly; a kernel must give the scalar kernel's
// bytes for any taps inside the span: here runs of 16 pixels that step evenly alternate with
// runs of 8 that jump ahead by up to 6 texels, and the taps wrap round to the span's start,
// so that neighbouring pixels read texels from near to far apart; some taps have a right
// weight of 0, some a right tap on the left one. The two rows are exactly the span long, so
// that a read past it shows in a sanitizer build.
TEST_P(EveryScaleKernel, GivesTheScalarKernelsBytesForTapsAnywhereInTheSpan) {
    const draw::scale_kernels::Kernel& kernel = GetParam();
    const draw::scale_kernels::Kernel& scalar = draw::scale_kernels::ScalarKernel();
    const int texels = 50, bytes = texels * 3;
    const Raster rows = Noise(texels, 2, 7);
    const std::vector<std::uint8_t> r0(rows.Row(0), rows.Row(0) + bytes),
        r1(rows.Row(1), rows.Row(1) + bytes);
    for (int n : {37, 64, 512}) {
        std::vector<std::int32_t> o0(n), o1(n), f(n);
        for (int i = 0; i < n; ++i) {
            const int t = (i * 5 / 4 + (i % 24 < 16 ? 0 : i * i % 7)) % (texels - 1);
            o0[i] = t * 3;
            o1[i] = i % 5 == 0 ? o0[i] : o0[i] + 3;
            f[i] = i % 7 == 0 ? 0 : i * 53 % 256;
        }
        draw::scale_kernels::ColumnTaps taps{o0.data(), o1.data(), f.data()};
        alignas(32) std::uint8_t plan[draw::scale_kernels::kPlanBytes];
        if (kernel.plan24) {
            kernel.plan24(plan, taps, n, bytes);
            taps.plan = plan;
        }
        for (unsigned fy : {0u, 1u, 100u, 255u}) {
            SCOPED_TRACE(std::to_string(n) + " pixels, fy " + std::to_string(fy));
            std::vector<std::uint8_t> scratch(bytes + draw::scale_kernels::kScratchSlack);
            std::vector<std::uint8_t> want(n * 3 + 16), got(n * 3 + 16);
            scalar.row24(want.data(), scratch.data(), r0.data(), r1.data(), bytes, taps, n, fy);
            kernel.row24(got.data(), scratch.data(), r0.data(), r1.data(), bytes, taps, n, fy);
            EXPECT_TRUE(std::equal(want.begin(), want.begin() + n * 3, got.begin()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EveryScaleKernel,
                         ::testing::ValuesIn(draw::scale_kernels::Kernels::Available()), ScaleKernelName);

namespace {

class EveryWarpKernel : public ::testing::TestWithParam<draw::warp_kernels::Kernel> {};

std::string WarpKernelName(const ::testing::TestParamInfo<draw::warp_kernels::Kernel>& info) {
    return info.param.name;
}

// The corners (upper left, upper right, lower left) of a w x h rectangle centred on (cx, cy)
// and turned by `degrees`.
struct Corners {
    PointF ul, ur, ll;
};

Corners Turned(float cx, float cy, float w, float h, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    auto at = [&](double x, double y) {
        return PointF{static_cast<float>(cx + x * c - y * s), static_cast<float>(cy + x * s + y * c)};
    };
    return {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(-w / 2, h / 2)};
}

}  // namespace

TEST_P(EveryWarpKernel, GivesTheScalarKernelsPixelsForEveryPlacement) {
    struct Case {
        const char* what;
        int sw, sh, dw, dh;
        RectF source;
        Corners at;
    };
    // Odd sizes leave tails after every vector step. The rows of a source 4n pixels wide have
    // no padding, so its last texel ends the raster: the turned 80 x 60 picture, the mirrored
    // one and the part of the 120 x 92 one read it.
    const Case cases[] = {
        {"turned a little", 97, 71, 121, 93, {0, 0, 97, 71}, Turned(60.3f, 46.1f, 90.5f, 66.2f, 7)},
        {"turned by 30 degrees", 80, 60, 111, 101, {0, 0, 80, 60}, Turned(55.5f, 50.2f, 83.3f, 61.7f, 30)},
        {"turned by 135 degrees and enlarged",
         41,
         29,
         129,
         117,
         {0, 0, 41, 29},
         Turned(64.2f, 58.9f, 101.3f, 71.6f, 135)},
        {"turned by 250 degrees and reduced",
         301,
         203,
         87,
         79,
         {0, 0, 301, 203},
         Turned(43.7f, 39.4f, 80.1f, 54.3f, 250)},
        {"a door: one edge kept, the other drawn in and up",
         120,
         90,
         131,
         97,
         {0, 0, 120, 90},
         {{3.2f, 4.7f}, {77.9f, 19.3f}, {3.2f, 92.1f}}},
        {"mirrored and turned",
         64,
         48,
         91,
         85,
         {0, 0, 64, 48},
         {{80.6f, 3.3f}, {9.1f, 14.8f}, {88.2f, 70.4f}}},
        {"past every edge", 64, 48, 53, 41, {0, 0, 64, 48}, Turned(26.0f, 20.5f, 93.7f, 70.9f, 11)},
        {"a part of the source, turned",
         300,
         200,
         97,
         83,
         {37.3f, 21.9f, 144.4f, 95.3f},
         Turned(48.1f, 41.6f, 88.2f, 58.4f, -21)},
        {"a part reaching the last column and row",
         120,
         92,
         71,
         75,
         {60.2f, 40.6f, 59.8f, 51.4f},
         Turned(35.5f, 37.5f, 52.7f, 44.9f, 63)},
        {"rows over several chunks",
         800,
         40,
         761,
         57,
         {0, 0, 800, 40},
         Turned(380.2f, 28.3f, 750.6f, 30.1f, 2)},
    };
    const draw::warp_kernels::Kernel& kernel = GetParam();
    const draw::warp_kernels::Kernel& scalar = draw::warp_kernels::ScalarKernel();
    unsigned seed = 1;
    for (const Case& c : cases) {
        const Raster src = Noise(c.sw, c.sh, seed++);
        for (PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32})
            for (float alpha : {1.0f, 0.6f}) {
                SCOPED_TRACE(std::string(c.what) + (format == PixelFormat::kBgr24 ? ", 24-bit" : ", 32-bit") +
                             (alpha < 1 ? ", alpha 0.6" : ""));
                const Raster background = Solid(c.dw, c.dh, 0xFF306090, format);
                Raster want = background.Clone(), got = background.Clone();
                Paint paint;
                paint.alpha = alpha;
                draw::warp_kernels::DrawImagePointsWith(scalar, want, src, c.source, c.at.ul, c.at.ur,
                                                        c.at.ll, paint);
                draw::warp_kernels::DrawImagePointsWith(kernel, got, src, c.source, c.at.ul, c.at.ur, c.at.ll,
                                                        paint);
                EXPECT_FALSE(SamePixels(want, background));
                EXPECT_TRUE(SamePixels(want, got));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EveryWarpKernel,
                         ::testing::ValuesIn(draw::warp_kernels::Kernels::Available()), WarpKernelName);
