#pragma once

#include <cstdint>

#include <wx/bitmap.h>

#include "controls/image_button.h"

/// A colour swatch button: an image button that paints its own two 24 by 24 pictures, the
/// colour under a bevel with a small arrow while resting and the plain colour while held
/// down. Both pictures are opaque, so every colour shows, white included.
class CColorButton : public CImageButton {
public:
    CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(24, 24));

    /// Redraws both pictures in the colour (0x00BBGGRR) and sizes the button to 24 by 24
    /// pixels where it is.
    void SetColor(std::uint32_t colour);
    std::uint32_t GetColor() const { return m_colour; }

protected:
    /// Takes the two pictures the button shows (resting and held down).
    virtual void SetColourImages(const wxBitmap& normal, const wxBitmap& pressed);

    /// The picture of the state, copied to the button's top-left 24 by 24 pixels.
    int PaintFace(wxDC& dc, const wxRect& rect) override;
    /// The pictures carry their own edge.
    int PaintEdge(wxDC& dc, const wxRect& rect) override;

private:
    std::uint32_t m_colour = 0;
    wxBitmap m_normal;
    wxBitmap m_pressedImage;
};
