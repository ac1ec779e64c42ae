/*
 * Paints small interface pictures with cairo, at whatever size the caller passes, onto a context
 * the caller owns. Apart from the thumbnail placeholder, each picture starts by flooding its area
 * with the key colour, then paints shapes back to front, so a later fill hides what lies under it.
 * Outlines come from painting a silhouette in the border colour and then a slightly smaller one
 * over it. Anti-aliasing is off while a shape touches the key colour and goes on only for details
 * that lie wholly on painted ground. The helpers share the context's current source, path,
 * antialias mode and line width, and these stay changed when a picture is finished.
 */
#include "drawings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <pango/pangocairo.h>

#include "controls/remaining_clock_step.h"
#include "controls/resource_ids.h"

namespace res_tool {

namespace {

// Channels are fractions from 0 to 1, the range cairo takes for colours.
struct Rgb {
    double r, g, b;
};

// Splits 0xRRGGBB into fractions and ignores bits above the lowest 24. For example 0xFFD23F gives
// 255, 210 and 63, so about 1.0, 0.82 and 0.25.
constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// Replaces the context's whole source, a gradient included, and leaves the pending path alone, so
// it may be called before or after the path is built.
void SetColour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Has to run before any other painting, since it covers everything in the area. The fill also uses
// up the path, so the next shape starts from an empty one.
void FillKey(cairo_t* cr, int width, int height) {
    cairo_set_source_rgb(cr, res::kKeyRed / 255.0, res::kKeyGreen / 255.0, res::kKeyBlue / 255.0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}

// A rectangle with rounded top corners (and rounded bottom ones when `roundBottom`).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, bool roundBottom) {
    // Only builds the path; the caller sets a source and fills. Angles grow clockwise on the
    // screen because y points down, so pi to 1.5 pi is the top left corner. The straight sides
    // need no calls of their own: cairo_arc joins the current point to the start of its arc with a
    // line.
    const double pi = std::numbers::pi;
    // Drops any leftover path, which would otherwise be joined to the first corner and filled with
    // it.
    cairo_new_path(cr);
    cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
    cairo_arc(cr, x + w - r, y + r, r, 1.5 * pi, 2 * pi);
    if (roundBottom) {
        cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * pi);
        cairo_arc(cr, x + r, y + h - r, r, 0.5 * pi, pi);
    } else {
        // From the end of the top right arc this runs down to a square corner and along the
        // bottom; closing the path then draws the left side back up to the first arc.
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

// y0 and y1 are positions on the picture, not offsets within the shape, so callers pass the
// shape's own top and bottom. Beyond them a cairo gradient goes on with its end colour.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern after cairo_set_source, so this gives up
    // only the one from the creation; without it each gradient would leak.
    cairo_pattern_destroy(pattern);
}

// A layout is a reference-counted GObject, while a font description is a plain Pango structure
// with its own free function, hence two deleters.
struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Draws one line of text centred on (cx, cy).
void CentredText(cairo_t* cr, const char* text, double cx, double cy, int pixelSize, bool bold, Rgb colour) {
    // The text is laid out first, because its size is known only then, and the start point is
    // worked out from that size.
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> font(
        pango_font_description_from_string("Liberation Sans"));
    // An absolute size is in device units times PANGO_SCALE, so the text height does not depend on
    // a screen resolution as a size in points would.
    pango_font_description_set_absolute_size(font.get(), pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), text, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    SetColour(cr, colour);
    // The point is the layout's top left corner. Rounding down keeps it on a whole pixel: a text
    // 31 wide centred on 40 starts at 24.5 and is moved to 24.
    cairo_move_to(cr, std::floor(cx - w / 2.0), std::floor(cy - h / 2.0));
    pango_cairo_show_layout(cr, layout.get());
}

// A small landscape (sky, sun, two hills) filling the box.
void Landscape(cairo_t* cr, double x, double y, double w, double h) {
    // The saved state confines the clip below to this call, and restoring it also brings back the
    // caller's source. The path is not part of that state, so callers must arrive with an empty
    // one or it would be merged into the clip.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    VerticalGradient(cr, y, y + h, Hex(0x8EC9F5), Hex(0x3D8BD9));
    // Paints the whole clip region, which is why the box has to be clipped first; the hills rely
    // on the same clip for their edges.
    cairo_paint(cr);
    SetColour(cr, Hex(0xFFD23F));
    cairo_arc(cr, x + w * 0.72, y + h * 0.3, h * 0.14, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    SetColour(cr, Hex(0x4E9A3A));
    cairo_move_to(cr, x, y + h * 0.8);
    cairo_line_to(cr, x + w * 0.35, y + h * 0.45);
    cairo_line_to(cr, x + w * 0.7, y + h * 0.85);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The darker hill comes second, so it stands in front and hides the right foot of the first
    // one.
    SetColour(cr, Hex(0x2F7A2A));
    cairo_move_to(cr, x + w * 0.3, y + h);
    cairo_line_to(cr, x + w * 0.68, y + h * 0.55);
    cairo_line_to(cr, x + w, y + h * 0.78);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The clock's colours: lit and unlit segments, the digit windows and their recess.
constexpr Rgb kClockLit = Hex(0x5CF2C8);
constexpr Rgb kClockUnlit = Hex(0x16343A);
constexpr Rgb kClockWindow = Hex(0x0A1517);
// DrawClockFace paints this around each digit place, while kClockWindow is the ground of the digit
// cells themselves.
constexpr Rgb kClockRecess = Hex(0x12181F);

// The segments a, b, c, d, e, f, g (top, top right, bottom right, bottom, bottom left, top
// left, middle) of each digit, one bit each from a.
constexpr unsigned kSegmentsOf[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A segment with pointed ends along the line from (x0, y0) to (x1, y1), which is either
// horizontal or vertical, `t` thick.
void Segment(cairo_t* cr, double x0, double y0, double x1, double y1, double t) {
    // Half the thickness is also the length of each point, so the ends slope at 45 degrees. The
    // start must be left of or above the end, by more than `t`, or the outline would cross itself.
    const double h = t / 2;
    cairo_new_path(cr);
    // An exact comparison of doubles works here because the caller passes the very same variable
    // for both ends of a horizontal segment.
    if (y0 == y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + h, y0 - h);
        cairo_line_to(cr, x1 - h, y0 - h);
        cairo_line_to(cr, x1, y0);
        cairo_line_to(cr, x1 - h, y0 + h);
        cairo_line_to(cr, x0 + h, y0 + h);
    } else {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + h, y0 + h);
        cairo_line_to(cr, x0 + h, y1 - h);
        cairo_line_to(cr, x0, y1);
        cairo_line_to(cr, x0 - h, y1 - h);
        cairo_line_to(cr, x0 - h, y0 + h);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// One seven-segment digit inside the box, lit segments bright and the others faint.
void SevenSegmentDigit(cairo_t* cr, double x, double y, double w, double h, int digit) {
    // Thickness follows the cell width but stays at two pixels or more: a width of 20 gives 3.4,
    // rounded to 3, and a width of 10 gives 1.7, rounded to 2.
    const double t = std::max(2.0, std::round(w * 0.17));
    // Each segment is cut short by this much at both ends, so that the points of neighbouring
    // segments leave a thin dark slit between them instead of touching.
    const double gap = t * 0.3;
    // These are centre lines, so half the thickness is added to the margin. With a width of 20 and
    // a thickness of 3 they lie 3.9 and 16.1 from the cell's left edge.
    const double left = x + t / 2 + w * 0.12, right = x + w - t / 2 - w * 0.12;
    const double top = y + t / 2 + h * 0.07, bottom = y + h - t / 2 - h * 0.07;
    const double middle = (top + bottom) / 2;
    struct Line {
        double x0, y0, x1, y1;
    };
    // The order must stay that of the bits in kSegmentsOf, a to g, because the loop below uses one
    // index for both.
    const Line lines[7] = {
        {left + gap, top, right - gap, top},        {right, top + gap, right, middle - gap},
        {right, middle + gap, right, bottom - gap}, {left + gap, bottom, right - gap, bottom},
        {left, middle + gap, left, bottom - gap},   {left, top + gap, left, middle - gap},
        {left + gap, middle, right - gap, middle},
    };
    for (int s = 0; s < 7; ++s) {
        // Bit s belongs to lines[s]. Digit 2 is 0x5B, binary 1011011, which lights a, b, d, e and
        // g and leaves c and f faint. The digit is used as an index unchecked and must be 0 to 9.
        SetColour(cr, (kSegmentsOf[digit] >> s) & 1 ? kClockLit : kClockUnlit);
        Segment(cr, lines[s].x0, lines[s].y0, lines[s].x1, lines[s].y1, t);
    }
}

}  // namespace

void DrawAppIcon(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    // The icon is laid out on a 64 by 64 grid and scaled by the width alone, so at 32 pixels each
    // unit is half a pixel. The height serves only the key fill, and the icon is meant to be
    // square.
    const double s = width / 64.0;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RoundedRect(cr, 2 * s, 2 * s, 60 * s, 60 * s, 9 * s, true);
    SetColour(cr, Hex(0x243248));
    cairo_fill(cr);
    // Everything from here on lies inside the dark panel, so smoothed edges blend with the panel
    // and not with the key colour.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetColour(cr, Hex(0xE9EEF5));
    // Holes 5 wide every 9 units: the first spans 8 to 13 and the last 53 to 58, which centres the
    // row in the panel's 2 to 62.
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, (8 + i * 9) * s, 6 * s, 5 * s, 4 * s);
        cairo_rectangle(cr, (8 + i * 9) * s, 54 * s, 5 * s, 4 * s);
    }
    cairo_fill(cr);
    Landscape(cr, 7 * s, 14 * s, 50 * s, 36 * s);
    (void)height;
}

void DrawTabStrip(cairo_t* cr, int width, int height, int lit) {
    static const char* const kNames[res::kTabStripPages] = {"Slideshow", "Effects", "Music", "Output"};
    FillKey(cr, width, height);
    // Kept as a fraction, since the width need not divide evenly by the number of pages.
    const double tabWidth = static_cast<double>(width) / res::kTabStripPages;
    const Rgb border = Hex(0x50648A);

    // The base line goes down first across the whole strip. The lit tab reaches the last row and
    // later covers its part of the line, while the other tabs stop one row above it.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColour(cr, border);
    cairo_rectangle(cr, 0, height - 1, width, 1);
    cairo_fill(cr);

    for (int i = 0; i < res::kTabStripPages; ++i) {
        const bool isLit = i == lit;
        const double x = std::floor(i * tabWidth) + 1;
        // Both edges are rounded down separately, so the tabs neither drift nor overlap. A strip
        // 402 wide has edges at 0, 100, 201, 301 and 402, and the tabs are 98, 99, 98 and 99 wide
        // after a pixel is left free on each side.
        const double w = std::floor((i + 1) * tabWidth) - std::floor(i * tabWidth) - 2;
        const double top = isLit ? 1 : 4;
        const double bottom = isLit ? height : height - 1;

        // Needed in each pass, because the previous one ended with smoothing switched on and the
        // rounded corners meet the key colour.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        RoundedRect(cr, x, top, w, bottom - top, 6, false);
        SetColour(cr, border);
        cairo_fill(cr);
        // Inset by a pixel at the left, top and right but not at the bottom, so the border stays
        // open there and the lit tab runs into the page below.
        RoundedRect(cr, x + 1, top + 1, w - 2, bottom - top - 1, 5, false);
        if (isLit)
            VerticalGradient(cr, top, bottom, Hex(0xFFFFFF), Hex(0xDCE7F6));
        else
            VerticalGradient(cr, top, bottom, Hex(0xC7D2E4), Hex(0x97A9C6));
        cairo_fill(cr);

        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        // The label follows its tab's own middle, which puts the centre of an unlit label one
        // pixel lower than that of the lit one.
        CentredText(cr, kNames[i], x + w / 2.0, (top + bottom) / 2.0 + 0.5, 13, isLit,
                    isLit ? Hex(0x0F2444) : Hex(0x223149));
    }
}

// The coordinates are absolute and do not scale: the folder reaches x 31 and y 27, so a smaller
// surface cuts it off and a larger one shows more key colour.
void DrawOpenProject(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const Rgb outline = Hex(0x7A4E00);
    // The folder's back with its tab.
    cairo_move_to(cr, 3, 7);
    cairo_line_to(cr, 12, 7);
    cairo_line_to(cr, 15, 10);
    cairo_line_to(cr, 27, 10);
    cairo_line_to(cr, 27, 26);
    cairo_line_to(cr, 3, 26);
    cairo_close_path(cr);
    SetColour(cr, outline);
    cairo_fill(cr);
    // The same silhouette a pixel further in, which leaves a one pixel outline from the fill
    // before.
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, 11, 8);
    cairo_line_to(cr, 14, 11);
    cairo_line_to(cr, 26, 11);
    cairo_line_to(cr, 26, 25);
    cairo_line_to(cr, 4, 25);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xD9961A));
    cairo_fill(cr);
    // A sheet of paper sticking out.
    SetColour(cr, Hex(0xFAFAFA));
    // Lies between the folder's back and the front flap in painting order, so the flap hides its
    // lower end and the sheet seems to stick out of the folder.
    cairo_rectangle(cr, 8, 5, 15, 12);
    cairo_fill(cr);
    SetColour(cr, Hex(0x9AA4B2));
    for (int y = 8; y <= 14; y += 3) cairo_rectangle(cr, 10, y, 11, 1);
    cairo_fill(cr);
    // The front flap, opened forward.
    cairo_move_to(cr, 7, 14);
    cairo_line_to(cr, 31, 14);
    cairo_line_to(cr, 26, 27);
    cairo_line_to(cr, 2, 27);
    cairo_close_path(cr);
    SetColour(cr, outline);
    cairo_fill(cr);
    cairo_move_to(cr, 8, 15);
    cairo_line_to(cr, 29, 15);
    cairo_line_to(cr, 25, 26);
    cairo_line_to(cr, 4, 26);
    cairo_close_path(cr);
    // Changing the source does not touch the pending path, so the gradient can be set between
    // building the flap and filling it.
    VerticalGradient(cr, 15, 26, Hex(0xFFD766), Hex(0xF0AE2A));
    cairo_fill(cr);
}

