/*
 * Shows the remaining time of an export as bitmap digits. The bitmaps must be set before Start has
 * any effect, and Reset gives the expected total for the run. A timer then calls RefreshStep,
 * which passes the elapsed time and the latest progress to remaining_clock::Refresh, keeps the
 * returned total for the next step and asks for a repaint. DrawClock puts the face together from
 * the stored digits.
 */
#include "controls/remaining_time_clock.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/thread.h>

#include "controls/remaining_clock_step.h"
#include "controls/resource_bitmaps.h"
#include "controls/wx_text.h"
#include "platform/sys/clock.h"

namespace {

// A copy whose key-coloured pixels are masked out (any alpha is dropped first).
wxBitmap Keyed(const wxBitmap& bitmap) {
    wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk()) return wxNullBitmap;
    if (image.HasAlpha()) image.ClearAlpha();
    const wxColour key = ResourceKeyColour();
    image.SetMaskColour(key.Red(), key.Green(), key.Blue());
    return wxBitmap(image, 24);
}

// A big strip needs at least 240 by 34 pixels, a small one 120 by 17; larger ones pass.
bool HoldsTenCells(const wxBitmap& strip, const remaining_clock::Cell& cell) {
    return strip.IsOk() && strip.GetWidth() >= cell.width * remaining_clock::kDigitCount &&
           strip.GetHeight() >= cell.height;
}

}  // namespace

CRemainingTimeClock::CRemainingTimeClock() : m_tick(sys::TickCountMs) {}

CRemainingTimeClock::CRemainingTimeClock(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : CRemainingTimeClock() {
    Create(parent, id, pos, size, style);
}

bool CRemainingTimeClock::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style) {
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator,
                           "remainingTimeClock"))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // SetOwner comes first, because it gives the timer the id that the binding below uses.
    m_timer.SetOwner(this);
    Bind(wxEVT_PAINT, &CRemainingTimeClock::OnPaint, this);
    Bind(wxEVT_TIMER, &CRemainingTimeClock::OnTimer, this, m_timer.GetId());
    return true;
}

CRemainingTimeClock::~CRemainingTimeClock() {
    m_timer.Stop();
    FreeBitmaps();
}

void CRemainingTimeClock::FreeBitmaps() {
    // A bitmap has to be out of its memory DC before it is released or selected elsewhere.
    for (wxMemoryDC* dc : {&m_backgroundDc, &m_bigDc, &m_smallDc, &m_faceDc})
        if (dc->IsOk()) dc->SelectObject(wxNullBitmap);
    m_background = wxNullBitmap;
    m_bigDigits = wxNullBitmap;
    m_smallDigits = wxNullBitmap;
    m_face = wxNullBitmap;
}

int CRemainingTimeClock::SetBitmaps(int backgroundId, int bigDigitsId, int smallDigitsId, int dayStyle) {
    // A running clock keeps its bitmaps: the call changes nothing and still returns kDone.
    if (m_running) return kDone;
    const wxBitmap small = LoadResourceBitmap(smallDigitsId);
    const wxBitmap big = LoadResourceBitmap(bigDigitsId);
    const wxBitmap background = LoadResourceBitmap(backgroundId);
    return SetBitmapHandles(background, big, small, dayStyle);
}

int CRemainingTimeClock::SetBitmapHandles(const wxBitmap& background, const wxBitmap& bigDigits,
                                          const wxBitmap& smallDigits, int dayStyle) {
    wxASSERT_MSG(wxIsMainThread(), "the clock belongs to the user-interface thread");
    if (m_running) return kDone;
    // The old bitmaps go before the new ones are checked, so kCannotLoad leaves the clock without
    // any, and DrawClock draws the label text instead.
    FreeBitmaps();
    if (!background.IsOk() || !HoldsTenCells(bigDigits, remaining_clock::kBigCell) ||
        !HoldsTenCells(smallDigits, remaining_clock::kSmallCell))
        return kCannotLoad;
    wxBitmap face(background.GetWidth(), background.GetHeight(), 24);
    m_background = Keyed(background);
    m_bigDigits = Keyed(bigDigits);
    m_smallDigits = Keyed(smallDigits);
    if (!face.IsOk() || !m_background.IsOk() || !m_bigDigits.IsOk() || !m_smallDigits.IsOk()) {
        FreeBitmaps();
        return kCannotLoad;
    }
    m_face = face;
    m_backgroundDc.SelectObject(m_background);
    m_bigDc.SelectObject(m_bigDigits);
    m_smallDc.SelectObject(m_smallDigits);
    m_faceDc.SelectObject(m_face);

    const wxSize size = m_face.GetSize();
    SetMinSize(size);
    SetSize(size);
    m_dayStyle = dayStyle;
    m_digits.fill(0);
    Refresh();
    return kDone;
}

