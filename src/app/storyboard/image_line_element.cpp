/*
 * Supplies the shared behaviour of cell parts: frame drawing and hit tests on the stored
 * rectangle. Drawing adds the owner's origin, whereas the hit tests do not, so their callers pass
 * coordinates relative to that origin.
 */
#include "app/storyboard/image_line_element.h"

#include "platform/draw/fill.h"

void CImageLineElement::Draw(image::Raster& target, int ox, int oy) const {
    if (m_frame) DrawFrame(target, ox, oy);
}

bool CImageLineElement::HitTestRect(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0) return false;
    // Rectangles that merely touch do not overlap: a part at x 10 with width 5 misses one that
    // starts at 15.
    return x < m_x + m_width && m_x < x + width && y < m_y + m_height && m_y < y + height;
}

bool CImageLineElement::HitTestPoint(int x, int y) const {
    return x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

void CImageLineElement::DrawSelected(image::Raster&, int, int) const {}

void CImageLineElement::DrawFrame(image::Raster& target, int ox, int oy) const {
    const int left = ox + m_x;
    const int top = oy + m_y;
    const int right = left + m_width - 1;
    const int bottom = top + m_height;
    const auto line = [&](int x, int y, int width, int height) {
        draw::FillRect(target, {x, y, width, height}, kImageLineFrameColour, draw::Composite::kSourceCopy);
    };
    line(left, top, m_width, 1);
    // The extra pixel of height carries the side lines down to the bottom line's row, closing the
    // corners.
    line(right, top, 1, m_height + 1);
    line(left, bottom, m_width, 1);
    line(left, top, 1, m_height + 1);
}
