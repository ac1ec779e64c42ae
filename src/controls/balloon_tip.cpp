/*
 * Shows a shaped pop-up with a text, one at a time, that goes away after a delay, on a click or
 * when its top-level window moves. Show creates the window, lets MakeShape work out and apply the
 * outline, and only then records it in s_shown and starts the timer. The timer, click and move
 * handlers all end in Close, which hides the window at once and normally defers its deletion.
 * Painting uses the spans and text box that MakeShape stored.
 */
#include "controls/balloon_tip.h"

#include <algorithm>
#include <climits>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include "controls/wx_text.h"
#include "platform/ui/ui.h"

namespace {

const wxColour kBodyColour(249, 254, 188);
const wxColour kBorderColour(0, 0, 0);
const wxColour kTextColour(255, 0, 0);

// The right edge is exclusive: a span from 3 to 10 fills 7 pixels of its row. The pen is
// transparent so that no outline is drawn around each strip.
void FillSpans(wxDC& dc, const std::vector<balloon_tip::Span>& spans, const wxColour& colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    for (const balloon_tip::Span& s : spans) dc.DrawRectangle(s.left, s.y, s.right - s.left, 1);
}

}  // namespace

CBalloonTip* CBalloonTip::s_shown = nullptr;

// wxFRAME_SHAPED is what allows the SetShape call in MakeShape.
CBalloonTip::CBalloonTip(wxWindow* parent, const std::string& text, const wxFont& font, bool above)
    : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED),
      m_text(text),
      m_above(above),
      m_font(font),
      m_timer(this, kTimerId) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBalloonTip::OnPaint, this);
    Bind(wxEVT_TIMER, &CBalloonTip::OnTimer, this, kTimerId);
    Bind(wxEVT_LEFT_DOWN, &CBalloonTip::OnClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CBalloonTip::OnClick, this);
    if (wxWindow* top = wxGetTopLevelParent(parent)) {
        m_topLevel = top;
        top->Bind(wxEVT_MOVE, &CBalloonTip::OnOwnerMoved, this);
    }
}

CBalloonTip::~CBalloonTip() {
    m_timer.Stop();
    // The handler sits on another window, which could otherwise call into a deleted balloon.
    if (m_topLevel) m_topLevel->Unbind(wxEVT_MOVE, &CBalloonTip::OnOwnerMoved, this);
    if (s_shown == this) s_shown = nullptr;
}

wxFont CBalloonTip::DefaultFont() {
    return wxFont(wxFontInfo(wxSize(0, 16)).FaceName("Liberation Sans").Bold());
}

CBalloonTip* CBalloonTip::Current() {
    return s_shown;
}

CBalloonTip* CBalloonTip::Show(wxWindow* parent, int x, int y, int width, int height, const std::string& text,
                               const wxFont& font, int seconds, bool above) {
    if (s_shown) return nullptr;
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    if (!parent || width <= 0 || height <= 0) return nullptr;
    auto* balloon = new CBalloonTip(parent, text, font, above);
    const draw::EdgeRect screen = balloon_tip::WindowRect(x, y, width, height, above);
    if (!balloon->MakeShape(screen)) {
        balloon->Destroy();
        return nullptr;
    }
    // Set only once the shape has succeeded, so a failed attempt does not block the next Show.
    s_shown = balloon;
    // Widened before multiplying, so large values cannot overflow: 3000000 seconds is cut to
    // INT_MAX milliseconds, and zero or less becomes 1.
    const long long ms =
        std::clamp(static_cast<long long>(seconds) * 1000, 1LL, static_cast<long long>(INT_MAX));
    balloon->m_timer.StartOnce(static_cast<int>(ms));
    // Qualified because the static Show of this class hides the inherited one.
    balloon->wxPopupWindow::Show(true);
    return balloon;
}

bool CBalloonTip::MakeShape(const draw::EdgeRect& screen) {
    const int w = screen.Width(), h = screen.Height();
    SetSize(screen.left, screen.top, w, h);
    m_shape = balloon_tip::BalloonShape(w, h, m_above);
    m_outlineSpans = balloon_tip::OutlineSpans(m_shape, w, h);
    m_borderSpans = balloon_tip::BorderSpans(m_outlineSpans, w, h);
    // An outline without spans counts as a failure, and after one failed Union the && skips the
    // remaining ones.
    bool united = !m_outlineSpans.empty();
    for (const balloon_tip::Span& s : m_outlineSpans)
        united = united && m_outline.Union(s.left, s.y, s.right - s.left, 1);
    if (!united || !SetShape(m_outline)) {
        ui::MessageBox("ERROR in Combining Region", "", ui::kOk);
        return false;
    }
    return true;
}

void CBalloonTip::Hide(CBalloonTip* balloon) {
    if (balloon && balloon == s_shown) balloon->Close();
}

void CBalloonTip::Close() {
    m_timer.Stop();
    // Cleared right away, so a new balloon can be shown before this one is deleted.
    if (s_shown == this) s_shown = nullptr;
    wxPopupWindow::Show(false);
    // The window may be closing from inside its own handler: it is deleted once that is done.
    // A parent destroyed first takes the balloon with it, and the weak pointer turns null.
    wxWeakRef<CBalloonTip> self(this);
    if (wxTheApp)
        wxTheApp->CallAfter([self] {
            if (self) self->Destroy();
        });
    else
        Destroy();
}

void CBalloonTip::DrawBalloon(wxDC& dc) {
    FillSpans(dc, m_outlineSpans, kBodyColour);
    // The border goes over the body, so it has to be painted second.
    FillSpans(dc, m_borderSpans, kBorderColour);
    dc.SetFont(m_font);
    dc.SetTextForeground(kTextColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const draw::EdgeRect& box = m_shape.text;
    // Measures with the font selected in the DC, as GetCharHeight does, so SetFont has to come
    // before the layout.
    auto measure = [&dc](std::string_view piece) { return dc.GetTextExtent(ToWx(std::string(piece))).x; };
    dc.SetClippingRegion(box.left, box.top, box.Width(), box.Height());
    for (const balloon_tip::TextLine& line :
         balloon_tip::LayoutText(m_text, box, dc.GetCharHeight(), measure))
        dc.DrawText(ToWx(line.text), line.x, line.y);
    dc.DestroyClippingRegion();
}

void CBalloonTip::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawBalloon(dc);
}

void CBalloonTip::OnTimer(wxTimerEvent&) {
    Close();
}

void CBalloonTip::OnClick(wxMouseEvent&) {
    Close();
}

void CBalloonTip::OnOwnerMoved(wxMoveEvent& event) {
    // Skipping lets the owner's other move handlers run as well.
    event.Skip();
    if (s_shown == this) Close();
}
