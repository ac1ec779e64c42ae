// A request to end (SIGTERM, SIGINT) at the awkward moments: while a chooser is open, while
// "Cancel" waits for the export to stop, and again while the first request's close waits.
// The program's own application object runs in a forked child over a fresh program folder and
// home on the virtual display; a scripted user acts in it, and this process sends the signals
// and looks at what the run left: its exit, its log, its folders, any sanitizer report.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/export/export_controller.h"
#include "app/main_app.h"
#include "app/main_dlg.h"
#include "app/pages/music_page.h"
#include "app/pages/output_page.h"
#include "app/pages/slideshow_page.h"
#include "app/tab_strip_button.h"
#include "controls/image_button.h"
#include "model/picture_fixtures.h"
#include "model/project_manager.h"
#include "platform/image/image_type.h"
#include "platform/sys/paths.h"
#include "support/temp_folder.h"
#include "tab_strip_click.h"

namespace fs = std::filesystem;

namespace {

// Generous: a bound only to fail instead of hanging, on a loaded machine under the sanitizers.
constexpr auto kPatience = std::chrono::seconds(120);

/// What the child says to this process, a line at a time, through a pipe.
class Reporter {
public:
    explicit Reporter(int fd) : m_fd(fd) {}
    void Say(const std::string& line) const {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t written = ::write(m_fd, text.data(), text.size());
    }

private:
    int m_fd;
};

/// The user's part of a run in the child: `steps` run in order, each tried again every few
/// milliseconds until it says it is done (a step that opens a chooser or waits runs its loop
/// in there); `watch` is looked at every few milliseconds throughout, inside those loops and
/// the waits' pumping too.
struct Script {
    bool slideshow = false;  ///< a slideshow of pictures is there before the user acts
    std::vector<std::function<bool(CMainDlg&, const Reporter&)>> steps;
    std::function<void(CMainDlg&, const Reporter&)> watch;
};

class CallTimer final : public wxTimer {
public:
    explicit CallTimer(std::function<void()> call) : m_call(std::move(call)) {}
    void Notify() override { m_call(); }

private:
    std::function<void()> m_call;
};

/// How many modal dialogs are open in the child (the choosers among them), as wx's modal hook
/// reports them.
class OpenDialogCount final : public wxModalDialogHook {
public:
    OpenDialogCount() { Register(); }
    ~OpenDialogCount() override { Unregister(); }
    static int& Open() {
        static int open = 0;
        return open;
    }

protected:
    int Enter(wxDialog*) override {
        ++Open();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --Open(); }
};

/// The program's application object with the scripted user beside it.
class ScriptedRun final : public CMainApp {
public:
    ScriptedRun(Script script, std::string pictureFolder, int reportFd)
        : m_script(std::move(script)), m_pictureFolder(std::move(pictureFolder)), m_report(reportFd) {}

    bool OnInit() override {
        m_openDialogs = std::make_unique<OpenDialogCount>();
        if (!CMainApp::OnInit()) return false;
        m_window = dynamic_cast<CMainDlg*>(GetTopWindow());
        if (!m_window) return true;
        if (m_script.slideshow) MakeSlideshow();
        m_stepTimer = std::make_unique<CallTimer>([this] { NextStep(); });
        m_watchTimer = std::make_unique<CallTimer>([this] {
            if (m_window && m_script.watch) m_script.watch(*m_window, m_report);
        });
        // Once the start-up messages are handled.
        m_stepTimer->StartOnce(300);
        m_watchTimer->Start(5);
        return true;
    }

    /// How many popup menus are open, as their open and close events say.
    static int& OpenMenus() {
        static int open = 0;
        return open;
    }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN) ++OpenMenus();
        if (event.GetEventType() == wxEVT_MENU_CLOSE) --OpenMenus();
        return CMainApp::FilterEvent(event);
    }

    int OnExit() override {
        m_stepTimer.reset();
        m_watchTimer.reset();
        return CMainApp::OnExit();
    }

