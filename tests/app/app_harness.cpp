/*
 * Lets tests run the real main window without a person at it. ScriptedUi installs itself as the
 * program's user interface, records each box and chooser request, and answers from queues filled
 * by the test; messages, tasks and timers go on to a wx implementation. MainWindowTest gives each
 * test its own copy of the program folder, opens the window on it and drives it with events. The
 * driving methods pump until idle before they return, so a test can check results straight after.
 * SetUp must come before Start, which needs the copied folder.
 */
#include "app_harness.h"

#include <filesystem>

#include <wx/app.h>
#include <wx/uiaction.h>

#include "app/dialogs/folder_check_tree.h"
#include "app/dialogs/import_folder_dlg.h"
#include "app/preview_services.h"
#include "app/tab_strip_button.h"
#include "controls/image_button.h"
#include "controls/wx_text.h"
#include "dialogs/when_modal.h"
#include "model/picture_fixtures.h"
#include "model/project_manager.h"
#include "platform/image/image_type.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/ui/wx/window_message_event.h"
#include "tab_strip_click.h"

namespace fs = std::filesystem;

namespace harness {

// ---- ScriptedUi --------------------------------------------------------------------

ScriptedUi::ScriptedUi() {
    m_wx.SetLogLine([](const std::string& line) { WriteLog(line); });
    ui::Install(this);
}

ScriptedUi::~ScriptedUi() {
    ui::Install(nullptr);
}

int ScriptedUi::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    // Recorded before the callback runs, so whileShown can look at the box and still queue the
    // answer that is taken just below.
    boxes.push_back({text, caption, style});
    if (whileShown) whileShown(boxes.back());
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no answer queued the box is agreed to: Yes where the low four bits of the style ask for
    // Yes and No, with or without Cancel, otherwise OK.
    const unsigned buttons = style & 0xF;
    return buttons == ui::kYesNo || buttons == ui::kYesNoCancel ? ui::kResultYes : ui::kResultOk;
}

void ScriptedUi::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    {
        // The lock covers only the list and is released before the message is passed on, so code
        // reached from there can call Posted or ClearPosted without a deadlock.
        std::lock_guard lock(m_postedMutex);
        m_posted.push_back(message);
    }
    m_wx.PostMessage(message, wParam, lParam);
}

std::vector<unsigned> ScriptedUi::Posted() const {
    // Returns a copy made under the lock, which stays valid while other threads go on posting.
    std::lock_guard lock(m_postedMutex);
    return m_posted;
}

void ScriptedUi::ClearPosted() {
    std::lock_guard lock(m_postedMutex);
    m_posted.clear();
}

void ScriptedUi::PostTask(std::function<void()> task) {
    m_wx.PostTask(std::move(task));
}

void ScriptedUi::PumpEvents() {
    m_wx.PumpEvents();
}

std::vector<std::string> ScriptedUi::ChooseFilesToOpen(const ui::OpenFilesRequest& request) {
    // The request is kept even when no answer is queued, so a test can check that the chooser was
    // asked for. Answers are used up front first, one a call; an empty queue gives an empty
    // result, and the other choosers work the same way.
    openRequests.push_back(request);
    if (openPaths.empty()) return {};
    std::vector<std::string> paths = openPaths.front();
    openPaths.pop_front();
    return paths;
}

std::string ScriptedUi::ChooseFileToSave(const ui::SaveFileRequest& request) {
    saveRequests.push_back(request);
    if (savePaths.empty()) return {};
    std::string path = savePaths.front();
    savePaths.pop_front();
    return path;
}

std::string ScriptedUi::ChooseFolder(const ui::ChooseFolderRequest& request) {
    folderRequests.push_back(request);
    if (folderPaths.empty()) return {};
    std::string path = folderPaths.front();
    folderPaths.pop_front();
    return path;
}

std::optional<text::LogFont> ScriptedUi::ChooseFont(const ui::ChooseFontRequest& request) {
    fontRequests.push_back(request);
    if (fonts.empty()) return std::nullopt;
    std::optional<text::LogFont> font = fonts.front();
    fonts.pop_front();
    return font;
}

std::optional<std::uint32_t> ScriptedUi::ChooseColour(const ui::ChooseColourRequest& request) {
    colourRequests.push_back(request);
    if (colours.empty()) return std::nullopt;
    std::optional<std::uint32_t> colour = colours.front();
    colours.pop_front();
    return colour;
}