// The start tick stays as it is: a Reset during a run changes the total, but the elapsed time
// still counts from Start.
void CRemainingTimeClock::Reset(int expectedSeconds) {
    wxASSERT_MSG(wxIsMainThread(), "the clock belongs to the user-interface thread");
    m_progress.store(0, std::memory_order_relaxed);
    m_elapsed = 0;
    m_remaining = 0;
    m_total = remaining_clock::InitialTotal(expectedSeconds);
}

int CRemainingTimeClock::Start() {
    wxASSERT_MSG(wxIsMainThread(), "the clock belongs to the user-interface thread");
    if (m_running || !HasBitmaps()) return kDone;
    m_startTick = m_tick();
    m_running = true;
    if (!m_timer.Start(remaining_clock::kRefreshMs)) {
        m_running = false;
        FreeBitmaps();
        return kCannotStart;
    }
    // Brings the digits up to date before Show, so the window does not appear with those of an
    // earlier run. RefreshStep needs m_running to be set by now.
    RefreshStep();
    Show();
    return kDone;
}

// Unlike its neighbours this has no main-thread check: the value is an atomic that the next
// RefreshStep picks up, about 100 ms later at most in a run without delays. Relaxed order is
// enough, as no other data travels with it.
void CRemainingTimeClock::SetProgress(int progress) {
    m_progress.store(progress, std::memory_order_relaxed);
}

void CRemainingTimeClock::Stop() {
    wxASSERT_MSG(wxIsMainThread(), "the clock belongs to the user-interface thread");
    if (!m_running) return;
    m_timer.Stop();
    m_running = false;
    Hide();
}

// Ticks are milliseconds. A new source belongs before Start, since m_startTick was read from the
// one in use then; an empty source brings back sys::TickCountMs.
void CRemainingTimeClock::SetTickSource(TickSource source) {
    m_tick = source ? std::move(source) : TickSource(sys::TickCountMs);
}

void CRemainingTimeClock::RefreshStep() {
    if (!m_running) return;
    const std::uint64_t now = m_tick();
    // Ticks are unsigned, so the difference would wrap to a huge value if the source stepped back;
    // that case counts as 0. Part seconds are dropped: 2999 ms are 2.
    const std::int64_t elapsed =
        now > m_startTick ? static_cast<std::int64_t>((now - m_startTick) / 1000) : 0;
    const remaining_clock::Step step =
        remaining_clock::Refresh(m_total, elapsed, m_progress.load(std::memory_order_relaxed));
    m_elapsed = step.elapsed;
    m_remaining = step.remaining;
    m_total = step.total;
    m_digits = step.face.digits;
    SetLabel(ToWx(step.face.text));
    Refresh();
}

void CRemainingTimeClock::OnTimer(wxTimerEvent&) {
    RefreshStep();
}

void CRemainingTimeClock::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawClock(dc);
}

void CRemainingTimeClock::DrawClock(wxDC& dc) {
    wxWindow* parent = GetParent();
    const wxColour under = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    if (!HasBitmaps()) {
        dc.SetBackground(wxBrush(under));
        dc.Clear();
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        dc.DrawText(GetLabel(), 0, 0);
        return;
    }
    const wxSize size = m_face.GetSize();
    m_faceDc.SetBackground(wxBrush(under));
    m_faceDc.Clear();
    // Masked copy: key-coloured background pixels keep the parent's colour from the Clear just
    // before.
    m_faceDc.Blit(0, 0, size.x, size.y, &m_backgroundDc, 0, 0, wxCOPY, true);
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        const remaining_clock::Place& place = remaining_clock::kPlaces[i];
        const remaining_clock::Cell& cell =
            place.big ? remaining_clock::kBigCell : remaining_clock::kSmallCell;
        wxMemoryDC& strip = place.big ? m_bigDc : m_smallDc;
        const int digit = m_digits[i] % remaining_clock::kDigitCount;
        // Digit 7 of the big strip starts at 7 * 24 = 168.
        m_faceDc.Blit(place.x, place.y, cell.width, cell.height, &strip, digit * cell.width, 0, wxCOPY, true);
    }
    dc.Blit(0, 0, size.x, size.y, &m_faceDc, 0, 0);
}

// Before bitmaps are set, sizers get the standard face size of 151 by 41.
wxSize CRemainingTimeClock::DoGetBestSize() const {
    if (m_face.IsOk()) return m_face.GetSize();
    return wxSize(remaining_clock::kFaceWidth, remaining_clock::kFaceHeight);
}
