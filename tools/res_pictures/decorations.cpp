/*
 * Draws one of a numbered set of cartoon decorations on a transparent square, and can then force
 * its pixels to be either fully opaque or empty. DrawDecoration clears the target, sets the pen
 * style, scales a 512-unit grid to the wanted side and picks a shape by index. The shapes work
 * through the context's current path: a helper builds it, then a fill or stroke consumes it. Parts
 * are painted back to front, so the order of calls within a shape decides what covers what.
 * HardenDecoration works on the finished pixels, so it belongs after the drawing.
 */
#include "decorations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace res_tool {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr unsigned kInk = 0x2B2B2B;  // outlines: dark, never pure black

// Takes 0xRRGGBB: 0xF5D33A becomes 245/255, 211/255 and 58/255.
void Colour(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Fills the current path and outlines it in ink.
void FillAndInk(cairo_t* cr, unsigned fill, double line = 12) {
    Colour(cr, fill);
    // Keeps the path for the stroke below; a plain cairo_fill would clear it. The stroke is
    // centred on the edge, so a 12-unit line reaches 6 units outside the shape.
    cairo_fill_preserve(cr);
    Colour(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void Ink(cairo_t* cr, double line = 12) {
    Colour(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// Draws a unit circle under a temporary scale. The scale is undone before any stroke, so the
// outline keeps an even width, while the path itself survives cairo_restore. Both radii must be
// non-zero, since cairo rejects a scale that cannot be inverted.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void Polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    cairo_new_path(cr);
    // After cairo_new_path there is no current point, so the first cairo_line_to acts as a move.
    for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

void Dot(cairo_t* cr, double cx, double cy, double r, unsigned fill) {
    Circle(cr, cx, cy, r);
    Colour(cr, fill);
    cairo_fill(cr);
}

void Bird(cairo_t* cr) {
    // Goes first so that the body ellipse covers its inner corner at (90, 250).
    Polygon(cr, {{90, 250}, {30, 200}, {40, 300}});
    FillAndInk(cr, 0xE8A020);
    Ellipse(cr, 240, 290, 170, 120);
    FillAndInk(cr, 0xF5D33A);
    Circle(cr, 370, 190, 80);
    FillAndInk(cr, 0xF5D33A);
    Polygon(cr, {{440, 170}, {500, 200}, {440, 225}});
    FillAndInk(cr, 0xF07A18, 8);
    Ellipse(cr, 220, 290, 90, 50);
    FillAndInk(cr, 0xE0B828, 8);
    Dot(cr, 390, 175, 16, kInk);
    cairo_new_path(cr);
    cairo_move_to(cr, 210, 400);
    cairo_line_to(cr, 200, 470);
    cairo_move_to(cr, 280, 400);
    cairo_line_to(cr, 290, 470);
    Ink(cr, 14);
}

void Cat(cairo_t* cr) {
    Polygon(cr, {{110, 210}, {120, 50}, {230, 140}});
    FillAndInk(cr, 0x9A9AA4);
    Polygon(cr, {{402, 210}, {392, 50}, {282, 140}});
    FillAndInk(cr, 0x9A9AA4);
    Ellipse(cr, 256, 290, 190, 170);
    FillAndInk(cr, 0xB4B4BE);
    Ellipse(cr, 185, 260, 34, 44);
    FillAndInk(cr, 0x6CC04A, 8);
    Ellipse(cr, 327, 260, 34, 44);
    FillAndInk(cr, 0x6CC04A, 8);
    Dot(cr, 185, 262, 12, kInk);
    Dot(cr, 327, 262, 12, kInk);
    Polygon(cr, {{236, 330}, {276, 330}, {256, 355}});
    FillAndInk(cr, 0xE88AA0, 6);
    cairo_new_path(cr);
    // Six whiskers are gathered in one path and stroked once. Side mirrors them about x = 256 and
    // k fans them out: side -1 with k 1 runs from (196, 368) to (56, 375).
    for (int side : {-1, 1})
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, 256 + side * 60, 350 + k * 18);
            cairo_line_to(cr, 256 + side * 200, 335 + k * 40);
        }
    Ink(cr, 6);
}

void Fish(cairo_t* cr) {
    Polygon(cr, {{120, 256}, {20, 150}, {40, 256}, {20, 362}});
    FillAndInk(cr, 0x2F86D8);
    Ellipse(cr, 290, 256, 200, 130);
    FillAndInk(cr, 0x4FA8F0);
    Polygon(cr, {{250, 140}, {330, 70}, {360, 140}});
    FillAndInk(cr, 0x2F86D8, 8);
    Circle(cr, 400, 225, 26);
    FillAndInk(cr, 0xF4F4F4, 8);
    Dot(cr, 405, 228, 11, kInk);
    cairo_new_path(cr);
    // Spans 54 degrees either side of the rightward direction, so the curve bulges right and
    // reaches x = 370.
    cairo_arc(cr, 300, 256, 70, -0.6 * kPi / 2, 0.6 * kPi / 2);
    Ink(cr, 8);
}

void Bowtie(cairo_t* cr) {
    Polygon(cr, {{256, 256}, {40, 120}, {40, 392}});
    FillAndInk(cr, 0xD02838);
    Polygon(cr, {{256, 256}, {472, 120}, {472, 392}});
    FillAndInk(cr, 0xD02838);
    cairo_new_path(cr);
    cairo_rectangle(cr, 215, 200, 82, 112);
    FillAndInk(cr, 0xA81828);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{110, 200}, {110, 310}, {402, 200}, {402, 310}})
        Dot(cr, x, y, 18, 0xF4E8E8);
}

void Glasses(cairo_t* cr) {
    // Each rim is stroked twice, 30 units wide in ink and then 18 in brown, which leaves 6 units
    // of ink showing on both sides. The circle is built again because cairo_stroke clears the
    // path.
    for (int cx : {140, 372}) {
        Circle(cr, cx, 270, 100);
        Colour(cr, kInk);
        cairo_set_line_width(cr, 30);
        cairo_stroke(cr);
        Circle(cr, cx, 270, 100);
        Colour(cr, 0x704020);
        cairo_set_line_width(cr, 18);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // With y pointing down, angles grow clockwise, so this arc passes over the top and peaks at y
    // = 240.
    cairo_arc(cr, 256, 280, 40, 1.15 * kPi, 1.85 * kPi);
    Colour(cr, 0x704020);
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 42, 250);
    cairo_line_to(cr, 8, 200);
    cairo_move_to(cr, 470, 250);
    cairo_line_to(cr, 504, 200);
    Colour(cr, 0x704020);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
}

void Hat(cairo_t* cr) {
    // The brim comes first: the crown then hides its upper middle, and the front of the brim stays
    // visible below y = 400.
    Ellipse(cr, 256, 400, 230, 55);
    FillAndInk(cr, 0x3A3A48);
    cairo_new_path(cr);
    cairo_rectangle(cr, 136, 90, 240, 310);
    FillAndInk(cr, 0x4A4A5A);
    cairo_new_path(cr);
    cairo_rectangle(cr, 136, 320, 240, 50);
    FillAndInk(cr, 0xC83040, 8);
}

void Moustache(cairo_t* cr) {
    // Both halves share the edge at x = 256 from y 230 to 290; side mirrors the rest.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 256, 230);
        cairo_curve_to(cr, 256 + side * 80, 170, 256 + side * 200, 190, 256 + side * 240, 300);
        cairo_curve_to(cr, 256 + side * 170, 260, 256 + side * 90, 330, 256, 290);
        cairo_close_path(cr);
        FillAndInk(cr, 0x7A4A22, 10);
    }
}