// Uses absolute coordinates as DrawOpenProject does; the disk reaches 29 in both directions.
void DrawSaveProject(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The body with its cut corner.
    cairo_move_to(cr, 3, 3);
    cairo_line_to(cr, 25, 3);
    cairo_line_to(cr, 29, 7);
    cairo_line_to(cr, 29, 29);
    cairo_line_to(cr, 3, 29);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x15305A));
    cairo_fill(cr);
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 24, 4);
    cairo_line_to(cr, 28, 8);
    cairo_line_to(cr, 28, 28);
    cairo_line_to(cr, 4, 28);
    cairo_close_path(cr);
    VerticalGradient(cr, 4, 28, Hex(0x3F76C4), Hex(0x25518F));
    cairo_fill(cr);
    // The metal shutter with its window.
    SetColour(cr, Hex(0xC9D0DA));
    // Starts at row 4, just below the outline's top row, so the dark edge stays whole above the
    // shutter.
    cairo_rectangle(cr, 9, 4, 13, 9);
    cairo_fill(cr);
    SetColour(cr, Hex(0x2A3440));
    cairo_rectangle(cr, 17, 5, 3, 7);
    cairo_fill(cr);
    // The label.
    SetColour(cr, Hex(0xFFFFFF));
    // Ends at row 28, flush with the inside of the body, leaving the outline's last row visible
    // under it.
    cairo_rectangle(cr, 7, 16, 18, 12);
    cairo_fill(cr);
    SetColour(cr, Hex(0x8C9BB0));
    for (int y = 19; y <= 25; y += 3) cairo_rectangle(cr, 9, y, 14, 1);
    cairo_fill(cr);
}

