#pragma once

// A click at the middle of a cell of the main window's tab strip, as the mouse sends it.

#include <wx/event.h>

#include "app/tab_strip_button.h"

namespace harness {

inline void ClickTabStripCell(CTabStripButton& strip, int cell) {
    const wxSize size = strip.GetClientSize();
    const wxPoint at(size.x / 4 * cell + size.x / 8, size.y / 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        event.SetEventObject(&strip);
        event.SetId(strip.GetId());
        strip.HandleWindowEvent(event);
    }
}

}  // namespace harness
