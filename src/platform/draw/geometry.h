#pragma once

namespace draw {

/// A point in destination or source pixels; (0, 0) is the top-left corner of the top-left
/// pixel, so the centre of pixel (i, j) is (i + 0.5, j + 0.5).
struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const PointF&, const PointF&) = default;
};

/// A rectangle by its top-left corner and size, in pixels; width or height may be negative.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const RectF&, const RectF&) = default;
};

/// A pixel position: column x, row y.
struct IPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const IPoint&, const IPoint&) = default;
};

/// A size in whole pixels.
struct ISize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ISize&, const ISize&) = default;
};

/// A rectangle of whole pixels: columns x..x+width-1, rows y..y+height-1.
struct IRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// True when pixel (px, py) lies inside.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    friend bool operator==(const IRect&, const IRect&) = default;
};

/// A rectangle of whole pixels by its edges: columns left..right-1, rows top..bottom-1 (right
/// and bottom are one past the last pixel).
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    /// True when pixel (x, y) lies inside (the right column and bottom row are outside).
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

}  // namespace draw
