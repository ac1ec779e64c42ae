#pragma once

#include <wx/gdicmn.h>

#include "controls/dialog_units.h"

// Dialog units to wx pixels, for windows that place their controls from a dialog template.

/// The pixel position of (x, y) dialog units.
inline wxPoint DialogPoint(int x, int y) {
    const dialog_units::Point p = dialog_units::ToPixels(dialog_units::Point{x, y});
    return wxPoint(p.x, p.y);
}

/// The pixel size of width x height dialog units.
inline wxSize DialogSize(int width, int height) {
    const dialog_units::Size s = dialog_units::ToPixels(dialog_units::Size{width, height});
    return wxSize(s.width, s.height);
}

/// The pixel rectangle of a control placed at (x, y) with width x height dialog units.
inline wxRect DialogRect(int x, int y, int width, int height) {
    const dialog_units::Rect r = dialog_units::ToPixels(dialog_units::Rect{x, y, width, height});
    return wxRect(r.x, r.y, r.width, r.height);
}
