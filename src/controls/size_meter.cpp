/*
 * Draws a progress meter as a lying or standing cylinder with an empty and a filled part, and
 * keeps its range, position, colours and options. On a repaint, OnPaint runs DrawMeter, which gets
 * its rectangles from size_meter::Layout and paints background, empty part, filled part, end
 * outline and text, in that order, into an off-screen image. In transparent mode the background is
 * what CaptureBackgroundFrom copied from the parent; that call has to follow SetDrawTransparent,
 * which drops any earlier copy.
 */
#include "controls/size_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "controls/wx_colour.h"
#include "controls/wx_geometry.h"
#include "controls/wx_text.h"

namespace {

// Both sheen colours have alpha 0x64, 100 of 255, so the segment's own colour shows through the
// gradient.
constexpr std::uint32_t kSheenDark = 0x64808080;
constexpr std::uint32_t kSheenLight = 0x64FFFFFF;
constexpr double kSheenFocus = 0.7;
constexpr double kSheenScale = 1.0;
constexpr int kArcSteps = 24;

// The meter keeps its colours as 0xAARRGGBB, as its geometry shades them.
wxColour ToColour(std::uint32_t argb) {
    return ToWxColour(draw::FromArgb(argb), static_cast<std::uint8_t>(argb >> 24));
}

std::uint32_t FromColour(const wxColour& colour) {
    return draw::ToArgb(FromWxColour(colour));
}

std::uint32_t WithAlpha(std::uint32_t argb, std::uint8_t alpha) {
    return (argb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

// Weight 0 gives `from` and 1 gives `to`; alpha is mixed like the colours. The subtraction is done
// in double because unsigned values would wrap where `to` is the smaller. From 0x80 to 0xFF at
// 0.75: 128 + 127 * 0.75 = 223.25, so 0xDF.
wxColour Mix(std::uint32_t from, std::uint32_t to, double weight) {
    auto channel = [weight](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::uint32_t>(std::lround(a + (static_cast<double>(b) - a) * weight)) & 0xFFu;
    };
    return ToColour(channel(from >> 24, to >> 24) << 24 |
                    channel((from >> 16) & 0xFF, (to >> 16) & 0xFF) << 16 |
                    channel((from >> 8) & 0xFF, (to >> 8) & 0xFF) << 8 | channel(from & 0xFF, to & 0xFF));
}

// A bell-shaped blend: the dark colour at both ends, the light one at the focus.
wxGraphicsGradientStops SheenStops() {
    wxGraphicsGradientStops stops(ToColour(kSheenDark), ToColour(kSheenDark));
    constexpr int kSteps = 10;
    for (int i = 1; i < kSteps; ++i) {
        const double p = static_cast<double>(i) / kSteps;
        // u climbs from 0 to 1 at the focus and falls back to 0 at the end; the cosine rounds this
        // ramp into a bell. At p = 0.8, u = 0.2 / 0.3 = 0.667 and the weight is (1 + 0.5) / 2 =
        // 0.75.
        const double u = p <= kSheenFocus ? p / kSheenFocus : (1.0 - p) / (1.0 - kSheenFocus);
        const double weight = kSheenScale * (1.0 - std::cos(std::numbers::pi * u)) / 2.0;
        stops.Add(Mix(kSheenDark, kSheenLight, weight), static_cast<float>(p));
    }
    return stops;
}

// Points of an arc of the ellipse in `box`, angles clockwise from the positive x axis.
void AddEllipseArc(wxGraphicsPath& path, const wxRect& box, double startDegrees, double sweepDegrees,
                   bool first) {
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double rx = box.width / 2.0, ry = box.height / 2.0;
    for (int i = 0; i <= kArcSteps; ++i) {
        const double angle = (startDegrees + sweepDegrees * i / kArcSteps) * std::numbers::pi / 180.0;
        const double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
        // Only the path's opening arc moves the pen; a later arc is joined to the current point by
        // a straight line, which forms a side of the body.
        if (first && i == 0)
            path.MoveToPoint(x, y);
        else
            path.AddLineToPoint(x, y);
    }
}

}  // namespace

CSizeMeter::CSizeMeter()
    : m_backgroundColour(FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))),
      m_textColour(FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT))) {}

CSizeMeter::CSizeMeter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CSizeMeter() {
    Create(parent, id, pos, size, style);
}

bool CSizeMeter::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "sizeMeter"))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &CSizeMeter::OnPaint, this);
    return true;
}

void CSizeMeter::RepaintIf(bool repaint) {
    // Before Create there is no window handle, so a setter called that early only stores its
    // value.
    if (repaint && GetHandle()) Refresh();
}

void CSizeMeter::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    m_span = size_meter::Span(lower, upper);
}

void CSizeMeter::SetRange(std::int16_t lower, std::int16_t upper) {
    SetRange32(lower, upper);
}

void CSizeMeter::SetPos(int position) {
    // The limits are put in order first because std::clamp requires low <= high. With a range of
    // 100 to 0, position 120 becomes 100.
    const int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    m_position = std::clamp(position, low, high);
    RepaintIf(true);
}

