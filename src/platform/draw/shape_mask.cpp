/*
 * Turns outlines into rows of whole-pixel spans by the scanline method. Adding a shape only
 * records, row by row, the x positions where its outline crosses the row's centre line. The first
 * read after a change sorts those crossings, pairs them and rounds the pairs to columns; later
 * reads reuse the result until the outlines change again. Rows and columns are both taken
 * half-open by pixel centre, which is what lets neighbouring shapes meet cleanly. Work is confined
 * to the rows from m_first to m_end, the ones that have received crossings.
 */
#include "platform/draw/shape_mask.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/sampling.h"

namespace draw {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Room each row has from the start: enough for every outline the renderers combine.
constexpr int kCrossingsPerRow = 32;

// A box with its width and height made positive; false when it is empty or not finite.
bool Normalized(const RectF& box, double& x, double& y, double& w, double& h) {
    x = box.x, y = box.y, w = box.width, h = box.height;
    // A box given backwards keeps its area: x = 10, w = -4 becomes x = 6, w = 4.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// The first column (or row) whose centre lies at or after e, within 0..limit.
int FirstCentreAtOrAfter(double e, int limit) {
    return detail::FirstCentreAtOrAfter(e, 0, limit);
}

// How many times a sweep of `sweep` degrees (> 0) from `start` passes the angle `theta`.
int Coverage(double theta, double start, double sweep) {
    double d = std::fmod(theta - start, 360.0);
    // fmod keeps the sign of theta - start, so a negative remainder is moved up by one turn.
    if (d < 0) d += 360.0;
    if (!(d < sweep)) return 0;
    // A sweep of 450 from 0 passes 30 twice, ceil(420 / 360) = 2, but 100 once, ceil(350 / 360) =
    // 1.
    return static_cast<int>(std::ceil((sweep - d) / 360.0));
}

}  // namespace

// The empty row range is m_first = m_height with m_end = 0, so the min and max in AddCrossing set
// both on the first crossing. The vectors are sized from m_height, which must therefore stay
// declared before them.
ShapeMask::ShapeMask(int width, int height)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_room(kCrossingsPerRow),
      m_crossings(static_cast<std::size_t>(m_height) * kCrossingsPerRow),
      m_crossingCount(static_cast<std::size_t>(m_height), 0),
      m_spans(static_cast<std::size_t>(m_height) * kCrossingsPerRow / 2),
      m_spanCount(static_cast<std::size_t>(m_height), 0),
      m_first(m_height),
      m_end(0) {}

void ShapeMask::Clear() {
    // Rows outside this range have had no crossings, so their counts are already zero.
    for (int y = m_first; y < m_end; ++y) {
        m_crossingCount[static_cast<std::size_t>(y)] = 0;
        m_spanCount[static_cast<std::size_t>(y)] = 0;
    }
    m_first = m_height;
    m_end = 0;
    m_resolved = true;
}

void ShapeMask::Grow() {
    const std::size_t room = static_cast<std::size_t>(m_room), rows = static_cast<std::size_t>(m_height);
    std::vector<double> crossings(rows * room * 2);
    // Each row starts at a new offset once the room doubles, so rows are moved one by one rather
    // than as a block.
    for (std::size_t y = 0; y < rows; ++y)
        std::copy_n(m_crossings.begin() + static_cast<std::ptrdiff_t>(y * room), m_crossingCount[y],
                    crossings.begin() + static_cast<std::ptrdiff_t>(y * room * 2));
    m_crossings.swap(crossings);
    // A row's spans need half the room of its crossings, which is now the old room. The old spans
    // sit at outdated offsets, so they are dropped and the next Resolve rebuilds them.
    m_spans.assign(rows * room, PixelSpan{});
    std::fill(m_spanCount.begin(), m_spanCount.end(), 0);
    m_room *= 2;
    m_resolved = false;
}

void ShapeMask::AddCrossing(int y, double x) {
    const auto row = static_cast<std::size_t>(y);
    // Grow changes m_room, so it must run before the index is worked out. The row must lie within
    // the raster, which RowRange ensures for the callers; x may lie outside, because dropping a
    // crossing would upset the pairing.
    if (m_crossingCount[row] == m_room) Grow();
    m_crossings[row * static_cast<std::size_t>(m_room) + static_cast<std::size_t>(m_crossingCount[row]++)] =
        x;
    m_first = std::min(m_first, y);
    m_end = std::max(m_end, y + 1);
    m_resolved = false;
}

void ShapeMask::RowRange(double top, double bottom, int& first, int& end) const {
    // From 1.5 to 3.5 this gives rows 1 and 2: row 3 has its centre at 3.5 and belongs to an edge
    // that starts there, so a shared vertex is not counted twice on the way down.
    first = FirstCentreAtOrAfter(top, m_height);
    end = FirstCentreAtOrAfter(bottom, m_height);
}

void ShapeMask::AddSegment(double x0, double y0, double x1, double y1) {
    // A level edge crosses no row under the half-open rule, and its slope would divide by zero.
    if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    int first = 0, end = 0;
    RowRange(std::min(y0, y1), std::max(y0, y1), first, end);
    const double slope = (x1 - x0) / (y1 - y0);
    for (int y = first; y < end; ++y) AddCrossing(y, x0 + (y + 0.5 - y0) * slope);
}

void ShapeMask::AddRect(const RectF& rect) {
    double x, y, w, h;
    if (!Normalized(rect, x, y, w, h)) return;
    int first = 0, end = 0;
    RowRange(y, y + h, first, end);
    for (int row = first; row < end; ++row) {
        AddCrossing(row, x);
        AddCrossing(row, x + w);
    }
}

void ShapeMask::AddEllipse(const RectF& box) {
    double x, y, w, h;
    if (!Normalized(box, x, y, w, h)) return;
    const double a = w / 2, b = h / 2, cx = x + a, cy = y + b;
    int first = 0, end = 0;
    RowRange(y, y + h, first, end);
    for (int row = first; row < end; ++row) {
        const double t = (row + 0.5 - cy) / b;
        // Rounding can take 1 - t * t slightly below zero at the top or bottom row, where the root
        // would give NaN.
        const double half = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        AddCrossing(row, cx - half);
        AddCrossing(row, cx + half);
    }
}

void ShapeMask::AddRing(const RectF& outer, const RectF& inner) {
    AddEllipse(outer);
    // The even-odd rule cuts the hole, since pixels in both ellipses are covered twice. The inner
    // ellipse must lie within the outer one, as a part sticking out would be filled.
    AddEllipse(inner);
}

void ShapeMask::AddPie(const RectF& box, float startDegrees, float sweepDegrees) {
    double x, y, w, h;
    if (!Normalized(box, x, y, w, h) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) ||
        sweepDegrees == 0.0f)
        return;
    double start = startDegrees, sweep = sweepDegrees;
    // A backward sweep becomes the same arc run forward: start 90, sweep -30 turns into start 60,
    // sweep 30.
    if (sweep < 0) start += sweep, sweep = -sweep;
    const double a = w / 2, b = h / 2, cx = x + a, cy = y + b;
    // The two rays from the centre to the ellipse.
    for (const double angle : {start, start + sweep}) {
        const double c = std::cos(angle * kRadiansPerDegree), s = std::sin(angle * kRadiansPerDegree);
        // The distance from the centre to the ellipse along the angle as seen on screen: a = 4, b
        // = 2 at 90 degrees gives t = 2.
        const double t = 1.0 / std::sqrt(c * c / (a * a) + s * s / (b * b));
        AddSegment(cx, cy, cx + t * c, cy + t * s);
    }
    // The arc: each point where the ellipse meets a row counts once for every time the
    // sweep passes its angle.
    int first = 0, end = 0;
    RowRange(y, y + h, first, end);
    for (int row = first; row < end; ++row) {
        const double dy = row + 0.5 - cy, t = dy / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        // A row through the centre is read just below it, as the rays' rows are.
        const double ay = dy == 0.0 ? 1e-9 : dy;
        for (const double dx : {-half, half}) {
            // For a sweep of 180 from 0, the left point of a row through the centre reads just
            // under 180 and counts. At exactly 180 it would fall on the excluded end and leave its
            // partner unpaired.
            const int times = Coverage(std::atan2(ay, dx) / kRadiansPerDegree, start, sweep);
            for (int i = 0; i < times; ++i) AddCrossing(row, cx + dx);
        }
    }
}

