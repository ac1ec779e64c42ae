#include "app/main_app.h"

#include <csignal>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "app/dialogs/transition_settings_dialogs.h"
#include "app/main_dlg.h"
#include "app/pages/slideshow_page.h"
#include "app/preview_services.h"
#include "controls/skin_library.h"
#include "editor/photo_editor.h"
#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/ui/wx/wx_user_interface.h"

namespace {

// A folder as the project model takes it: without its trailing '/', except for the root
// folder itself.
std::string WithoutSlash(std::string folder) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void LogDataFolder(const sys::DataFolderChoice& choice) {
    if (choice.programFolder && choice.reason.empty())
        WriteLog("Writing to the program folder " + choice.folder);
    else if (choice.programFolder)
        WriteLog("Writing to the program folder " + choice.folder +
                 " although it cannot be written: " + choice.reason);
    else
        WriteLog("The program folder cannot be written (" + choice.reason + "): writing to " + choice.folder);
}

}  // namespace

// A request to end (logout, SIGTERM, Ctrl+C in a terminal) closes the main window, so the
// run ends the way it does when the desktop ends it. An open popup menu, box or dialog goes
// first, innermost first: each runs a loop of its own that must have returned before the next
// one is ended, and before the main window's close can end the run. A request handled while a
// wait pumps the events (an export being stopped, a preview stopping, the close's own wait)
// is kept until that wait is over: the window, its pages and the worker it waits for are
// still in use further down the stack. The main window is closed once; a later request only
// lets the run end.
class CMainApp::RunEnder final : public wxTimer {
public:
    explicit RunEnder(ui::WxUserInterface* userInterface) : m_userInterface(userInterface) {}

    void Begin() {
        if (m_userInterface) m_userInterface->SetEnding();
        if (IsRunning()) return;
        Step();
    }
    void Notify() override { Step(); }

private:
    static constexpr int kStepMs = 20;

    void Step() {
        if (m_userInterface && m_userInterface->IsPumping()) {
            if (!m_toldOfWait)
                WriteLog("A request to end came during a wait: the run ends once the wait is over");
            m_toldOfWait = true;
            StartOnce(kStepMs);
            return;
        }
        if (m_closedMainWindow) {
            wxWakeUpIdle();
            return;
        }
        if (m_endedLoop && wxEventLoopBase::GetActive() == m_endedLoop) {
            StartOnce(kStepMs);
            return;
        }
        m_endedLoop = nullptr;
        // A popup menu's call returns once its loop sees it closed, before this runs again.
        if (m_userInterface && m_userInterface->EndPopupMenu()) {
            StartOnce(kStepMs);
            return;
        }
        if (wxEventLoopBase* active = wxEventLoopBase::GetActive();
            m_userInterface && m_userInterface->EndModalDialog()) {
            m_endedLoop = active;
            StartOnce(kStepMs);
            return;
        }
        if (wxWindow* window = wxTheApp->GetTopWindow()) {
            m_closedMainWindow = true;
            window->Close(true);
        } else {
            wxTheApp->ExitMainLoop();
        }
        // A closed window goes at idle time, and no event may come to start one.
        wxWakeUpIdle();
    }

    ui::WxUserInterface* const m_userInterface;
    const wxEventLoopBase* m_endedLoop = nullptr;
    bool m_closedMainWindow = false;
    bool m_toldOfWait = false;
};

namespace {

void OnEndSignal(int) {
    theApp().EndOnRequest();
}

}  // namespace

CMainApp& theApp() {
    return static_cast<CMainApp&>(*wxApp::GetInstance());
}

CMainApp::CMainApp() {
    SetAppName("slideshow-studio");
    SetAppDisplayName("Slideshow Studio");
}

CMainApp::~CMainApp() = default;

bool CMainApp::OnInit() {
    // The program takes no command-line arguments, so wx's own parsing is left out.
    m_running = InitInstance();
    return true;
}

int CMainApp::OnRun() {
    return m_running ? wxApp::OnRun() : 0;
}

int CMainApp::OnExit() {
    // A window closed just before the main loop ended is still to be deleted: it goes now,
    // while the user interface it uses is still there.
    DeletePendingObjects();
    m_runEnder.reset();
    const int code = ExitInstance();
    wxApp::OnExit();
    return code;
}

bool CMainApp::InitInstance() {
    const std::string lockPath = sys::UserLockFilePath(kInstanceLockName);
    const auto lock =
        lockPath.empty() ? sys::SingleInstanceLock::Result::kError : m_instanceLock.Acquire(lockPath);
    if (lock == sys::SingleInstanceLock::Result::kHeldElsewhere) return false;
    // Handled once the main loop runs, so always with the main window there.
    SetSignalHandler(SIGTERM, OnEndSignal);
    SetSignalHandler(SIGINT, OnEndSignal);

    m_gdiplus.Start();
    skin::Start();
    skin::LoadSkinFile(sys::ProgramFolder() + std::string(skin::kSkinFileName));
    // Where the run writes is decided once, before anything is written.
    const sys::DataFolderChoice& dataFolder = sys::DecideDataFolder();

    m_userInterface = std::make_unique<ui::WxUserInterface>();
    m_userInterface->SetLogLine([](const std::string& line) { WriteLog(line); });
    ui::Install(m_userInterface.get());
    InstallPreviewServices(theProjectManager);
    m_transitionDialogs = std::make_unique<TransitionSettingsDialogs>(
        [ui = m_userInterface.get()] { return ui->GetDefaultParent(); });
    InstallTransitionSettingsEditor(m_transitionDialogs.get());
    // The slideshow page's Edit Picture opens the photo editor.
    SetPictureEditorHook([](wxWindow* parent, CSlideshow& slideshow, int pictureIndex) {
        RunPhotoEditor(parent, theProjectManager, slideshow, pictureIndex);
    });

    theProjectManager.Init(WithoutSlash(sys::ProgramFolder()), WithoutSlash(dataFolder.folder));
    WriteLog("Software start!");
    LogDataFolder(dataFolder);
    // Without the lock a second copy could start beside this one; the run goes on all the
    // same, as it would without a home folder.
    if (lock == sys::SingleInstanceLock::Result::kError)
        WriteLog("Can not make sure that only one copy runs: " +
                 (lockPath.empty() ? std::string("there is no home folder") : m_instanceLock.Error()));

    CreateMainWindow();
    return true;
}

void CMainApp::EndOnRequest() {
    if (!m_runEnder) m_runEnder = std::make_unique<RunEnder>(m_userInterface.get());
    m_runEnder->Begin();
}

void CMainApp::CreateMainWindow() {
    auto* window = new CMainDlg(theProjectManager, m_userInterface.get());
    SetTopWindow(window);
    window->Show();
}

int CMainApp::ExitInstance() {
    m_gdiplus.Stop();
    InstallTransitionSettingsEditor(nullptr);
    SetPictureEditorHook({});
    m_transitionDialogs.reset();
    ui::Install(nullptr);
    m_userInterface.reset();
    return 0;
}
