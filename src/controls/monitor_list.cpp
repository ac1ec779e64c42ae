/*
 * Feeds the displays wx reports now into the look-ups of the monitors namespace, converting
 * rectangles and points on the way. CMonitorInfo stores just an index and asks wx afresh in each
 * query, so its answers follow changes of the screens. The static look-ups also read the displays
 * anew, whereas a CMonitorList keeps the indices found when it was built.
 */
#include "controls/monitor_list.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/window.h>

#include "controls/wx_geometry.h"
#include "controls/wx_text.h"

namespace {

bool IsDisplay(int index) {
    // Guards each wxDisplay built from a stored index, which may be -1 or belong to a display that
    // has since gone; wx needs an index below the current count.
    return index >= 0 && static_cast<unsigned>(index) < wxDisplay::GetCount();
}

}  // namespace

std::vector<draw::EdgeRect> DisplayRects(bool workArea) {
    std::vector<draw::EdgeRect> rects;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        // One entry for each display, with none skipped: the look-ups return positions in this
        // list, which are then used as display indices.
        rects.push_back(EdgeRectOf(workArea ? display.GetClientArea() : display.GetGeometry()));
    }
    return rects;
}

wxRect CMonitorInfo::GetMonitorRect() const {
    return IsDisplay(m_display) ? wxDisplay(static_cast<unsigned>(m_display)).GetGeometry() : wxRect();
}

wxRect CMonitorInfo::GetWorkAreaRect() const {
    return IsDisplay(m_display) ? wxDisplay(static_cast<unsigned>(m_display)).GetClientArea() : wxRect();
}

std::string CMonitorInfo::GetName() const {
    return IsDisplay(m_display) ? FromWx(wxDisplay(static_cast<unsigned>(m_display)).GetName())
                                : std::string();
}

bool CMonitorInfo::IsPrimary() const {
    return IsDisplay(m_display) && wxDisplay(static_cast<unsigned>(m_display)).IsPrimary();
}

bool CMonitorInfo::IsValid() const {
    return IsDisplay(m_display);
}

int CMonitorInfo::GetBitsPerPixel() const {
    return IsDisplay(m_display) ? wxDisplay(static_cast<unsigned>(m_display)).GetDepth() : 0;
}

std::unique_ptr<wxDC> CMonitorInfo::CreateDC() const {
    if (!IsDisplay(m_display)) return nullptr;
    // The screen context already counts from the desktop's origin, where the monitor
    // rectangles are measured from, so placing it on the monitor is only the clip.
    auto dc = std::make_unique<wxScreenDC>();
    if (!dc->IsOk()) return nullptr;
    // Clips to the full monitor rectangle, so panels and docks can be drawn over too.
    dc->SetClippingRegion(GetMonitorRect());
    return dc;
}

bool CMonitorInfo::ContainsPoint(const wxPoint& p) const {
    return monitors::Contains(EdgeRectOf(GetMonitorRect()), FromWxPoint(p));
}

bool CMonitorInfo::IntersectsRect(const wxRect& r) const {
    return monitors::Intersects(EdgeRectOf(GetMonitorRect()), EdgeRectOf(r));
}

bool CMonitorInfo::IntersectsWindow(const wxWindow* window) const {
    return window && IntersectsRect(window->GetScreenRect());
}

wxRect CMonitorInfo::CenterRect(const wxRect& r, bool workArea) const {
    return ToWxRect(
        monitors::CenterRect(EdgeRectOf(workArea ? GetWorkAreaRect() : GetMonitorRect()), EdgeRectOf(r)));
}

void CMonitorInfo::CenterWindow(wxWindow* window, bool workArea) const {
    if (!window) return;
    // Centring keeps the size, so only the position is applied.
    window->Move(CenterRect(window->GetScreenRect(), workArea).GetPosition());
}

wxRect CMonitorInfo::ClipRect(const wxRect& r, bool workArea) const {
    return ToWxRect(
        monitors::ClipRect(EdgeRectOf(workArea ? GetWorkAreaRect() : GetMonitorRect()), EdgeRectOf(r)));
}

CMonitorList::CMonitorList() {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) m_monitors.emplace_back(static_cast<int>(i));
}

CMonitorInfo CMonitorList::GetNearestMonitor(const wxPoint& p) {
    // With no displays the look-up gives -1, which makes an empty CMonitorInfo.
    return CMonitorInfo(monitors::NearestToPoint(DisplayRects(false), FromWxPoint(p)));
}

CMonitorInfo CMonitorList::GetNearestMonitor(const wxRect& r) {
    return CMonitorInfo(monitors::NearestToRect(DisplayRects(false), EdgeRectOf(r)));
}

CMonitorInfo CMonitorList::GetNearestMonitor(const wxWindow* window) {
    // A null window has no place to measure from, so the primary monitor stands in.
    return window ? GetNearestMonitor(window->GetScreenRect()) : GetPrimaryMonitor();
}

CMonitorInfo CMonitorList::GetPrimaryMonitor() {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).IsPrimary()) return CMonitorInfo(static_cast<int>(i));
    // If no display calls itself primary, the first one is taken, and with no displays the result
    // is empty.
    return CMonitorInfo(wxDisplay::GetCount() > 0 ? 0 : -1);
}

bool CMonitorList::IsOnScreen(const wxPoint& p) {
    // Tests the monitors one by one, as the virtual desktop can have gaps: with 1920 x 1080 at the
    // origin and 1280 x 720 to its right, tops level, the point (2000, 900) is on neither.
    return monitors::ContainingPoint(DisplayRects(false), FromWxPoint(p)) >= 0;
}

bool CMonitorList::IsOnScreen(const wxRect& r) {
    // Any shared area is enough, but touching is not: a rectangle starting at x 1920 is off a
    // monitor that ends there.
    return monitors::MostOverlapping(DisplayRects(false), EdgeRectOf(r)) >= 0;
}

bool CMonitorList::IsOnScreen(const wxWindow* window) {
    return window && IsOnScreen(window->GetScreenRect());
}

int CMonitorList::GetMonitorCount() {
    return static_cast<int>(wxDisplay::GetCount());
}

bool CMonitorList::AllSameDisplayFormat() {
    const unsigned count = wxDisplay::GetCount();
    // Compares each later display with the first, so none or one counts as the same. The u suffix
    // selects the constructor by index, as a plain 0 could also mean a null window pointer.
    for (unsigned i = 1; i < count; ++i)
        if (wxDisplay(i).GetDepth() != wxDisplay(0u).GetDepth()) return false;
    return true;
}

wxRect CMonitorList::GetVirtualDesktopRect() {
    return ToWxRect(monitors::VirtualDesktop(DisplayRects(false)));
}

CMonitorInfo CMonitorList::GetMonitor(int index) const {
    // Checked against the stored list, not GetMonitorCount, which asks wx now and may differ. The
    // object returned can therefore name a display that has gone, which IsValid tells.
    return index >= 0 && index < GetCount() ? m_monitors[static_cast<std::size_t>(index)] : CMonitorInfo();
}
