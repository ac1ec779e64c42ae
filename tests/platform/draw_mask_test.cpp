/*
 * Checks ShapeMask, AlphaPlane and the two masked drawing calls against slow per-pixel models.
 * Outlines added to a ShapeMask combine under the even-odd rule and select pixels by their
 * centres; AlphaPlane::MultiplyInside multiplies its factor into the pixels a mask covers, and
 * DrawImageThroughAlpha blends with the result, while DrawImageInMask uses a mask directly. The
 * In... predicates give the expected cover at a pixel centre, and At makes rasters of both formats
 * comparable. A mask reused for a new shape must be cleared first, because a further outline
 * toggles what is already there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/alpha_plane.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/draw_masked.h"
#include "platform/draw/fill.h"
#include "platform/draw/shape_mask.h"
#include "platform/image/raster.h"

using draw::AlphaPlane;
using draw::PixelSpan;
using draw::PointF;
using draw::RectF;
using draw::ShapeMask;
using image::PixelFormat;
using image::Raster;

namespace {

// Used to turn the radians of atan2 into the degrees in which pies are given.
constexpr double kPi = 3.14159265358979323846;

// Reference predicates, evaluated at a pixel centre (cx, cy).
bool InRect(const RectF& r, double cx, double cy) {
    // Ordering the two ends lets a rectangle of negative size cover the same area as its positive
    // twin: x 30.2 with width -20.1 spans 10.1 to 30.2.
    const double x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const double y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    // The near borders are in and the far ones out, so of two rectangles sharing an edge only one
    // claims a centre lying on it.
    return cx >= x0 && cx < x1 && cy >= y0 && cy < y1;
}

bool InEllipse(const RectF& b, double cx, double cy) {
    // Both half axes are divisors below, so the box must have a width and a height other than
    // zero.
    const double a = b.width / 2.0, c = b.height / 2.0;
    const double u = (cx - (b.x + a)) / a, v = (cy - (b.y + c)) / c;
    return u * u + v * v < 1.0;
}

// Inside a pie: inside its ellipse, and passed an odd number of times by the sweep.
bool InPie(const RectF& b, double start, double sweep, double cx, double cy) {
    if (!InEllipse(b, cx, cy)) return false;
    // A backward sweep becomes the same range walked forward: start 10 with sweep -130 turns into
    // -120 to 10.
    if (sweep < 0) start += sweep, sweep = -sweep;
    // The angle is measured from the ellipse's centre, with 0 along +x and growing toward +y.
    const double theta = std::atan2(cy - (b.y + b.height / 2.0), cx - (b.x + b.width / 2.0)) * 180.0 / kPi;
    int times = 0;
    // atan2 yields -180 to 180, so the same direction is tried at seven turns, enough for sweeps
    // lying between -900 and 900 degrees.
    for (int turn = -3; turn <= 3; ++turn) {
        const double t = theta + 360.0 * turn;
        times += t >= start && t < start + sweep;
    }
    // A sweep of more than a full turn cancels where it overlaps itself. From -90 over 377.99997
    // degrees, the direction -80 is met at -80 and again at 280, twice, and so counts as outside.
    return times % 2 == 1;
}

bool InPolygon(const std::vector<PointF>& p, double cx, double cy) {
    bool inside = false;
    // j trails i and starts at the last point, which closes the polygon without repeating its
    // first point.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double yi = p[i].y, yj = p[j].y;
        // Counts the edges crossed to the right of the centre. Comparing both ends with > lets a
        // corner shared by two edges count for just one of them when the outline passes through,
        // and skips horizontal edges, for which yi - yj would be zero.
        if ((yi > cy) != (yj > cy) && cx < p[j].x + (cy - yj) * (p[i].x - p[j].x) / (yi - yj))
            inside = !inside;
    }
    return inside;
}

// Each pixel a distinct colour.
Raster Numbered(int w, int h) {
    Raster r = Raster::Create(w, h, PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            // The casts wrap at 256, but 5 and 7 are odd, so the first two channels tell columns
            // and rows apart up to a size of 256 x 256.
            p[0] = static_cast<std::uint8_t>(x * 5);
            p[1] = static_cast<std::uint8_t>(y * 7);
            p[2] = static_cast<std::uint8_t>(x * 3 + y);
        }
    return r;
}

// Packs a pixel in the same ARGB order that draw::Clear takes. A 24-bit raster reports alpha 0xFF,
// so one expected value serves both formats.
std::uint32_t At(const Raster& r, int x, int y) {
    const std::uint8_t* p = r.Pixel(x, y);
    const std::uint32_t a = r.HasAlpha() ? p[3] : 0xFF;
    return a << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

}  // namespace

TEST(ShapeMask, OutlinesMatchTheirShapesAtPixelCentres) {
    const int W = 41, H = 31;
    const RectF box{3.3f, 2.7f, 30.2f, 23.6f};
    // The circle has its centre at (20.5, 15.1) and a radius of 34.7, more than the distance to
    // any pixel of the raster. For pies cut from it, only the straight sides show.
    const RectF wide{-14.2f, -19.6f, 69.4f, 69.4f};  // a circle that covers the raster
    const std::vector<PointF> quad = {{17.3f, 0.0f}, {0.0f, 0.0f}, {-41.0f, 31.0f}, {-23.7f, 31.0f}};
    const std::vector<PointF> triangle = {{2.2f, 28.9f}, {20.6f, 1.3f}, {38.7f, 24.1f}};
    // `build` adds the outlines to a cleared mask, and `inside` answers for the same shape at a
    // pixel centre. The lambdas capture the shapes above by reference, so those must outlive the
    // cases.
    struct Case {
        const char* name;
        std::function<void(ShapeMask&)> build;
        std::function<bool(double, double)> inside;
    };
    const Case cases[] = {
        {"rectangle",
         [&](ShapeMask& m) {
             m.AddRect({4.2f, 5.7f, 20.1f, 10.6f});
         },
         [&](double x, double y) {
             return InRect({4.2f, 5.7f, 20.1f, 10.6f}, x, y);
         }},
        {"rectangle of negative size",
         [&](ShapeMask& m) {
             m.AddRect({30.2f, 20.7f, -20.1f, -10.6f});
         },
         [&](double x, double y) {
             return InRect({30.2f, 20.7f, -20.1f, -10.6f}, x, y);
         }},
        {"ellipse", [&](ShapeMask& m) { m.AddEllipse(box); },
         [&](double x, double y) { return InEllipse(box, x, y); }},
        {"ring",
         [&](ShapeMask& m) {
             m.AddRing(box, {12.1f, 9.2f, 11.3f, 8.9f});
         },
         [&](double x, double y) {
             // Taking the inner ellipse away equals the even-odd result only because it lies
             // wholly inside the outer one.
             return InEllipse(box, x, y) && !InEllipse({12.1f, 9.2f, 11.3f, 8.9f}, x, y);
         }},
        {"pie of 100 degrees", [&](ShapeMask& m) { m.AddPie(wide, -90.0f, 100.0f); },
         [&](double x, double y) { return InPie(wide, -90.0, 100.0, x, y); }},
        {"pie of 300 degrees", [&](ShapeMask& m) { m.AddPie(box, 33.3f, 300.0f); },
         [&](double x, double y) { return InPie(box, 33.3, 300.0, x, y); }},
        {"pie swept backwards", [&](ShapeMask& m) { m.AddPie(wide, 10.0f, -130.0f); },
         [&](double x, double y) { return InPie(wide, 10.0, -130.0, x, y); }},
        {"pie past a full turn", [&](ShapeMask& m) { m.AddPie(wide, -90.0f, 377.99997f); },
         [&](double x, double y) { return InPie(wide, -90.0, 377.99997, x, y); }},
        {"pie past a full turn, arc inside", [&](ShapeMask& m) { m.AddPie(box, 180.0f, 400.0f); },
         [&](double x, double y) { return InPie(box, 180.0, 400.0, x, y); }},
        {"overlapping pies",
         [&](ShapeMask& m) { m.AddPie(wide, -90.0f, 189.0f), m.AddPie(wide, 90.0f, 189.0f); },
         [&](double x, double y) {
             // The sweeps run from -90 to 99 and from 90 to 279, so they overlap in two wedges of
             // 9 degrees, at 90 to 99 and at 270 to 279. Under even-odd both wedges are holes.
             return InPie(wide, -90.0, 189.0, x, y) != InPie(wide, 90.0, 189.0, x, y);
         }},
        {"half-disc", [&](ShapeMask& m) { m.AddHalfDisc(wide, 25.7f); },
         [&](double x, double y) { return InPie(wide, 25.7, 180.0, x, y); }},
        {"slanted quadrilateral", [&](ShapeMask& m) { m.AddPolygon(quad); },
         [&](double x, double y) { return InPolygon(quad, x, y); }},
        {"triangle", [&](ShapeMask& m) { m.AddPolygon(triangle); },
         [&](double x, double y) { return InPolygon(triangle, x, y); }},
        {"two rectangles, even-odd",
         [&](ShapeMask& m) {
             // The overlap runs from 12.3 to 22.3 both ways and leaves a hole of 10 x 10 pixels,
             // columns and rows 12 to 21.
             m.AddRect({2.3f, 2.3f, 20.0f, 20.0f}), m.AddRect({12.3f, 12.3f, 20.0f, 15.0f});
         },
         [&](double x, double y) {
             return InRect({2.3f, 2.3f, 20.0f, 20.0f}, x, y) != InRect({12.3f, 12.3f, 20.0f, 15.0f}, x, y);
         }},
    };
    ShapeMask mask(W, H);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next shape would be combined with the previous one under even-odd.
        mask.Clear();
        c.build(mask);
        int mismatches = 0, inside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool expected = c.inside(x + 0.5, y + 0.5);
                inside += expected;
                mismatches += mask.Contains(x, y) != expected;
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(mask.Area(), inside);
        // Guards against a shape that misses the raster, for which an empty mask would pass.
        EXPECT_GT(inside, 0);
        for (int y = 0; y < H; ++y) {
            // Spans are half-open, x0 in and x1 out, so x1 may equal the raster's width.
            const auto spans = mask.Spans(y);
            for (std::size_t i = 0; i < spans.size(); ++i) {
                EXPECT_LT(spans[i].x0, spans[i].x1);
                EXPECT_GE(spans[i].x0, 0);
                EXPECT_LE(spans[i].x1, W);
                if (i > 0) {
                    EXPECT_LT(spans[i - 1].x1, spans[i].x0);  // sorted, apart, merged
                }
            }
        }
    }
}

TEST(ShapeMask, NeighboursSharingAnEdgeTileAndEmptyOutlinesAddNothing) {
    ShapeMask left(30, 20), right(30, 20), both(30, 20);
    // The shared edge lies at 12.25. The centre of column 11 is at 11.5 and falls to the left
    // rectangle, that of column 12 at 12.5 to the right one.
    left.AddRect({-3.0f, 0.0f, 15.25f, 20.0f});
    right.AddRect({12.25f, 0.0f, 30.0f, 20.0f});
    both.AddRect({-3.0f, 0.0f, 15.25f, 20.0f});
    both.AddRect({12.25f, 0.0f, 30.0f, 20.0f});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            EXPECT_NE(left.Contains(x, y), right.Contains(x, y)) << x << "," << y;
            EXPECT_TRUE(both.Contains(x, y));
        }
    // The two pieces of the row touch at column 12 and must come back as one span.
    EXPECT_EQ(both.Spans(7).size(), 1u);

    ShapeMask empty(30, 20);
    // All of these go into one mask without clearing, so a single stray pixel from any of them
    // would show in the area.
    empty.AddRect({5, 5, 0, 10});
    empty.AddEllipse({5, 5, 10, 0});
    empty.AddPie({0, 0, 30, 20}, 10.0f, 0.0f);
    empty.AddRing({2, 2, 20, 15}, {2, 2, 20, 15});  // equal ellipses cancel
    empty.AddRect({40, 40, 5, 5});                  // outside the raster
    empty.AddRect({0, 0, NAN, 5});
    EXPECT_EQ(empty.Area(), 0);
    // Rows above and below the raster give an empty list.
    EXPECT_TRUE(empty.Spans(-1).empty());
    EXPECT_TRUE(empty.Spans(20).empty());
}

TEST(AlphaPlane, RepeatedMultiplicationReachesThePowerAndLeavesNoGhost) {
    // A sweep of a rectangle growing 0.88 a sub-step: column x is covered by the sub-steps
    // from the one whose width first passes its centre, and holds m^n of them.
    const float m = 0.96521f;
    const int W = 224, H = 3, steps = 300;
    AlphaPlane plane;
    ASSERT_TRUE(plane.Reset(W, H, m, steps));
    ShapeMask mask(W, H);
    std::vector<int> covered(W, 0);
    float width = 0.0f;
    for (int i = 0; i < steps; ++i) {
        width += 0.88f;
        mask.Clear();
        mask.AddRect({0, 0, width, static_cast<float>(H)});
        plane.MultiplyInside(mask);
        // Counts in how many steps the centre of column x was covered, from the same float width
        // the mask received.
        for (int x = 0; x < W; ++x) covered[static_cast<std::size_t>(x)] += x + 0.5f < width;
    }
    EXPECT_EQ(plane.Steps(), steps);
    // A weight of 256 stands for alpha 1, which needs more than 8 bits.
    std::uint16_t weights[W];
    plane.RowWeights(1, 0, W, weights);
    for (int x = 0; x < W; ++x) {
        float expected = 1.0f;
        // The expected value is built by repeated float multiplication, since EXPECT_FLOAT_EQ
        // allows only a few units in the last place.
        for (int n = 0; n < covered[static_cast<std::size_t>(x)]; ++n) expected *= m;
        EXPECT_FLOAT_EQ(plane.At(x, 1), expected) << x;
        EXPECT_EQ(weights[x], static_cast<std::uint16_t>(expected * 256.0f + 0.5f)) << x;
    }
    // 8-bit alpha rounded at each step sticks at 14 (14 * 0.965 rounds back to 14); the
    // plane goes on to 0.
    EXPECT_EQ(covered[0], 300);
    EXPECT_NEAR(plane.At(0, 0) * 255.0f, 255.0 * std::pow(0.96521, 300), 1e-4);
    // 0.96521 to the power of 300 is about 0.000024, and 256 times that rounds to 0.
    EXPECT_EQ(weights[0], 0);
    // The centre at 223.5 is first passed in step 254, where the width is about 223.52. Steps 254
    // to 300 are 47.
    EXPECT_EQ(covered[223], 47);
    EXPECT_NEAR(plane.At(223, 2) * 255.0f, 48.28, 0.05);
}

TEST(AlphaPlane, MatchesMultiplyingEveryPixelForMasksThatComeAndGo) {
    const int W = 53, H = 37;
    const float m = 0.83f;
    AlphaPlane plane;
    ASSERT_TRUE(plane.Reset(W, H, m, 4));  // fewer than used: the table grows
    std::vector<float> reference(static_cast<std::size_t>(W * H), 1.0f);
    ShapeMask mask(W, H);
    for (int i = 0; i < 60; ++i) {
        mask.Clear();
        // Shapes that grow, shrink, jump and vanish, overlapping under even-odd.
        const float t = static_cast<float>(i);
        // Leaving shapes out in some steps makes pixels leave the mask and return later, when they
        // must go on from the value they had reached.
        if (i % 7 != 3) mask.AddRect({5.0f + 20.0f * std::sin(t * 0.7f), 3.3f, 14.0f + t * 0.4f, 20.0f});
        // The sweep grows to 571 degrees at i = 59, so later pies overlap themselves and open
        // holes.
        if (i % 5 != 0) mask.AddPie({-10.2f, -8.4f, 70.0f, 55.0f}, 30.0f * t, 40.0f + 9.0f * t);
        if (i % 11 == 6) mask.AddEllipse({0, 0, static_cast<float>(W), static_cast<float>(H)});
        plane.MultiplyInside(mask);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (mask.Contains(x, y)) reference[static_cast<std::size_t>(y * W + x)] *= m;
        // Compares after every sixth step, the last one included, and goes on multiplying
        // afterwards, so reading the plane must not disturb it.
        if (i % 6 != 5) continue;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float want = reference[static_cast<std::size_t>(y * W + x)];
                // The tolerance is relative because values shrink toward 0.83 to the power of 60,
                // about 0.000014. A fixed tolerance of that order would hide errors there.
                ASSERT_NEAR(plane.At(x, y), want, 1e-5f * want + 1e-30f) << i << ": " << x << "," << y;
            }
    }
}

TEST(AlphaPlane, HardEdgeAndTouchedColumns) {
    AlphaPlane plane;
    // With a factor of 0, a single step takes a covered pixel from 1 straight to 0.
    ASSERT_TRUE(plane.Reset(20, 4, 0.0f, 1));
    ShapeMask mask(20, 4);
    mask.AddRect({5, 1, 6, 2});
    plane.MultiplyInside(mask);
    EXPECT_EQ(plane.At(5, 1), 0.0f);
    EXPECT_EQ(plane.At(10, 2), 0.0f);
    EXPECT_EQ(plane.At(11, 2), 1.0f);
    EXPECT_EQ(plane.At(5, 0), 1.0f);
    // The rectangle covers columns 5 to 10, so the half-open span ends at 11. A row that was never
    // covered reports an empty span at 0.
    EXPECT_EQ(plane.TouchedColumns(1), (PixelSpan{5, 11}));
    EXPECT_EQ(plane.TouchedColumns(0), (PixelSpan{0, 0}));
    mask.Clear();
    plane.MultiplyInside(mask);  // leaving the region keeps what the pixels reached
    EXPECT_EQ(plane.At(5, 1), 0.0f);
    plane.MultiplyInside(ShapeMask(21, 4));  // another size changes nothing
    // The empty mask counted as a step, while the mask of another size did not.
    EXPECT_EQ(plane.Steps(), 2);
    EXPECT_FALSE(AlphaPlane().Reset(0, 4, 0.5f, 1));
}

TEST(DrawMasked, ThroughAlphaWeighsEachPixel) {
    for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32}) {
        SCOPED_TRACE(format == PixelFormat::kBgr24 ? "24-bit" : "32-bit");
        Raster dst = Raster::Create(12, 2, format);
        draw::Clear(dst, 0xFF0000FF);
        Raster red = Raster::Create(12, 2, PixelFormat::kBgr24);
        draw::Clear(red, 0xFFFF0000);
        AlphaPlane plane;
        ASSERT_TRUE(plane.Reset(12, 2, 0.5f, 2));
        ShapeMask quarter(12, 2), gap(12, 2);
        quarter.AddRect({4, 0, 4, 2});
        gap.AddRect({8, 0, 2, 2});
        plane.MultiplyInside(quarter);
        // Two steps of 0.5 are needed to reach 0.25. The columns outside the rectangle stay at 1.
        plane.MultiplyInside(quarter);  // columns 4..7: 0.25
        AlphaPlane zero;
        ASSERT_TRUE(zero.Reset(12, 2, 0.0f, 1));
        draw::DrawImageThroughAlpha(dst, red, plane);
        EXPECT_EQ(At(dst, 0, 0), 0xFFFF0000u);   // alpha 1 copies
        EXPECT_EQ(At(dst, 11, 1), 0xFFFF0000u);  // alpha 1 copies
        // The weight is 0.25 * 256 = 64. Red becomes 255 * 64 / 256 = 63.75, rounded to 0x40, and
        // blue 255 * 192 / 256 = 191.25, rounded to 0xBF.
        EXPECT_EQ(At(dst, 5, 1), 0xFF4000BFu);   // red 64/256 over blue
        zero.MultiplyInside(gap);
        // The previous drawing left red in the target, so it is set back to blue. Otherwise an
        // untouched pixel could not be told from a painted one.
        draw::Clear(dst, 0xFF0000FF);
        draw::DrawImageThroughAlpha(dst, red, zero);
        EXPECT_EQ(At(dst, 8, 0), 0xFF0000FFu);  // alpha 0 leaves dst
        // Column 7 lies just before the gap at columns 8 and 9, so its alpha is still 1 and the
        // source is copied.
        EXPECT_EQ(At(dst, 7, 0), 0xFFFF0000u);
        Raster small = Raster::Create(11, 2, PixelFormat::kBgr24);
        draw::Clear(dst, 0xFF0000FF);
        draw::DrawImageThroughAlpha(dst, small, plane);  // sizes differ: nothing
        EXPECT_EQ(At(dst, 0, 0), 0xFF0000FFu);
    }
}

TEST(DrawMasked, ThroughAlphaWithAClipChangesOnlyItsPixels) {
    // A plane worn inside a disc: clipped to bands of rows or a rectangle, the pixels inside
    // are those of the whole drawing and the rest keep what they held.
    const Raster src = Numbered(40, 30);
    AlphaPlane plane;
    ASSERT_TRUE(plane.Reset(40, 30, 0.6f, 3));
    ShapeMask disc(40, 30);
    disc.AddEllipse({4.5f, 2.5f, 30.0f, 24.0f});
    // Three steps of 0.6 leave 0.216 inside the disc and 1 outside, so the clips cross both
    // blended and copied pixels.
    for (int i = 0; i < 3; ++i) plane.MultiplyInside(disc);
    // The third clip runs past the last row, and the last one starts outside the raster and
    // reaches only row 0 of it, so a clip has to be cut to the raster as well.
    const draw::IRect clips[] = {
        {0, 0, 40, 1}, {0, 9, 40, 8}, {0, 29, 40, 4}, {12, 5, 9, 20}, {-3, -2, 50, 3}};
    for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32}) {
        SCOPED_TRACE(format == PixelFormat::kBgr24 ? "24-bit" : "32-bit");
        Raster under = Raster::Create(40, 30, format);
        draw::Clear(under, 0xFF2040C0);
        Raster whole = under.Clone();
        draw::DrawImageThroughAlpha(whole, src, plane);
        for (const draw::IRect& clip : clips) {
            SCOPED_TRACE("clip " + std::to_string(clip.x) + "," + std::to_string(clip.y) + " " +
                         std::to_string(clip.width) + "x" + std::to_string(clip.height));
            Raster part = under.Clone();
            draw::DrawImageThroughAlpha(part, src, plane, clip);
            int wrong = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool inside =
                        x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                    // Outside the clip the background must survive bit for bit, and inside it the
                    // blend must equal the unclipped one without any tolerance.
                    wrong += At(part, x, y) != At(inside ? whole : under, x, y);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(DrawMasked, InMaskDrawsOnlyInsideTheMask) {
    const Raster src = Numbered(30, 20);
    ShapeMask mask(30, 20);
    mask.AddHalfDisc({-5.0f, -7.0f, 40.0f, 34.0f}, 20.0f);
    // No offset, a whole one that leaves three columns and two rows of the target without picture,
    // and a fractional one that moves the picture partly off the left side.
    for (const PointF at : {PointF{0, 0}, PointF{3.0f, -2.0f}, PointF{-4.6f, 2.3f}}) {
        Raster whole = Raster::Create(30, 20, PixelFormat::kBgr24);
        draw::Clear(whole, 0xFF00FF00);
        // The unmasked drawing at the same offset is the model, so whatever DrawImage does with a
        // fractional position is expected of the masked call too.
        draw::DrawImage(whole, src, at);
        Raster masked = Raster::Create(30, 20, PixelFormat::kBgr24);
        draw::Clear(masked, 0xFF00FF00);
        draw::DrawImageInMask(masked, src, at, mask);
        // Where the picture does not reach, `whole` still holds the green background, so such
        // pixels inside the mask must stay green as well.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(At(masked, x, y), mask.Contains(x, y) ? At(whole, x, y) : 0xFF00FF00u)
                    << at.x << " " << x << "," << y;
    }
}
