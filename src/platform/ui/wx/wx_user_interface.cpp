#include "platform/ui/wx/wx_user_interface.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace ui {

WxUserInterface::WxUserInterface(wxWindow* defaultParent, std::string defaultCaption)
    : m_parent(defaultParent), m_caption(std::move(defaultCaption)) {}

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
