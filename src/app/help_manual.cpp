#include "app/help_manual.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include "platform/sys/paths.h"
#include "platform/ui/ui.h"

CHelpManual::CHelpManual() = default;

CHelpManual::~CHelpManual() = default;

std::string CHelpManual::BookPath() {
    return sys::JoinPath(sys::ProgramFolder(), kBookFile);
}

bool CHelpManual::ShowStartTopic() {
    const std::string book = BookPath();
    wxLogNull quiet;  // the failure is told below, in the program's own way
    if (!m_controller) {
        m_controller = std::make_unique<wxHtmlHelpController>(wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX |
                                                              wxHF_SEARCH | wxHF_FRAME);
        m_controller->SetShouldPreventAppExit(false);
        m_controller->SetTitleFormat("%s");
    }
    if (!m_bookAdded) m_bookAdded = m_controller->AddBook(wxFileName(wxString::FromUTF8(book)));
    if (m_bookAdded && m_controller->Display(wxString::FromUTF8(kStartTopic.data(), kStartTopic.size())))
        return true;
    ui::MessageBox("Can not open the help manual " + book, "", ui::kOk | ui::kIconError);
    return false;
}
