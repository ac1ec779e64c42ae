/*
 * Draws one line of text in a cell's part and then the part's frame; normal and selected drawing
 * share one routine and differ only in the colour handed to it.
 */
#include "app/storyboard/image_line_text.h"

// The opaque colour is worked out once here: 0x80112233 becomes 0xFF112233, so only the alpha byte
// changes.
CImageLineText::CImageLineText(int x, int y, int width, int height, bool frame, std::string text,
                               const text::LogFont& font, std::uint32_t argb, text::Align align)
    : CImageLineElement(x, y, width, height, frame),
      m_text(std::move(text)),
      m_font(font),
      m_colour(argb),
      m_opaqueColour(argb | 0xFF000000u),
      m_align(align) {}

void CImageLineText::Draw(image::Raster& target, int ox, int oy) const {
    DrawIn(target, ox, oy, m_colour);
}

void CImageLineText::DrawSelected(image::Raster& target, int ox, int oy) const {
    DrawIn(target, ox, oy, m_opaqueColour);
}

void CImageLineText::DrawIn(image::Raster& target, int ox, int oy, std::uint32_t argb) const {
    text::DrawSingleLine(target, m_font, m_text, {ox + X(), oy + Y(), Width(), Height()}, m_align, argb);
    CImageLineElement::Draw(target, ox, oy);
}