void CSizeMeter::SetStep(int step) {
    m_step = step;
}

void CSizeMeter::StepIt() {
    std::int64_t next = static_cast<std::int64_t>(m_position) + m_step;
    // Carries the excess over the upper limit on from the lower one: range 0 to 100, position 95,
    // step 10 gives 105, then 105 + 0 - 100 = 5. The sums are in 64 bits, so they cannot overflow.
    if (next > m_upper) next = next + m_lower - m_upper;
    m_position = static_cast<int>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX));
    RepaintIf(true);
}

void CSizeMeter::SetBarColor(std::uint32_t argb, bool repaint) {
    m_barColour = argb;
    RepaintIf(repaint);
}

void CSizeMeter::SetEmptyColor(std::uint32_t argb, bool repaint) {
    m_emptyColour = argb;
    RepaintIf(repaint);
}

void CSizeMeter::SetOutlineColor(std::uint32_t argb, bool repaint) {
    m_outlineColour = argb;
    RepaintIf(repaint);
}

void CSizeMeter::SetTextColor(std::uint32_t argb, bool repaint) {
    m_textColour = argb;
    RepaintIf(repaint);
}

void CSizeMeter::SetBackgroundColor(std::uint32_t argb, bool repaint) {
    m_backgroundColour = argb;
    RepaintIf(repaint);
}

void CSizeMeter::SetColors(std::uint32_t bar, std::uint32_t empty, std::uint32_t outline, std::uint32_t text,
                           std::uint32_t background, bool repaint) {
    m_barColour = bar;
    m_emptyColour = empty;
    m_outlineColour = outline;
    m_textColour = text;
    SetBackgroundColor(background, repaint);
}

void CSizeMeter::SetShowText(bool show, bool repaint) {
    m_showText = show;
    RepaintIf(repaint);
}

void CSizeMeter::SetShowOutline(bool show, bool repaint) {
    m_showOutline = show;
    RepaintIf(repaint);
}

void CSizeMeter::SetAlpha(std::uint8_t alpha, bool repaint) {
    // Only the top byte changes: 0xFF336699 with alpha 0x80 becomes 0x80336699. The background
    // colour and the sheen keep their own alpha.
    m_barColour = WithAlpha(m_barColour, alpha);
    m_emptyColour = WithAlpha(m_emptyColour, alpha);
    m_outlineColour = WithAlpha(m_outlineColour, alpha);
    m_textColour = WithAlpha(m_textColour, alpha);
    RepaintIf(repaint);
}

void CSizeMeter::SetDrawTransparent(bool repaint) {
    m_transparent = true;
    m_background = wxNullBitmap;
    RepaintIf(repaint);
}

// Returns 1 when not in transparent mode or without a DC, else 0, even when the client area is
// empty and no copy is made. It asks for no repaint.
int CSizeMeter::CaptureBackgroundFrom(wxDC* parentDc) {
    if (!m_transparent || !parentDc) return 1;
    const wxSize size = GetClientSize();
    m_background = wxNullBitmap;
    if (size.x <= 0 || size.y <= 0) return 0;
    wxBitmap copy(size);
    {
        // The inner scope ends the memory DC, which releases the bitmap before it is handed to
        // m_background.
        wxMemoryDC memory(copy);
        // The position is relative to the parent's client area, so parentDc has to use those
        // coordinates.
        const wxPoint at = GetPosition();
        memory.Blit(0, 0, size.x, size.y, parentDc, at.x, at.y);
    }
    m_background = copy;
    return 0;
}

void CSizeMeter::SetTooltipText(const wxString& text, bool activate) {
    // Empty text is ignored and leaves an earlier tip as it was.
    if (text.empty()) return;
    m_tooltipText = text;
    EnableTooltip(activate);
}

void CSizeMeter::EnableTooltip(bool enable) {
    if (m_tooltipText.empty()) return;
    if (enable)
        SetToolTip(m_tooltipText);
    else
        UnsetToolTip();
}

void CSizeMeter::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // DrawMeter paints no background in this case, so the parent's colour is laid down here for
    // its clear pixels to show.
    if (m_transparent && !m_background.IsOk()) {
        wxWindow* parent = GetParent();
        dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
        dc.Clear();
    }
    DrawMeter(dc);
}

