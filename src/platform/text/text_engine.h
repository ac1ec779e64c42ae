#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"
#include "platform/text/log_font.h"

namespace text {

// The text engine: text laid out with Pango and drawn with Cairo into a Raster, in the
// fonts a LogFont names. Sizes are in pixels and never depend on a screen's resolution.
// Every call may run on any thread at the same time as others (each thread keeps its own
// font map).

/// Horizontal placement of a line in its rectangle.
enum class Align {
    kNear,    ///< the line starts at the rectangle's left edge
    kCentre,  ///< the line is centred
    kFar,     ///< the line ends at the rectangle's right edge
};

/// A rectangle of whole pixels (columns x..x+width-1, rows y..y+height-1), the draw layer's.
using Rect = draw::IRect;

/// The installed face the engine draws for a face name: the classic faces go to their
/// metric-compatible Liberation faces ("Arial" to "Liberation Sans", "Times New Roman" to
/// "Liberation Serif", "Courier New" to "Liberation Mono", case ignored); an empty name gives
/// "Liberation Sans"; any other name is kept as it is (fontconfig picks a fallback).
std::string ResolveFaceName(std::string_view faceName);

/// A font of `points` points laid out for the classic 96-dots-per-inch screen: its height is
/// -(points * 96 / 72, rounded), whatever the real screen, so "Arial" at 9 points is 12
/// pixels.
LogFont MakeLogFont(std::string_view faceName, int points, int weight = 400, bool italic = false);

/// The em height in pixels the engine gives a font: -height for a negative height; for a
/// positive height the em whose ascent plus descent is `height`; 12 for 0.
double EmPixels(const LogFont& font);

/// The logical size of `line` as one line in `font`, read as DrawSingleLine reads it (advance width; line
/// height with ascent, descent and leading). An empty line has width 0 and the font's line height.
draw::ISize MeasureSingleLine(const LogFont& font, std::string_view line);

/// Draws `line` (UTF-8; invalid bytes are shown as replacement marks, line breaks and tabs as
/// spaces) as one line, never wrapped, in `rect` of `raster` with the colour argb = 0xAARRGGBB: placed across
/// by `align`, its line box centred vertically, anti-aliased, and clipped to the rectangle and the raster.
/// Each pixel takes the colour over what it held with the colour's alpha times the glyph coverage (straight
/// alpha on 32-bit rasters). Pixels outside the rectangle and pixels no glyph covers keep their value. False
/// when nothing could be drawn (empty line, rectangle or raster, or no font).
bool DrawSingleLine(image::Raster& raster, const LogFont& font, std::string_view line, const Rect& rect,
                    Align align, std::uint32_t argb);

/// The width in pixels of `value` laid out on one line as DrawWrappedCentred lays it out
/// (unhinted, line breaks and tabs as spaces); 0 for an empty text.
int MeasureLineWidth(const LogFont& font, std::string_view value);

/// Draws `value` (UTF-8) wrapped at word breaks to the width of `rect` (a word wider than it
/// breaks between characters), each line centred across the rectangle, from its top edge
/// down, tabs expanded to stops of eight spaces and line breaks kept; clipped to the raster
/// but not to the rectangle. The layout is made unhinted at the rectangle's and the font's
/// own size and drawn magnified by `scale` about the raster's origin, so a text laid out on a
/// small view and drawn into the full-size picture wraps and breaks the same. Colour and
/// blending as DrawSingleLine. False when nothing could be drawn.
bool DrawWrappedCentred(image::Raster& raster, const LogFont& font, std::string_view value, const Rect& rect,
                        std::uint32_t argb, double scale = 1.0);

}  // namespace text
