#pragma once

#include <map>
#include <memory>

#include "platform/ui/ui.h"

class wxWindow;

namespace ui {

/// Message boxes as wx dialogs and timers as wxTimers. Install it once the wx application
/// object exists; its timers fire from the running event loop.
class WxUserInterface final : public UserInterface {
public:
    /// `defaultParent` (may be null) owns the boxes; `defaultCaption` names boxes without one.
    explicit WxUserInterface(wxWindow* defaultParent = nullptr, std::string defaultCaption = {});
    ~WxUserInterface() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void SetTimer(int id, int milliseconds, std::function<void()> callback) override;
    void KillTimer(int id) override;

    void SetDefaultParent(wxWindow* parent) { m_parent = parent; }

private:
    class CallbackTimer;

    wxWindow* m_parent;
    std::string m_caption;
    // One timer object per id for the life of the interface: a callback may re-arm or kill
    // its own timer, so timers are stopped and restarted, never destroyed while armed.
    std::map<int, std::unique_ptr<CallbackTimer>> m_timers;
};

/// The wx style bits (buttons and icon) for a MessageBoxStyle combination.
long ToWxMessageStyle(unsigned style);

/// The answer code of a wx message box (wxYES, wxNO, wxOK, wxCANCEL) as a MessageBoxResult.
int FromWxAnswer(int answer);

}  // namespace ui
