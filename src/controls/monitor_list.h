#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "controls/monitor_layout.h"

class wxDC;
class wxWindow;

/// One display monitor, by its index among the displays wx reports; empty (-1) when none.
/// Copies name the same monitor.
class CMonitorInfo {
public:
    CMonitorInfo() = default;
    explicit CMonitorInfo(int display) : m_display(display) {}

    /// The monitor's full rectangle; empty for an empty object.
    wxRect GetMonitorRect() const;
    /// Its work area (without panels and docks).
    wxRect GetWorkAreaRect() const;
    std::string GetName() const;
    bool IsPrimary() const;
    /// True while the display is still among those reported now.
    bool IsValid() const;
    int GetBitsPerPixel() const;
    /// A drawing context on the screen for this monitor: it takes desktop coordinates, like
    /// every rectangle here, so the monitor's top-left is at (left, top), and it draws only
    /// within the monitor's rectangle. Null for an empty object or a monitor that has gone.
    /// The caller owns it.
    std::unique_ptr<wxDC> CreateDC() const;

    bool ContainsPoint(const wxPoint& p) const;
    bool IntersectsRect(const wxRect& r) const;
    bool IntersectsWindow(const wxWindow* window) const;
    /// The rectangle moved to the centre of the monitor (or its work area), size kept.
    wxRect CenterRect(const wxRect& r, bool workArea) const;
    void CenterWindow(wxWindow* window, bool workArea) const;
    /// The rectangle moved within the monitor (or its work area) where it can, size kept.
    wxRect ClipRect(const wxRect& r, bool workArea) const;

    void Attach(int display) { m_display = display; }
    int Detach() {
        const int d = m_display;
        m_display = -1;
        return d;
    }
    int GetDisplay() const { return m_display; }

private:
    int m_display = -1;
};

/// All display monitors, in the order wx reports them, and the look-ups among them.
class CMonitorList {
public:
    CMonitorList();

    /// The monitor holding the point (rectangle, window), else the nearest one.
    static CMonitorInfo GetNearestMonitor(const wxPoint& p);
    static CMonitorInfo GetNearestMonitor(const wxRect& r);
    static CMonitorInfo GetNearestMonitor(const wxWindow* window);
    static CMonitorInfo GetPrimaryMonitor();
    /// Whether the point (rectangle, window) is on some monitor.
    static bool IsOnScreen(const wxPoint& p);
    static bool IsOnScreen(const wxRect& r);
    static bool IsOnScreen(const wxWindow* window);
    static int GetMonitorCount();
    /// Whether every monitor shows the same colour depth.
    static bool AllSameDisplayFormat();
    static wxRect GetVirtualDesktopRect();

    int GetCount() const { return static_cast<int>(m_monitors.size()); }
    CMonitorInfo GetMonitor(int index) const;

private:
    std::vector<CMonitorInfo> m_monitors;
};

/// The rectangles of the displays now reported, full or work area, in display order.
std::vector<draw::EdgeRect> DisplayRects(bool workArea);