private:
    void MakeSlideshow() {
        if (theProjectManager.AddSlideshow(theProjectManager.MakeSlideshowName()) != 0) {
            m_report.Say("no slideshow could be made");
            return;
        }
        CSlideshow& slideshow = *theProjectManager.GetSlideshow(0);
        const test::Colour colours[] = {test::kRed, test::kGreen, test::kBlue, test::kWhite};
        for (int i = 0; i < 4; ++i) {
            const std::string path = m_pictureFolder + "/picture_" + std::to_string(i) + ".bmp";
            test::WritePicture(path, test::SolidRaster(64, 48, colours[i]), image::kImageTypeBmp);
            slideshow.AddPicture(path, theProjectManager.GetDefaults());
        }
        theProjectManager.UpdateProjectSize();
        m_window->OnPageChanged();
    }

    void NextStep() {
        if (!m_window || m_step >= m_script.steps.size()) return;
        if (m_script.steps[m_step](*m_window, m_report)) ++m_step;
        if (m_window && m_step < m_script.steps.size()) m_stepTimer->StartOnce(20);
    }

    Script m_script;
    std::string m_pictureFolder;
    Reporter m_report;
    wxWeakRef<CMainDlg> m_window;
    std::unique_ptr<CallTimer> m_stepTimer;
    std::unique_ptr<CallTimer> m_watchTimer;
    std::unique_ptr<OpenDialogCount> m_openDialogs;
    std::size_t m_step = 0;
};

// ---- what the scripted user does ------------------------------------------------------

void ClickStripCell(CMainDlg& window, int cell) {
    harness::ClickTabStripCell(*window.GetTabStrip(), cell);
}

COutputPage& OutputPage(CMainDlg& window) {
    return dynamic_cast<COutputPage&>(window.GetPage(CMainDlg::kOutputPage));
}

bool IsModalDialogShown() {
    return OpenDialogCount::Open() > 0;
}

/// Says "open" once a modal dialog (a chooser, a box) shows.
std::function<void(CMainDlg&, const Reporter&)> SayWhenADialogShows() {
    auto said = std::make_shared<bool>(false);
    return [said](CMainDlg&, const Reporter& report) {
        if (*said || !IsModalDialogShown()) return;
        *said = true;
        report.Say("open");
    };
}

/// Says "open" once a popup menu shows.
std::function<void(CMainDlg&, const Reporter&)> SayWhenAMenuShows() {
    auto said = std::make_shared<bool>(false);
    return [said](CMainDlg&, const Reporter& report) {
        if (*said || ScriptedRun::OpenMenus() <= 0) return;
        *said = true;
        report.Say("open");
    };
}

bool ShowOutputPageAndCreate(CMainDlg& window, const Reporter&) {
    ClickStripCell(window, CMainDlg::kOutputPage);
    OutputPage(window).GetCreateButton()->Click();
    return true;
}

/// Done once the export makes frames; says "running" then.
bool WhenTheExportMakesFrames(CMainDlg& window, const Reporter& report) {
    COutputPage& page = OutputPage(window);
    if (!page.GetController().IsBusy()) {
        report.Say("the export is not running");
        return true;
    }
    if (page.GetProgressBar()->GetValue() <= 0) return false;
    report.Say("running");
    return true;
}

/// SIGTERM comes just as "Cancel" is pressed: it is handled while the press waits for the
/// export to stop.
bool PressCancelAsSigtermComes(CMainDlg& window, const Reporter&) {
    ::kill(::getpid(), SIGTERM);
    OutputPage(window).GetCreateButton()->Click();
    return true;
}

/// A second SIGINT comes as the first one's close begins: it is handled while that close
/// waits for the export to stop.
bool SigintAgainWhenTheWindowCloses(CMainDlg& window, const Reporter&) {
    auto sent = std::make_shared<bool>(false);
    window.Bind(wxEVT_CLOSE_WINDOW, [sent](wxCloseEvent& event) {
        if (!*sent) ::kill(::getpid(), SIGINT);
        *sent = true;
        event.Skip();
    });
    return true;
}

// ---- the fixture ----------------------------------------------------------------------

class EndRequest : public testing::Test {
protected:
    void TearDown() override { Finish(); }

    /// A fresh program folder (a copy of the build's, without anything a run leaves there), home
    /// and pictures folder for the case `name`.
    void Prepare(const std::string& name) {
        Finish();
        const std::string root = temp / name;
        programFolder = root + "/program";
        home = root + "/home";
        pictures = root + "/pictures";
        output = root + "/output.txt";
        fs::create_directories(root);
        fs::copy(SLIDESHOW_PROGRAM_DIR, programFolder,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& entry : fs::directory_iterator(programFolder)) {
            const std::string file = entry.path().filename().string();
            if (file == "log.txt" || file == "referenceFile.xml" || file == "settings.ini" ||
                file.starts_with("Project_") || file.ends_with(".prg"))
                fs::remove_all(entry.path());
        }
        fs::create_directories(home);
        fs::create_directories(pictures);
    }

