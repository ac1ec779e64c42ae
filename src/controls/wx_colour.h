#pragma once

#include "platform/draw/colour_ref.h"
#include "platform/ui/wx/wx_colour.h"

// The one bridge between the program's colours (0x00BBGGRR, draw::ColourRef) and wxColour, for
// every window: defined beside the wx user interface, whose colour chooser needs it too, and
// offered here under the names the windows use. A 0xAARRGGBB value crosses it through
// draw::FromArgb and draw::ToArgb.

using ui::FromWxColour;
using ui::ToWxColour;
