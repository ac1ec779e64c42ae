#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/geometry.h"

// The balloon hint's numbers as pure functions, so they can be checked without a display:
// where its window goes, its outline (rounded body and pointer), which pixels its border
// takes, and where its lines of text go.

namespace balloon_tip {

/// The window's screen rectangle for a pointer tip at (x, y): standing above the point it
/// spans x - 0.65 width .. x + 0.35 width and y - height .. y; below it, x - 0.35 width ..
/// x + 0.65 width and y .. y + height. Each edge is truncated toward zero.
draw::EdgeRect WindowRect(int x, int y, int width, int height, bool above);

/// The parts of a balloon of a client area w by h, in client coordinates.
struct Shape {
    draw::EdgeRect text;  ///< where the text goes
    draw::EdgeRect body;  ///< the rounded body's box
    int cornerWidth = 0;  ///< the corner ellipse's size
    int cornerHeight = 0;
    draw::IPoint pointer[3];  ///< the pointer triangle; pointer[1] is its tip
};

/// Above (pointer at the bottom): text 0.1 w, 0.1 h .. 0.9 w, 0.7 h; body 0, 0 .. w, h - 0.25 h;
/// pointer (0.93 w, h - 0.4 h), (0.65 w, h), (0.7 w, h - 0.4 h). Below (pointer at the top):
/// text 0.1 w, 0.3 h .. 0.9 w, 0.9 h; body 0, h - 0.75 h .. w, h; pointer (0.07 w, 0.4 h),
/// (0.35 w, 0), (0.3 w, 0.4 h). Corners 0.18 w by 0.25 h. Every value is truncated.
Shape BalloonShape(int w, int h, bool above);

/// The pixels of one row that the outline covers: x from left up to (not including) right.
struct Span {
    int y = 0;
    int left = 0;
    int right = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

/// The union of the rounded body and the pointer, row by row from the top (a row is left out
/// when neither covers it; a row whose two parts do not meet gives two spans). A pixel
/// belongs when its centre lies inside.
std::vector<Span> OutlineSpans(const Shape& shape, int w, int h);

/// The border drawn along the inside of an outline: pixels of the outline with an outside
/// pixel within `penWidth` to the left or right or within `penHeight` above or below.
std::vector<Span> BorderSpans(const std::vector<Span>& outline, int w, int h, int penWidth = 2,
                              int penHeight = 1);

/// True when a pixel lies in one of the spans.
bool Covers(const std::vector<Span>& spans, int x, int y);

/// One line of text and where its top-left corner goes.
struct TextLine {
    std::string text;
    int x = 0;
    int y = 0;
};

/// Measures a piece of text in pixels.
using Measure = std::function<int(std::string_view)>;

/// Text narrower than the box stands on one line, centred both ways; wider text is broken
/// between words (and at line breaks) into lines that fill the box's width, each centred,
/// from the box's top. A word wider than the box keeps a line of its own.
std::vector<TextLine> LayoutText(const std::string& text, const draw::EdgeRect& box, int lineHeight,
                                 const Measure& measure);

}  // namespace balloon_tip