void ShapeMask::AddHalfDisc(const RectF& box, float startDegrees) {
    AddPie(box, startDegrees, 180.0f);
}

void ShapeMask::AddPolygon(std::span<const PointF> corners) {
    const std::size_t n = corners.size();
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) {
        const PointF& p = corners[i];
        // The index wraps so that the last corner joins the first.
        const PointF& q = corners[(i + 1) % n];
        AddSegment(p.x, p.y, q.x, q.y);
    }
}

void ShapeMask::Resolve() const {
    const std::size_t room = static_cast<std::size_t>(m_room);
    for (int y = m_first; y < m_end; ++y) {
        const auto row = static_cast<std::size_t>(y);
        double* c = &m_crossings[row * room];
        const int n = m_crossingCount[row];
        if (n == 2) {
            if (c[1] < c[0]) std::swap(c[0], c[1]);
        } else {
            std::sort(c, c + n);
        }
        // Half the room is enough, because two crossings make at most one span.
        PixelSpan* spans = &m_spans[row * room / 2];
        int count = 0;
        // An odd count can only come from an outline grazing a row at a vertex; the last
        // crossing is then dropped.
        for (int i = 0; i + 1 < n; i += 2) {
            const int x0 = FirstCentreAtOrAfter(c[i], m_width);
            const int x1 = FirstCentreAtOrAfter(c[i + 1], m_width);
            // A pair such as 2.6 and 3.4 holds no pixel centre; both ends round to column 3.
            if (x1 <= x0) continue;
            // Touching spans are joined to keep the row disjoint. A full-turn pie gives crossings
            // like 0, 5, 5, 10, where {0, 5} and {5, 10} become {0, 10}.
            if (count > 0 && spans[count - 1].x1 >= x0)
                spans[count - 1].x1 = std::max(spans[count - 1].x1, x1);
            else
                spans[count++] = {x0, x1};
        }
        m_spanCount[row] = count;
    }
    m_resolved = true;
}

std::span<const PixelSpan> ShapeMask::Spans(int y) const {
    if (y < m_first || y >= m_end) return {};
    if (!m_resolved) Resolve();
    const auto row = static_cast<std::size_t>(y);
    // The view points into m_spans, so it must not be kept across a change of outlines.
    return {&m_spans[row * static_cast<std::size_t>(m_room) / 2], static_cast<std::size_t>(m_spanCount[row])};
}

bool ShapeMask::Contains(int x, int y) const {
    for (const PixelSpan& s : Spans(y))
        if (x >= s.x0 && x < s.x1) return true;
    return false;
}

long long ShapeMask::Area() const {
    long long n = 0;
    // The spans of a row are disjoint, so adding their lengths counts a pixel once.
    for (int y = m_first; y < m_end; ++y)
        for (const PixelSpan& s : Spans(y)) n += s.x1 - s.x0;
    return n;
}

}  // namespace draw
