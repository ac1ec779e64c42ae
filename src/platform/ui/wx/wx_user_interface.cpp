/*
 * Carries out the program's user-interface requests with wx: timers, message boxes, file, folder,
 * font and colour choosers, and messages and tasks queued for the event loop. While m_ending is
 * set, the calls that would open a dialog return a refusing or empty answer at once. Two trackers,
 * a modal dialog hook and an event filter, record open dialogs and popup menus so that
 * EndModalDialog and EndPopupMenu can close the innermost from outside its loop. The message
 * target and the log function are shared under m_targetMutex. The free functions at the end
 * translate fonts, colours, filters and styles between the program's form and wx's.
 */
#include "platform/ui/wx/wx_user_interface.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/weakref.h>

// After wx/msgdlg.h, which declares what it builds on.
#include <wx/generic/msgdlgg.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/ui/wx/message_box_dialog.h"
#include "platform/ui/wx/window_message_event.h"
#include "platform/ui/wx/wx_text.h"

namespace ui {

// A wx timer that runs a stored function on each tick; SetTimer keeps one for each timer id and
// reuses it.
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

// Every modal dialog in the order it opened: the program's own, its boxes, and the choosers,
// which under GTK are not among wx's top-level windows. Held weakly: another hook may refuse a
// dialog after this one saw it enter, and it then never exits.
class WxUserInterface::OpenDialogs final : public wxModalDialogHook {
public:
    OpenDialogs() { Register(); }
    ~OpenDialogs() override { Unregister(); }
    OpenDialogs(const OpenDialogs&) = delete;
    OpenDialogs& operator=(const OpenDialogs&) = delete;

    // Searches from the newest entry back. The IsModal test passes over dialogs that were entered
    // but never shown, as well as those whose modal loop has already been ended.
    wxDialog* Innermost() const {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (wxDialog* dialog = it->get(); dialog && dialog->IsModal()) return dialog;
        return nullptr;
    }

protected:
    // Called by wx before a dialog goes modal. Returning wxID_NONE lets it open; another value
    // would be taken as its answer and it would not be shown.
    int Enter(wxDialog* dialog) override {
        // Entries of destroyed dialogs that never reached Exit are cleared here, so the list does
        // not grow with them.
        std::erase_if(m_open, [](const wxWeakRef<wxDialog>& open) { return !open; });
        m_open.emplace_back(dialog);
        return wxID_NONE;
    }
    // Searches from the back, so that if a dialog is listed twice its latest entry goes.
    void Exit(wxDialog* dialog) override {
        const auto it =
            std::find_if(m_open.rbegin(), m_open.rend(),
                         [dialog](const wxWeakRef<wxDialog>& open) { return open.get() == dialog; });
        // A reverse iterator's base lies one element further on: for A, B, C and a match on B,
        // it.base() is C and std::next(it).base() is B, the one to erase.
        if (it != m_open.rend()) m_open.erase(std::next(it).base());
    }

private:
    std::vector<wxWeakRef<wxDialog>> m_open;
};

// Every popup menu open now, in the order they opened. A popup menu runs a loop of its own
// until it is closed, and wx has no call that closes one: it is seen through the events of
// its opening and closing, and closed the way the toolkit closes it when the user clicks
// beside it. Held weakly, as the dialogs are.
class WxUserInterface::OpenPopupMenus final : public wxEventFilter {
public:
    OpenPopupMenus() { wxEvtHandler::AddFilter(this); }
    ~OpenPopupMenus() override { wxEvtHandler::RemoveFilter(this); }
    OpenPopupMenus(const OpenPopupMenus&) = delete;
    OpenPopupMenus& operator=(const OpenPopupMenus&) = delete;

    // Only watches: every path returns Event_Skip, so the event goes on to its normal handlers.
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE) return Event_Skip;
        auto& menuEvent = static_cast<wxMenuEvent&>(event);
        wxMenu* menu = menuEvent.GetMenu();
        // Menus opened from a menu bar are not popups and are not recorded.
        if (!menu || !menuEvent.IsPopup()) return Event_Skip;
        // Removing the menu for both event types drops it on closing and, on opening, keeps it
        // from being listed twice: a menu opened again moves to the end.
        std::erase_if(m_open, [menu](const wxWeakRef<wxMenu>& open) { return !open || open.get() == menu; });
        if (type == wxEVT_MENU_OPEN) m_open.emplace_back(menu);
        return Event_Skip;
    }

    /// Closes the innermost open popup menu; false when none is open.
    bool CloseInnermost() {
        // Dead references go first, so the last entry is a living menu and can be dereferenced
        // below.
        std::erase_if(m_open, [](const wxWeakRef<wxMenu>& open) { return !open; });
        if (m_open.empty()) return false;
        wxMenu* menu = m_open.back().get();
        // Taken off before the popdown, since a close event sent from there would come back
        // through FilterEvent and change the list.
        m_open.pop_back();
#ifdef __WXGTK__
        if (menu->m_menu) gtk_menu_popdown(GTK_MENU(menu->m_menu));
        return true;
#else
        (void)menu;
        return false;
#endif
    }

