/*
 * Works out in plain integers where a tooltip's parts go, the colour of each background row and
 * the corner at which it stands. The three public functions share no state: the size LayOut
 * returns is what GradientColourAt and Place can be given. Mix and Blend do the colour steps for
 * the gradient, one 8-bit channel at a time.
 */
#include "controls/super_tooltip_layout.h"

#include <algorithm>

namespace super_tooltip {

Layout LayOut(int headerWidth, int headerHeight, int bodyWidth, int bodyHeight, bool withCover) {
    Layout layout;
    layout.header = {kMargin + 2, kMargin, std::min(headerWidth, kWidth - 2 * kMargin - 2), headerHeight};
    layout.lineY = layout.header.y + headerHeight + 3;
    layout.lineLeft = kMargin;
    layout.lineRight = kWidth - kMargin - 1;
    const int top = layout.lineY + 5;
    int left = kMargin + 2;
    int contentHeight = bodyHeight;
    if (withCover) {
        layout.cover = {left, top, kCoverWidth, kCoverHeight};
        left += kCoverWidth + kMargin;
        // A cover taller than the text sets the height: a header 16 high and a body 40 high give
        // top 30 and height 30 + 60 + 6 = 96, or 76 without the cover.
        contentHeight = std::max(contentHeight, kCoverHeight);
    }
    layout.body = {left, top, std::min(bodyWidth, kWidth - kMargin - left), bodyHeight};
    layout.height = top + contentHeight + kMargin;
    return layout;
}

namespace {

int Mix(std::uint32_t from, std::uint32_t to, int shift, int step, int steps) {
    const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
    return steps <= 0 ? a : a + (b - a) * step / steps;
}

std::uint32_t Blend(std::uint32_t from, std::uint32_t to, int step, int steps) {
    return static_cast<std::uint32_t>(Mix(from, to, 16, step, steps) << 16 |
                                      Mix(from, to, 8, step, steps) << 8 | Mix(from, to, 0, step, steps));
}

}  // namespace

std::uint32_t GradientColourAt(int y, int height) {
    if (height <= 1) return kTopColour;
    y = std::clamp(y, 0, height - 1);
    const int half = (height - 1) / 2;
    // A height of 2 makes half 0, and Mix then returns the start colour instead of dividing by
    // zero.
    if (y <= half) return Blend(kTopColour, kMiddleColour, y, half);
    return Blend(kMiddleColour, kBottomColour, y - half, height - 1 - half);
}

void Place(int pointerX, int pointerY, int width, int height, const draw::IRect& display, int& x, int& y) {
    x = pointerX;
    y = pointerY + kPointerGap;
    if (x + width > display.x + display.width) x = display.x + display.width - width;
    if (y + height > display.y + display.height) y = pointerY - height - 4;
    // These come last, so a tooltip larger than the display keeps its top-left corner in view.
    x = std::max(x, display.x);
    y = std::max(y, display.y);
}

}  // namespace super_tooltip
