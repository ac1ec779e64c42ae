#pragma once

#include "platform/ui/wx/wx_text.h"

// The one bridge between the program's UTF-8 text and wxString, for every window: the pair is
// defined beside the wx user interface (which sits below the controls and needs it too) and
// offered here under the names the windows use.

using ui::FromWx;
using ui::ToWx;