void CSizeMeter::DrawMeter(wxDC& dc) {
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    const bool vertical = HasFlag(wxGA_VERTICAL);
    const size_meter::Geometry g =
        size_meter::Layout(m_lower, m_upper, m_position, FromWxSize(client), vertical);

    wxImage picture(client.x, client.y);
    picture.InitAlpha();
    // InitAlpha makes the image opaque; zero alpha lets what `dc` already holds show wherever
    // nothing gets painted.
    std::memset(picture.GetAlpha(), 0, static_cast<std::size_t>(client.x) * client.y);
    {
        // The context writes its result to the picture when it is destroyed, so this scope has to
        // close before the picture is made into a bitmap.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(picture));
        if (!gc) return;
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        if (m_transparent) {
            if (m_background.IsOk()) gc->DrawBitmap(m_background, 0, 0, client.x, client.y);
        } else {
            PaintBackground(*gc, wxRect(client));
        }

        SegmentStyle emptyStyle;
        // At 0 percent no filled part is painted, so the empty part has to supply the near face
        // itself.
        emptyStyle.nearFace = g.percent == 0;
        emptyStyle.bodyOutline = m_showOutline;
        emptyStyle.nearFaceOutline = m_showOutline;
        PaintSegment(*gc, ToWxRect(g.empty), g.horizontal, m_emptyColour, emptyStyle);
        if (g.percent != 0) {
            SegmentStyle filledStyle;
            filledStyle.bodyOutline = m_showOutline;
            filledStyle.farFaceOutline = m_showOutline;
            PaintSegment(*gc, ToWxRect(g.filled), g.horizontal, m_barColour, filledStyle);
        }
        if (m_showOutline) {
            gc->SetPen(wxPen(ToColour(m_outlineColour), 1));
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->DrawEllipse(g.endFace.x, g.endFace.y, g.endFace.width, g.endFace.height);
        }
        PaintText(*gc, g.percent, ToWxRect(g.whole), ToWxRect(g.empty), ToWxRect(g.filled), g.horizontal);
    }
    dc.DrawBitmap(wxBitmap(picture), 0, 0, true);
}

int CSizeMeter::PaintBackground(wxGraphicsContext& gc, const wxRect& rect) {
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(ToColour(m_backgroundColour)));
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    return 0;
}

void CSizeMeter::PaintSegment(wxGraphicsContext& gc, const wxRect& rect, bool horizontal, std::uint32_t fill,
                              const SegmentStyle& style) {
    const int depth = size_meter::kFaceDepth;
    wxRect farFace, nearFace;
    wxGraphicsPath path = gc.CreatePath();
    if (horizontal) {
        farFace = wxRect(rect.x + rect.width, rect.y, depth, rect.height);
        nearFace = wxRect(rect.x, rect.y, depth, rect.height);
        // Both arcs curve the same way, to the left here and downward when vertical. The second
        // runs backwards so that the outline goes round the body without crossing itself.
        AddEllipseArc(path, farFace, 90, 180, true);
        AddEllipseArc(path, nearFace, 270, -180, false);
    } else {
        farFace = wxRect(rect.x, rect.y - depth, rect.width, depth);
        nearFace = wxRect(rect.x, rect.y + rect.height - depth, rect.width, depth);
        AddEllipseArc(path, farFace, 0, 180, true);
        AddEllipseArc(path, nearFace, 180, -180, false);
    }
    path.CloseSubpath();

    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(ToColour(fill)));
    gc.FillPath(path);
    // The gradient runs from bottom to top when horizontal and from right to left when vertical.
    // With its focus at 0.7, a bar 40 high is lightest 28 above its foot, 12 below its top.
    const double x2 = horizontal ? rect.x : rect.x + rect.width;
    const double y2 = horizontal ? rect.y + rect.height : rect.y;
    gc.SetBrush(gc.CreateLinearGradientBrush(x2, y2, rect.x, rect.y, SheenStops()));
    gc.FillPath(path);

    const wxPen outline(ToColour(m_outlineColour), 1);
    if (style.bodyOutline) {
        gc.SetPen(outline);
        gc.StrokePath(path);
    }
    if (style.nearFace) {
        gc.SetPen(style.nearFaceOutline ? outline : *wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(ToColour(size_meter::ShadeArgb(fill, 3))));
        gc.DrawEllipse(nearFace.x, nearFace.y, nearFace.width, nearFace.height);
    }
    // The far face comes last because its whole ellipse has to cover the end of the body, where
    // the path curves inward.
    gc.SetPen(style.farFaceOutline ? outline : *wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(ToColour(size_meter::ShadeArgb(fill, 2))));
    gc.DrawEllipse(farFace.x, farFace.y, farFace.width, farFace.height);
}

int CSizeMeter::PaintText(wxGraphicsContext& gc, int, const wxRect& whole, const wxRect&, const wxRect&,
                          bool) {
    if (!m_showText) return 0;
    wxWindow* parent = GetParent();
    if (!parent || !parent->GetFont().IsOk()) return 0;
    const wxString text = ToWx(size_meter::MeterText(m_upper, m_position));
    gc.SetFont(parent->GetFont(), ToColour(m_textColour));
    double width = 0, height = 0;
    gc.GetTextExtent(text, &width, &height);
    // Centred on the whole meter, not on either part, so the text stays put as the bar grows.
    // Truncation keeps the offset whole: width 100 with text 33 wide gives 33.5, so 33.
    gc.DrawText(text, whole.x + std::trunc((whole.width - width) / 2),
                whole.y + std::trunc((whole.height - height) / 2));
    return 0;
}
