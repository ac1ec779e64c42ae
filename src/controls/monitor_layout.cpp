/*
 * Finds the monitor that holds, meets or lies nearest to a point or rectangle, and moves
 * rectangles within an area. The searches return an index into the caller's list, or -1. All but
 * ContainingPoint rest on Least, which takes the lowest score, so the scores are squared distances
 * or negated overlaps in 64 bits.
 */
#include "controls/monitor_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace monitors {

namespace {

/// The squared distance between a point and the nearest point of a rectangle.
std::int64_t DistanceSquared(const draw::EdgeRect& r, draw::IPoint p) {
    // The right edge is exclusive, so the distance counts from the last pixel: for a monitor from
    // 0 to 1920, x 1919 gives 0 and x 1920 gives 1.
    const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - (r.right - 1) : 0);
    const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

/// The squared gap between two rectangles (0 when they meet).
std::int64_t GapSquared(const draw::EdgeRect& a, const draw::EdgeRect& b) {
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{a.left} - b.right, std::int64_t{b.left} - a.right});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{a.top} - b.bottom, std::int64_t{b.top} - a.bottom});
    return dx * dx + dy * dy;
}

std::int64_t Overlap(const draw::EdgeRect& a, const draw::EdgeRect& b) {
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    // Both sides must be positive, or two negative ones would multiply to a false area: -10 by -20
    // gives 200.
    return w > 0 && h > 0 ? w * h : 0;
}

template <typename Score>
int Least(const std::vector<draw::EdgeRect>& monitors, Score score) {
    int best = -1;
    std::int64_t bestScore = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t s = score(monitors[i]);
        // The strict comparison lets the earliest monitor win a tie.
        if (s < bestScore) {
            bestScore = s;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

bool Contains(const draw::EdgeRect& area, draw::IPoint p) {
    return area.Contains(p.x, p.y);
}

bool Intersects(const draw::EdgeRect& a, const draw::EdgeRect& b) {
    return Overlap(a, b) > 0;
}

int ContainingPoint(const std::vector<draw::EdgeRect>& monitors, draw::IPoint p) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (Contains(monitors[i], p)) return static_cast<int>(i);
    return -1;
}

int NearestToPoint(const std::vector<draw::EdgeRect>& monitors, draw::IPoint p) {
    return Least(monitors, [p](const draw::EdgeRect& m) { return DistanceSquared(m, p); });
}

int MostOverlapping(const std::vector<draw::EdgeRect>& monitors, const draw::EdgeRect& r) {
    const int best = Least(monitors, [&r](const draw::EdgeRect& m) { return -Overlap(m, r); });
    // When nothing overlaps, every score is 0 and Least still names the first monitor, so the
    // winner's overlap is checked again.
    return best >= 0 && Overlap(monitors[static_cast<std::size_t>(best)], r) > 0 ? best : -1;
}

int NearestToRect(const std::vector<draw::EdgeRect>& monitors, const draw::EdgeRect& r) {
    // Overlap has to decide first, because GapSquared is 0 for each monitor the rectangle meets
    // and could not rank them.
    const int overlapping = MostOverlapping(monitors, r);
    if (overlapping >= 0) return overlapping;
    return Least(monitors, [&r](const draw::EdgeRect& m) { return GapSquared(m, r); });
}

draw::EdgeRect CenterRect(const draw::EdgeRect& area, const draw::EdgeRect& r) {
    const int left = area.left + (area.Width() - r.Width()) / 2;
    const int top = area.top + (area.Height() - r.Height()) / 2;
    return {left, top, left + r.Width(), top + r.Height()};
}

draw::EdgeRect ClipRect(const draw::EdgeRect& area, const draw::EdgeRect& r) {
    // The outer max lets the left edge win when the rectangle is too wide. In an area from 0 to
    // 100, width 40 at 90 moves to 60, while width 150 at 20 gives -50 and then 0.
    const int left = std::max(area.left, std::min(area.right - r.Width(), r.left));
    const int top = std::max(area.top, std::min(area.bottom - r.Height(), r.top));
    return {left, top, left + r.Width(), top + r.Height()};
}

draw::EdgeRect VirtualDesktop(const std::vector<draw::EdgeRect>& monitors) {
    if (monitors.empty()) return {};
    // Starts from a real monitor, since an empty rectangle would pull the origin into the result
    // even when no monitor reaches it.
    draw::EdgeRect all = monitors.front();
    for (const draw::EdgeRect& m : monitors) {
        all.left = std::min(all.left, m.left);
        all.top = std::min(all.top, m.top);
        all.right = std::max(all.right, m.right);
        all.bottom = std::max(all.bottom, m.bottom);
    }
    return all;
}

}  // namespace monitors