void DrawClockFace(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RoundedRect(cr, 0, 0, width, height, 7, true);
    SetColour(cr, Hex(0x1B222C));
    cairo_fill(cr);
    // The radius shrinks by one along with the inset, which keeps the border evenly thick round
    // the corners.
    RoundedRect(cr, 1, 1, width - 2, height - 2, 6, true);
    VerticalGradient(cr, 1, height - 1, Hex(0x56637A), Hex(0x262D38));
    cairo_fill(cr);

    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetColour(cr, kClockRecess);
    // Positions and cell sizes come from the shared clock header, so the face follows the layout
    // given there. Each recess reaches one pixel past its cell on all sides and so still shows as
    // a rim around a digit of the cell's size. The places must stay clear of the keyed corners, as
    // smoothing is on.
    for (const remaining_clock::Place& place : remaining_clock::kPlaces) {
        const remaining_clock::Cell& cell =
            place.big ? remaining_clock::kBigCell : remaining_clock::kSmallCell;
        RoundedRect(cr, place.x - 1, place.y - 1, cell.width + 2, cell.height + 2, 3, true);
        cairo_fill(cr);
    }

    // The colon between the hours and the minutes.
    const remaining_clock::Place& hoursUnits = remaining_clock::kPlaces[1];
    // This and the other fixed indices into kPlaces depend on the order of that table; reordering
    // it would move the colon and the small clock.
    const remaining_clock::Place& minutesTens = remaining_clock::kPlaces[2];
    // The middle of the gap between the two cells. If the left cell started at 30 and were 20
    // wide, and the right one started at 58, the colon would stand at 54.
    const double colonX = (hoursUnits.x + remaining_clock::kBigCell.width + minutesTens.x) / 2.0;
    const double bigHeight = remaining_clock::kBigCell.height;
    SetColour(cr, kClockLit);
    for (double at : {0.33, 0.67}) {
        cairo_arc(cr, colonX, hoursUnits.y + bigHeight * at, 1.8, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }

    // A small clock over the seconds.
    const remaining_clock::Place& secondsTens = remaining_clock::kPlaces[4];
    // Just right of the first small cell, so the sign stands over the pair of seconds digits and
    // not over one of them.
    const double cx = secondsTens.x + remaining_clock::kSmallCell.width + 1;
    const double cy = (hoursUnits.y + secondsTens.y) / 2.0 - 0.5;
    // Half the height between the tops of the big and the small digits, less room for the line.
    // With tops at 6 and 24 the centre is 14.5 and the radius 7.5. The small digits must start
    // more than three pixels lower than the big ones, or the radius is no longer positive.
    const double radius = (secondsTens.y - hoursUnits.y) / 2.0 - 1.5;
    cairo_set_line_width(cr, 1.4);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    // Both hands are one stroke, from the upper tip through the centre to the right, so they join
    // without a gap.
    cairo_move_to(cr, cx, cy - radius * 0.65);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + radius * 0.5, cy + radius * 0.2);
    cairo_stroke(cr);
}

