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

/// A rectangle of whole pixels: columns x..x+width-1, rows y..y+height-1.
struct IRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const IRect&, const IRect&) = default;
};

}  // namespace draw
