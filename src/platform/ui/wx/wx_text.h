#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// UTF-8 text (the program's std::string) to and from wxString. Windows include
// controls/wx_text.h, which offers the same pair; this lower copy is for the wx user
// interface itself, which sits below the controls.

namespace ui {

/// The wxString of UTF-8 `text`, embedded zero bytes included. A byte that starts no valid
/// UTF-8 sequence becomes U+FFFD, so that such text shows instead of becoming empty.
wxString ToWx(std::string_view text);

/// The UTF-8 bytes of `text`.
std::string FromWx(const wxString& text);

}  // namespace ui
