#pragma once

#include <span>
#include <vector>

#include "platform/draw/geometry.h"

namespace draw {

/// Columns x0 .. x1 - 1 of one row.
struct PixelSpan {
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

/// A hard-edged area over the pixels of a width x height raster, built from outlines and
/// read row by row as spans of whole pixels.
///
/// A pixel is inside when its centre is inside the outlines added since the last Clear,
/// under the even-odd rule: where outlines overlap an even number of times (or a pie's
/// sweep passes a full turn and covers its start again) the pixels are outside. Edges
/// follow the drawing rule of draw_image.h: a rectangle from x to x + width takes the
/// columns whose centres c satisfy x <= c < x + width, rows alike, so outlines that share
/// an edge tile without a gap or an overlap. Angles are in degrees, clockwise on the
/// screen from the positive x axis, measured at the centre of the box.
///
/// Each row keeps its memory across Clear, so a mask rebuilt every sub-step of a frame
/// allocates nothing after its first use.
class ShapeMask {
public:
    ShapeMask() = default;
    ShapeMask(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    /// Removes every outline; the memory is kept.
    void Clear();

    /// A rectangle (a negative width or height counts from the other edge).
    void AddRect(const RectF& rect);
    /// The ellipse inscribed in `box`.
    void AddEllipse(const RectF& box);
    /// The part of the outer ellipse outside the inner one (both boxes as in AddEllipse).
    void AddRing(const RectF& outer, const RectF& inner);
    /// The pie of the ellipse in `box` from startDegrees over sweepDegrees (either sense):
    /// the centre, the rays at both angles and the arc between them.
    void AddPie(const RectF& box, float startDegrees, float sweepDegrees);
    /// The half of the ellipse in `box` from startDegrees clockwise over 180 degrees.
    void AddHalfDisc(const RectF& box, float startDegrees);
    /// The closed polygon through the corners in order (convex or not).
    void AddPolygon(std::span<const PointF> corners);

    /// Sorts the outlines into spans now (reading the spans does it on first use): after it,
    /// reads change nothing until the next change of outlines, so several threads may read at once.
    void ResolveSpans() const {
        if (!m_resolved) Resolve();
    }

    /// The inside of row y, sorted and disjoint; empty for a row outside the raster.
    std::span<const PixelSpan> Spans(int y) const;
    bool Contains(int x, int y) const;
    /// The rows that may hold spans: FirstRow() <= y < EndRow() (empty when equal).
    int FirstRow() const { return m_first; }
    int EndRow() const { return m_end; }
    /// The number of pixels inside.
    long long Area() const;

private:
    void AddCrossing(int y, double x);
    // Doubles the room of every row.
    void Grow();
    // A straight edge, crossing the rows whose centres lie in [min y, max y).
    void AddSegment(double x0, double y0, double x1, double y1);
    // The rows whose centres lie in [top, bottom), within the raster.
    void RowRange(double top, double bottom, int& first, int& end) const;
    void Resolve() const;

    int m_width = 0;
    int m_height = 0;
    // Row y holds m_crossingCount[y] crossings (x positions where an outline crosses its
    // centre line) from m_crossings[y * m_room] on and, once resolved, m_spanCount[y] spans
    // from m_spans[y * m_room / 2] on.
    int m_room = 0;
    mutable std::vector<double> m_crossings;
    std::vector<int> m_crossingCount;
    mutable std::vector<PixelSpan> m_spans;
    mutable std::vector<int> m_spanCount;
    int m_first = 0;
    int m_end = 0;
    mutable bool m_resolved = true;
};

}  // namespace draw
