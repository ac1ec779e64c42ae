#include "platform/ui/wx/wx_user_interface.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>

namespace ui {

class WxUserInterface::CallbackTimer final : public wxTimer {
public:
    void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    void Notify() override {
        // A copy, so that the callback may replace its own function object by re-arming.
        const std::function<void()> callback = m_callback;
        if (callback) callback();
    }

private:
    std::function<void()> m_callback;
};

WxUserInterface::WxUserInterface(wxWindow* defaultParent, std::string defaultCaption)
    : m_parent(defaultParent), m_caption(std::move(defaultCaption)) {}

WxUserInterface::~WxUserInterface() = default;

void WxUserInterface::SetTimer(int id, int milliseconds, std::function<void()> callback) {
    std::unique_ptr<CallbackTimer>& timer = m_timers[id];
    if (!timer) timer = std::make_unique<CallbackTimer>();
    timer->Stop();
    timer->SetCallback(std::move(callback));
    timer->Start(std::max(milliseconds, 1), wxTIMER_CONTINUOUS);
}

void WxUserInterface::KillTimer(int id) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->Stop();
}

int WxUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    wxString title = wxString::FromUTF8(caption.empty() ? m_caption : caption);
    if (title.empty() && wxTheApp) title = wxTheApp->GetAppDisplayName();
    return FromWxAnswer(wxMessageBox(wxString::FromUTF8(text), title, ToWxMessageStyle(style), m_parent));
}

long ToWxMessageStyle(unsigned style) {
    long out = 0;
    switch (style & 0xF) {
        case kOkCancel:
            out = wxOK | wxCANCEL;
            break;
        case kYesNoCancel:
            out = wxYES_NO | wxCANCEL;
            break;
        case kYesNo:
            out = wxYES_NO;
            break;
        default:
            out = wxOK;
            break;
    }
    switch (style & 0xF0) {
        case kIconError:
            out |= wxICON_ERROR;
            break;
        case kIconQuestion:
            out |= wxICON_QUESTION;
            break;
        case kIconWarning:
            out |= wxICON_WARNING;
            break;
        case kIconInformation:
            out |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    return out;
}

int FromWxAnswer(int answer) {
    switch (answer) {
        case wxYES:
            return kResultYes;
        case wxNO:
            return kResultNo;
        case wxCANCEL:
            return kResultCancel;
        default:
            return kResultOk;
    }
}

}  // namespace ui
