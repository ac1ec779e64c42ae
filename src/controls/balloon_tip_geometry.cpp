/*
 * Works out a speech balloon's geometry as plain numbers: the window rectangle, the parts of its
 * shape, the pixels it covers, its rim and the places of its text lines. BalloonShape turns a
 * client size into a Shape, OutlineSpans turns that into row spans, and BorderSpans reads those
 * spans back, so all three need the same w and h. LayoutText stands apart and learns text widths
 * only through the caller's measure function. Spans are half-open, and no state is kept between
 * calls.
 */
#include "controls/balloon_tip_geometry.h"

#include <algorithm>
#include <cmath>

namespace balloon_tip {

namespace {

int Part(float fraction, int whole) {
    return static_cast<int>(fraction * static_cast<float>(whole));
}

/// whole - fraction x whole, truncated as one value.
int Rest(float fraction, int whole) {
    // Subtracting before truncating can differ by a pixel from whole - Part(...): for 0.25 of 50
    // this gives 37 (from 37.5), while 50 - 12 would give 38.
    return static_cast<int>(static_cast<float>(whole) - fraction * static_cast<float>(whole));
}

/// The body's pixels on a row whose centre is cy: [left, right), empty when right <= left.
std::pair<int, int> BodyRow(const Shape& shape, float cy) {
    const draw::EdgeRect& body = shape.body;
    if (cy < static_cast<float>(body.top) || cy > static_cast<float>(body.bottom)) return {0, 0};
    const float a = static_cast<float>(shape.cornerWidth) / 2, b = static_cast<float>(shape.cornerHeight) / 2;
    float dy = 0;
    if (cy < static_cast<float>(body.top) + b)
        dy = static_cast<float>(body.top) + b - cy;
    else if (cy > static_cast<float>(body.bottom) - b)
        dy = cy - (static_cast<float>(body.bottom) - b);
    // Rows between the corner bands take the full width. Returning here for a flat corner also
    // keeps the division by b below from dividing by zero.
    if (dy <= 0 || a <= 0 || b <= 0) return {body.left, body.right};
    // Ellipse equation solved for the half-width at height dy; the max keeps a rounding error at
    // the very edge from giving the square root a negative number.
    const float dx = a * std::sqrt(std::max(0.0f, 1 - (dy / b) * (dy / b)));
    // Pixel x belongs when x + 0.5 lies inside, hence the half taken off before rounding. With the
    // curve's left edge at 2.5, ceil(2.0) makes pixel 2 the first; the right side mirrors this and
    // adds 1 because the end is exclusive.
    const int left = static_cast<int>(std::ceil(static_cast<float>(body.left) + a - dx - 0.5f));
    const int right = static_cast<int>(std::floor(static_cast<float>(body.right) - a + dx - 0.5f)) + 1;
    return {left, right};
}

// Intersects the row's centre line with the triangle's edges and takes the pixels between the
// leftmost and rightmost crossing. The order of the three corners does not matter.
std::pair<int, int> PointerRow(const Shape& shape, float cy) {
    float low = 0, high = 0;
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        const draw::IPoint p = shape.pointer[i], q = shape.pointer[(i + 1) % 3];
        // A level edge has no single crossing and would divide by zero below; the other two edges
        // already bound its row.
        if (p.y == q.y) continue;
        const float top = static_cast<float>(std::min(p.y, q.y)),
                    bottom = static_cast<float>(std::max(p.y, q.y));
        if (cy < top || cy >= bottom) continue;
        const float x = static_cast<float>(p.x) + (cy - static_cast<float>(p.y)) *
                                                      static_cast<float>(q.x - p.x) /
                                                      static_cast<float>(q.y - p.y);
        low = found ? std::min(low, x) : x;
        high = found ? std::max(high, x) : x;
        ++found;
    }
    if (found < 2) return {0, 0};
    // Near the tip the crossings can fall between two pixel centres: 5.6 and 6.2 give left 6 and
    // right 6, an empty row that OutlineSpans drops.
    return {static_cast<int>(std::ceil(low - 0.5f)), static_cast<int>(std::floor(high - 0.5f)) + 1};
}

void AddRuns(const std::vector<unsigned char>& mask, int w, int y, std::vector<Span>& out) {
    for (int x = 0; x < w;) {
        if (!mask[static_cast<size_t>(y) * w + x]) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < w && mask[static_cast<size_t>(y) * w + x]) ++x;
        out.push_back({y, start, x});
    }
}

// Spans are clipped to w by h here, so callers may pass ones that reach outside; a negative size
// gives an empty mask.
std::vector<unsigned char> MaskOf(const std::vector<Span>& spans, int w, int h) {
    std::vector<unsigned char> mask(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
    for (const Span& s : spans)
        if (s.y >= 0 && s.y < h)
            for (int x = std::max(s.left, 0); x < std::min(s.right, w); ++x)
                mask[static_cast<size_t>(s.y) * w + x] = 1;
    return mask;
}

}  // namespace

// Both side edges are truncated separately, so the width can come out a pixel off. For x 100 and
// width 210, above, the edges are -36.5 and 173.5, cut to -36 and 173: 209 pixels.
draw::EdgeRect WindowRect(int x, int y, int width, int height, bool above) {
    const float fx = static_cast<float>(x), fw = static_cast<float>(width);
    const float leftPart = above ? 0.65f : 0.35f, rightPart = above ? 0.35f : 0.65f;
    draw::EdgeRect rect;
    rect.left = static_cast<int>(fx - leftPart * fw);
    rect.right = static_cast<int>(fx + rightPart * fw);
    rect.top = above ? y - height : y;
    rect.bottom = above ? y : y + height;
    return rect;
}

