#pragma once

#include <wx/gdicmn.h>

#include "controls/dialog_units.h"
#include "controls/wx_geometry.h"

// Dialog units to wx pixels, for windows that place their controls from a dialog template.

/// The pixel position of (x, y) dialog units.
inline wxPoint DialogPoint(int x, int y) {
    return ToWxPoint(dialog_units::ToPixels(draw::IPoint{x, y}));
}

/// The pixel size of width x height dialog units.
inline wxSize DialogSize(int width, int height) {
    return ToWxSize(dialog_units::ToPixels(draw::ISize{width, height}));
}

/// The pixel rectangle of a control placed at (x, y) with width x height dialog units.
inline wxRect DialogRect(int x, int y, int width, int height) {
    return ToWxRect(dialog_units::ToPixels(draw::IRect{x, y, width, height}));
}
