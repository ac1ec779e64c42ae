#pragma once

#include <cstdint>
#include <string>

#include "app/storyboard/image_line_element.h"
#include "platform/text/log_font.h"
#include "platform/text/text_engine.h"

/// A text part of a cell: one line in a font and colour, placed across by its alignment and
/// centred vertically in the part's rectangle, cut off at its edges, then the frame.
class CImageLineText : public CImageLineElement {
public:
    CImageLineText(int x, int y, int width, int height, bool frame, std::string text,
                   const text::LogFont& font, std::uint32_t argb, text::Align align);

    /// The text in its colour, then the frame.
    void Draw(image::Raster& target, int ox, int oy) const override;
    /// The text in its colour made fully opaque, then the frame.
    void DrawSelected(image::Raster& target, int ox, int oy) const override;

    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const { return m_text; }

private:
    void DrawIn(image::Raster& target, int ox, int oy, std::uint32_t argb) const;

    std::string m_text;
    text::LogFont m_font;
    std::uint32_t m_colour;
    std::uint32_t m_opaqueColour;
    text::Align m_align;
};
