#pragma once

#include "platform/ui/ui.h"

class wxWindow;

namespace ui {

/// Message boxes as wx dialogs. Install it once the wx application object exists.
class WxUserInterface final : public UserInterface {
public:
    /// `defaultParent` (may be null) owns the boxes; `defaultCaption` names boxes without one.
    explicit WxUserInterface(wxWindow* defaultParent = nullptr, std::string defaultCaption = {});

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;

    void SetDefaultParent(wxWindow* parent) { m_parent = parent; }

private:
    wxWindow* m_parent;
    std::string m_caption;
};

/// The wx style bits (buttons and icon) for a MessageBoxStyle combination.
long ToWxMessageStyle(unsigned style);

/// The answer code of a wx message box (wxYES, wxNO, wxOK, wxCANCEL) as a MessageBoxResult.
int FromWxAnswer(int answer);

}  // namespace ui
