#pragma once

#include <cstdint>

// The arithmetic of the rich tooltip: where its parts go, its background colour by row and
// where it goes on the display. No wx here.

namespace super_tooltip {

inline constexpr int kWidth = 212;
inline constexpr int kMargin = 6;
/// The cover picture's size.
inline constexpr int kCoverWidth = 80;
inline constexpr int kCoverHeight = 60;
/// Below-right of the pointer by this much.
inline constexpr int kPointerGap = 20;

/// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kTopColour = 0xFFFFFF;
inline constexpr std::uint32_t kMiddleColour = 0xF2F6FB;
inline constexpr std::uint32_t kBottomColour = 0xCADAEF;
inline constexpr std::uint32_t kTextColour = 0x4C4C4C;
/// The line under the header and the border.
inline constexpr std::uint32_t kLineColour = 0xA0B4CC;

/// A COLORREF (0x00BBGGRR) as 0xRRGGBB.
constexpr std::uint32_t FromColourRef(std::uint32_t colourRef) {
    return ((colourRef & 0xFF) << 16) | (colourRef & 0xFF00) | ((colourRef >> 16) & 0xFF);
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

/// Where the parts go inside the tooltip, from the measured text sizes.
struct Layout {
    int width = kWidth;
    int height = 0;
    Rect header;
    /// The line under the header: from (lineLeft, lineY) to (lineRight, lineY).
    int lineY = 0, lineLeft = 0, lineRight = 0;
    Rect cover;  ///< empty without a cover
    Rect body;
};

/// The layout for a header and body of the measured sizes, with or without a cover picture:
/// the header on top, the line under it, then the cover at the left and the body beside it.
Layout LayOut(int headerWidth, int headerHeight, int bodyWidth, int bodyHeight, bool withCover);

/// The background colour of row `y` of a tooltip `height` rows high: a vertical gradient from
/// kTopColour through kMiddleColour (half-way) to kBottomColour.
std::uint32_t GradientColourAt(int y, int height);

/// The top-left corner of a tooltip of the size, below-right of the pointer, moved so it stays
/// on the display's area: to the pointer's left when it would pass the right edge, above the
/// pointer when it would pass the bottom, never before the left or top edge.
void Place(int pointerX, int pointerY, int width, int height, const Rect& display, int& x, int& y);

}  // namespace super_tooltip
