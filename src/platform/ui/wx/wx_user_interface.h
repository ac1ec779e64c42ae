#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/wx/wx_colour.h"

class wxColour;
class wxEvtHandler;
class wxFont;
class wxWindow;

namespace ui {

/// Message boxes and file and folder choosers as wx dialogs, timers as wxTimers, the
/// program's window messages as events queued for the main window, and posted tasks as calls
/// queued on a handler of its own. Install it once the wx application object exists; its
/// timers and tasks run from the running event loop. It is the program's one place that
/// pumps wx's events in a wait. It outlives every thread that posts to it.
class WxUserInterface final : public UserInterface {
public:
    /// What a dropped message is reported to (the program's log); called on any thread.
    using LogLine = std::function<void(const std::string&)>;

    /// `defaultParent` (may be null) owns the boxes and the choosers without an owner;
    /// `defaultCaption` names boxes without one.
    explicit WxUserInterface(wxWindow* defaultParent = nullptr, std::string defaultCaption = {});
    ~WxUserInterface() override;

    /// A modal box of wx's own (not the desktop's), so that EndModalDialog can close it.
    /// Once the run is ending (SetEnding), no box shows and the answer is the one that
    /// changes least: Cancel where the box has it, else No, else OK.
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    /// Queues the message's event (window_message_event.h) for the message target with
    /// wxQueueEvent. Without a target, or for a number the program does not know, the message
    /// is dropped and a line says so. Safe from any thread.
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    /// Queues the task on the interface's own event handler (wxQueueEvent, so safe from any
    /// thread); tasks still queued when the interface goes are dropped with it. Without an
    /// application object the task is dropped and a line says so.
    void PostTask(std::function<void()> task) override;
    /// wxApp::Yield: the waiting native events, then the queued events and tasks.
    void PumpEvents() override;
    /// A wait is pumping the events (PumpEvents is under way further down the stack): what
    /// it waits for, and the windows that wait, must stay until it returns.
    bool IsPumping() const { return m_pumpDepth > 0; }
    /// A wxFileDialog in open mode.
    std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request) override;
    /// A wxFileDialog in save mode.
    std::string ChooseFileToSave(const SaveFileRequest& request) override;
    /// A wxDirDialog.
    std::string ChooseFolder(const ChooseFolderRequest& request) override;
    /// A wxFontDialog.
    std::optional<text::LogFont> ChooseFont(const ChooseFontRequest& request) override;
    /// A wxColourDialog.
    std::optional<std::uint32_t> ChooseColour(const ChooseColourRequest& request) override;
    void SetTimer(int id, int milliseconds, std::function<void()> callback) override;
    void KillTimer(int id) override;

    void SetDefaultParent(wxWindow* parent) { m_parent = parent; }
    /// The window that owns the boxes and dialogs without an owner (the main window); may be null.
    wxWindow* GetDefaultParent() const { return m_parent; }

    /// The window that posted messages go to (the main window); null drops them. The window
    /// clears itself before it is destroyed. User-interface thread.
    void SetMessageTarget(wxEvtHandler* target);
    /// Where dropped messages are reported; none: nowhere.
    void SetLogLine(LogLine log);

    /// The run is ending (a request to end from outside): boxes and choosers no longer show.
    void SetEnding() { m_ending = true; }
    bool IsEnding() const { return m_ending; }
    /// Ends the innermost modal dialog that is open (a box, a file, folder, font or colour
    /// chooser, one of the program's dialogs) as its Cancel does; false when none is open. Its
    /// ShowModal returns once the event loop gets back to it. User-interface thread.
    bool EndModalDialog();
    /// Closes the innermost popup menu that is open as a click beside it does: it chooses
    /// nothing, and the call that showed it returns once the event loop gets back to it; false
    /// when none is open. A popup menu is above every dialog, so it goes first.
    /// User-interface thread.
    bool EndPopupMenu();

private:
    class CallbackTimer;
    class OpenDialogs;
    class OpenPopupMenus;

    wxWindow* m_parent;
    std::string m_caption;
    bool m_ending = false;
    int m_pumpDepth = 0;
    std::mutex m_targetMutex;  // guards the two below against posting threads
    wxEvtHandler* m_target = nullptr;
    LogLine m_log;
    // One timer object per id for the life of the interface: a callback may re-arm or kill
    // its own timer, so timers are stopped and restarted, never destroyed while armed.
    std::map<int, std::unique_ptr<CallbackTimer>> m_timers;
    // Posted tasks are queued here, so they go when the interface goes.
    std::unique_ptr<wxEvtHandler> m_tasks;
    // The modal dialogs open now, innermost last, as wx's modal hook reports them.
    std::unique_ptr<OpenDialogs> m_openDialogs;
    // The popup menus open now, innermost last, as their open and close events report them.
    std::unique_ptr<OpenPopupMenus> m_openPopupMenus;
};

/// The wx style bits (buttons and icon) for a MessageBoxStyle combination.
long ToWxMessageStyle(unsigned style);

/// The wx wildcard of a chooser filter: "description|patterns|...||" without its closing
/// empty pieces (and without a description left without patterns); "*" when nothing is left.
std::string ToWxWildcard(const std::string& filter);

/// The wx styles of the choosers for a request.
long OpenDialogStyle(const OpenFilesRequest& request);
long SaveDialogStyle(const SaveFileRequest& request);
long FolderDialogStyle(const ChooseFolderRequest& request);

/// The wx font of a font description: the face, a point size of |height| x 72 / 96 (at least
/// 1; the default size for height 0), weight, italic, underline and strike-out.
wxFont ToWxFont(const text::LogFont& font);
/// A font description of a wx font: `base` with the face, weight, italic, underline and
/// strike-out of `font` and the height -(points x 96 / 72), rounded.
text::LogFont FromWxFont(const wxFont& font, const text::LogFont& base);

/// The answer code of a wx message box (wxYES, wxNO, wxOK, wxCANCEL) as a MessageBoxResult.
int FromWxAnswer(int answer);

}  // namespace ui