private:
    std::vector<wxWeakRef<wxMenu>> m_open;
};

// Both trackers start watching here and stop when they are destroyed with this object, so dialogs
// and menus opened earlier are not known to them.
WxUserInterface::WxUserInterface(wxWindow* defaultParent, std::string defaultCaption)
    : m_parent(defaultParent),
      m_caption(std::move(defaultCaption)),
      m_tasks(std::make_unique<wxEvtHandler>()),
      m_openDialogs(std::make_unique<OpenDialogs>()),
      m_openPopupMenus(std::make_unique<OpenPopupMenus>()) {}

// Defined here because the unique_ptr members need the nested classes complete to delete them.
WxUserInterface::~WxUserInterface() = default;

// Queues the task for the event loop instead of running it now, so it may be called from another
// thread. An empty task is ignored.
void WxUserInterface::PostTask(std::function<void()> task) {
    if (!task) return;
    if (!wxTheApp) {
        LogLine log;
        {
            // The log function is copied under the lock and called after it is released, so it may
            // itself call SetLogLine or PostMessage.
            std::lock_guard lock(m_targetMutex);
            log = m_log;
        }
        if (log) log("A task was posted without an application to run it: dropped");
        return;
    }
    // The tasks hang on a handler of this object's own: those still pending when it is destroyed
    // are discarded, not run later.
    m_tasks->CallAfter(task);
}

// Handles the events that are waiting, then returns. Outside the main thread or without an
// application it does nothing.
void WxUserInterface::PumpEvents() {
    if (!wxTheApp || !wxIsMainThread()) return;
    // m_pumpDepth is above zero while a pump is running and counts pumps nested through event
    // handlers.
    ++m_pumpDepth;
    // With true, a call from inside another yield returns quietly instead of raising an assertion.
    wxTheApp->Yield(true);
    --m_pumpDepth;
}

// Sets or re-arms the timer of this id; the callback then repeats until KillTimer or a new
// SetTimer. It may re-arm its own id, because Notify runs a copy.
void WxUserInterface::SetTimer(int id, int milliseconds, std::function<void()> callback) {
    std::unique_ptr<CallbackTimer>& timer = m_timers[id];
    if (!timer) timer = std::make_unique<CallbackTimer>();
    timer->Stop();
    timer->SetCallback(std::move(callback));
    // At least one millisecond: wx reads -1 as a request to reuse the previous interval.
    timer->Start(std::max(milliseconds, 1), wxTIMER_CONTINUOUS);
}

// Stops the timer but keeps the object, so a callback can kill its own timer while that timer's
// Notify is still running. An unknown id is ignored.
void WxUserInterface::KillTimer(int id) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->Stop();
}

// Shows a modal box and returns the button as a kResult value. The low four bits of the style
// choose the buttons. While ending, no box appears and the answer is the most cautious its buttons
// offer: cancel, else no, else OK.
int WxUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    if (m_ending) {
        switch (style & 0xF) {
            case kOkCancel:
            case kYesNoCancel:
                return kResultCancel;
            case kYesNo:
                return kResultNo;
            default:
                return kResultOk;
        }
    }
    // The title is the caption given, else the default caption, else the application's display
    // name.
    wxString title = ToWx(caption.empty() ? m_caption : caption);
    if (title.empty() && wxTheApp) title = wxTheApp->GetAppDisplayName();
    // Our own box (not the desktop's, which runs a loop of its own that nothing in the
    // program can end): a request to end the run must be able to close an open box.
    wxWindow* parent = m_parent ? m_parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    MessageBoxDialog box(parent, ToWx(text), title, ToWxMessageStyle(style));
    // EndModalDialog ends a box with wxID_CANCEL, so kResultCancel can come back even from a box
    // without a Cancel button.
    switch (box.ShowModal()) {
        case wxID_YES:
            return kResultYes;
        case wxID_NO:
            return kResultNo;
        case wxID_CANCEL:
            return kResultCancel;
        default:
            return kResultOk;
    }
}

