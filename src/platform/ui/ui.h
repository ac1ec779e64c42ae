#pragma once

#include <string>

namespace ui {

/// Buttons and icon of a message box; combine one button set with one icon.
enum MessageBoxStyle : unsigned {
    kOk = 0x0,
    kOkCancel = 0x1,
    kYesNoCancel = 0x3,
    kYesNo = 0x4,
    kIconError = 0x10,
    kIconQuestion = 0x20,
    kIconWarning = 0x30,
    kIconInformation = 0x40,
};

/// What the user answered.
enum MessageBoxResult : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

/// What the wx-free core asks of the user interface. The application installs its wx
/// implementation once at start-up; tests install recording fakes. Called on the
/// user-interface thread only.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
};

/// Installs the implementation (not owned; null restores the default, which answers
/// every box with its first button and writes the text to standard error).
void Install(UserInterface* implementation);

/// The installed implementation.
UserInterface& Get();

/// Shows a modal message box and returns the button pressed.
inline int MessageBox(const std::string& text, const std::string& caption = "", unsigned style = kOk) {
    return Get().MessageBox(text, caption, style);
}

}  // namespace ui
