#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/weakref.h>

#include "app/main_dlg.h"
#include "controls/fake_url_launcher.h"
#include "placeholder_page.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

// What the main window's tests share: the program started in a temporary program folder of
// its own, behind a user interface whose answers and chosen paths the test scripts.

namespace harness {

/// Records every question and chooser and answers from scripts: message boxes take the next
/// of `answers` (its first button when none is left), open choosers the next of `openPaths`,
/// save choosers the next of `savePaths` (cancel when none is left). Posted messages go to
/// the main window, and timers, posted tasks and pumps run, as in the program. Installed for its lifetime.
class ScriptedUi final : public ui::UserInterface {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned style;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    /// Tasks and pumps as in the program.
    void PostTask(std::function<void()> task) override;
    void PumpEvents() override;
    std::vector<std::string> ChooseFilesToOpen(const ui::OpenFilesRequest& request) override;
    std::string ChooseFileToSave(const ui::SaveFileRequest& request) override;
    /// The next of `folderPaths` (cancel when none is left).
    std::string ChooseFolder(const ui::ChooseFolderRequest& request) override;
    /// The next of `fonts` and of `colours` (cancel when none is left).
    std::optional<text::LogFont> ChooseFont(const ui::ChooseFontRequest& request) override;
    std::optional<std::uint32_t> ChooseColour(const ui::ChooseColourRequest& request) override;
    /// The main window's timers run as in the program.
    void SetTimer(int id, int milliseconds, std::function<void()> callback) override;
    void KillTimer(int id) override;

    ui::WxUserInterface& Wx() { return m_wx; }
    /// The texts of the boxes shown so far.
    std::vector<std::string> Texts() const;

    /// Runs while a box is up, before it is answered, as the events a modal box lets through.
    std::function<void(const Box&)> whileShown;
    std::deque<int> answers;
    std::deque<std::vector<std::string>> openPaths;
    std::deque<std::string> savePaths;
    std::vector<Box> boxes;
    std::vector<ui::OpenFilesRequest> openRequests;
    std::vector<ui::SaveFileRequest> saveRequests;
    std::deque<std::string> folderPaths;
    std::vector<ui::ChooseFolderRequest> folderRequests;
    /// Every message posted so far (from any thread), in order; ClearPosted forgets them.
    std::vector<unsigned> Posted() const;
    void ClearPosted();
    std::deque<std::optional<text::LogFont>> fonts;
    std::deque<std::optional<std::uint32_t>> colours;
    std::vector<ui::ChooseFontRequest> fontRequests;
    std::vector<ui::ChooseColourRequest> colourRequests;

private:
    ui::WxUserInterface m_wx;
    mutable std::mutex m_postedMutex;
    std::vector<unsigned> m_posted;
};

/// Runs the event loop until nothing is left to do (at most `maxMs`).
using gui::PumpUntilIdle;

/// A fixture with the program in a fresh program folder (a copy of the build's, without
/// anything a run leaves there) and a fresh user: Start() does the program's start-up and
/// opens the main window.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The project's start-up, then `beforeWindow` (may change the project), then the main
    /// window, shown, with every start-up message handled.
    void Start(const std::function<void()>& beforeWindow = {});
    /// Closes the main window without a question (when one is open) and opens a new one on
    /// the same project.
    void Reopen();

    /// The main window; null once it has gone.
    CMainDlg* Window() const { return m_window.get(); }
    /// The placeholder in the place of page `index`.
    PlaceholderPage& Page(int index) const;

    /// A command of menu 130, as the menu sends it.
    void Command(int command);
    /// A click of one of the window's buttons (the strip at its middle).
    void Press(int buttonId);
    /// A real click at a client point of the tab strip (the pointer moves there).
    void ClickStrip(int x, int y);
    /// A click at the middle of a cell of the tab strip, as mouse events sent to the strip.
    void ClickStripCell(int cell);
    /// A key pressed while `focus` has the keyboard focus: wxEVT_CHAR_HOOK from there up,
    /// then, when nothing took it, wxEVT_KEY_DOWN to `focus`.
    void PressKey(wxWindow* focus, int keyCode);
    /// Posts one of the program's window messages as the model does.
    void Post(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    /// The close box.
    void CloseBox();

    /// Answers the next folder import dialog as the user does: each of `folders` found from
    /// "File System" down, expanding the folders on the way, and its mark clicked; then OK
    /// (Cancel when `folders` is empty). The dialog's parent goes to importDialogParents.
    void AnswerImportDialog(std::vector<std::string> folders);

    /// Every call on the placeholder pages since the last TakeCalls.
    std::vector<std::string> TakeCalls();

    /// A small picture file in the test's folder.
    std::string MakePicture(const std::string& name, unsigned rgb);
    /// A slideshow of picture files added through the project model, as the add command does.
    void AddSlideshowOf(const std::vector<std::string>& pictures);

    /// The main window's client area as it is on the screen, saved as
    /// build/screenshots/<name>.png.
    wxImage Screenshot(const std::string& name);
    /// The same for another window, with its frame.
    wxImage ScreenshotOf(wxWindow* window, const std::string& name);

    std::vector<std::string> LogLines() const;
    std::string ProgramPath(const std::string& name) const;

    /// Every call on the placeholder pages of the window now open (Reopen starts it afresh);
    /// it outlives the window.
    PageCalls placeholderCalls = std::make_shared<std::vector<std::string>>();
    /// The output page of the windows Start and Reopen open over theProjectManager: a
    /// placeholder unless a test makes its own; empty: the program's own.
    CMainDlg::OutputPageMaker outputPageMaker = PlaceholderMaker<OutputMainPage>("Output", placeholderCalls);
    /// The slideshow page of those windows: a placeholder unless a test makes its own.
    CMainDlg::SlideshowPageMaker slideshowPageMaker =
        PlaceholderMaker<SlideshowMainPage>("Slideshow", placeholderCalls);
    /// The music page of those windows: a placeholder unless a test makes its own.
    CMainDlg::MusicPageMaker musicPageMaker = PlaceholderMaker<MusicMainPage>("Music", placeholderCalls);
    /// The effects page of those windows: a placeholder unless a test makes its own.
    CMainDlg::EffectsPageMaker effectsPageMaker =
        PlaceholderMaker<EffectsMainPage>("Effects", placeholderCalls);

    /// The parents of the import dialogs AnswerImportDialog answered, in order.
    std::vector<wxWindow*> importDialogParents;

    test::TempFolder temp;
    std::string programFolder;
    ScriptedUi ui;
    FakeUrlLauncher launcher{UrlLauncher::kOpened};

private:
    wxWeakRef<CMainDlg> m_window;
};

}  // namespace harness
