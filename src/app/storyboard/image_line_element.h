#pragma once

#include <cstdint>

#include "platform/image/raster.h"

/// The light grey of element frames and cell dividers.
inline constexpr std::uint32_t kImageLineFrameColour = 0xFFD3D3D3;

/// One part of a storyboard cell: a rectangle relative to its owner's origin, an optional
/// frame and a selected flag. Parts draw into the strip's back buffer (24- or 32-bit) at an
/// origin the owner gives; whatever falls outside the buffer is cut off.
class CImageLineElement {
public:
    CImageLineElement(int x, int y, int width, int height, bool frame)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_frame(frame) {}
    virtual ~CImageLineElement() = default;
    CImageLineElement(const CImageLineElement&) = delete;
    CImageLineElement& operator=(const CImageLineElement&) = delete;

    /// Draws the part at the origin (ox, oy); the base draws only the frame, when it has one.
    virtual void Draw(image::Raster& target, int ox, int oy) const;
    /// True when the rectangle (x, y, width, height) overlaps the part's own rectangle
    /// (without an origin).
    virtual bool HitTestRect(int x, int y, int width, int height) const;
    /// True when the point lies in the part's own rectangle (without an origin): the left and
    /// top edges belong to it, the right and bottom edges do not.
    virtual bool HitTestPoint(int x, int y) const;
    /// The selected look at the origin; the base draws nothing.
    virtual void DrawSelected(image::Raster& target, int ox, int oy) const;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool HasFrame() const { return m_frame; }

protected:
    /// 1-pixel light grey lines along the top and left edges, down the last column inside the
    /// rectangle and along the row just below it.
    void DrawFrame(image::Raster& target, int ox, int oy) const;

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    bool m_frame;
    bool m_selected = false;
};
