/*
 * Paints a colour swatch from two ready-made bitmaps instead of the base button's face and edge.
 * SetColor builds both pictures, stores them through SetColourImages and asks for a repaint, after
 * which PaintFace copies the one that matches the pressed state.
 */
#include "controls/color_button.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "controls/colour_button_images.h"
#include "controls/wx_raster.h"

namespace {

std::uint32_t SystemColour(wxSystemColour which) {
    const wxColour c = wxSystemSettings::GetColour(which);
    return static_cast<std::uint32_t>(c.Red()) | static_cast<std::uint32_t>(c.Green()) << 8 |
           static_cast<std::uint32_t>(c.Blue()) << 16;
}

}  // namespace

CColorButton::CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CImageButton(parent, id, wxString(), pos, size) {
    // Gives the button valid pictures, black ones, before its first paint.
    SetColor(0);
}

void CColorButton::SetColor(std::uint32_t colour) {
    m_colour = colour;
    // The system colours are read only here, so a change of theme shows up at the next SetColor.
    colour_button::BevelColours bevel;
    bevel.highlight = SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    bevel.light = SystemColour(wxSYS_COLOUR_3DLIGHT);
    bevel.darkShadow = SystemColour(wxSYS_COLOUR_3DDKSHADOW);
    bevel.shadow = SystemColour(wxSYS_COLOUR_BTNSHADOW);
    SetColourImages(ToWxBitmap(colour_button::NormalImage(colour, bevel)),
                    ToWxBitmap(colour_button::PressedImage(colour)));
    SetSize(wxSize(colour_button::kSide, colour_button::kSide));
    Refresh();
}

void CColorButton::SetColourImages(const wxBitmap& normal, const wxBitmap& pressed) {
    m_normal = normal;
    m_pressedImage = pressed;
}

int CColorButton::PaintFace(wxDC& dc, const wxRect& rect) {
    const wxBitmap& picture = m_pressed ? m_pressedImage : m_normal;
    // Without a usable picture the base class draws the face.
    if (!picture.IsOk()) return CImageButton::PaintFace(dc, rect);
    dc.SetClippingRegion(wxRect(0, 0, colour_button::kSide, colour_button::kSide));
    dc.DrawBitmap(picture, 0, 0, false);
    dc.DestroyClippingRegion();
    return 0;
}

int CColorButton::PaintEdge(wxDC&, const wxRect&) {
    return 0;
}
