#include "app/help_manual.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlfilt.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/stream.h>

#include "controls/wx_text.h"
#include "platform/image/image_file.h"
#include "platform/image/image_type.h"
#include "platform/sys/paths.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/notebook_tabs.h"

namespace {

// The room a window manager's title bar and borders take around a window (openbox's and
// xfwm's are 8 by 30).
constexpr int kFrameWidth = 12, kFrameHeight = 40;
// What a help page puts around its pictures: wxHtmlWindow's borders, and above the tallest
// picture its page's title.
constexpr int kPageBorder = 10;
constexpr int kTitleRoom = 50;

// A help controller that hands each new window over before GTK first shows it.
class PlacingHelpController final : public wxHtmlHelpController {
public:
    PlacingHelpController(int style, std::function<void(wxHtmlHelpFrame&)> place)
        : wxHtmlHelpController(style), m_place(std::move(place)) {}

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        if (frame && m_place) m_place(*frame);
        return frame;
    }

private:
    std::function<void(wxHtmlHelpFrame&)> m_place;
};

// The work area of the display a window is on (the first display's when it is on none).
wxRect WorkAreaOf(const wxWindow* window) {
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// Every page of every book control under `window` takes the size of the page it shows and
// lays out its controls. A page not shown yet keeps the 20 by 20 pixels it was made with,
// and GTK, which sizes every page of a notebook, cannot fit the scroll bars of its lists in.
void LayOutBookPages(wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        const int shown = book->GetSelection();
        const wxWindow* current = shown == wxNOT_FOUND ? nullptr : book->GetPage(static_cast<size_t>(shown));
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            if (current && page != current) page->SetSize(current->GetRect());
            page->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren()) LayOutBookPages(child);
}

// The desktop's file types may name ".htm" pages XHTML, which the help window would show as
// plain text: the book's pages are HTML written in UTF-8, whatever the file type says. A page
// opened at an anchor ("Output Page.htm#create", as the index opens it) keeps the anchor in its
// location, where wx takes the type from the anchor's letters.
class HtmPageFilter final : public wxHtmlFilter {
public:
    bool CanRead(const wxFSFile& file) const override {
        wxString page = file.GetLocation();
        if (const wxString anchor = file.GetAnchor(); !anchor.empty() && page.EndsWith("#" + anchor))
            page.RemoveLast(anchor.length() + 1);
        return page.Lower().EndsWith(".htm");
    }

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
    const wxRect area = WorkAreaOf(frame);
    if (area.width <= kFrameWidth || area.height <= kFrameHeight) return;
    wxRect rect = frame->GetRect();
    rect.width = std::min(rect.width, area.width - kFrameWidth);
    rect.height = std::min(rect.height, area.height - kFrameHeight);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - kFrameWidth - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - kFrameHeight - rect.height);
    if (rect != frame->GetRect()) frame->SetSize(rect);
}

// The navigation beside the page (Contents, Index, Search) as wide as its tabs need, so that no
// tab label is cut: wx gives it 240 pixels, and GTK scrolls tabs that do not fit. The toolbar's
// panel button shows it again at the same width.
void WidenNavigationForItsTabs(wxHtmlHelpWindow& window) {
    wxSplitterWindow* splitter = window.GetSplitterWindow();
    auto* tabs = dynamic_cast<wxNotebook*>(window.FindWindow(wxID_HTML_NOTEBOOK));
    if (!splitter || !splitter->IsSplit() || !tabs || !splitter->GetWindow1()) return;
    const int around = splitter->GetWindow1()->GetSize().GetWidth() - tabs->GetSize().GetWidth();
    const int needed = ui::NotebookWidthForAllTabs(*tabs) + std::max(0, around);
    if (needed <= splitter->GetSashPosition()) return;
    splitter->SetSashPosition(needed);
    window.GetCfgData().sashpos = needed;
}

}  // namespace

HelpManual::HelpManual(wxWindow* centreOver) : m_centreOver(centreOver) {}

HelpManual::~HelpManual() = default;

std::string HelpManual::BookPath() {
    return sys::JoinPath(sys::ProgramFolder(), kBookFile);
}

std::pair<int, int> HelpManual::LargestBookPicture() {
    namespace fs = std::filesystem;
    std::pair<int, int> largest{0, 0};
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::path(BookPath()).parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() != ".png" || !it->is_regular_file(ec)) continue;
        const image::ImageInfo info = image::ProbeImage(it->path().string(), image::kImageTypePng);
        if (!info.Ok()) continue;
        largest.first = std::max(largest.first, info.width);
        largest.second = std::max(largest.second, info.height);
    }
    return largest;
}

void HelpManual::PlaceNewWindow(wxHtmlHelpFrame& frame) {
    // Laid out at the size it was made with, the page's share of it tells what the rest takes.
    frame.SendSizeEvent();
    wxHtmlHelpWindow* window = frame.GetHelpWindow();
    if (window) WidenNavigationForItsTabs(*window);
    wxSize size = frame.GetSize();
    if (const wxHtmlWindow* page = window ? window->GetHtmlWindow() : nullptr) {
        // The page, beside the contents, as wide as the widest picture with the page's borders,
        // its scroll bar and its frame, and as high as the tallest under the page's title.
        const auto [width, height] = LargestBookPicture();
        const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, page);
        const wxSize needed(width + 2 * kPageBorder + scrollBar + 4,
                            height + 2 * kPageBorder + kTitleRoom + 4);
        const wxSize has = page->GetSize();
        size.x += std::max(0, needed.x - has.x);
        size.y += std::max(0, needed.y - has.y);
    }
    const wxRect area = WorkAreaOf(m_centreOver ? m_centreOver : &frame);
    size.x = std::max(1, std::min(size.x, area.width - kFrameWidth));
    size.y = std::max(1, std::min(size.y, area.height - kFrameHeight));
    const wxRect over = m_centreOver ? m_centreOver->GetScreenRect() : area;
    wxPoint at(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
    at.x = std::clamp(at.x, area.x, std::max(area.x, area.GetRight() + 1 - kFrameWidth - size.x));
    at.y = std::clamp(at.y, area.y, std::max(area.y, area.GetBottom() + 1 - kFrameHeight - size.y));
    frame.SetSize(wxRect(at, size));
    frame.SendSizeEvent();
    LayOutBookPages(&frame);
}

bool HelpManual::OpenBook() {
    static const bool filterAdded = (wxHtmlWindow::AddFilter(new HtmPageFilter), true);
    (void)filterAdded;
    if (!m_controller) {
        m_controller = std::make_unique<PlacingHelpController>(
            wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX | wxHF_SEARCH | wxHF_FRAME,
            [this](wxHtmlHelpFrame& frame) { PlaceNewWindow(frame); });
        m_controller->SetShouldPreventAppExit(false);
        m_controller->SetTitleFormat("%s");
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
