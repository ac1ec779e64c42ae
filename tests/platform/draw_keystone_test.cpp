/*
 * Checks draw::DrawKeystone, which draws a picture as a face whose rows or columns are inset by a
 * steadily changing amount, against two independent models. FaceSliceBySlice builds the face from
 * scaled one-pixel slices, while Reference works out cover and colour for a single destination
 * pixel in doubles. Where a target is prefilled with kMarker, Drawn tells by colour whether a
 * pixel was painted. The tests go from the face at the picture's own size to stretched rectangles,
 * clips, insets worked out by hand, and finally refused or extreme input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/draw/copy_area.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/draw_keystone.h"
#include "platform/draw/fill.h"
#include "platform/image/raster.h"

using draw::Keystone;
using draw::Narrowing;
using draw::RectF;
using draw::SliceAxis;
using image::PixelFormat;
using image::Raster;

namespace {

constexpr std::uint32_t kMarker = 0x00FF00FF;  // magenta, transparent on a 32-bit raster

Raster Filled(int w, int h, std::uint32_t argb, PixelFormat format) {
    Raster r = Raster::Create(w, h, format);
    draw::Clear(r, argb);
    return r;
}

// A smooth but varied picture, so sampling errors show.
Raster Waves(int w, int h) {
    // The picture has to be 24-bit, because DrawKeystone refuses a 32-bit source, as the last test
    // checks.
    Raster r = Raster::Create(w, h, PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            // Sine and cosine stay within -1 to 1, so each channel stays within 0 to 255 and the
            // cast cannot overflow.
            p[0] = static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(x * 0.37 + y * 0.05));
            p[1] = static_cast<std::uint8_t>(127.5 + 127.5 * std::cos(y * 0.29 - x * 0.03));
            p[2] = static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(x * 0.11 - y * 0.23));
        }
    return r;
}

// Whether every pixel within `reach` of (x, y) satisfies `drawn`.
template <class Pred>
bool AllAround(int x, int y, int reach, Pred drawn) {
    // The predicate is called for points up to `reach` away on both axes, so the caller must keep
    // (x, y) that far from the raster's borders.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (!drawn(x + dx, y + dy)) return false;
    return true;
}

// A keystone face made the slow way: every row or column of the picture cut into a bitmap
// of its own and drawn scaled into its inset place on a face of the picture's size.
Raster FaceSliceBySlice(const Raster& src, const Keystone& ks, PixelFormat format) {
    // Pixels that no slice covers keep the marker. On a 32-bit face they also keep alpha 0, which
    // matters when the face is itself drawn onto another raster.
    Raster face = Filled(src.Width(), src.Height(), kMarker, format);
    const bool rows = ks.axis == SliceAxis::kRows;
    const int n = rows ? src.Height() : src.Width();
    const float length = static_cast<float>(rows ? src.Width() : src.Height());
    for (int j = 0; j < n; ++j) {
        // Narrowing toward the last gives slice j an inset of j steps, so slice 0 is full length.
        // The other way gives n - j steps, so the last slice still has one step: with 47 rows and
        // a step of 0.41, row 0 is inset 19.27 and row 46 is inset 0.41.
        const float inset =
            static_cast<float>(ks.narrowing == Narrowing::kTowardLast ? j : n - j) * ks.insetStep;
        const float jf = static_cast<float>(j);
        const draw::IRect area =
            rows ? draw::IRect{0, j, src.Width(), 1} : draw::IRect{j, 0, 1, src.Height()};
        const Raster slice = draw::CloneArea(src, area, PixelFormat::kBgr24);
        // The inset is taken off both ends, so the length turns negative once it passes half the
        // slice. With 47 rows and a step of 1.3, column 19 has an inset of 24.7 and a length of
        // -2.4, which stands for a mirrored slice. A negative inset makes the slice longer than
        // the face.
        draw::DrawImageRect(face, slice,
                            rows ? RectF{inset, jf, length - 2.0f * inset, 1.0f}
                                 : RectF{jf, inset, 1.0f, length - 2.0f * inset});
    }
    return face;
}

// Compares every byte, alpha included on 32-bit rasters. Size and format are taken from `a`, so
// `b` must match it in both.
int MaxDifference(const Raster& a, const Raster& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < a.BytesPerPixel(); ++c)
                worst = std::max(worst, std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]));
    return worst;
}

// Looks at colour only and ignores alpha, so it works on both formats. A picture pixel of pure
// magenta would count as not drawn.
bool Drawn(const Raster& r, int x, int y) {
    const std::uint8_t* p = r.Pixel(x, y);
    return !(p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF);
}

enum class Coverage { kInside, kOutside, kEdge };

// The documented mapping in double precision: the destination centre to the face point,
// the inset across the slices, the slice's cover and the bilinear sample of the picture.
// kEdge when the point lies so near a border that either answer is right.
Coverage Reference(const Raster& src, const RectF& rect, const Keystone& ks, int px, int py, double out[3]) {
    const double W = src.Width(), H = src.Height();
    const double cx = px + 0.5, cy = py + 0.5;
    const double rx1 = static_cast<double>(rect.x + rect.width),
                 ry1 = static_cast<double>(rect.y + rect.height);
    // A thousandth of a pixel on either side of a border counts as undecided, because
    // single-precision arithmetic may put such a centre on either side.
    const double margin = 1e-3;
    if (cx < rect.x - margin || cx >= rx1 + margin || cy < rect.y - margin || cy >= ry1 + margin)
        return Coverage::kOutside;
    if (cx < rect.x + margin || cx >= rx1 - margin || cy < rect.y + margin || cy >= ry1 - margin)
        return Coverage::kEdge;
    // Scales the destination centre into picture units. For a 40 x 20 picture drawn into 80 x 40,
    // pixel 0 has its centre at 0.5 and lands on face coordinate 0.25.
    const double u = (cx - rect.x) * W / rect.width, v = (cy - rect.y) * H / rect.height;
    const bool rows = ks.axis == SliceAxis::kRows;
    const double t = rows ? v : u, along = rows ? u : v, n = rows ? H : W, L = rows ? W : H;
    // At the centre of slice j, t is j + 0.5, so the two cases give j and n - j steps, the same as
    // FaceSliceBySlice. Between centres the inset varies continuously, which gives a stretched
    // face slanted edges instead of steps the height of a slice.
    const double inset = ks.insetStep * (ks.narrowing == Narrowing::kTowardLast ? t - 0.5 : n + 0.5 - t);
    const double from = inset, to = L - inset;
    // Ordering the two ends handles a slice turned inside out, where `from` exceeds `to`. Clipping
    // to 0 and L keeps a slice with a negative inset from reaching past the face.
    const double lo = std::max(std::min(from, to), 0.0), hi = std::min(std::max(from, to), L);
    // The tolerance grows with the inset, since the rounding error of a large inset grows with its
    // size.
    const double edge = 1e-3 * std::max(1.0, std::fabs(inset));
    if (along < lo - edge || along >= hi + edge) return Coverage::kOutside;
    if (along < lo + edge || along >= hi - edge) return Coverage::kEdge;
    // When `from` exceeds `to`, the quotient runs backwards and the slice is sampled mirrored. The
    // divisor cannot be zero here: with equal ends, lo and hi coincide and one of the two returns
    // above has already been taken.
    const double s = (along - from) * L / (to - from);
    // Taking off 0.5 turns a position into an index measured from pixel centres. The clamp repeats
    // the border pixels, so no sample reaches outside the picture.
    const double su = std::clamp((rows ? s : u) - 0.5, 0.0, W - 1),
                 sv = std::clamp((rows ? v : s) - 0.5, 0.0, H - 1);
    // Truncation equals rounding down because the clamped coordinates are never negative.
    const int iu = static_cast<int>(su), iv = static_cast<int>(sv);
    const int iu1 = std::min(iu + 1, src.Width() - 1), iv1 = std::min(iv + 1, src.Height() - 1);
    const double fu = su - iu, fv = sv - iv;
    // `out` is written only on this path, so a caller may read it only after kInside.
    for (int c = 0; c < 3; ++c) {
        const double top = src.Pixel(iu, iv)[c] * (1 - fu) + src.Pixel(iu1, iv)[c] * fu;
        const double bottom = src.Pixel(iu, iv1)[c] * (1 - fu) + src.Pixel(iu1, iv1)[c] * fu;
        out[c] = top * (1 - fv) + bottom * fv;
    }
    return Coverage::kInside;
}

std::string Describe(const Keystone& ks) {
    return std::string(ks.axis == SliceAxis::kRows ? "rows" : "columns") +
           (ks.narrowing == Narrowing::kTowardLast ? " toward last " : " toward first ") +
           std::to_string(ks.insetStep);
}

// Both axes with a zero step, which is a plain stretch, small steps either way, negative steps
// that lengthen the slices, and steep steps that turn slices inside out. On a 120 x 90 picture a
// step of 1.9 passes the half width of 60 at row 32, with an inset of 60.8.
const Keystone kShapes[] = {
    {SliceAxis::kRows, 0.0f, Narrowing::kTowardLast},
    {SliceAxis::kRows, 0.137f, Narrowing::kTowardLast},
    {SliceAxis::kRows, 0.41f, Narrowing::kTowardFirst},
    {SliceAxis::kRows, -0.23f, Narrowing::kTowardFirst},
    {SliceAxis::kRows, 1.9f, Narrowing::kTowardLast},
    {SliceAxis::kColumns, 0.0f, Narrowing::kTowardLast},
    {SliceAxis::kColumns, 0.0917f, Narrowing::kTowardLast},
    {SliceAxis::kColumns, 0.33f, Narrowing::kTowardFirst},
    {SliceAxis::kColumns, -0.17f, Narrowing::kTowardFirst},
    {SliceAxis::kColumns, 1.3f, Narrowing::kTowardLast},
};

}  // namespace

TEST(DrawKeystone, AtThePicturesOwnSizeMatchesTheSlicesDrawnOneByOne) {
    // 300 columns: more than one chunk of columns.
    const Raster src = Waves(300, 47);
    for (const Keystone& ks : kShapes)
        for (PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32}) {
            SCOPED_TRACE(Describe(ks) + (format == PixelFormat::kBgra32 ? " 32-bit" : " 24-bit"));
            Raster fused = Filled(300, 47, kMarker, format);
            ASSERT_TRUE(draw::DrawKeystone(fused, src, {0, 0, 300, 47}, ks));
            // One level per channel is left for rounding. Since the marker lies in the undrawn
            // pixels of both rasters, a pixel covered in only one of them also shows up as a
            // difference.
            EXPECT_LE(MaxDifference(fused, FaceSliceBySlice(src, ks, format)), 1);
        }
}

TEST(DrawKeystone, StretchedItSamplesTheDocumentedMapping) {
    const Raster src = Waves(120, 90);
    // The first rectangle lies inside the 140 x 100 raster, the second runs from -20.5 to 149.5
    // and so past both sides, and the third squeezes 120 columns into 9.4 while keeping the full
    // height.
    const RectF rects[] = {
        {13.3f, 7.6f, 61.7f, 40.2f}, {-20.5f, 30.25f, 170.0f, 55.5f}, {40.0f, 0.0f, 9.4f, 90.0f}};
    for (const Keystone& ks : kShapes)
        for (const RectF& rect : rects) {
            SCOPED_TRACE(Describe(ks) + " into " + std::to_string(rect.x) + "," + std::to_string(rect.width));
            Raster dst = Filled(140, 100, kMarker, PixelFormat::kBgr24);
            ASSERT_TRUE(draw::DrawKeystone(dst, src, rect, ks));
            int checked = 0, wrongCoverage = 0, worst = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 140; ++x) {
                    double expect[3];
                    const Coverage c = Reference(src, rect, ks, x, y, expect);
                    if (c == Coverage::kEdge) continue;
                    ++checked;
                    // A pixel with the wrong cover is counted and then skipped, because comparing
                    // its colour would only measure the marker against the picture.
                    if ((c == Coverage::kInside) != Drawn(dst, x, y)) {
                        ++wrongCoverage;
                        continue;
                    }
                    if (c == Coverage::kInside)
                        for (int ch = 0; ch < 3; ++ch)
                            worst = std::max(
                                worst,
                                static_cast<int>(std::lround(std::fabs(dst.Pixel(x, y)[ch] - expect[ch]))));
                }
            // Guards against a pass in which every pixel was skipped as an edge.
            EXPECT_GT(checked, 0);
            EXPECT_EQ(wrongCoverage, 0);
            // Each error is rounded to the nearest whole level first, so a channel may be off by
            // anything below 2.5.
            EXPECT_LE(worst, 2);
        }
}

TEST(DrawKeystone, StretchedItLooksLikeTheSlicedFaceDrawnIntoItsRectangle) {
    // The slices drawn into a face bitmap that is then drawn scaled into the rectangle: the
    // single pass covers the same pixels away from the face's slanted edges and differs
    // only by the resampling of the second step.
    const Raster src = Waves(120, 90);
    const Keystone shapes[] = {{SliceAxis::kRows, 0.3f, Narrowing::kTowardFirst},
                               {SliceAxis::kColumns, 0.12f, Narrowing::kTowardLast},
                               {SliceAxis::kColumns, -0.1f, Narrowing::kTowardFirst}};
    for (const Keystone& ks : shapes) {
        SCOPED_TRACE(Describe(ks));
        const RectF rect{13.3f, 7.6f, 101.7f, 70.2f};
        Raster fused = Filled(140, 100, kMarker, PixelFormat::kBgr24);
        ASSERT_TRUE(draw::DrawKeystone(fused, src, rect, ks));
        Raster twoStep = Filled(140, 100, kMarker, PixelFormat::kBgr24);
        // The face is 32-bit so that its uncovered parts stay transparent and leave the target's
        // marker in place. A 24-bit face would paint magenta there.
        draw::DrawImageRect(twoStep, FaceSliceBySlice(src, ks, PixelFormat::kBgra32), rect);
        auto drawnFused = [&](int x, int y) { return Drawn(fused, x, y); };
        auto notFused = [&](int x, int y) { return !Drawn(fused, x, y); };
        int compared = 0, coverageDiffers = 0;
        double total = 0.0;
        // Staying two pixels inside the raster keeps AllAround, called with a reach of 2, within
        // rows 0 to 99 and columns 0 to 139.
        for (int y = 2; y < 98; ++y)
            for (int x = 2; x < 138; ++x) {
                const bool inside = AllAround(x, y, 2, drawnFused);
                // Only pixels whose whole 5 x 5 neighbourhood agrees are judged. Nearer the
                // outline the second resampling may shift the cover.
                if (!inside && !AllAround(x, y, 2, notFused)) continue;  // at the face's edge
                if (Drawn(twoStep, x, y) != inside) ++coverageDiffers;
                if (!inside) continue;
                ++compared;
                for (int c = 0; c < 3; ++c) total += std::abs(fused.Pixel(x, y)[c] - twoStep.Pixel(x, y)[c]);
            }
        EXPECT_EQ(coverageDiffers, 0);
        // This stops the test when too little was compared, which also keeps the mean below from
        // dividing by zero.
        ASSERT_GT(compared, 4000);
        EXPECT_LE(total / (3.0 * compared), 2.0);
    }
}

TEST(DrawKeystone, AClipGivesItsPixelsTheUnclippedValues) {
    // Faces of rows and of columns, narrowing either way, stretched, mirrored past the
    // middle and hanging over the raster's edges: clipped to bands of rows or a rectangle,
    // the pixels inside are those of the whole drawing and the rest keep what they held.
    const Raster src = Waves(60, 45);
    const struct {
        Keystone keystone;
        RectF rect;
    } faces[] = {
        {{SliceAxis::kRows, 0.3f, Narrowing::kTowardFirst}, {5.3f, 3.6f, 81.7f, 50.2f}},
        {{SliceAxis::kRows, -0.2f, Narrowing::kTowardLast}, {-9.5f, -4.2f, 70.0f, 77.0f}},
        {{SliceAxis::kRows, 0.9f, Narrowing::kTowardLast}, {0, 0, 60, 45}},
        {{SliceAxis::kColumns, 0.25f, Narrowing::kTowardLast}, {2.4f, 1.7f, 55.1f, 57.9f}},
        {{SliceAxis::kColumns, -0.15f, Narrowing::kTowardFirst}, {-6.0f, -10.5f, 99.0f, 50.0f}},
        {{SliceAxis::kColumns, 0.6f, Narrowing::kTowardFirst}, {10.2f, 4.4f, 40.0f, 30.0f}},
    };
    // Single rows, a band, a band that runs past the last row of the 60, a free rectangle, and one
    // of height 0. The last must change nothing, rather than be taken as no clip at all.
    const draw::IRect clips[] = {{0, 0, 90, 1},  {0, 7, 90, 13},  {0, 20, 90, 1},
                                 {0, 59, 90, 9}, {11, 9, 23, 31}, {4, 4, 7, 0}};
    for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32})
        for (const auto& face : faces) {
            SCOPED_TRACE(Describe(face.keystone) + (format == PixelFormat::kBgra32 ? " 32-bit" : " 24-bit"));
            const Raster under = Filled(90, 60, kMarker, format);
            Raster whole = under.Clone();
            ASSERT_TRUE(draw::DrawKeystone(whole, src, face.rect, face.keystone));
            for (const draw::IRect& clip : clips) {
                SCOPED_TRACE("clip " + std::to_string(clip.x) + "," + std::to_string(clip.y) + " " +
                             std::to_string(clip.width) + "x" + std::to_string(clip.height));
                Raster part = under.Clone();
                ASSERT_TRUE(draw::DrawKeystone(part, src, face.rect, face.keystone, clip));
                int wrong = 0;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 90; ++x) {
                        const bool inside =
                            x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                        // The match is exact, with no tolerance: starting at the clip's border
                        // must give the same samples as arriving there from the face's own border.
                        const Raster& expected = inside ? whole : under;
                        for (int c = 0; c < part.BytesPerPixel(); ++c)
                            wrong += part.Pixel(x, y)[c] != expected.Pixel(x, y)[c];
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
}

TEST(DrawKeystone, InsetsNarrowTheFaceLinearly) {
    // Rows of a 40 x 20 picture narrowing toward the last with k = 0.5, at its own size:
    // row j keeps the centres in [j / 2, 40 - j / 2); the rest keeps what it held.
    const Raster src = Filled(40, 20, 0xFF0000FF, PixelFormat::kBgr24);
    // The raster starts with alpha 0, so an alpha of 255 marks a drawn pixel.
    Raster face = Filled(40, 20, kMarker, PixelFormat::kBgra32);
    ASSERT_TRUE(
        draw::DrawKeystone(face, src, {0, 0, 40, 20}, {SliceAxis::kRows, 0.5f, Narrowing::kTowardLast}));
    for (int j = 0; j < 20; ++j) {
        int drawn = 0, first = -1;
        for (int x = 0; x < 40; ++x)
            if (face.Pixel(x, j)[3] == 255) {
                ++drawn;
                if (first < 0) first = x;
            }
        // The first pixel x whose centre x + 0.5 reaches j / 2. For row 3 the borders are 1.5 and
        // 38.5, which gives 1 and 38: pixels 1 to 37 are drawn, 37 in all. A centre on the left
        // border is in, one on the right border is out.
        const int from = static_cast<int>(std::ceil(j * 0.5 - 0.5));
        const int to = static_cast<int>(std::ceil(40 - j * 0.5 - 0.5));
        EXPECT_EQ(first, from) << j;
        EXPECT_EQ(drawn, to - from) << j;
        EXPECT_EQ(face.Pixel(first, j)[0], 255) << j;  // opaque blue
    }
    // Columns narrowing toward the first, stretched to twice the size: the left columns
    // are the shortest, the right ones full height.
    Raster columns = Filled(80, 40, 0xFF000000, PixelFormat::kBgr24);
    ASSERT_TRUE(draw::DrawKeystone(columns, src, {0, 0, 80, 40},
                                   {SliceAxis::kColumns, 0.2f, Narrowing::kTowardFirst}));
    // Counts the blue pixels of a column. The raster starts black, so a blue channel of 255 marks
    // a drawn one.
    auto height = [&](int x) {
        int n = 0;
        for (int y = 0; y < 40; ++y) n += columns.Pixel(x, y)[0] == 255;
        return n;
    };
    EXPECT_EQ(height(0), 8);  // face column 0.25: inset 0.2 * 40.25 = 8.05 of 20, both ends
    // Face column 39.75 has an inset of 0.15, which is 0.3 of a destination pixel. That misses the
    // first centre at 0.5, so all 40 rows are drawn.
    EXPECT_EQ(height(79), 40);
    // Column 20 has an inset of 6.05 and covers 16 rows, column 60 has 2.05 and covers 32.
    EXPECT_LT(height(20), height(60));
}

TEST(DrawKeystone, DrawsNothingWhereItCannot) {
    const Raster src = Waves(16, 8);
    const Raster untouched = Filled(16, 8, kMarker, PixelFormat::kBgr24);
    const Keystone ks{SliceAxis::kRows, 0.1f, Narrowing::kTowardLast};
    // One raster serves all the calls, so each comparison with `untouched` covers every call
    // before it.
    Raster face = untouched.Clone();
    // Rectangles of no positive size.
    for (const RectF& rect : {RectF{2, 2, 0, 5}, RectF{2, 2, 5, 0}, RectF{10, 2, -5, 4}, RectF{2, 6, 4, -3},
                              RectF{std::nanf(""), 0, 4, 4}})
        EXPECT_TRUE(draw::DrawKeystone(face, src, rect, ks));
    EXPECT_EQ(MaxDifference(face, untouched), 0);
    // What it refuses.
    const Raster alpha = Filled(16, 8, 0xFF102030, PixelFormat::kBgra32);
    // The picture is fully opaque, so it is the 32-bit format that is refused and not any
    // transparency.
    EXPECT_FALSE(draw::DrawKeystone(face, alpha, {0, 0, 16, 8}, ks));
    EXPECT_FALSE(draw::DrawKeystone(face, Raster{}, {0, 0, 16, 8}, ks));
    // A step that is not finite is refused, while the huge but finite steps further down are
    // accepted.
    EXPECT_FALSE(draw::DrawKeystone(
        face, src, {0, 0, 16, 8},
        {SliceAxis::kColumns, std::numeric_limits<float>::infinity(), Narrowing::kTowardLast}));
    EXPECT_FALSE(draw::DrawKeystone(face, src, {0, 0, 16, 8},
                                    {SliceAxis::kRows, std::nanf(""), Narrowing::kTowardFirst}));
    EXPECT_EQ(MaxDifference(face, untouched), 0);
    // Far outside the raster, or with insets so large that every slice turns inside out:
    // nothing outside the raster is touched (the sanitizers watch).
    EXPECT_TRUE(draw::DrawKeystone(face, src, {-1e9f, -1e9f, 3e9f, 3e9f}, ks));
    EXPECT_TRUE(
        draw::DrawKeystone(face, src, {0, 0, 16, 8}, {SliceAxis::kRows, 1e30f, Narrowing::kTowardLast}));
    EXPECT_TRUE(
        draw::DrawKeystone(face, src, {0, 0, 16, 8}, {SliceAxis::kColumns, -1e30f, Narrowing::kTowardFirst}));
}
