#pragma once

#include <memory>

#include <wx/app.h>

#include "app/gdiplus_guard.h"
#include "platform/sys/single_instance_lock.h"

namespace ui {
class WxUserInterface;
}
class TransitionSettingsDialogs;

/// The application object. wx makes it at start and runs it: InitInstance (from OnInit)
/// checks that no other copy runs, sets up the libraries, the user interface and the
/// project, writes the first log line and opens the main window; the main loop then runs
/// for as long as that window lives; ExitInstance (from OnExit) ends the graphics kit's use.
/// The project itself (theProjectManager) is built before this object and released after it.
class CMainApp : public wxApp {
public:
    /// The name of the lock that lets only one copy run at a time.
    static constexpr const char* kInstanceLockName = "PictavoDisc";

    CMainApp();
    ~CMainApp() override;

    /// The start-up; false when another copy runs, and the program then ends at once with
    /// no message and no window.
    bool InitInstance();
    /// The shut-down after the main window has gone: the graphics kit's use ends. Returns 0.
    int ExitInstance();

    /// A request to end from outside (SIGTERM, SIGINT): every open box, dialog and chooser is
    /// closed as its Cancel does, then the main window closes as the desktop closes it (no
    /// question; the preferences written, a never-saved project's folders removed). One that
    /// comes while a wait pumps the events (an export being stopped, the close's own wait) is
    /// kept until that wait is over; the main window is closed once.
    void EndOnRequest();

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

private:
    class RunEnder;
    void CreateMainWindow();

    sys::SingleInstanceLock m_instanceLock;
    CGdiplusGuard m_gdiplus{false};
    std::unique_ptr<ui::WxUserInterface> m_userInterface;
    std::unique_ptr<TransitionSettingsDialogs> m_transitionDialogs;
    std::unique_ptr<RunEnder> m_runEnder;
    bool m_running = false;
};

/// The running application object.
CMainApp& theApp();
