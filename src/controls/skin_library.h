#pragma once

#include <string>
#include <string_view>

class wxWindow;

// The skin library that every window of the program calls to be drawn with a section of a
// skin file. This one applies nothing and no skin file ships, so every window keeps the
// desktop's own look; the calls stay where a skin would be applied, and each window works
// the same whatever the library does.
namespace skin {

/// The skin file's name in the program folder.
inline constexpr std::string_view kSkinFileName = "nvskinpss.smf";

/// Readies the library; called once at start-up, before any window exists.
void Start();
/// Loads a skin file (a full path); a missing file leaves the program unskinned.
void LoadSkinFile(const std::string& path);
/// Every dialog of the program is drawn with a section of the skin.
void SetDialogSkin(std::string_view section);
/// One window is drawn with a section of the skin.
void SetWindowSkin(wxWindow* window, std::string_view section);
/// A window keeps drawing itself, whatever the skin says.
void RemoveWindowSkin(wxWindow* window);

}  // namespace skin
