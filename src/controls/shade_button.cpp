/*
 * Builds two shaded faces for a button, normal and hover, and paints the one that fits the pointer
 * state. SetShade makes a palette pattern, tints it, lightens a copy, then turns both into bitmaps
 * that PaintFace only has to draw. Without a valid normal bitmap, CImageButton paints the face.
 */
#include "controls/shade_button.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "controls/wx_raster.h"
#include "platform/draw/shade_pattern.h"
#include "platform/sys/random15.h"

namespace {

draw::ColourRef ToColourRef(const wxColour& c) {
    return draw::MakeColourRef(c.Red(), c.Green(), c.Blue());
}

wxBitmap ToBitmap(const draw::CDibBuffer& dib) {
    image::Raster raster = image::Raster::Create(dib.GetWidth(), dib.GetHeight(), image::PixelFormat::kBgr24);
    if (raster.IsEmpty()) return wxBitmap();
    dib.Draw(raster, 0, 0);
    return ToWxBitmap(raster);
}

}  // namespace

void CShadeButton::SetShade(int pattern, int grain, int highlight, int colouring, const wxColour& colour) {
    const wxSize size = GetSize();
    const draw::ColourRef shadow = ToColourRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    const draw::ColourRef face = ToColourRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const draw::ColourRef light = ToColourRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    if (!draw::MakeShadePattern(m_normal, size.x, size.y, pattern, grain, 0, light, face, shadow,
                                &sys::Random15)) {
        m_hover.Create(0, 0, 0);
        m_normalBitmap = m_hoverBitmap = wxBitmap();
        return;
    }
    m_normal.BlendPalette(ToColourRef(colour), colouring);
    // The copy is taken after the tint, so the hover face carries `colour` too before it is
    // blended toward the highlight.
    m_hover.CopyFrom(m_normal);
    m_hover.BlendPalette(light, highlight);
    m_normalBitmap = ToBitmap(m_normal);
    m_hoverBitmap = ToBitmap(m_hover);
    Refresh();
}

int CShadeButton::PaintFace(wxDC& dc, const wxRect& rect) {
    if (!m_normalBitmap.IsOk()) return CImageButton::PaintFace(dc, rect);
    // m_pressed counts only while hovering: a press with the pointer moved off shows the normal
    // face, not shifted.
    if (!m_hovering)
        dc.DrawBitmap(m_normalBitmap, 0, 0, false);
    else if (m_pressed)
        dc.DrawBitmap(m_hoverBitmap, 1, 1, false);
    else
        dc.DrawBitmap(m_hoverBitmap, 0, 0, false);
    return 0;
}

int CShadeButton::PaintEdge(wxDC& dc, const wxRect& rect) {
    CImageButton::PaintEdge(dc, rect);
    return 0;
}
