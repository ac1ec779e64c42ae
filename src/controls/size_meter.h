#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/control.h>

#include "controls/size_meter_geometry.h"

class wxGraphicsContext;

/// The meter of the project's estimated size against its capacity: a cylinder drawn with
/// wxGraphicsContext (filled part, empty part, elliptic end faces, a sheen), with the text
/// "Total: ...MB used:...MB " centred over it. Colours are 0xAARRGGBB. Style wxGA_VERTICAL
/// (from wx/gauge.h) stands the bar upright.
class CSizeMeter : public wxControl {
public:
    CSizeMeter();
    CSizeMeter(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    void SetRange32(int lower, int upper);
    /// The same from 16-bit values.
    void SetRange(std::int16_t lower, std::int16_t upper);
    /// Clamps the position to the range.
    void SetPos(int position);
    void SetStep(int step);
    /// Position plus step; past the upper end it wraps to result + lower - upper.
    void StepIt();
    int GetPos() const { return m_position; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    int GetStep() const { return m_step; }

    void SetBarColor(std::uint32_t argb, bool repaint = true);
    void SetEmptyColor(std::uint32_t argb, bool repaint = true);
    void SetOutlineColor(std::uint32_t argb, bool repaint = true);
    void SetTextColor(std::uint32_t argb, bool repaint = true);
    void SetBackgroundColor(std::uint32_t argb, bool repaint = true);
    /// All five; only the last step repaints.
    void SetColors(std::uint32_t bar, std::uint32_t empty, std::uint32_t outline, std::uint32_t text,
                   std::uint32_t background, bool repaint = true);
    std::uint32_t GetBarColour() const { return m_barColour; }
    std::uint32_t GetEmptyColour() const { return m_emptyColour; }

    void SetShowText(bool show, bool repaint = true);
    void SetShowOutline(bool show, bool repaint = true);
    /// Replaces the alpha of the bar, empty, outline and text colours (not the background).
    void SetAlpha(std::uint8_t alpha, bool repaint = true);
    std::uint8_t GetAlpha() const { return static_cast<std::uint8_t>(m_barColour >> 24); }

    /// Face from the background copy (or nothing) instead of the background colour.
    void SetDrawTransparent(bool repaint = true);
    /// Copies the pixels under the meter (in its parent's client coordinates) from
    /// `parentDc`; 1 when the transparent face is off or no context is given, else 0.
    int CaptureBackgroundFrom(wxDC* parentDc);

    void SetTooltipText(const wxString& text, bool activate = true);
    void EnableTooltip(bool enable);

    /// Paints the meter into `dc` (client coordinates): an off-screen picture drawn at 0, 0.
    void DrawMeter(wxDC& dc);

protected:
    /// Clears the picture with the background colour. Returns 0.
    virtual int PaintBackground(wxGraphicsContext& gc, const wxRect& rect);
    /// Draws the text centred in the whole rectangle. Returns 0.
    virtual int PaintText(wxGraphicsContext& gc, int percent, const wxRect& whole, const wxRect& empty,
                          const wxRect& filled, bool horizontal);

    wxSize DoGetBestSize() const override { return wxSize(200, 24); }

    bool m_transparent = false;
    bool m_showText = true;
    bool m_showOutline = true;
    std::uint32_t m_barColour = 0xFF800000;
    std::uint32_t m_emptyColour = 0xFF008080;
    std::uint32_t m_outlineColour = 0xFF808080;
    std::uint32_t m_backgroundColour;
    std::uint32_t m_textColour;
    int m_lower = 0;
    int m_upper = 100;
    std::int64_t m_span = 100;
    int m_step = 10;
    int m_position = 0;
    wxBitmap m_background;

private:
    struct SegmentStyle {
        bool nearFace = false;
        bool bodyOutline = false;
        bool farFaceOutline = false;
        bool nearFaceOutline = false;
    };
    void PaintSegment(wxGraphicsContext& gc, const wxRect& rect, bool horizontal, std::uint32_t fill,
                      const SegmentStyle& style);
    void RepaintIf(bool repaint);
    void OnPaint(wxPaintEvent& event);

    wxString m_tooltipText;
};