void ScriptedUi::SetTimer(int id, int milliseconds, std::function<void()> callback) {
    m_wx.SetTimer(id, milliseconds, std::move(callback));
}

void ScriptedUi::KillTimer(int id) {
    m_wx.KillTimer(id);
}

std::vector<std::string> ScriptedUi::Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) texts.push_back(box.text);
    return texts;
}

// ---- MainWindowTest ----------------------------------------------------------------

void MainWindowTest::SetUp() {
    programFolder = temp / "program";
    fs::create_directories(programFolder);
    for (const auto& entry : fs::directory_iterator(SLIDESHOW_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        // Only what the build lays out: no program, nothing a run leaves behind.
        if (name == SLIDESHOW_PROGRAM_NAME || name == "log.txt" || name == "referenceFile.xml" ||
            name == "settings.ini" || name.starts_with("Project_") || name.ends_with(".prg"))
            continue;
        // Subfolders are copied whole, while a symbolic link is made again as a link instead of
        // copying what it points at.
        fs::copy(entry.path(), fs::path(programFolder) / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    sys::SetProgramFolderForTesting(programFolder);
}

void MainWindowTest::TearDown() {
    // There may be no window left, if the test closed it itself.
    if (CMainDlg* window = Window()) {
        // A page that a test left with an export running is set back before the window is
        // destroyed.
        if (auto* placeholder = dynamic_cast<PlaceholderPage*>(&window->GetPage(CMainDlg::kOutputPage)))
            placeholder->SetExportRunningForTesting(false);
        window->Destroy();
    }
    // wx deletes a top-level window only once events are processed, so the window has to be pumped
    // away while the program folder is still the test's own.
    PumpUntilIdle();
    sys::SetProgramFolderForTesting("");
}

// The project manager and the preview services are ready before beforeWindow runs, so it can
// prepare a project that the window then finds when it is built.
void MainWindowTest::Start(const std::function<void()>& beforeWindow) {
    theProjectManager.Init(programFolder);
    WriteLog("Software start!");
    InstallPreviewServices(theProjectManager);
    if (beforeWindow) beforeWindow();
    Reopen();
}

// Replaces the window but leaves the project manager as it is, so a test can see what a new window
// makes of the present project. The old window is pumped away first, and the calls recorded so far
// are dropped, leaving only those of the new pages.
void MainWindowTest::Reopen() {
    if (CMainDlg* old = Window()) {
        old->Destroy();
        PumpUntilIdle();
    }
    placeholderCalls->clear();
    const CMainDlg::PageMakers makers{slideshowPageMaker, effectsPageMaker, musicPageMaker, outputPageMaker};
    // Never deleted here: a wx window is freed through Destroy.
    auto* window = new CMainDlg(theProjectManager, &ui.Wx(), makers);
    m_window = window;
    window->Move(0, 0);
    window->Show();
    PumpUntilIdle();
}

PlaceholderPage& MainWindowTest::Page(int index) const {
    // The cast to a reference throws std::bad_cast when the test put a real page at this index.
    return dynamic_cast<PlaceholderPage&>(Window()->GetPage(index));
}

void MainWindowTest::Command(int command) {
    // Sends the menu event straight to the window, with no menu opened.
    wxCommandEvent event(wxEVT_MENU, CMainDlg::MenuItemId(command));
    event.SetEventObject(Window());
    Window()->ProcessWindowEvent(event);
    PumpUntilIdle();
}

void MainWindowTest::Press(int buttonId) {
    Window()->GetButton(buttonId)->Click();
    PumpUntilIdle();
}

void MainWindowTest::ClickStrip(int x, int y) {
    CTabStripButton* strip = Window()->GetTabStrip();
    // The simulator moves the real pointer, so a window lying over the strip would get the click
    // instead.
    Window()->Raise();
    PumpUntilIdle();
    wxUIActionSimulator mouse;
    mouse.MouseMove(strip->ClientToScreen(wxPoint(x, y)));
    // The move is handled before the button goes down, so the strip already knows where the
    // pointer is.
    PumpUntilIdle();
    mouse.MouseClick();
    PumpUntilIdle();
}

void MainWindowTest::ClickStripCell(int cell) {
    ClickTabStripCell(*Window()->GetTabStrip(), cell);
    PumpUntilIdle();
}

void MainWindowTest::PressKey(wxWindow* focus, int keyCode) {
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = keyCode;
    hook.SetEventObject(focus);
    // Follows the order wx uses for a key: the hook comes first, and the key-down event is sent
    // only if nobody handled the hook or its handler allowed the next event.
    if (!focus->HandleWindowEvent(hook) || hook.IsNextEventAllowed()) {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = keyCode;
        down.SetEventObject(focus);
        focus->HandleWindowEvent(down);
    }
    PumpUntilIdle();
}

void MainWindowTest::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    ui::PostMessage(message, wParam, lParam);
    PumpUntilIdle();
}

void MainWindowTest::CloseBox() {
    // Close asks the window, whose handler may refuse, unlike the Destroy used in TearDown.
    Window()->Close();
    PumpUntilIdle();
}

void MainWindowTest::AnswerImportDialog(std::vector<std::string> folders) {
    // Call this before the action that opens the dialog. The folders are moved into the callback
    // because it runs after this method has returned.
    modal::WhenModal<CImportFolderDlg>([this, folders = std::move(folders)](CImportFolderDlg& dialog) {
        importDialogParents.push_back(dialog.GetParent());
        CFolderCheckTree* tree = dialog.GetTree();
        for (const std::string& folder : folders) {
            wxTreeItemId item =
                tree->FindChild(tree->GetRootItem(), std::string(folders::kFileSystemCaption));
            // Walks down one folder name at a time: /a/b looks for a under the file system item,
            // then for b under a. Each item is expanded before its child is looked up.
            for (const fs::path& part : fs::path(folder).relative_path()) {
                if (!item.IsOk()) break;
                tree->Expand(item);
                item = tree->FindChild(item, part.string());
            }
            // A missing folder fails the test but does not end the callback, so the button below
            // is still pressed and the dialog does not stay open.
            if (!item.IsOk()) {
                ADD_FAILURE() << folder << " is not in the import dialog's tree";
                continue;
            }
            tree->SelectItem(item);
            tree->ToggleCheck(item);
        }
        // An empty list stands for a user who cancels.
        modal::PressButton(dialog, folders.empty() ? wxID_CANCEL : wxID_OK);
    });
}

std::vector<std::string> MainWindowTest::TakeCalls() {
    std::vector<std::string> calls;
    // The swap hands over the calls and empties the shared list, so the next call returns only
    // what came after this one.
    calls.swap(*placeholderCalls);
    return calls;
}

std::string MainWindowTest::MakePicture(const std::string& name, unsigned rgb) {
    return test::WritePicture(temp / name, test::SolidRaster(64, 48, rgb), image::kImageTypeBmp);
}

void MainWindowTest::AddSlideshowOf(const std::vector<std::string>& pictures) {
    // Joins the end of the queue, so paths queued earlier and not yet used would be taken first.
    ui.openPaths.push_back(pictures);
    // A failed ASSERT leaves only this method; the test that called it runs on.
    ASSERT_EQ(theProjectManager.AddSlideshowFromFiles(), 0);
    PumpUntilIdle();
}

wxImage MainWindowTest::Screenshot(const std::string& name) {
    return ScreenshotOf(Window(), name);
}

wxImage MainWindowTest::ScreenshotOf(wxWindow* window, const std::string& name) {
    window->Raise();
    window->Refresh();
    window->Update();
    // A window just mapped may not have reached the screen yet: give the server a moment.
    gui::Pump(300);

    // The main window is taken without its frame and title bar, any other window with them.
    const wxRect rect = window == Window()
                            ? wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize())
                            : window->GetScreenRect();
    wxImage image = gui::GrabScreen(rect);
    fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
    const std::string path = std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png";
    image.SaveFile(ToWx(path), wxBITMAP_TYPE_PNG);
    return image;
}

std::vector<std::string> MainWindowTest::LogLines() const {
    std::vector<std::string> lines;
    const std::string text = test::ReadFile(ProgramPath("log.txt"));
    std::size_t start = 0;
    // Takes only lines that end in a newline; a last line still without one is left out.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        // The time stamp comes first: "%H:%M:%S, %b %d, %Y: ".
        const std::size_t colon = line.find(": ");
        // The colons inside the time have no space after them, so the first colon and space end
        // the stamp. A line without that pair is kept whole.
        if (!line.empty()) lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    return lines;
}

std::string MainWindowTest::ProgramPath(const std::string& name) const {
    return sys::JoinPath(programFolder, name);
}

}  // namespace harness