void Face(cairo_t* cr, bool wink) {
    Circle(cr, 256, 256, 230);
    FillAndInk(cr, 0xFFD23C);
    Ellipse(cr, 180, 200, 26, 40);
    Colour(cr, kInk);
    cairo_fill(cr);
    if (wink) {
        cairo_new_path(cr);
        cairo_move_to(cr, 290, 205);
        cairo_line_to(cr, 370, 195);
        Ink(cr, 16);
    } else {
        Ellipse(cr, 332, 200, 26, 40);
        Colour(cr, kInk);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Passes through the lowest point of the circle, y = 410, which makes the mouth curve upwards
    // at its ends.
    cairo_arc(cr, 256, 280, 130, 0.15 * kPi, 0.85 * kPi);
    Ink(cr, 18);
}

void Arrow(cairo_t* cr) {
    Polygon(cr, {{40, 200}, {300, 200}, {300, 90}, {480, 256}, {300, 422}, {300, 312}, {40, 312}});
    FillAndInk(cr, 0x3CB44A);
}

void Heart(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 256, 460);
    // The four curves mirror each other about x = 256, so a changed x needs its partner changed to
    // 512 - x.
    cairo_curve_to(cr, 40, 320, 20, 140, 140, 90);
    cairo_curve_to(cr, 210, 60, 250, 110, 256, 150);
    cairo_curve_to(cr, 262, 110, 302, 60, 372, 90);
    cairo_curve_to(cr, 492, 140, 472, 320, 256, 460);
    cairo_close_path(cr);
    FillAndInk(cr, 0xE0283C);
    Ellipse(cr, 160, 170, 34, 22);
    Colour(cr, 0xF8A0A8);
    cairo_fill(cr);
}

