#pragma once

// The monitor look-ups as pure functions over a list of monitor rectangles, so they can be
// tried on any arrangement of screens. No wx.

#include <vector>

namespace monitors {

/// A rectangle by its edges: left and top inside, right and bottom just outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int x = 0, y = 0;
};

bool Contains(const Rect& area, Point p);
bool Intersects(const Rect& a, const Rect& b);

/// The monitor holding the point, else the one at the least distance from it; -1 for an
/// empty list.
int NearestToPoint(const std::vector<Rect>& monitors, Point p);
/// The monitor with the largest overlap with the rectangle, else the nearest to it; -1 for
/// an empty list.
int NearestToRect(const std::vector<Rect>& monitors, const Rect& r);
/// The monitor holding the point; -1 when it is on none.
int ContainingPoint(const std::vector<Rect>& monitors, Point p);
/// The monitor with the largest overlap with the rectangle; -1 when it meets none.
int MostOverlapping(const std::vector<Rect>& monitors, const Rect& r);

/// The rectangle moved, keeping its size, to the centre of `area` (whole numbers, toward zero).
Rect CenterRect(const Rect& area, const Rect& r);
/// The rectangle moved, keeping its size, to lie within `area` where it can; one wider or
/// taller than the area starts at its left or top edge.
Rect ClipRect(const Rect& area, const Rect& r);
/// The smallest rectangle holding every monitor.
Rect VirtualDesktop(const std::vector<Rect>& monitors);

}  // namespace monitors