// Ends one dialog per call, the innermost, as if it had been cancelled; its ShowModal then returns
// to its caller. False means that no dialog was modal.
bool WxUserInterface::EndModalDialog() {
    wxDialog* innermost = m_openDialogs->Innermost();
    if (!innermost) return false;
    innermost->EndModal(wxID_CANCEL);
    return true;
}

bool WxUserInterface::EndPopupMenu() {
    return m_openPopupMenus->CloseInnermost();
}

// Queues the message for the target window and returns without waiting for it to be handled. An
// unknown number or a missing target is logged and the message dropped.
void WxUserInterface::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    const std::string_view name = MessageName(message);
    LogLine log;
    {
        // Held until the event is queued, so once SetMessageTarget has returned, no further
        // message reaches the former target.
        std::lock_guard lock(m_targetMutex);
        if (m_target && !name.empty()) {
            // A non-empty name means the number is in the table, so NewMessageEvent finds it too;
            // wx takes over the event.
            wxQueueEvent(m_target, NewMessageEvent(message, wParam, lParam));
            return;
        }
        log = m_log;
    }
    if (!log) return;
    if (name.empty())
        log("Window message " + std::to_string(message) + " is unknown: dropped");
    else
        log("Window message " + std::string(name) + " has no window to go to: dropped");
}

// A window that is the target must be replaced here, with null if need be, before it is destroyed,
// as only a bare pointer is kept.
void WxUserInterface::SetMessageTarget(wxEvtHandler* target) {
    std::lock_guard lock(m_targetMutex);
    m_target = target;
}

void WxUserInterface::SetLogLine(LogLine log) {
    std::lock_guard lock(m_targetMutex);
    m_log = std::move(log);
}

// Returns the chosen paths in UTF-8; an empty list means cancelled or ending.
std::vector<std::string> WxUserInterface::ChooseFilesToOpen(const OpenFilesRequest& request) {
    if (m_ending) return {};
    // The cast is unchecked, so a given owner must really be a wxWindow. Without one, the default
    // parent is used, here and in the other choosers.
    wxWindow* owner = request.owner ? static_cast<wxWindow*>(request.owner) : m_parent;
    // Titled as the desktop's own choosers are, not with wx's "Select a file".
    wxFileDialog dialog(owner, "Open", ToWx(request.initialFolder), ToWx(request.initialFile),
                        ToWx(ToWxWildcard(request.filter)), OpenDialogStyle(request));
    if (dialog.ShowModal() != wxID_OK) return {};
    std::vector<std::string> paths;
    // With wxFD_MULTIPLE, wx requires GetPaths; GetPath is for single choice.
    if (request.multiSelect) {
        wxArrayString picked;
        dialog.GetPaths(picked);
        for (const wxString& path : picked) paths.push_back(FromWx(path));
    } else {
        paths.push_back(FromWx(dialog.GetPath()));
    }
    return paths;
}

// Only returns the chosen path and writes nothing; empty means cancelled or ending.
std::string WxUserInterface::ChooseFileToSave(const SaveFileRequest& request) {
    if (m_ending) return {};
    wxWindow* owner = request.owner ? static_cast<wxWindow*>(request.owner) : m_parent;
    wxFileDialog dialog(owner, "Save As", ToWx(request.initialFolder), ToWx(request.initialFile),
                        ToWx(ToWxWildcard(request.filter)), SaveDialogStyle(request));
    if (dialog.ShowModal() != wxID_OK) return {};
    return FromWx(dialog.GetPath());
}

std::string WxUserInterface::ChooseFolder(const ChooseFolderRequest& request) {
    if (m_ending) return {};
    wxWindow* owner = request.owner ? static_cast<wxWindow*>(request.owner) : m_parent;
    const wxString title = request.title.empty() ? wxString(wxDirSelectorPromptStr) : ToWx(request.title);
    wxDirDialog dialog(owner, title, ToWx(request.initialFolder), FolderDialogStyle(request));
    if (dialog.ShowModal() != wxID_OK) return {};
    return FromWx(dialog.GetPath());
}

