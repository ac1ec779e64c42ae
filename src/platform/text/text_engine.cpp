/*
 * Lays out text with Pango on a context owned by the calling thread and blends it into a raster.
 * MakeLayout turns a LogFont and a string into a layout, which the measuring functions read for
 * its extents and the drawing functions pass to ShowThroughMask. That renders glyph coverage into
 * a temporary 8-bit Cairo surface, and CompositeMask then applies the colour to the raster pixels.
 * Single lines use a hinted context, while wrapped text and its width measurement use an unhinted
 * one, so the two kinds of measurement are not interchangeable. Callers of the mask step must clip
 * the box to the raster first.
 */
#include "platform/text/text_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>

namespace text {

namespace {

constexpr double kDefaultEmPixels = 12.0;
constexpr std::string_view kDefaultFace = "Liberation Sans";

struct FaceAlias {
    std::string_view name;
    std::string_view face;
};

// The names are compared ignoring case. The faces on the right are returned as they stand, without
// a second lookup.
constexpr std::array<FaceAlias, 3> kFaceAliases = {{
    {"arial", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
}};

// The size test must come first, since std::equal gets no end for b and would read past a shorter
// one. The casts to unsigned char keep bytes above 0x7F from reaching tolower as negative values,
// which it does not accept.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes void* so that one deleter serves the layout, the font map and the context, all of them
// GObjects.
struct GObjectDeleter {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct FontMetricsDeleter {
    void operator()(PangoFontMetrics* m) const { pango_font_metrics_unref(m); }
};
struct AttrListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
// For strings that GLib allocates, which must go back through g_free rather than delete.
struct GFreeDeleter {
    void operator()(gchar* p) const { g_free(p); }
};

using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

/// Pango font maps and contexts may not be shared between threads: each thread keeps its own
/// for its life.
class ThreadFonts {
public:
    explicit ThreadFonts(bool hinted = true)
        : m_map(pango_cairo_font_map_new()),
          m_context(m_map ? pango_font_map_create_context(m_map.get()) : nullptr) {
        // Without a context the object stays empty and Context() returns null; MakeLayout and
        // EmPixelsIn both test for that.
        if (!m_context) return;
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // Hinted metrics round advances to whole pixels, which suits text drawn at its own size.
        // Under magnification that rounding would be scaled up too, so the unhinted variant keeps
        // fractional advances and unmodified outlines.
        cairo_font_options_set_hint_metrics(options, hinted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, hinted ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(Context(), options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(Context(), 96.0);
    }

    PangoContext* Context() const { return m_context.get(); }

private:
    // Declared before m_context because the context is created from the map. Members are destroyed
    // in reverse order, so the context is released first.
    std::unique_ptr<PangoFontMap, GObjectDeleter> m_map;
    std::unique_ptr<PangoContext, GObjectDeleter> m_context;
};

// The fonts are built on a thread's first call and destroyed when that thread ends, so the pointer
// must not be handed to another thread or kept beyond this one's life.
PangoContext* ThreadContext() {
    thread_local ThreadFonts fonts;
    return fonts.Context();
}

/// Unhinted metrics: a layout keeps its shape when drawn magnified.
PangoContext* ThreadUnhintedContext() {
    thread_local ThreadFonts fonts(false);
    return fonts.Context();
}

FontDescriptionPtr DescriptionAt(const LogFont& font, double emPixels) {
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), ResolveFaceName(font.FaceName()).c_str());
    // An absolute size is in Pango units per pixel and ignores the context's resolution: an em of
    // 12 pixels becomes 12 * 1024 = 12288.
    pango_font_description_set_absolute_size(description.get(), emPixels * PANGO_SCALE);
    // Zero and negative weights mean normal; others are held to 100..1000, so 50 becomes 100.
    const int weight = font.weight <= 0 ? 400 : std::clamp<int>(font.weight, 100, 1000);
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description.get(),
                                     font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

double EmPixelsIn(PangoContext* context, const LogFont& font) {
    // Converted before the sign is changed, because negating the smallest 32-bit integer would
    // overflow.
    if (font.height < 0) return -static_cast<double>(font.height);
    if (font.height == 0 || !context) return kDefaultEmPixels;
    // A positive height is the character cell: find the em whose ascent plus descent fills it.
    const double probe = font.height;
    FontDescriptionPtr description = DescriptionAt(font, probe);
    std::unique_ptr<PangoFontMetrics, FontMetricsDeleter> metrics(
        pango_context_get_metrics(context, description.get(), nullptr));
    if (!metrics) return probe;
    const int cell =
        pango_font_metrics_get_ascent(metrics.get()) + pango_font_metrics_get_descent(metrics.get());
    // The requested height itself serves as the em when the metrics give no usable cell.
    if (cell <= 0) return probe;
    // Assumes the cell grows in proportion to the em. With a height of 20, a probe em of 20 whose
    // cell measures 23 pixels (23552 units) gives 20 * 20 * 1024 / 23552, about 17.4.
    return probe * probe * PANGO_SCALE / cell;
}

/// A layout of the text in the font on a context of this thread; null without fonts. One
/// line unless `keepBreaks`, which keeps line breaks and tabs.
LayoutPtr MakeLayout(const LogFont& font, std::string_view line, PangoContext* context = ThreadContext(),
                     bool keepBreaks = false) {
    if (!context) return nullptr;
    LayoutPtr layout(pango_layout_new(context));
    if (!layout) return nullptr;
    FontDescriptionPtr description = DescriptionAt(font, EmPixelsIn(context, font));
    pango_layout_set_font_description(layout.get(), description.get());
    // Each attribute covers the whole text by default, and the list takes ownership of what is
    // inserted, so just the list needs a deleter here.
    if (font.underline || font.strikeOut || keepBreaks) {
        std::unique_ptr<PangoAttrList, AttrListDeleter> attributes(pango_attr_list_new());
        if (font.underline)
            pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strikeOut) pango_attr_list_insert(attributes.get(), pango_attr_strikethrough_new(TRUE));
        // A word too long for its line breaks between characters without a hyphen.
        if (keepBreaks) pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout.get(), attributes.get());
    }
    // Makes a zero-terminated copy, needed because a string_view need not end in zero. The copy
    // may also be edited in place below.
    std::unique_ptr<gchar, GFreeDeleter> valid(
        g_utf8_make_valid(line.data(), static_cast<gssize>(line.size())));
    if (valid && !keepBreaks) {
        for (gchar* c = valid.get(); *c; ++c) {
            // Replacing single bytes cannot damage a multi-byte character, since ASCII values
            // never occur inside one. A "\r\n" pair becomes two spaces.
            if (*c == '\n' || *c == '\r' || *c == '\t') *c = ' ';
        }
    }
    pango_layout_set_text(layout.get(), valid ? valid.get() : "", -1);
    return layout;
}

// Adding 127 before the division rounds to the nearest value. Source 200 over destination 100 at
// alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
std::uint8_t Blend(int source, int destination, int alpha) {
    return static_cast<std::uint8_t>((source * alpha + destination * (255 - alpha) + 127) / 255);
}

/// Lays the colour over the raster through an 8-bit coverage mask whose top-left pixel
/// lies at (left, top).
void CompositeMask(image::Raster& raster, const std::uint8_t* mask, int maskStride, int left, int top,
                   int width, int height, std::uint32_t argb) {
    const int a = static_cast<int>(argb >> 24);
    const int r = static_cast<int>((argb >> 16) & 0xFF);
    const int g = static_cast<int>((argb >> 8) & 0xFF);
    const int b = static_cast<int>(argb & 0xFF);
    // Pixels hold blue, green, red and, where the raster has it, alpha, in that byte order. No
    // bounds are checked here: the box must already lie inside the raster.
    const int bytes = raster.BytesPerPixel();
    const bool hasAlpha = raster.HasAlpha();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* coverage = mask + static_cast<std::ptrdiff_t>(y) * maskStride;
        std::uint8_t* p = raster.Pixel(left, top + y);
        for (int x = 0; x < width; ++x, p += bytes) {
            // The colour's alpha is scaled by the glyph coverage: 128 at coverage 128 gives 64.
            // Pixels that come to zero are left untouched.
            const int k = (a * coverage[x] + 127) / 255;
            if (k == 0) continue;
            const int da = hasAlpha ? p[3] : 255;
            // An opaque destination stays opaque, so a plain blend is enough and the alpha byte,
            // if there is one, keeps its 255.
            if (da == 255) {
                p[0] = Blend(b, p[0], k);
                p[1] = Blend(g, p[1], k);
                p[2] = Blend(r, p[2], k);
                continue;
            }
            // Source-over for straight alpha. With k = 128 and da = 128, outA is 128 + 64 = 192.
            const int outA = k + (da * (255 - k) + 127) / 255;
            // Never zero, since k is at least 1 here. Dividing by it takes the alpha back out of
            // the weighted colours: white at k = 128 over black at da = 128 gives 170, not the 128
            // an opaque black would give.
            const int denominator = outA * 255;
            const auto mix = [&](int s, int d) {
                return static_cast<std::uint8_t>((s * k * 255 + d * da * (255 - k) + denominator / 2) /
                                                 denominator);
            };
            p[0] = mix(b, p[0]);
            p[1] = mix(g, p[1]);
            p[2] = mix(r, p[2]);
            p[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace

std::string ResolveFaceName(std::string_view faceName) {
    // Empty names are settled before the alias search, so a default LogFont also gets a real face.
    if (faceName.empty()) return std::string(kDefaultFace);
    for (const FaceAlias& alias : kFaceAliases) {
        if (EqualsIgnoringCase(faceName, alias.name)) return std::string(alias.face);
    }
    return std::string(faceName);
}

LogFont MakeLogFont(std::string_view faceName, int points, int weight, bool italic) {
    LogFont font;
    font.SetFaceName(faceName);
    // Negative to mark a character height: 10 points is 13.33 pixels, stored as -13.
    font.height = -static_cast<std::int32_t>(std::lround(points * 96.0 / 72.0));
    font.weight = weight;
    font.italic = italic ? 1 : 0;
    font.charSet = LogFont::kDefaultCharset;
    return font;
}

// Positive heights are measured on the hinted context. Wrapped text measures them on the unhinted
// one, so its em can differ slightly.
double EmPixels(const LogFont& font) {
    return EmPixelsIn(ThreadContext(), font);
}

draw::ISize MeasureSingleLine(const LogFont& font, std::string_view line) {
    LayoutPtr layout = MakeLayout(font, line);
    if (!layout) return {};
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Rounded up so that a box of this size holds the whole line; 40.2 pixels are reported as 41.
    return {static_cast<int>(std::ceil(static_cast<double>(logical.width) / PANGO_SCALE)),
            static_cast<int>(std::ceil(static_cast<double>(logical.height) / PANGO_SCALE))};
}

namespace {

// Shows `layout` with its origin at (x, y) in layout units scaled by `scale`, through a coverage
// mask of the raster's pixels left..right x top..bottom, so that any pixel format and stride
// work and straight alpha stays straight; false when cairo cannot make the mask.
bool ShowThroughMask(image::Raster& raster, PangoLayout* layout, int left, int top, int right, int bottom,
                     double scale, double x, double y, std::uint32_t argb) {
    // The mask covers just the clipped box, so its size follows the visible area and not the
    // length of the text.
    const int width = right - left;
    const int height = bottom - top;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return false;
    {
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(mask.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
        // Cairo applies the later scale to points first and this shift last, so left and top stay
        // in raster pixels. With scale 2, x = 10 and left = 18, the text starts at mask column 2.
        cairo_translate(cr.get(), -left, -top);
        if (scale != 1.0) cairo_scale(cr.get(), scale, scale);
        // An A8 surface stores alpha alone; the real colour enters in CompositeMask.
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        cairo_move_to(cr.get(), x, y);
        pango_cairo_show_layout(cr.get(), layout);
    }
    // Pending drawing must be finished before the surface's bytes are read directly. The drawing
    // context has already been released by the end of the block above.
    cairo_surface_flush(mask.get());
    CompositeMask(raster, cairo_image_surface_get_data(mask.get()),
                  cairo_image_surface_get_stride(mask.get()), left, top, width, height, argb);
    return true;
}

}  // namespace

bool DrawSingleLine(image::Raster& raster, const LogFont& font, std::string_view line, const Rect& rect,
                    Align align, std::uint32_t argb) {
    if (line.empty() || raster.IsEmpty() || rect.width <= 0 || rect.height <= 0) return false;
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    // The sum is taken in 64 bits because x + width could overflow an int; the smaller of it and
    // the raster's width fits again.
    const int right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, raster.Width());
    const int bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, raster.Height());
    if (left >= right || top >= bottom) return false;

    LayoutPtr layout = MakeLayout(font, line);
    if (!layout) return false;
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double lineWidth = static_cast<double>(logical.width) / PANGO_SCALE;
    const double lineHeight = static_cast<double>(logical.height) / PANGO_SCALE;
    double x = rect.x - static_cast<double>(logical.x) / PANGO_SCALE;
    // A 40-pixel line in a 100-pixel rectangle moves right by 30. A line wider than the rectangle
    // gets a negative offset and is clipped evenly on both sides.
    if (align == Align::kCentre) x += (rect.width - lineWidth) / 2.0;
    if (align == Align::kFar) x += rect.width - lineWidth;
    const double y = rect.y + (rect.height - lineHeight) / 2.0 - static_cast<double>(logical.y) / PANGO_SCALE;

    // The origin is rounded to whole pixels to agree with the hinted layout's pixel grid.
    return ShowThroughMask(raster, layout.get(), left, top, right, bottom, 1.0, std::round(x), std::round(y),
                           argb);
}

int MeasureLineWidth(const LogFont& font, std::string_view value) {
    if (value.empty()) return 0;
    // Must use the same context as DrawWrappedCentred, or a width found here could still wrap
    // there.
    LayoutPtr layout = MakeLayout(font, value, ThreadUnhintedContext());
    if (!layout) return 0;
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return static_cast<int>(std::ceil(static_cast<double>(logical.width) / PANGO_SCALE));
}

bool DrawWrappedCentred(image::Raster& raster, const LogFont& font, std::string_view value, const Rect& rect,
                        std::uint32_t argb, double scale) {
    // Written as !(scale > 0.0) so that NaN is refused along with zero and negative scales.
    if (value.empty() || raster.IsEmpty() || rect.width <= 0 || rect.height <= 0 || !(scale > 0.0))
        return false;
    LayoutPtr layout = MakeLayout(font, value, ThreadUnhintedContext(), true);
    if (!layout) return false;
    // Multiplied in 64 bits and capped at 2^30 units, or 1048576 pixels, because Pango takes the
    // width as an int.
    pango_layout_set_width(layout.get(), static_cast<int>(std::min<long long>(
                                             static_cast<long long>(rect.width) * PANGO_SCALE, 1LL << 30)));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // Centring is relative to the width set above; without one, lines would be centred against the
    // longest line instead of the rectangle.
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    PangoRectangle ink, logical;
    // Both boxes are needed: slanted or overhanging glyphs can put ink outside the logical box,
    // and a mask sized from that box alone would cut them off.
    pango_layout_get_extents(layout.get(), &ink, &logical);
    const auto units = [](int v) { return static_cast<double>(v) / PANGO_SCALE; };
    // Where the glyphs may land, in raster pixels, with a pixel to spare on each side.
    const double inkLeft = rect.x + std::min(units(ink.x), units(logical.x));
    const double inkTop = rect.y + std::min(units(ink.y), units(logical.y));
    const double inkRight = rect.x + std::max(units(ink.x + ink.width), units(logical.x + logical.width));
    const double inkBottom = rect.y + std::max(units(ink.y + ink.height), units(logical.y + logical.height));
    // Clamps while the value is still a double, since converting one beyond the int range is
    // undefined.
    const auto clampTo = [](double v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi)));
    };
    const int left = clampTo(std::floor(inkLeft * scale) - 1, raster.Width());
    const int top = clampTo(std::floor(inkTop * scale) - 1, raster.Height());
    const int right = clampTo(std::ceil(inkRight * scale) + 1, raster.Width());
    const int bottom = clampTo(std::ceil(inkBottom * scale) + 1, raster.Height());
    // Reached with an empty box when the magnified text lies wholly outside the raster.
    if (left >= right || top >= bottom) return false;

    // The origin goes in unscaled and is multiplied inside: a rectangle at x = 10 with scale 2
    // starts at raster column 20.
    return ShowThroughMask(raster, layout.get(), left, top, right, bottom, scale, rect.x, rect.y, argb);
}

}  // namespace text