void Star(cairo_t* cr) {
    std::vector<std::pair<double, double>> points;
    // Ten corners, 36 degrees apart, alternate between radius 235 and 95, starting straight up: i
    // = 0 gives (256, 35) and i = 1 about (312, 193).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 95 : 235;
        const double a = -kPi / 2 + i * kPi / 5;
        points.emplace_back(256 + r * std::cos(a), 270 + r * std::sin(a));
    }
    Polygon(cr, points);
    FillAndInk(cr, 0xF8C820);
}

void Balloon(cairo_t* cr) {
    cairo_new_path(cr);
    // The string starts at y = 360, behind the knot, and the balloon drawn later covers the knot's
    // tip.
    cairo_move_to(cr, 256, 360);
    cairo_curve_to(cr, 250, 420, 290, 440, 260, 500);
    Ink(cr, 8);
    Polygon(cr, {{256, 350}, {236, 385}, {276, 385}});
    FillAndInk(cr, 0xC82030, 6);
    Ellipse(cr, 256, 200, 150, 175);
    FillAndInk(cr, 0xE83040);
    Ellipse(cr, 200, 130, 30, 45);
    Colour(cr, 0xF8A0A8);
    cairo_fill(cr);
}

void Flower(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 256, 260);
    cairo_line_to(cr, 256, 500);
    Colour(cr, 0x2E8A3A);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    Ellipse(cr, 320, 430, 60, 26);
    FillAndInk(cr, 0x46B04E, 8);
    // Petal centres lie 110 units apart with radius 70, so neighbours overlap; the middle disc is
    // drawn last to cover their inner ends.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        Circle(cr, 256 + 110 * std::cos(a), 200 + 110 * std::sin(a), 70);
        FillAndInk(cr, 0xF070B0, 10);
    }
    Circle(cr, 256, 200, 70);
    FillAndInk(cr, 0xF8D030, 10);
}

void Frame(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 16, 16, 480, 480);
    cairo_rectangle(cr, 80, 80, 352, 352);
    // Both rectangles run the same way round, so the default winding rule would fill the opening
    // too. Even-odd leaves it empty and colours only the 64-unit band between them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Colour(cr, 0xD4A838);
    cairo_fill_preserve(cr);
    Ink(cr, 10);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{48, 48}, {464, 48}, {464, 464}, {48, 464}})
        Dot(cr, x, y, 18, 0xF0D890);
}

}  // namespace

// Any index outside 0 to 13, negative ones included, draws the frame. The operator, antialiasing,
// join and cap are set before cairo_save, so they stay on the caller's context afterwards.
void DrawDecoration(cairo_t* cr, int side, int index) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    // Without this the clear operator would stay in force and the shapes would erase instead of
    // paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_save(cr);
    // Line widths scale too: at side 64 the factor is 0.125, so a 12-unit outline becomes 1.5
    // pixels.
    cairo_scale(cr, side / 512.0, side / 512.0);
    switch (index) {
        case 0:
            Bird(cr);
            break;
        case 1:
            Cat(cr);
            break;
        case 2:
            Fish(cr);
            break;
        case 3:
            Bowtie(cr);
            break;
        case 4:
            Glasses(cr);
            break;
        case 5:
            Hat(cr);
            break;
        case 6:
            Moustache(cr);
            break;
        case 7:
            Face(cr, false);
            break;
        case 8:
            Face(cr, true);
            break;
        case 9:
            Arrow(cr);
            break;
        case 10:
            Heart(cr);
            break;
        case 11:
            Star(cr);
            break;
        case 12:
            Balloon(cr);
            break;
        case 13:
            Flower(cr);
            break;
        default:
            Frame(cr);
            break;
    }
    cairo_restore(cr);
}

// Rewrites the pixels in place and expects 32-bit premultiplied ARGB, with alpha in the top byte.
void HardenDecoration(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Alpha 127 is dropped and 128 kept; this also keeps zero out of the division below.
            if (a < 128) {
                row[x] = 0;
                continue;
            }
            // Premultiplied: undo it, then make the pixel opaque.
            auto channel = [&](int shift) {
                // Adding a / 2 rounds to nearest: a stored 100 at alpha 200 gives 25600 / 200 =
                // 128. The cap holds a component larger than its alpha to 255.
                return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
            };
            std::uint32_t r = channel(16), g = channel(8), b = channel(0);
            // Lifts pure black to 0x101010, so a kept pixel never has the same colour bits as an
            // emptied one.
            if (r == 0 && g == 0 && b == 0) r = g = b = 0x10;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    // Tells cairo that the pixels were changed behind its back, so it does not go on using cached
    // contents.
    cairo_surface_mark_dirty(surface);
}

}  // namespace res_tool