Shape BalloonShape(int w, int h, bool above) {
    Shape shape;
    shape.cornerWidth = Part(0.18f, w);
    shape.cornerHeight = Part(0.25f, h);
    if (above) {
        shape.text = {Part(0.1f, w), Part(0.1f, h), Part(0.9f, w), Part(0.7f, h)};
        // The pointer's base lies inside the body so that the two join without a gap: at h 100 the
        // body ends at 75 while the pointer starts at 60 and runs to 100.
        shape.body = {0, 0, w, Rest(0.25f, h)};
        shape.pointer[0] = {Part(0.93f, w), Rest(0.4f, h)};
        shape.pointer[1] = {Part(0.65f, w), h};
        shape.pointer[2] = {Part(0.7f, w), Rest(0.4f, h)};
    } else {
        shape.text = {Part(0.1f, w), Part(0.3f, h), Part(0.9f, w), Part(0.9f, h)};
        shape.body = {0, Rest(0.75f, h), w, h};
        shape.pointer[0] = {Part(0.07f, w), Part(0.4f, h)};
        shape.pointer[1] = {Part(0.35f, w), 0};
        shape.pointer[2] = {Part(0.3f, w), Part(0.4f, h)};
    }
    return shape;
}

std::vector<Span> OutlineSpans(const Shape& shape, int w, int h) {
    std::vector<Span> spans;
    for (int y = 0; y < h; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        std::pair<int, int> parts[2] = {BodyRow(shape, cy), PointerRow(shape, cy)};
        std::vector<std::pair<int, int>> row;
        for (auto [left, right] : parts) {
            left = std::max(left, 0);
            right = std::min(right, w);
            if (left < right) row.emplace_back(left, right);
        }
        std::sort(row.begin(), row.end());
        // After sorting, the first part starts leftmost. Parts that merely touch are merged too,
        // since half-open ends leave no pixel between them. The max matters when the pointer lies
        // within the body: 0..100 and 70..93 must stay 0..100.
        if (row.size() == 2 && row[1].first <= row[0].second) {
            row[0].second = std::max(row[0].second, row[1].second);
            row.pop_back();
        }
        for (auto [left, right] : row) spans.push_back({y, left, right});
    }
    return spans;
}

std::vector<Span> BorderSpans(const std::vector<Span>& outline, int w, int h, int penWidth, int penHeight) {
    const std::vector<unsigned char> inside = MaskOf(outline, w, h);
    auto in = [&](int x, int y) {
        // Anything beyond the client area counts as outside, so a body that touches the window's
        // edge still gets its border there.
        return x >= 0 && y >= 0 && x < w && y < h && inside[static_cast<size_t>(y) * w + x];
    };
    std::vector<unsigned char> border(inside.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!in(x, y)) continue;
            bool edge = false;
            // With a pen width of 2, a row covering 0..100 marks pixels 0, 1, 98 and 99 from this
            // test alone.
            for (int d = 1; d <= penWidth && !edge; ++d) edge = !in(x - d, y) || !in(x + d, y);
            for (int d = 1; d <= penHeight && !edge; ++d) edge = !in(x, y - d) || !in(x, y + d);
            border[static_cast<size_t>(y) * w + x] = edge;
        }
    std::vector<Span> spans;
    for (int y = 0; y < h; ++y) AddRuns(border, w, y, spans);
    return spans;
}

bool Covers(const std::vector<Span>& spans, int x, int y) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Span& s) { return s.y == y && x >= s.left && x < s.right; });
}

std::vector<TextLine> LayoutText(const std::string& text, const draw::EdgeRect& box, int lineHeight,
                                 const Measure& measure) {
    std::vector<TextLine> lines;
    const int width = box.Width();
    const int whole = measure(text);
    // The comparison is strict: text exactly as wide as the box goes through the wrapping below
    // and starts at the box's top instead of being centred vertically.
    if (whole < width && text.find('\n') == std::string::npos) {
        lines.push_back({text, box.left + (width - whole) / 2, box.top + (box.Height() - lineHeight) / 2});
        return lines;
    }
    std::vector<std::string> rows;
    size_t start = 0;
    // Running while start equals the size lets text that ends in a line break produce a last,
    // empty row.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        bool any = false;
        while (at < paragraph.size()) {
            // Runs of spaces are skipped here and words are rejoined with one space, so extra or
            // leading spaces vanish from wrapped text.
            const size_t wordStart = paragraph.find_first_not_of(' ', at);
            if (wordStart == std::string::npos) break;
            size_t wordEnd = paragraph.find(' ', wordStart);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
            at = wordEnd;
            // The first word is taken without measuring, which is how an overlong word gets a row
            // to itself instead of being split.
            if (line.empty()) {
                line = word;
            } else if (measure(line + " " + word) <= width) {
                line += " " + word;
            } else {
                rows.push_back(line);
                line = word;
            }
            any = true;
        }
        // A blank paragraph still takes a row, which keeps the gap between the paragraphs around
        // it.
        if (any || !line.empty())
            rows.push_back(line);
        else
            rows.emplace_back();
        start = end + 1;
    }
    int y = box.top;
    for (const std::string& row : rows) {
        // An overlong row gives a negative offset and so sticks out on both sides. Rows are not
        // cut off at the box's bottom either.
        lines.push_back({row, box.left + (width - measure(row)) / 2, y});
        y += lineHeight;
    }
    return lines;
}

}  // namespace balloon_tip