    /// No child is left, and its pipe is closed.
    void Finish() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_reports >= 0) ::close(m_reports);
        m_reports = -1;
        m_said.clear();
    }

    /// Starts the program with `script` in a forked child.
    void Start(Script script) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            ::setenv("NO_AT_BRIDGE", "1", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            sys::SetProgramFolderForTesting(programFolder);
            wxApp::SetInstance(new ScriptedRun(std::move(script), pictures, fds[1]));
            char name[] = "slideshow-studio";
            char* argv[] = {name, nullptr};
            int argc = 1;
            std::exit(wxEntry(argc, argv));
        }
        ::close(fds[1]);
        m_pid = pid;
        m_reports = fds[0];
    }

    /// Waits until the child says `line`; false when it ends or the patience ends first.
    bool WaitFor(const std::string& line) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < end) {
            for (std::size_t at; (at = m_said.find('\n')) != std::string::npos;) {
                const std::string said = m_said.substr(0, at);
                m_said.erase(0, at + 1);
                heard.push_back(said);
                if (said == line) return true;
            }
            pollfd wait{m_reports, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(m_reports, buffer, sizeof buffer);
            if (got <= 0) return false;
            m_said.append(buffer, static_cast<std::size_t>(got));
        }
        return false;
    }

    void Signal(int signal) const { ::kill(m_pid, signal); }

    /// The child's exit status once it ended within the patience; -1 while it still runs.
    int WaitForExit() {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        do {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = test::ReadFile(programFolder + "/log.txt");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    /// The run ended once, as a request to end ends it: exit 0 and no sanitizer report, one end
    /// line, the preferences written and a never-saved project's folders gone.
    void ExpectTheRunEndedOnce() {
        const int status = WaitForExit();
        const std::string printed = test::ReadFile(output);
        EXPECT_EQ(status, 0) << printed;
        EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("runtime error"), std::string::npos) << printed;
        int ends = 0;
        for (const std::string& line : LogLines()) ends += line.ends_with(": Quite software!");
        EXPECT_EQ(ends, 1) << test::ReadFile(programFolder + "/log.txt");
        EXPECT_TRUE(fs::exists(programFolder + "/referenceFile.xml"));
        for (const auto& entry : fs::directory_iterator(programFolder))
            EXPECT_FALSE(entry.path().filename().string().starts_with("Project_")) << entry.path();
    }

    /// Every line the export's worker writes comes before the run's end line: the folders went
    /// only once the worker had ended.
    void ExpectTheWorkerEndedBeforeTheRun() {
        const std::vector<std::string> lines = LogLines();
        std::size_t workerEnd = lines.size(), runEnd = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("End make Slideshow return value:") != std::string::npos ||
                lines[i].find("End make slideshow audio return value:") != std::string::npos)
                workerEnd = i;
            if (lines[i].ends_with(": Quite software!")) runEnd = i;
        }
        ASSERT_LT(workerEnd, lines.size()) << "the worker never ended";
        EXPECT_LT(workerEnd, runEnd) << test::ReadFile(programFolder + "/log.txt");
    }

    test::TempFolder temp;
    std::string programFolder;
    std::string home;
    std::string pictures;
    std::string output;
    std::vector<std::string> heard;

private:
    pid_t m_pid = -1;
    int m_reports = -1;
    std::string m_said;
};

}  // namespace

