#pragma once

#include <wx/bitmap.h>

#include "controls/image_button.h"
#include "platform/draw/dib_buffer.h"

/// An image button whose face is a shade pattern in the system's button colours: shadow at
/// the foot of the ramp, face in its middle, highlight at its top. While the pointer is over
/// it the face is the highlighted copy, one pixel down and right while pressed.
class CShadeButton : public CImageButton {
public:
    using CImageButton::CImageButton;

    /// Builds both faces for the button's current size: `pattern` in the shaded button's
    /// numbering (0 noise, 1 diagonal, 2 horizontal, 3 vertical, 4 horizontal bump, 5 vertical
    /// bump, 6 soft bump, 7 hard bump, 8 metal; any other noise), grain of its low byte, the
    /// palette blended toward `colour` by `colouring` percent, the hover face's further toward
    /// the highlight colour by `highlight` percent.
    void SetShade(int pattern, int grain, int highlight, int colouring, const wxColour& colour);

    const draw::CDibBuffer& NormalFace() const { return m_normal; }
    const draw::CDibBuffer& HoverFace() const { return m_hover; }

protected:
    int PaintFace(wxDC& dc, const wxRect& rect) override;
    int PaintEdge(wxDC& dc, const wxRect& rect) override;

private:
    draw::CDibBuffer m_normal, m_hover;
    wxBitmap m_normalBitmap, m_hoverBitmap;
};
