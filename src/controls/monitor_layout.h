#pragma once

// The monitor look-ups as pure functions over a list of monitor rectangles, so they can be
// tried on any arrangement of screens. No wx.

#include <vector>

#include "platform/draw/geometry.h"

namespace monitors {

bool Contains(const draw::EdgeRect& area, draw::IPoint p);
bool Intersects(const draw::EdgeRect& a, const draw::EdgeRect& b);

/// The monitor holding the point, else the one at the least distance from it; -1 for an
/// empty list.
int NearestToPoint(const std::vector<draw::EdgeRect>& monitors, draw::IPoint p);
/// The monitor with the largest overlap with the rectangle, else the nearest to it; -1 for
/// an empty list.
int NearestToRect(const std::vector<draw::EdgeRect>& monitors, const draw::EdgeRect& r);
/// The monitor holding the point; -1 when it is on none.
int ContainingPoint(const std::vector<draw::EdgeRect>& monitors, draw::IPoint p);
/// The monitor with the largest overlap with the rectangle; -1 when it meets none.
int MostOverlapping(const std::vector<draw::EdgeRect>& monitors, const draw::EdgeRect& r);

/// The rectangle moved, keeping its size, to the centre of `area` (whole numbers, toward zero).
draw::EdgeRect CenterRect(const draw::EdgeRect& area, const draw::EdgeRect& r);
/// The rectangle moved, keeping its size, to lie within `area` where it can; one wider or
/// taller than the area starts at its left or top edge.
draw::EdgeRect ClipRect(const draw::EdgeRect& area, const draw::EdgeRect& r);
/// The smallest rectangle holding every monitor.
draw::EdgeRect VirtualDesktop(const std::vector<draw::EdgeRect>& monitors);

}  // namespace monitors
