/*
 * Draws a labelled grid of pictures with cairo and Pango and returns it as PNG bytes.
 * DrawContactSheet checks its input, then works out the whole layout, because the canvas needs its
 * final size before anything is drawn, and then fills the sheet from top to bottom. Text goes
 * through Pango, while picture pixels are written straight into the surface's memory. The rasters
 * are borrowed and must stay alive during the call.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <pango/pangocairo.h>

#include "res_pictures/canvas.h"

namespace effect_covers {

namespace {

constexpr int kMargin = 16;
constexpr int kLabelWidth = 180;
constexpr int kGap = 10;
constexpr int kCaptionHeight = 30;
constexpr int kCoversPerRow = 10;
constexpr int kCoverCell = 112;
constexpr int kCoverNameHeight = 20;
constexpr int kSectionGap = 24;

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// One line of text with its top-left corner at (x, y), or centred on x.
void Text(cairo_t* cr, const std::string& text, double x, double y, int pixelSize, bool bold, bool centred,
          double grey) {
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> font(
        pango_font_description_from_string("Liberation Sans"));
    // An absolute size is in device units times PANGO_SCALE, so the text keeps its pixel size
    // whatever the font resolution is.
    pango_font_description_set_absolute_size(font.get(), pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, std::floor(centred ? x - w / 2.0 : x), y);
    pango_cairo_show_layout(cr, layout.get());
}

// A picture with a thin dark border, the picture's pixels copied as they are.
void Picture(cairo_surface_t* surface, cairo_t* cr, const image::Raster& picture, int x, int y) {
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    // Filled one pixel beyond the picture on each side; the pixels copied over it leave just that
    // edge as the border.
    cairo_rectangle(cr, x - 1, y - 1, picture.Width() + 2, picture.Height() + 2);
    cairo_fill(cr);
    // cairo must finish pending drawing before its memory is touched directly, and the mark_dirty
    // at the end tells it that the pixels changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int bpp = picture.BytesPerPixel();
    // The loops cut off what passes the bottom or right edge. The other two edges have no such
    // test, so x and y must be zero or more.
    for (int row = 0; row < picture.Height() && y + row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + row) * stride);
        const std::uint8_t* p = picture.Row(row);
        // Source bytes come as blue, green, red; each pixel becomes one 32-bit word with full
        // alpha on top.
        for (int col = 0; col < picture.Width() && x + col < width; ++col, p += bpp)
            out[x + col] = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

std::string DrawContactSheet(std::span<const std::string> captions, std::span<const SheetRow> rows,
                             std::span<const SheetCover> covers) {
    // The first frame is dereferenced for its size before the loop below checks the others, so it
    // is tested here.
    if (rows.empty() || rows.front().frames.empty() || !rows.front().frames.front()) return {};
    const int frameW = rows.front().frames.front()->Width();
    const int frameH = rows.front().frames.front()->Height();
    for (const SheetRow& row : rows) {
        // Equal counts let the drawing loops use one column number for both captions and frames.
        if (row.frames.size() != captions.size()) return {};
        for (const image::Raster* frame : row.frames)
            if (!frame || frame->Width() != frameW || frame->Height() != frameH) return {};
    }
    const int columns = static_cast<int>(captions.size());
    // Rounds up: 19 covers give (19 + 9) / 10 = 2 lines, 20 also give 2, and none give 0.
    const int coverRows = (static_cast<int>(covers.size()) + kCoversPerRow - 1) / kCoversPerRow;
    const int framesLeft = kMargin + kLabelWidth;
    // The wider of the two blocks decides. Five frames 224 wide reach 196 + 5 * 234 = 1366, past
    // the covers' 196 + 1120 = 1316, so the sheet is 1382 wide.
    const int width =
        std::max(framesLeft + columns * (frameW + kGap), framesLeft + kCoversPerRow * kCoverCell) + kMargin;
    const int coversTop =
        kMargin + kCaptionHeight + static_cast<int>(rows.size()) * (frameH + kGap) + kSectionGap;
    // The first cover's size sets the line spacing and name positions for the whole block, so
    // covers are expected to share one size.
    const int coverW = !covers.empty() && covers.front().picture ? covers.front().picture->Width() : 0;
    const int coverH = !covers.empty() && covers.front().picture ? covers.front().picture->Height() : 0;
    const int coverRowHeight = coverH + kCoverNameHeight + kGap;
    const int height = coversTop + kCaptionHeight + coverRows * coverRowHeight + kMargin;

    res_tool::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr.get();
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_paint(cr);

    for (int c = 0; c < columns; ++c)
        Text(cr, captions[static_cast<std::size_t>(c)], framesLeft + c * (frameW + kGap) + frameW / 2.0,
             kMargin + 4, 16, true, true, 0.15);
    int y = kMargin + kCaptionHeight;
    for (const SheetRow& row : rows) {
        Text(cr, row.title, kMargin, y + 4, 17, true, false, 0.1);
        Text(cr, row.detail, kMargin, y + 28, 13, false, false, 0.3);
        for (int c = 0; c < columns; ++c)
            Picture(canvas.surface.get(), cr, *row.frames[static_cast<std::size_t>(c)],
                    framesLeft + c * (frameW + kGap), y);
        y += frameH + kGap;
    }

    Text(cr, "Covers (EffectCover)", kMargin, coversTop + 4, 17, true, false, 0.1);
    for (std::size_t i = 0; i < covers.size(); ++i) {
        const int col = static_cast<int>(i) % kCoversPerRow, line = static_cast<int>(i) / kCoversPerRow;
        const int x = framesLeft + col * kCoverCell, top = coversTop + kCaptionHeight + line * coverRowHeight;
        if (covers[i].picture) Picture(canvas.surface.get(), cr, *covers[i].picture, x, top);
        Text(cr, covers[i].name, x + coverW / 2.0, top + coverH + 2, 12, false, true, 0.2);
    }
    // A cairo context keeps its first error and ignores later drawing, so one check at the end is
    // enough for the calls made on it.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};
    return res_tool::EncodePng(canvas.surface.get());
}

}  // namespace effect_covers