TEST_F(EndRequest, WithAChooserOpenClosesItAndEndsTheRunOnce) {
    using Step = std::function<bool(CMainDlg&, const Reporter&)>;
    auto click = [](int page, int button) -> Step {
        return [page, button](CMainDlg& window, const Reporter&) {
            ClickStripCell(window, page);
            wxWindow* pageWindow = window.GetPage(page).GetWindow();
            auto* target = dynamic_cast<CImageButton*>(pageWindow->FindWindow(button));
            if (target) target->Click();
            return true;
        };
    };
    struct Case {
        const char* name;
        bool slideshow;
        Step open;
    };
    const Case cases[] = {
        {"Project > Open", false,
         [](CMainDlg& window, const Reporter&) {
             window.GetButton(CMainDlg::kOpenButtonId)->Click();
             return true;
         }},
        {"Project > Save As", false,
         [](CMainDlg& window, const Reporter&) {
             wxCommandEvent event(wxEVT_MENU, CMainDlg::MenuItemId(CMainDlg::kSaveAsCommand));
             event.SetEventObject(&window);
             window.ProcessWindowEvent(event);
             return true;
         }},
        {"the output folder's", false, click(CMainDlg::kOutputPage, COutputPage::kBrowseButtonId)},
        {"the pictures'", false, click(CMainDlg::kSlideshowPage, CSlideshowPage::kAddSlideshowButtonId)},
        {"the music's", true, click(CMainDlg::kMusicPage, CMusicPage::kAddMusicId)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare("case_" + std::to_string(n++));
        Start(Script{c.slideshow, {c.open}, SayWhenADialogShows()});
        ASSERT_TRUE(WaitFor("open")) << test::ReadFile(output);
        Signal(SIGTERM);
        ExpectTheRunEndedOnce();
    }
}

// A popup menu runs a loop of its own under the window that opened it: it is closed first,
// and the window after it has returned.
TEST_F(EndRequest, WithAPopupMenuOpenClosesItAndEndsTheRunOnce) {
    using Step = std::function<bool(CMainDlg&, const Reporter&)>;
    auto press = [](int button) -> Step {
        return [button](CMainDlg& window, const Reporter&) {
            window.GetButton(button)->Click();
            return true;
        };
    };
    const struct {
        const char* name;
        Step open;
    } cases[] = {
        {"the Project button's", press(CMainDlg::kProjectButtonId)},
        {"the Help button's", press(CMainDlg::kHelpButtonId)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare("case_" + std::to_string(n++));
        Start(Script{true, {c.open}, SayWhenAMenuShows()});
        ASSERT_TRUE(WaitFor("open")) << test::ReadFile(output);
        Signal(SIGTERM);
        ExpectTheRunEndedOnce();
    }
}

TEST_F(EndRequest, WhileAnExportRunsOrIsBeingStoppedWaitsForTheWorkerAndEndsTheRunOnce) {
    auto openAbout = [](CMainDlg& window, const Reporter&) {
        wxCommandEvent event(wxEVT_MENU, CMainDlg::MenuItemId(CMainDlg::kAboutCommand));
        event.SetEventObject(&window);
        window.ProcessWindowEvent(event);
        return true;
    };
    struct Case {
        const char* name;
        std::vector<std::function<bool(CMainDlg&, const Reporter&)>> steps;
        const char* ready;         ///< what the child says before this process signals
        std::vector<int> signals;  ///< sent then, 20 ms apart
        int toldOfWait;            ///< log lines of a request kept until a wait was over
    };
    const Case cases[] = {
        {"SIGTERM while Cancel waits",
         {ShowOutputPageAndCreate, WhenTheExportMakesFrames, PressCancelAsSigtermComes},
         "running",
         {},
         1},
        // The second comes once the first one's close has ended the window, before the run ends.
        {"SIGINT twice, 20 ms apart",
         {ShowOutputPageAndCreate, SigintAgainWhenTheWindowCloses, WhenTheExportMakesFrames},
         "running",
         {SIGINT, SIGINT},
         0},
        // The first closes the box, then the window; the second comes while that close waits.
        {"a second SIGINT while the first one's close waits",
         {ShowOutputPageAndCreate, SigintAgainWhenTheWindowCloses, WhenTheExportMakesFrames, openAbout},
         "open",
         {SIGINT},
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare("case_" + std::to_string(n++));
        Start(Script{true, c.steps, SayWhenADialogShows()});
        ASSERT_TRUE(WaitFor(c.ready)) << test::ReadFile(output);
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Signal(c.signals[i]);
        }
        ExpectTheRunEndedOnce();
        ExpectTheWorkerEndedBeforeTheRun();
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.ends_with(
                                        ": A request to end came during a wait: the run "
                                        "ends once the wait is over");
                                }),
                  c.toldOfWait)
            << test::ReadFile(programFolder + "/log.txt");
    }
}
