#include "app/help_manual.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmlfilt.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/stream.h>

#include "controls/wx_text.h"
#include "platform/sys/paths.h"
#include "platform/ui/ui.h"

namespace {

// The desktop's file types may name ".htm" pages XHTML, which the help window would show as
// plain text: the book's pages are HTML written in UTF-8, whatever the file type says.
class HtmPageFilter final : public wxHtmlFilter {
public:
    bool CanRead(const wxFSFile& file) const override { return file.GetLocation().Lower().EndsWith(".htm"); }

    wxString ReadFile(const wxFSFile& file) const override {
        wxInputStream* in = file.GetStream();
        std::string bytes;
        char buffer[4096];
        while (in && in->Read(buffer, sizeof buffer).LastRead() > 0) bytes.append(buffer, in->LastRead());
        return ToWx(bytes);
    }
};

// The help window whole on the display it opened on, frame and all: no larger than its work
// area, and moved into it. GTK learns the size of the window manager's frame only once the
// window is up, and until then counts the client's size alone: the room a title bar and
// borders take is kept free whether the window's size counts them yet or not.
void KeepOnScreen(wxFrame* frame) {
    if (!frame) return;
    constexpr int kFrameWidth = 12, kFrameHeight = 40;  // openbox's and xfwm's are 8 by 30
    const int index = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    if (area.width <= kFrameWidth || area.height <= kFrameHeight) return;
    wxRect rect = frame->GetRect();
    rect.width = std::min(rect.width, area.width - kFrameWidth);
    rect.height = std::min(rect.height, area.height - kFrameHeight);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - kFrameWidth - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - kFrameHeight - rect.height);
    if (rect != frame->GetRect()) frame->SetSize(rect);
}

}  // namespace

HelpManual::HelpManual() = default;

HelpManual::~HelpManual() = default;

std::string HelpManual::BookPath() {
    return sys::JoinPath(sys::ProgramFolder(), kBookFile);
}

bool HelpManual::OpenBook() {
    static const bool filterAdded = (wxHtmlWindow::AddFilter(new HtmPageFilter), true);
    (void)filterAdded;
    if (!m_controller) {
        m_controller = std::make_unique<wxHtmlHelpController>(wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX |
                                                              wxHF_SEARCH | wxHF_FRAME);
        m_controller->SetShouldPreventAppExit(false);
        m_controller->SetFrameParameters("%s", wxSize(820, 600));
    }
    if (!m_bookAdded) m_bookAdded = m_controller->AddBook(wxFileName(ToWx(BookPath())));
    return m_bookAdded;
}

bool HelpManual::ShowStartTopic() {
    const std::string book = BookPath();
    wxLogNull quiet;  // the failure is told below, in the program's own way
    if (OpenBook() && m_controller->Display(ToWx(kStartTopic))) {
        KeepOnScreen(m_controller->GetFrame());
        return true;
    }
    ui::MessageBox("Can not open the help manual " + book, "", ui::kOk | ui::kIconError);
    return false;
}

bool HelpManual::ShowContext(int context) {
    {
        wxLogNull quiet;
        if (OpenBook() && (m_controller->Display(context) || m_controller->Display(ToWx(kStartTopic)))) {
            KeepOnScreen(m_controller->GetFrame());
            return true;
        }
    }
    ui::MessageBox("Can not open the help manual " + BookPath(), "", ui::kOk | ui::kIconError);
    return false;
}
