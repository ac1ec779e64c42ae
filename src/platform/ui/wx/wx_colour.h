#pragma once

#include <cstdint>

#include <wx/colour.h>

// The program's colours, 0x00BBGGRR with red in the low byte, to and from wxColour: the one
// colour bridge. It is defined beside the wx user interface, whose colour chooser needs it and
// which sits below the controls; windows include controls/wx_colour.h.

namespace ui {

/// The wx colour of `colour` with `alpha` (opaque unless given).
wxColour ToWxColour(std::uint32_t colour, std::uint8_t alpha = wxALPHA_OPAQUE);
/// The colour of a wx colour; its alpha is dropped.
std::uint32_t FromWxColour(const wxColour& colour);

}  // namespace ui
