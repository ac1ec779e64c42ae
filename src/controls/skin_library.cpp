/*
 * Gives each skin call an empty body, so calling one changes nothing.
 */
#include "controls/skin_library.h"

namespace skin {

void Start() {}

void LoadSkinFile(const std::string&) {}

void SetDialogSkin(std::string_view) {}

void SetWindowSkin(wxWindow*, std::string_view) {}

void RemoveWindowSkin(wxWindow*) {}

}  // namespace skin