// The initial font both fills the chooser and serves as the base of the result, so fields a wxFont
// does not carry come back unchanged.
std::optional<text::LogFont> WxUserInterface::ChooseFont(const ChooseFontRequest& request) {
    if (m_ending) return std::nullopt;
    wxWindow* owner = request.owner ? static_cast<wxWindow*>(request.owner) : m_parent;
    wxFontData data;
    data.SetInitialFont(ToWxFont(request.initial));
    data.EnableEffects(true);
    wxFontDialog dialog(owner, data);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk()) return std::nullopt;
    return FromWxFont(chosen, request.initial);
}

std::optional<std::uint32_t> WxUserInterface::ChooseColour(const ChooseColourRequest& request) {
    if (m_ending) return std::nullopt;
    wxWindow* owner = request.owner ? static_cast<wxWindow*>(request.owner) : m_parent;
    wxColourData data;
    data.SetColour(ToWxColour(request.initial));
    data.SetChooseFull(true);
    wxColourDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return FromWxColour(dialog.GetColourData().GetColour());
}

// Heights of either sign are read as pixels at 96 per inch: -16 becomes 16 * 72 / 96 = 12 points,
// and the result is at least 1. Height 0, weight 0 and an empty face leave wx's defaults.
wxFont ToWxFont(const text::LogFont& font) {
    wxFontInfo info;
    if (font.height != 0)
        info = wxFontInfo(std::max(1.0, std::abs(static_cast<double>(font.height)) * 72.0 / 96.0));
    const std::string face = font.FaceName();
    if (!face.empty()) info.FaceName(ToWx(face));
    if (font.weight > 0) info.Weight(std::clamp(static_cast<int>(font.weight), 1, 1000));
    info.Italic(font.italic != 0).Underlined(font.underline != 0).Strikethrough(font.strikeOut != 0);
    return wxFont(info);
}

text::LogFont FromWxFont(const wxFont& font, const text::LogFont& base) {
    text::LogFont out = base;
    // Written as a negative height, rounded to whole pixels: 12 points give -16, while 10 points
    // give -13, which reads back as 9.75.
    out.height = -static_cast<std::int32_t>(std::lround(font.GetFractionalPointSize() * 96.0 / 72.0));
    out.weight = font.GetNumericWeight();
    // Slanted counts as italic too.
    out.italic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    out.underline = font.GetUnderlined() ? 1 : 0;
    out.strikeOut = font.GetStrikethrough() ? 1 : 0;
    out.SetFaceName(FromWx(font.GetFaceName()));
    return out;
}

// 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF; the top byte is ignored.
wxColour ToWxColour(std::uint32_t colour, std::uint8_t alpha) {
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, alpha);
}

std::uint32_t FromWxColour(const wxColour& colour) {
    return static_cast<std::uint32_t>(colour.Red()) | static_cast<std::uint32_t>(colour.Green()) << 8 |
           static_cast<std::uint32_t>(colour.Blue()) << 16;
}

// Tidies a "description|pattern" list for wx, which needs complete pairs. Trailing empty pieces
// go, so "Images|*.jpg||" becomes "Images|*.jpg".
std::string ToWxWildcard(const std::string& filter) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= filter.size()) {
        const std::size_t bar = filter.find('|', from);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        pieces.push_back(filter.substr(from, end - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    // A description left without a pattern is dropped; "Images" alone thus ends as "*".
    if (pieces.size() % 2 != 0) pieces.pop_back();
    std::string wildcard;
    for (const std::string& piece : pieces) {
        if (!wildcard.empty()) wildcard += '|';
        wildcard += piece;
    }
    return wildcard.empty() ? "*" : wildcard;
}

long OpenDialogStyle(const OpenFilesRequest& request) {
    return wxFD_OPEN | wxFD_FILE_MUST_EXIST | (request.multiSelect ? wxFD_MULTIPLE : 0);
}

long SaveDialogStyle(const SaveFileRequest& request) {
    return wxFD_SAVE | (request.confirmOverwrite ? wxFD_OVERWRITE_PROMPT : 0);
}

// Without wxDD_DIR_MUST_EXIST the chooser may offer to create a folder.
long FolderDialogStyle(const ChooseFolderRequest& request) {
    return wxDD_DEFAULT_STYLE | (request.allowNewFolder ? 0 : wxDD_DIR_MUST_EXIST);
}

// Bits 0 to 3 choose the buttons and bits 4 to 7 the icon. Unlisted button values give a plain OK
// box, unlisted icon values no icon flag, and higher bits are ignored.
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

// Takes the wxYES family that wxMessageBox returns, not the wxID_YES family of ShowModal, which
// would all fall through to kResultOk.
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
