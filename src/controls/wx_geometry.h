#pragma once

#include <wx/gdicmn.h>

#include "platform/draw/geometry.h"

// Our whole-pixel points, sizes and rectangles to wx's and back, for the windows that paint
// and place what the wx-free geometry works out.

inline wxPoint ToWxPoint(const draw::IPoint& p) {
    return wxPoint(p.x, p.y);
}

inline draw::IPoint FromWxPoint(const wxPoint& p) {
    return {p.x, p.y};
}

inline wxSize ToWxSize(const draw::ISize& s) {
    return wxSize(s.width, s.height);
}

inline draw::ISize FromWxSize(const wxSize& s) {
    return {s.x, s.y};
}

inline wxRect ToWxRect(const draw::IRect& r) {
    return wxRect(r.x, r.y, r.width, r.height);
}

inline draw::IRect FromWxRect(const wxRect& r) {
    return {r.x, r.y, r.width, r.height};
}

/// The rectangle of the same pixels as an edge rectangle (right and bottom one past the last).
inline wxRect ToWxRect(const draw::EdgeRect& r) {
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

inline draw::EdgeRect EdgeRectOf(const wxRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}
