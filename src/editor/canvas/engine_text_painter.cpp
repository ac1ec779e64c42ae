/*
 * Passes the canvas's text calls to the text engine, converting the box to position and size and
 * the colour to ARGB.
 */
#include "editor/canvas/engine_text_painter.h"

#include "platform/text/text_engine.h"

namespace editor {

bool EngineTextPainter::CanMakeFont(const text::LogFont& font) {
    // Heights of either sign are accepted, with both limits included.
    return font.height >= -16384 && font.height <= 16384;
}

void EngineTextPainter::DrawWrappedCentred(image::Raster& target, const CanvasRect& box,
                                           const std::string& value, const text::LogFont& font,
                                           ColourRef colour, double scale) {
    // Red and blue change places and alpha becomes opaque: 0x000000FF, pure red, turns into
    // 0xFFFF0000.
    const std::uint32_t argb =
        0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    text::DrawWrappedCentred(target, font, value, {box.left, box.top, box.Width(), box.Height()}, argb,
                             scale);
}

int EngineTextPainter::MeasureLineWidth(const std::string& value, const text::LogFont& font) {
    return text::MeasureLineWidth(font, value);
}

}  // namespace editor