// The strip must be at least kDigitCount times `cellWidth` wide, as the cells are laid out from
// the left without looking at the width.
void DrawClockDigits(cairo_t* cr, int width, int height, int cellWidth) {
    FillKey(cr, width, height);
    const double radius = cellWidth >= 20 ? 3 : 2;
    for (int digit = 0; digit < remaining_clock::kDigitCount; ++digit) {
        const double x = digit * cellWidth;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        RoundedRect(cr, x, 0, cellWidth, height, radius, true);
        SetColour(cr, kClockWindow);
        cairo_fill(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        // The clip leaves out the cell's outermost ring of pixels, so smoothed segment edges
        // cannot mix with the keyed corners or spill into the next cell.
        cairo_save(cr);
        cairo_rectangle(cr, x + 1, 1, cellWidth - 2, height - 2);
        cairo_clip(cr);
        SevenSegmentDigit(cr, x, 0, cellWidth, height, digit);
        // Clips only ever shrink by intersection, so without this the following cells would be cut
        // away entirely.
        cairo_restore(cr);
    }
}

// Absolute coordinates again; the handle of the glass reaches 23 in both directions.
void DrawBrowse(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const Rgb outline = Hex(0x7A4E00);
    // The folder with its tab.
    cairo_move_to(cr, 1, 4);
    cairo_line_to(cr, 8, 4);
    cairo_line_to(cr, 10, 6);
    cairo_line_to(cr, 20, 6);
    cairo_line_to(cr, 20, 19);
    cairo_line_to(cr, 1, 19);
    cairo_close_path(cr);
    SetColour(cr, outline);
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 7, 17, 11);
    VerticalGradient(cr, 7, 18, Hex(0xFFD766), Hex(0xE9A623));
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 5, 6, 2);
    SetColour(cr, Hex(0xD9961A));
    cairo_fill(cr);
    // The magnifying glass: a ring with its glass, and the handle.
    const double cx = 15.5, cy = 14.5;
    SetColour(cr, Hex(0x2A3440));
    // A full dark disc with a smaller light one on top leaves a ring 1.9 thick.
    cairo_arc(cr, cx, cy, 5.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    SetColour(cr, Hex(0xBFE3FA));
    cairo_arc(cr, cx, cy, 3.6, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    SetColour(cr, Hex(0x2A3440));
    // The handle's near edge lies between 3.6 and 5.5 from the centre, that is within the ring, so
    // it joins the ring without a gap and stays off the glass.
    cairo_move_to(cr, 19, 17);
    cairo_line_to(cr, 23, 21);
    cairo_line_to(cr, 21, 23);
    cairo_line_to(cr, 17, 19);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Smoothing stays off throughout, as even the inner shapes are only a few pixels in size and some
// touch the key colour.
void DrawTreeNode(cairo_t* cr, int width, int height, int kind) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double cx = width / 2.0, cy = height / 2.0;
    if (kind == 0) {
        SetColour(cr, Hex(0x5A6A7A));
        cairo_arc(cr, cx, cy, width / 2.0 - 0.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        SetColour(cr, Hex(0xCFE0EE));
        cairo_arc(cr, cx, cy, width / 2.0 - 1.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        SetColour(cr, Hex(0x8FB6D8));
        cairo_arc(cr, cx, cy, width / 4.0, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        // The hub is painted in the key colour itself, which makes it a hole that the window shows
        // through. The value is written out here, so it has to agree with the one FillKey uses.
        SetColour(cr, Hex(0xFF00FF));
        cairo_arc(cr, cx, cy, 1.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    } else if (kind == 1) {
        SetColour(cr, Hex(0x30343A));
        cairo_rectangle(cr, 1, 2, width - 2, height - 4);
        cairo_fill(cr);
        SetColour(cr, Hex(0xF2F2F2));
        // Holes two pixels wide every three, stopping before one would run over the strip's right
        // edge. At a width of 16 they start at 2, 5, 8 and 11.
        for (double x = 2; x + 2 <= width - 1; x += 3) {
            cairo_rectangle(cr, x, 3, 2, 1);
            cairo_rectangle(cr, x, height - 4, 2, 1);
        }
        cairo_fill(cr);
        cairo_rectangle(cr, 3, 5, width - 6, height - 10);
        VerticalGradient(cr, 5, height - 5, Hex(0x9ED0F5), Hex(0x4E8E3A));
        cairo_fill(cr);
    } else {
        SetColour(cr, Hex(0x7A7A7A));
        cairo_rectangle(cr, 1, 3, width - 2, height - 6);
        cairo_fill(cr);
        // Any kind other than 0 and 1 ends up here. The landscape is inset by one pixel on each
        // side, which leaves the grey as a frame.
        Landscape(cr, 2, 4, width - 4, height - 8);
    }
}

void DrawPictureFileIcon(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double fold = 4;
    // The sheet's outline with its folded top-right corner.
    cairo_move_to(cr, 2, 0);
    cairo_line_to(cr, width - 2 - fold, 0);
    cairo_line_to(cr, width - 2, fold);
    cairo_line_to(cr, width - 2, height);
    cairo_line_to(cr, 2, height);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x5A6470));
    cairo_fill(cr);
    cairo_move_to(cr, 3, 1);
    cairo_line_to(cr, width - 3 - fold, 1);
    cairo_line_to(cr, width - 3, fold + 1);
    cairo_line_to(cr, width - 3, height - 1);
    cairo_line_to(cr, 3, height - 1);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    // The turned corner is a triangle filling the space inside the slanted cut, painted last so
    // that it covers both the outline and the white there.
    cairo_move_to(cr, width - 2 - fold, 0);
    cairo_line_to(cr, width - 2 - fold, fold);
    cairo_line_to(cr, width - 2, fold);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xB8C0CA));
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // Stays within the white sheet, a pixel or more from its outline, so smoothing is harmless
    // here.
    Landscape(cr, 4, 6, width - 8, height - 9);
}

namespace {

void Arrow(cairo_t* cr, double cx, double top, double bottom, bool up) {
    // One outline serves both directions: the head always lies `dir` times 6 back from the tip.
    // Pointing up, the tip is at `top` and the head widens downwards; pointing down, both are
    // reversed. The length must exceed the head's 6.
    const double dir = up ? 1 : -1;
    const double tip = up ? top : bottom, base = up ? bottom : top;
    cairo_move_to(cr, cx, tip);
    cairo_line_to(cr, cx + 6, tip + dir * 6);
    cairo_line_to(cr, cx + 2.5, tip + dir * 6);
    cairo_line_to(cr, cx + 2.5, base);
    cairo_line_to(cr, cx - 2.5, base);
    cairo_line_to(cr, cx - 2.5, tip + dir * 6);
    cairo_line_to(cr, cx - 6, tip + dir * 6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A three-quarter circle with an arrow head, turning left (counter-clockwise) or right.
// The circle is open at the side of the head, which sits at its upper end: a left turn is
// open on the left with the head pointing left, a right turn its mirror image.
void TurnArrow(cairo_t* cr, double cx, double cy, bool left) {
    // cairo_arc raises an end angle below the start by full turns, so 1.25 pi to 0.75 pi really
    // runs to 2.75 pi, which is 1.5 pi or three quarters of a circle. The right turn goes from
    // 1.75 pi back to 0.25 pi, the same sweep mirrored.
    const double pi = std::numbers::pi;
    cairo_set_line_width(cr, 2.4);
    // y grows downwards, so rising angles run clockwise on the screen.
    if (left)
        cairo_arc(cr, cx, cy, 5.5, 1.25 * pi, 0.75 * pi);
    else
        cairo_arc_negative(cr, cx, cy, 5.5, 1.75 * pi, 0.25 * pi);
    cairo_stroke(cr);
    // The angle where the arc starts, which is its upper end. For a left turn that lies about 3.9
    // left of and 3.9 above the centre.
    const double a = left ? 1.25 * pi : 1.75 * pi;
    const double x = cx + 5.5 * std::cos(a), y = cy + 5.5 * std::sin(a);
    // Mirrors the head: its tip lies 4.5 ahead of the arc's end and its back edge 1.5 behind it.
    const double side = left ? 1 : -1;
    cairo_move_to(cr, x - side * 4.5, y - 1.5);
    cairo_line_to(cr, x + side * 1.5, y - 4.5);
    cairo_line_to(cr, x + side * 1.5, y + 2.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void ToolGlyph(cairo_t* cr, int glyph, double s) {
    // The signs are drawn around a fixed middle at 12, which suits a button 24 pixels square; `s`
    // moves them right and down together.
    const double c = 12 + s;
    switch (glyph) {
        case res::kGlyphAdd:
            SetColour(cr, Hex(0x1E8C2E));
            // The two bars overlap in the middle. They run in the same direction, and under
            // cairo's default winding rule the overlap stays filled.
            cairo_rectangle(cr, c - 2, c - 7, 4, 14);
            cairo_rectangle(cr, c - 7, c - 2, 14, 4);
            cairo_fill(cr);
            break;
        case res::kGlyphDelete:
            SetColour(cr, Hex(0xC62828));
            cairo_set_line_width(cr, 3.5);
            cairo_move_to(cr, c - 5.5, c - 5.5);
            cairo_line_to(cr, c + 5.5, c + 5.5);
            cairo_move_to(cr, c + 5.5, c - 5.5);
            cairo_line_to(cr, c - 5.5, c + 5.5);
            cairo_stroke(cr);
            break;
        case res::kGlyphUp:
        case res::kGlyphDown:
            SetColour(cr, Hex(0x1F5FAF));
            Arrow(cr, c, c - 7, c + 7, glyph == res::kGlyphUp);
            break;
        case res::kGlyphArrange:
            SetColour(cr, Hex(0x2A3440));
            // The bars grow from 5 to 12.8 in width. The arrow is painted after them and covers
            // the ends of the longer ones.
            for (int i = 0; i < 4; ++i) cairo_rectangle(cr, c - 7, c - 6.5 + i * 3.5, 5 + i * 2.6, 2);
            cairo_fill(cr);
            SetColour(cr, Hex(0x1F5FAF));
            Arrow(cr, c + 5, c - 7, c + 7, false);
            break;
        case res::kGlyphRotateLeft:
        case res::kGlyphRotateRight:
            SetColour(cr, Hex(0x1F5FAF));
            // The centre is one pixel lower because the arrow head sticks out above the circle;
            // the sign then reaches about equally far up and down.
            TurnArrow(cr, c, c + 1, glyph == res::kGlyphRotateLeft);
            break;
        case res::kGlyphImport:
            SetColour(cr, Hex(0x7A4E00));
            cairo_rectangle(cr, c - 8, c - 4, 16, 11);
            cairo_fill(cr);
            VerticalGradient(cr, c - 3, c + 6, Hex(0xFFD766), Hex(0xE9A623));
            cairo_rectangle(cr, c - 7, c - 3, 14, 9);
            cairo_fill(cr);
            SetColour(cr, Hex(0x1E8C2E));
            cairo_rectangle(cr, c - 1.5, c - 8, 3, 9);
            cairo_rectangle(cr, c - 4.5, c - 5, 9, 3);
            cairo_fill(cr);
            break;
        case res::kGlyphEdit:
            SetColour(cr, Hex(0x2A3440));
            // The whole pencil in the dark colour, with a slimmer yellow shape laid over it so
            // that the rim and the tip stay dark.
            cairo_move_to(cr, c - 7, c + 7);
            cairo_line_to(cr, c - 6, c + 3);
            cairo_line_to(cr, c + 4, c - 7);
            cairo_line_to(cr, c + 7, c - 4);
            cairo_line_to(cr, c - 3, c + 6);
            cairo_close_path(cr);
            cairo_fill(cr);
            SetColour(cr, Hex(0xF2B134));
            cairo_move_to(cr, c - 5, c + 3.5);
            cairo_line_to(cr, c + 4, c - 5.5);
            cairo_line_to(cr, c + 5.5, c - 4);
            cairo_line_to(cr, c - 3.5, c + 5);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case res::kGlyphViewMode:
            SetColour(cr, Hex(0x1F5FAF));
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 2; ++col) cairo_rectangle(cr, c - 7 + col * 8, c - 7 + row * 8, 6, 6);
            cairo_fill(cr);
            break;
        case res::kGlyphNames:
            SetColour(cr, Hex(0x1F5FAF));
            cairo_rectangle(cr, c - 7, c - 7, 14, 9);
            cairo_fill(cr);
            SetColour(cr, Hex(0x2A3440));
            cairo_rectangle(cr, c - 7, c + 4, 14, 2);
            cairo_fill(cr);
            break;
        // An unknown glyph leaves the button's face empty.
        default:
            break;
    }
}

}  // namespace

void DrawToolButton(cairo_t* cr, int width, int height, int glyph, int state) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const Rgb border = state == res::kToolPressed ? Hex(0x3C5A80) : Hex(0x7C93B0);
    // Any state other than hover and pressed gets the normal shades. The pressed face runs from
    // dark to light, the reverse of the other two, which makes it look sunken.
    const Rgb top = state == res::kToolHover     ? Hex(0xFFF6D8)
                    : state == res::kToolPressed ? Hex(0xA9C0DC)
                                                 : Hex(0xF7FAFD);
    const Rgb bottom = state == res::kToolHover     ? Hex(0xF5CF6A)
                       : state == res::kToolPressed ? Hex(0xD6E2F0)
                                                    : Hex(0xCAD7E6);
    RoundedRect(cr, 0, 0, width, height, 4, true);
    SetColour(cr, border);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, width - 2, height - 2, 3, true);
    VerticalGradient(cr, 1, height - 1, top, bottom);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // A pressed button's sign moves by one pixel to the right and down, in step with the sunken
    // face.
    ToolGlyph(cr, glyph, state == res::kToolPressed ? 1 : 0);
}

void DrawCheckMark(cairo_t* cr, int width, int height, int kind) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The box is sized by the shorter side and sits at the top left margin. A 16 by 16 picture
    // gives a side of 12, so the box spans 2 to 14.
    const double x = 2, y = 2, side = std::min(width, height) - 4;
    SetColour(cr, Hex(0x4A5562));
    cairo_rectangle(cr, x, y, side, side);
    cairo_fill(cr);
    // This path waits until the branch below has chosen its source.
    cairo_rectangle(cr, x + 1, y + 1, side - 2, side - 2);
    if (kind == 2) {
        SetColour(cr, Hex(0xC8CDD3));
    } else {
        VerticalGradient(cr, y + 1, y + side - 1, Hex(0xF4F6F8), Hex(0xFFFFFF));
    }
    cairo_fill(cr);
    if (kind == 1) {
        // The tick, drawn smooth: it lies on the white inside of the box only.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        SetColour(cr, Hex(0x1E7A2E));
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // With a side of 12 the tick runs from (5, 8) through (7.5, 10.5) to (11, 5). Its round
        // ends add one pixel, which still lies inside the box's 3 to 13.
        cairo_move_to(cr, x + 3, y + side / 2);
        cairo_line_to(cr, x + side / 2 - 0.5, y + side - 3.5);
        cairo_line_to(cr, x + side - 3, y + 3);
        cairo_stroke(cr);
    } else if (kind == 2) {
        SetColour(cr, Hex(0x7A838E));
        cairo_rectangle(cr, x + 3, y + side / 2 - 1, side - 6, 2);
        cairo_fill(cr);
    }
}

void DrawTipBulb(cairo_t* cr, int width, int height) {
    FillKey(cr, width, height);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The bulb scales with the picture, except for the screw base, whose height is always 8
    // pixels.
    const double cx = width / 2.0, cy = height * 0.4, r = width * 0.32;
    // The glass with its outline, then the neck and the screw base.
    SetColour(cr, Hex(0x8A6A10));
    cairo_arc(cr, cx, cy, r + 1, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    VerticalGradient(cr, cy - r, cy + r, Hex(0xFFF6B0), Hex(0xF2C21B));
    cairo_fill(cr);
    // The neck starts within the glass, at 0.7 of the radius, where the disc is still wider than
    // the neck, so no gap shows between them.
    const double neckTop = cy + r * 0.7, neckWidth = r * 1.1;
    cairo_rectangle(cr, std::floor(cx - neckWidth / 2), std::floor(neckTop), std::ceil(neckWidth),
                    std::ceil(height * 0.14));
    VerticalGradient(cr, neckTop, neckTop + height * 0.14, Hex(0xF2C21B), Hex(0xD9A514));
    cairo_fill(cr);
    // Rounded down to a whole row, so the rings join the neck and each fills exactly two rows.
    const double baseTop = std::floor(neckTop + height * 0.14);
    for (int ring = 0; ring < 3; ++ring) {
        SetColour(cr, ring % 2 == 0 ? Hex(0x9AA3AF) : Hex(0x6E7884));
        cairo_rectangle(cr, std::floor(cx - neckWidth / 2), baseTop + ring * 2, std::ceil(neckWidth), 2);
        cairo_fill(cr);
    }
    SetColour(cr, Hex(0x4A5562));
    cairo_rectangle(cr, std::floor(cx - neckWidth / 4), baseTop + 6, std::ceil(neckWidth / 2), 2);
    cairo_fill(cr);
    // A highlight on the glass.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetColour(cr, Hex(0xFFFFFF));
    // The spot reaches at most about 0.75 of the radius from the bulb's centre, so its smoothed
    // edge never meets the key colour.
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.25, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void DrawDefaultImage(cairo_t* cr, int width, int height) {
    // There is no key fill here: the gradient covers the whole surface and no part of the
    // placeholder is transparent.
    VerticalGradient(cr, 0, height, Hex(0xE3E7EC), Hex(0xC9CFD7));
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColour(cr, Hex(0x9AA3AF));
    // A line one pixel wide is centred on its path, so the half pixel offset makes it cover
    // exactly the outermost row and column.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double w = width * 0.5, h = height * 0.46;
    // Only the position is rounded. For 120 by 90 the sign is 60 by 41.4 and starts at (30, 24).
    const double x = std::floor((width - w) / 2), y = std::floor((height - h) / 2);
    SetColour(cr, Hex(0x7D8794));
    // Two nested rectangles, 2 and 1 pixels larger than the landscape on each side, leave a grey
    // line and a light margin around it.
    cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF4F6F8));
    cairo_rectangle(cr, x - 1, y - 1, w + 2, h + 2);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    Landscape(cr, x, y, w, h);
}

void DrawMusicButton(cairo_t* cr, int width, int height, int kind) {
    FillKey(cr, width, height);
    // The round face, drawn without anti-aliasing where it borders the key.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The radius keeps one pixel free at the nearer edges, so the disc is not cut flat there.
    const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) / 2.0 - 1;
    SetColour(cr, Hex(0x2D4F73));
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * std::numbers::pi);
    VerticalGradient(cr, cy - r, cy + r, Hex(0x8EC3F0), Hex(0x2F6DB0));
    cairo_fill(cr);
    // The sign in white, inside the face.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetColour(cr, Hex(0xFFFFFF));
    // The signs are built from half the radius; their farthest corner is about 0.6 of the radius
    // from the centre, well inside the face, so smoothing cannot reach the key colour.
    const double s = r * 0.5;
    switch (kind) {
        case 0:  // Add: a plus
            cairo_rectangle(cr, cx - s, cy - 1.5, 2 * s, 3);
            cairo_rectangle(cr, cx - 1.5, cy - s, 3, 2 * s);
            cairo_fill(cr);
            break;
        case 1:  // Delete: a cross
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, cx - s * 0.8, cy - s * 0.8);
            cairo_line_to(cr, cx + s * 0.8, cy + s * 0.8);
            cairo_move_to(cr, cx + s * 0.8, cy - s * 0.8);
            cairo_line_to(cr, cx - s * 0.8, cy + s * 0.8);
            cairo_stroke(cr);
            break;
        case 2:  // Play: a triangle pointing right
            // The triangle reaches further right than left, which brings its centre of gravity
            // close to the middle of the face.
            cairo_move_to(cr, cx - s * 0.6, cy - s);
            cairo_line_to(cr, cx + s, cy);
            cairo_line_to(cr, cx - s * 0.6, cy + s);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        // Also taken by any value outside 0 to 2.
        default:  // Stop: a square
            cairo_rectangle(cr, cx - s * 0.75, cy - s * 0.75, 1.5 * s, 1.5 * s);
            cairo_fill(cr);
            break;
    }
}

}  // namespace res_tool
