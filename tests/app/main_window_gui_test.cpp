// The main window: its layout, the tab strip, the page calls of each switch, the project
// commands, the window messages, help, and the two ways of ending the program.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "app/help_manual.h"
#include "app/program_version.h"
#include "app/registry.h"
#include "app/tab_strip_button.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "controls/size_meter.h"
#include "model/owned_folders.h"
#include "model/picture_fixtures.h"
#include "model/project_fixtures.h"
#include "model/project_manager.h"
#include "platform/image/image_type.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "render/preview_requests.h"
#include "render/previews.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Drives a real main window through a test harness and checks what reaches its pages, the project
// and the user. The four pages are placeholders that record their calls as text, and the ui object
// holds queued replies and dialog paths beforehand and the message boxes shown afterwards. A
// typical test starts the window, empties the recorded calls, acts through a click, key, command
// or posted message, and then compares calls, boxes and files. The project lives in the global
// theProjectManager, so a test must set its modified flag and queue its replies before it acts.
constexpr const char* kSaveFirst = "Do you want save this project?";
constexpr const char* kSaveBeforeEnding = "Do you want to save this project?";
constexpr const char* kQuit = "Do you want to quit?";
constexpr const char* kStopExport = "Do you want to stop making DVD";

class MainWindow : public harness::MainWindowTest {
protected:
    // A project of one slideshow of two pictures, with no call or question left over.
    void StartWithSlideshow() {
        // The window must be up before the slideshow is added. Adding leaves calls, and perhaps
        // boxes, behind; they are cleared last so that a test sees just what its own action
        // causes.
        Start();
        AddSlideshowOf({MakePicture("red.bmp", 0xFF0000), MakePicture("blue.bmp", 0x0000FF)});
        // A failed ASSERT in a helper returns from the helper only, not from the test that called
        // it, so the test goes on and its later checks fail too.
        ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
        TakeCalls();
        ui.boxes.clear();
        ui.openRequests.clear();
    }

    // A slideshow preview of slideshow 0 with its music, as the music page starts one.
    void StartPreviewWithMusic() {
        // The slideshow is handed over by plain pointer, so the request does not keep it alive:
        // the preview has to be stopped before the project drops slideshow 0.
        m_preview.slideshow = theProjectManager.GetSlideshow(0).get();
        // The preview is given the address of m_preview and goes on after this helper returns. A
        // request local to this function would be gone by then. A result of 0 means that it
        // started.
        ASSERT_EQ(StartSlideshowPreview(&m_preview), 0);
        ASSERT_TRUE(IsPreviewRunning());
        // Tests that expect the music to stop would pass for nothing if it had never played, so
        // playing is a precondition here.
        ASSERT_TRUE(theProjectManager.GetMusicPreview().IsPlaying());
    }

    std::string SlideshowName() const { return theProjectManager.GetSlideshow(0)->GetName(); }
    std::string ProjectFile() const { return theProjectManager.GetPreferences().m_projectFile; }
    std::string WorkingFolder() const { return theProjectManager.GetWorkingFolder(); }

    // The menu a popup offered: "label" for each item, "(label)" for a disabled one.
    std::vector<std::string> OfferedItems(int buttonId, int choose = wxID_NONE) {
        // The chooser stands in for the person at the popup: it is called with the filled menu,
        // notes the items and returns the id to choose. It refers to this function's locals, so it
        // serves only the press made below, and a test that opens a menu in another way needs a
        // chooser of its own.
        std::vector<std::string> items;
        Window()->SetMenuChooser([&](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
            EXPECT_EQ(owner, Window());
            const wxRect button = Window()->GetButton(buttonId)->GetRect();
            // A wxRect's bottom is its last row, so one more is the first row under the button.
            // The Project button at (10, 2), 54 by 20, has its bottom at 21, which puts the menu
            // at (10, 22).
            EXPECT_EQ(at, wxPoint(button.x, button.GetBottom() + 1));
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                // Separators carry no label and would show up as empty entries in the list.
                if (item->IsSeparator()) continue;
                const std::string label(item->GetItemLabel().utf8_str());
                items.push_back(item->IsEnabled() ? label : "(" + label + ")");
            }
            // wxID_NONE closes the menu with nothing chosen. A command has to be turned into its
            // menu id first, because the two numberings are not taken to be the same.
            return choose == wxID_NONE ? choose : CMainDlg::MenuItemId(choose);
        });
        // The popup opens and is answered within this press, so the list is complete when it is
        // returned. The chooser therefore has to be installed before it.
        Press(buttonId);
        return items;
    }

    void TearDown() override {
        // A running preview uses m_preview and a slideshow of the project, so it ends before the
        // base class takes down what it stands on. This also covers tests that fail halfway with a
        // preview still running.
        StopPreview();
        MainWindowTest::TearDown();
    }

private:
    // Lives as long as the fixture, which is longer than a preview started from it, since TearDown
    // stops the preview before the members are destroyed.
    SlideshowPreviewRequest m_preview;
};

TEST_F(MainWindow, ControlsSitWhereTheWindowPutsThem) {
    Start();
    CMainDlg* window = Window();
    EXPECT_EQ(window->GetClientSize(), wxSize(CMainDlg::kClientWidth, CMainDlg::kClientHeight));
    EXPECT_EQ(window->GetMinSize(), window->GetMaxSize()) << "the window has a fixed size";
    // The numbers are in client coordinates. The strip is 524 wide for four tabs, so a tab takes
    // 131 pixels; the click tests rely on that width.
    const struct {
        int id;
        wxRect rect;
    } controls[] = {
        {CMainDlg::kTabStripId, {0, 38, 524, 27}},     {CMainDlg::kProjectButtonId, {10, 2, 54, 20}},
        {CMainDlg::kHelpButtonId, {65, 2, 54, 20}},    {CMainDlg::kOpenButtonId, {720, 510, 32, 32}},
        {CMainDlg::kSaveButtonId, {775, 510, 32, 32}},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(window->GetButton(c.id)->GetRect(), c.rect) << c.id;
        EXPECT_EQ(window->GetButton(c.id)->GetId(), c.id);
    }
    EXPECT_EQ(window->GetButton(CMainDlg::kProjectButtonId)->GetLabel(), "Project");
    EXPECT_EQ(window->GetButton(CMainDlg::kHelpButtonId)->GetLabel(), "Help");
    // The meter fills the row between the left margin and the Open button: 60 + 650 ends at 710,
    // ten pixels before the button at 720, with the same top and height as the two picture
    // buttons.
    EXPECT_EQ(window->GetMeter()->GetRect(), wxRect(60, 510, 650, 32));
    EXPECT_EQ(window->GetMeter()->GetId(), CMainDlg::kMeterId);
    EXPECT_EQ(window->GetMeter()->GetUpper(), 4500);
    EXPECT_EQ(window->GetMeter()->GetPos(), 0);
    EXPECT_EQ(window->GetMeter()->GetBarColour(), 0xFF00FF00u);
    EXPECT_EQ(window->GetMeter()->GetEmptyColour(), 0xFF008000u);
    for (int i = 0; i < CMainDlg::kPageCount; ++i) {
        // The strip covers rows 38 to 64, so a page begins on the strip's last row. It ends before
        // row 492, clear of the meter row at 510. All the pages share this one rectangle, which is
        // why just one may be shown at a time.
        EXPECT_EQ(Page(i).GetRect(), wxRect(0, 64, 850, 428)) << i;
        EXPECT_EQ(Page(i).IsShown(), i == 0) << i;
    }
    EXPECT_EQ(window->GetTabStrip()->GetCurrentIndex(), 0);
    EXPECT_EQ(window->GetTabStrip()->GetPageCount(), 4);
}

TEST_F(MainWindow, StripClicksSelectThePageUnderThePointer) {
    Start();
    // The positions sit on the edges of the 131-pixel tabs: 130 is the last pixel of tab 0 and 131
    // the first of tab 1, 262 and 393 start tabs 2 and 3, and 523 is the last pixel of the strip.
    // The order makes each click change the page (0, 1, 0, 3, 0, 3, 2), so a click that did
    // nothing would be noticed.
    const struct {
        int x;
        int page;
    } clicks[] = {{131, 1}, {130, 0}, {523, 3}, {0, 0}, {393, 3}, {262, 2}};
    for (const auto& click : clicks) {
        // Row 13 is the middle of the strip, which is 27 high.
        ClickStrip(click.x, 13);
        EXPECT_EQ(Window()->GetCurrentPage(), click.page) << "x " << click.x;
        for (int i = 0; i < CMainDlg::kPageCount; ++i) EXPECT_EQ(Page(i).IsShown(), i == click.page);
    }
}

TEST_F(MainWindow, SelectPageIgnoresUnknownAndCurrentPages) {
    Start();
    CTabStripButton* strip = Window()->GetTabStrip();
    // One past the last page, one before the first, and the page already shown: all three must
    // leave the strip and the page as they were.
    for (int index : {4, -1, 0}) {
        strip->SelectPage(index);
        EXPECT_EQ(strip->GetCurrentIndex(), 0) << index;
        EXPECT_TRUE(Page(0).IsShown());
    }
    strip->SelectPage(2);
    EXPECT_EQ(strip->GetCurrentIndex(), 2);
    EXPECT_FALSE(Page(0).IsShown());
    EXPECT_TRUE(Page(2).IsShown());
    EXPECT_THAT(TakeCalls(), testing::Not(testing::Contains(testing::HasSubstr("Rebuild"))))
        << "selecting is not switching: the pages are refreshed only after a click";
}

TEST_F(MainWindow, EachSwitchRefreshesTheNewPage) {
    StartWithSlideshow();
    // The name is part of the expected call texts, so it is read from the project instead of being
    // written out here.
    const std::string show = SlideshowName();
    // The rows build on each other: the window goes from page 0 to 1, 2, 3, 3 and 0. The
    // storyboard gets the slideshow on entering the effects page and is cleared on a switch to any
    // other page, even when it was cleared before. The 0 in the select message is the index of the
    // one slideshow.
    const struct {
        int cell;
        std::vector<std::string> calls;
    } switches[] = {
        {1,
         {"Effects.RebuildProjectTree", "Effects.SetStoryboardSlideshow(" + show + ")",
          "Effects.WM_SELECT_SLIDESHOW(0)"}},
        {2,
         {"Effects.ClearStoryboardSlideshow", "Music.RebuildProjectTree", "Music.FillTrackList",
          "Music.ShowSlideshowPreview(" + show + ")", "Music.WM_SELECT_SLIDESHOW(0)"}},
        {3,
         {"Effects.ClearStoryboardSlideshow", "Output.ShowOutputFolder", "Output.CheckDiskSpace",
          "Output.FillSettingsList"}},
        // Every switch, also to the page already shown.
        {3,
         {"Effects.ClearStoryboardSlideshow", "Output.ShowOutputFolder", "Output.CheckDiskSpace",
          "Output.FillSettingsList"}},
        {0,
         {"Effects.ClearStoryboardSlideshow", "Slideshow.RebuildProjectTree", "Slideshow.RefreshLists",
          "Slideshow.WM_SELECT_SLIDESHOW(0)"}},
    };
    for (const auto& s : switches) {
        ClickStripCell(s.cell);
        // The whole list is compared in order, so an extra call fails as well as a missing one.
        // The select message must come after the tree was rebuilt, since it picks an entry of that
        // tree.
        EXPECT_THAT(TakeCalls(), ElementsAreArray(s.calls)) << "to page " << s.cell;
    }
}

TEST_F(MainWindow, WithoutSlideshowsNoPageIsGivenOne) {
    Start();
    TakeCalls();
    // No selection is index -1, which travels as an unsigned message parameter. With 64-bit
    // pointers the recorded text is therefore 18446744073709551615.
    const std::string none = std::to_string(static_cast<std::uintptr_t>(-1));
    ClickStripCell(1);
    // With no slideshow the storyboard is neither set nor cleared on entering the effects page,
    // but the select message is still sent, so that the tree can show that nothing is selected.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Effects.RebuildProjectTree", "Effects.WM_SELECT_SLIDESHOW(" + none + ")"));
    ClickStripCell(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("Effects.ClearStoryboardSlideshow", "Music.RebuildProjectTree",
                                         "Music.FillTrackList", "Music.WM_SELECT_SLIDESHOW(" + none + ")"));
}

TEST_F(MainWindow, TheAddHintIsShownOnlyInTheFirstRuns) {
    Start();
    // The limit lies between 2 and 3 runs, and both sides of it are tried, along with a first run
    // and a long-used program.
    const struct {
        int runs;
        bool hint;
    } cases[] = {{0, true}, {2, true}, {3, false}, {40, false}};
    for (const auto& c : cases) {
        // The count has to be in place before the window is opened again, because the hint is
        // decided on opening. Changing it afterwards would have no effect on the calls read below.
        theProjectManager.GetPreferences().m_runTimes = c.runs;
        Reopen();
        const std::vector<std::string> calls = TakeCalls();
        const bool hinted =
            std::find(calls.begin(), calls.end(), "Slideshow.WM_SHOW_ADD_SLIDESHOW_HINT(0)") != calls.end();
        EXPECT_EQ(hinted, c.hint) << c.runs << " runs";
    }
}

// ---- New and Open ----------------------------------------------------------------------

class NewAndOpen : public MainWindow, public testing::WithParamInterface<int> {
protected:
    // New, or Open of `path`.
    void Run(int command, const std::string& path) {
        // A path is queued just for Open. New shows no file dialog, so a path queued for it would
        // wait there for a later Open.
        if (command == CMainDlg::kOpenCommand) ui.openPaths.push_back({path});
        Command(command);
    }
};

TEST_P(NewAndOpen, ReplaceTheProjectAfterStoppingWhatUsesItAndRefreshThePages) {
    const int command = GetParam();
    StartWithSlideshow();
    // Stands for a file the program made while working on a project that was never saved. The
    // first replacement must take it away together with its folder.
    const std::string leftover = sys::JoinPath(theProjectManager.GetDefaults().GetTempFolder(), "turned.bmp");
    test::WritePicture(leftover, test::SolidRaster(4, 4, 0xFFFFFF), image::kImageTypeBmp);
    // Opening a file that does not exist is expected to leave an empty project without a message.
    // Both commands can therefore share one set of expectations.
    const std::string missing = temp / "missing.prg";
    // Whichever page is current, the slideshow page's tree and lists and the storyboard show
    // the new project.
    const std::vector<std::string> pageCalls[] = {
        {"Effects.ClearStoryboardSlideshow"},
        {"Effects.RebuildProjectTree", "Effects.SetStoryboardSlideshow(none)"},
        {"Effects.ClearStoryboardSlideshow", "Music.RebuildProjectTree", "Music.FillTrackList"},
        {"Effects.ClearStoryboardSlideshow", "Output.ShowOutputFolder"},
    };
    for (int page = 0; page < CMainDlg::kPageCount; ++page) {
        // The command of the previous round emptied the project, so each later page needs a
        // slideshow again; otherwise the count of 0 below would prove nothing. Page 0 uses the one
        // made at the start.
        if (page > 0) {
            AddSlideshowOf({MakePicture("p" + std::to_string(page) + ".bmp", 0x00FF00)});
            ClickStripCell(page);
        }
        // Adding a slideshow marks the project as modified, and a modified project would bring up
        // the save question. This has to come after the adding and before the command.
        theProjectManager.ClearModified();
        TakeCalls();
        Run(command, missing);

        // Three slideshow page calls come first whichever page is shown, followed by those of the
        // current page. On page 2 that makes six: these three, the storyboard cleared, the music
        // tree rebuilt and the track list filled.
        std::vector<std::string> expected = {"Slideshow.ClearThumbnails", "Slideshow.ShowProjectDuration",
                                             "Slideshow.ProjectReplaced"};
        for (const std::string& call : pageCalls[page]) expected.push_back(call);
        EXPECT_THAT(TakeCalls(), ElementsAreArray(expected)) << "on page " << page;
        EXPECT_EQ(theProjectManager.GetSlideshowCount(), 0);
        EXPECT_EQ(Window()->GetMeter()->GetPos(), 0);
        EXPECT_THAT(ui.Texts(), IsEmpty()) << "an unmodified project is not asked about";
    }
    // The never-saved project's files went; the run goes on in folders of its own.
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::is_directory(theProjectManager.GetDefaults().GetTempFolder()));
    EXPECT_TRUE(fs::is_directory(theProjectManager.GetDefaults().GetOutputFolder()));
    // A project file that could not be read is never written over.
    EXPECT_NE(ProjectFile(), missing);
    // The new project has a file name of its own, but nothing is on disk under it until the user
    // saves.
    EXPECT_FALSE(fs::exists(ProjectFile()));
}

// The generator turns the command number into a readable test name, so a failure is reported under
// New or Open and not under an index.
INSTANTIATE_TEST_SUITE_P(Commands, NewAndOpen, testing::Values(CMainDlg::kNewCommand, CMainDlg::kOpenCommand),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == CMainDlg::kNewCommand ? "New" : "Open";
                         });

// One reply to the save question and what must follow. The project is replaced after No, or after
// Yes when the save worked. A failed save counts as a refusal, because going on would lose the
// user's work.
struct SaveFirstCase {
    const char* name;
    int command;
    int answer;
    bool saveFails;
    bool replaced;
    bool written;
};

// GoogleTest finds this by argument type and uses it in failure messages. Without it the parameter
// would be printed as raw bytes.
void PrintTo(const SaveFirstCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFirst : public MainWindow, public testing::WithParamInterface<SaveFirstCase> {};

TEST_P(SaveFirst, AModifiedProjectIsOfferedToBeSavedFirst) {
    const SaveFirstCase& c = GetParam();
    StartWithSlideshow();
    // Folder and file name are read before the command, since a replaced project gets new ones and
    // the old could no longer be asked for.
    const std::string folder = WorkingFolder();
    const std::string file = ProjectFile();
    // Putting a file in a directory's place fails for root too, whereas a read-only folder would
    // not stop root. The failure is thus the same for whoever runs the tests.
    if (c.saveFails) fs::create_directories(file);  // a folder where the file should go
    ui.answers = {c.answer};
    // Open asks for the file before it asks about saving, so it needs a path to get as far as the
    // question.
    if (c.command == CMainDlg::kOpenCommand) ui.openPaths.push_back({temp / "missing.prg"});
    Command(c.command);

    // Boxes in the order they appear: the question first, then, only after a Yes, the result of
    // the save.
    std::vector<std::string> asked = {kSaveFirst};
    if (c.answer == ui::kResultYes)
        asked.push_back(c.saveFails ? "Can not save the project to '" + file + "'!\ncannot replace '" + file +
                                          "': Is a directory"
                                    : "Save to '" + file + "' Success!");
    EXPECT_THAT(ui.Texts(), ElementsAreArray(asked));
    // The first box is the question. After a Yes the last box is the save's own message, with
    // another caption and style.
    EXPECT_EQ(ui.boxes.front().caption, "Query");
    EXPECT_EQ(ui.boxes.front().style, ui::kYesNoCancel | ui::kIconQuestion);
    EXPECT_EQ(theProjectManager.GetSlideshowCount(), c.replaced ? 0 : 1);
    // Checking for mere existence would be wrong here: in the failing cases a directory stands
    // under this name.
    EXPECT_EQ(fs::is_regular_file(file), c.written);
    // A refused command must leave everything alone: no page call, the same working folder still
    // on disk, and the project still marked as modified so that the question comes again next
    // time.
    if (!c.replaced) {
        EXPECT_THAT(TakeCalls(), IsEmpty());
        EXPECT_EQ(WorkingFolder(), folder);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(theProjectManager.IsModified());
    }
    if (c.written && c.command == CMainDlg::kNewCommand) {
        EXPECT_TRUE(fs::is_directory(folder)) << "a saved project keeps its folders";
    }
}

// Both commands go through the same four outcomes: Yes with a good save, Yes with a failing one,
// No and Cancel. The three flags of a row are, in order, whether the save fails, whether the
// project is replaced and whether its file is written.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveFirst,
    testing::Values(
        SaveFirstCase{"NewYes", CMainDlg::kNewCommand, ui::kResultYes, false, true, true},
        SaveFirstCase{"NewYesSaveFails", CMainDlg::kNewCommand, ui::kResultYes, true, false, false},
        SaveFirstCase{"NewNo", CMainDlg::kNewCommand, ui::kResultNo, false, true, false},
        SaveFirstCase{"NewCancel", CMainDlg::kNewCommand, ui::kResultCancel, false, false, false},
        SaveFirstCase{"OpenYes", CMainDlg::kOpenCommand, ui::kResultYes, false, true, true},
        SaveFirstCase{"OpenYesSaveFails", CMainDlg::kOpenCommand, ui::kResultYes, true, false, false},
        SaveFirstCase{"OpenNo", CMainDlg::kOpenCommand, ui::kResultNo, false, true, false},
        SaveFirstCase{"OpenCancel", CMainDlg::kOpenCommand, ui::kResultCancel, false, false, false}),
    [](const testing::TestParamInfo<SaveFirstCase>& info) { return info.param.name; });

TEST_F(MainWindow, AProjectFileThatCannotBeReadIsNeverWrittenOver) {
    StartWithSlideshow();
    // Without this the first box would be the save question and not the message about the broken
    // file.
    theProjectManager.ClearModified();
    const std::string broken = temp.Write("broken.prg", "<veladvd><not closed");
    ui.openPaths.push_back({broken});
    Command(CMainDlg::kOpenCommand);
    // Only the start of the message is fixed. What follows the path is the reason given by the
    // reader of the file, which the test does not pin down.
    EXPECT_THAT(ui.Texts(), ElementsAre(testing::StartsWith("can not set Doc!\n'" + broken + "': ")));
    EXPECT_EQ(ui.boxes.back().caption, "Open Project");
    EXPECT_EQ(theProjectManager.GetSlideshowCount(), 0) << "an empty project is left";
    EXPECT_NE(ProjectFile(), broken);

    // Adding a slideshow marks the project as modified, which Save needs before it writes
    // anything. The write then has to go to the project's own file and leave the broken one byte
    // for byte as it was.
    AddSlideshowOf({MakePicture("green.bmp", 0x00FF00)});
    Press(CMainDlg::kSaveButtonId);
    EXPECT_EQ(test::ReadFile(broken), "<veladvd><not closed");
    EXPECT_TRUE(fs::is_regular_file(ProjectFile()));
}

TEST_F(MainWindow, OpenTellsInOneBoxWhichPicturesTheLoadLeftOut) {
    StartWithSlideshow();
    // The project is saved to get a valid file, which is then edited as text. That way the test
    // follows the file format without spelling it out.
    theProjectManager.SetModified();
    ASSERT_TRUE(theProjectManager.SaveProjectQuietly());
    std::string text = test::ReadFile(ProjectFile());
    const std::string red = temp / "red.bmp", blue = temp / "blue.bmp";
    ASSERT_NE(text.find(red), std::string::npos);
    const std::string gone = temp / "gone.bmp";
    const std::string zero = temp / "zero.bmp";
    // A picture path that leads through a link to a device. Reading it would never reach an end,
    // so the load has to look at the kind of file the link leads to before it reads.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // Only the two picture paths change, so the file still parses and names its slideshow as
    // before. The load fails picture by picture and not as a whole.
    text.replace(text.find(red), red.size(), gone);
    text.replace(text.find(blue), blue.size(), zero);
    const std::string path = temp.Write("left-out.prg", text);
    // Clears the way for a single box: no save question for the old project, and no message left
    // from before.
    theProjectManager.ClearModified();
    ui.boxes.clear();

    ui.openPaths.push_back({path});
    Command(CMainDlg::kOpenCommand);
    // Fatal, because the next line reads the first box. One box for both pictures also means that
    // a project with many lost pictures does not bring up one message after the other.
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string box = ui.boxes[0].text;
    EXPECT_NE(box.find("cannot open '" + gone + "': No such file or directory"), std::string::npos) << box;
    EXPECT_NE(box.find("'" + zero + "' is not a regular file (a device)"), std::string::npos) << box;
    // Neither picture can be used, so the slideshow ends up empty and the box says this in
    // addition to the two reasons.
    EXPECT_NE(box.find("none of its pictures could be loaded"), std::string::npos) << box;
    EXPECT_EQ(ui.boxes[0].style, ui::kOk | ui::kIconWarning);
    // Lost pictures do not make the open fail: the chosen file becomes the project file, unlike a
    // file that cannot be read at all.
    EXPECT_EQ(ProjectFile(), path);
}

// Another user makes hv/Project_9 and its temp folder so that anyone can write them, marks
// them as the program marks its own, and waits at the cover's name with a link to a file of
// the user's; the user opens a project file that names those folders. The file stays byte for
// byte, and the box names each folder and why it is not used.
TEST_F(MainWindow, OpenUsesNoFolderAnotherUserMadeAndFollowsNoLinkPlantedInIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folders can only be made as root (chown)";
    constexpr uid_t kOther = 65534;  // nobody
    StartWithSlideshow();
    theProjectManager.SetModified();
    ASSERT_TRUE(theProjectManager.SaveProjectQuietly());
    const std::string working = temp / "hv/Project_9", theirTemp = working + "/temp";
    fs::create_directory(temp / "hv");
    {
        // The block ends the life of this object before the owner and mode of the folders change.
        // The folders themselves must outlast it, as the steps below work on them.
        OwnedFolders theirRun;
        ASSERT_TRUE(theirRun.Create(working));
        ASSERT_TRUE(theirRun.Create(theirTemp));
    }
    const std::string letter = temp.Write("mine/letter.txt", "Dear all, ...");
    // This is the name under which the cover of the slideshow is written in a temp folder. A
    // program that used the folder and followed the link would write the cover over the letter.
    const std::string cover = theirTemp + "/cover_" + SlideshowName() + ".bmp";
    fs::create_symlink(letter, cover);
    // lchown changes the link itself. Plain chown would follow it and give away the letter
    // instead.
    ASSERT_EQ(::lchown(cover.c_str(), kOther, kOther), 0);
    for (const std::string& folder : {working, theirTemp}) {
        // chmod sets the mode exactly, whatever the umask. With the folders open to everyone, the
        // refusal has to come from who owns them and not from a write that fails.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        ASSERT_EQ(::chown(folder.c_str(), kOther, kOther), 0);
    }
    std::string text = test::ReadFile(ProjectFile());
    const std::string own = WorkingFolder();
    // The tag in front and the bracket behind tie the match to the whole value. The working path
    // is also the beginning of the temp path, so replacing the bare path would change both entries
    // at once.
    text = test::ReplaceAll(text, "<Working Path>" + own + "<", "<Working Path>" + working + "<");
    text = test::ReplaceAll(text, "<Temp Path>" + own + "/temp<", "<Temp Path>" + theirTemp + "<");
    const std::string sent = temp.Write("sent.prg", text);
    theProjectManager.ClearModified();
    ui.boxes.clear();

    ui.openPaths.push_back({sent});
    Command(CMainDlg::kOpenCommand);
    EXPECT_EQ(test::ReadFile(letter), "Dear all, ...");
    EXPECT_TRUE(fs::is_symlink(cover));
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string box = ui.boxes[0].text;
    EXPECT_NE(box.find("the working folder '" + working + "' cannot be used (it is another user's folder)"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("the temp folder '" + theirTemp + "' cannot be used (it is another user's folder)"),
              std::string::npos)
        << box;
    EXPECT_NE(WorkingFolder(), working);
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    // The cover moves to the temp folder of the run's own working folder, so the project stays
    // usable although the folders it named were refused.
    EXPECT_EQ(fs::path(theProjectManager.GetSlideshow(0)->GetCoverPicturePath()).parent_path(),
              fs::path(WorkingFolder() + "/temp"));
}

TEST_F(MainWindow, OpenAsksForAProjectFileFirstAndACancelChangesNothing) {
    StartWithSlideshow();
    // No path was queued, so the file dialog ends as if the user had cancelled it.
    Command(CMainDlg::kOpenCommand);
    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].filter, "Project Files (*.prg)|*.prg||");
    EXPECT_EQ(ui.openRequests[0].initialFolder, programFolder);
    EXPECT_FALSE(ui.openRequests[0].multiSelect);
    EXPECT_THAT(ui.Texts(), IsEmpty()) << "no save question before a file is chosen";
    EXPECT_EQ(theProjectManager.GetSlideshowCount(), 1);
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// ---- Save and Save As ------------------------------------------------------------------

struct SaveAsCase {
    const char* name;
    const char* chosen;
    const char* existing;  // a file there before, or null
    int answer;            // to the replace question
    const char* saved;     // the project file afterwards, or null: unchanged
};

void PrintTo(const SaveAsCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveAs : public MainWindow, public testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAs, NamesGetTheProjectExtensionAndAFileIsReplacedOnlyWhenTheUserSays) {
    const SaveAsCase& c = GetParam();
    StartWithSlideshow();
    theProjectManager.ClearModified();  // Save As saves all the same
    const std::string before = ProjectFile();
    // The content "old" tells afterwards whether the file was replaced or left alone.
    if (c.existing) temp.Write(c.existing, "old");
    ui.savePaths.push_back(temp / c.chosen);
    // Used only if the replace question comes up. Rows without a file in the way carry an answer
    // too, which is then never asked for.
    ui.answers = {c.answer};
    Command(CMainDlg::kSaveAsCommand);

    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].filter, "Project Files (*.prg)|*.prg||");
    EXPECT_EQ(ui.saveRequests[0].initialFolder, programFolder);
    EXPECT_FALSE(ui.saveRequests[0].confirmOverwrite) << "the window asks itself, about the name it saves";
    const std::string target = c.saved ? temp / c.saved : std::string();
    std::vector<std::string> asked;
    // The question is about the name after the extension was added. Choosing "show" with
    // "show.prg" on disk asks, since "show.prg" is what gets written. Choosing "show.PRG" gives
    // "show.PRG.prg", so an existing "show.PRG" is not in the way and nothing is asked.
    if (c.existing && c.saved && std::string(c.existing) == c.saved)
        asked.push_back(std::string(c.saved) + " already exists.\nDo you want to replace it?");
    // With no saved name the user said No, so the question is the only box and no success message
    // follows.
    if (c.existing && !c.saved)
        asked.push_back(std::string(c.existing) + " already exists.\nDo you want to replace it?");
    if (c.saved) asked.push_back("Save to '" + target + "' Success!");
    EXPECT_THAT(ui.Texts(), ElementsAreArray(asked));
    if (c.saved) {
        EXPECT_EQ(ProjectFile(), target);
        EXPECT_NE(test::ReadFile(target), "old");
        EXPECT_FALSE(theProjectManager.IsModified());
    } else {
        EXPECT_EQ(ProjectFile(), before);
        // Reads the existing file without a check for null, so a row whose saved name is null must
        // name an existing file.
        EXPECT_EQ(test::ReadFile(temp / c.existing), "old");
    }
    // A file with the chosen name but not the saved one must survive, as the user was never asked
    // about it.
    if (c.existing && c.saved && std::string(c.existing) != c.saved) {
        EXPECT_EQ(test::ReadFile(temp / c.existing), "old");
    }
}

// The extension check is by exact case: ".prg" is kept, while ".PRG" counts as part of the name
// and gets ".prg" after it.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveAs,
    testing::Values(
        SaveAsCase{"UpperCaseGetsASecondExtension", "show.PRG", nullptr, ui::kResultYes, "show.PRG.prg"},
        SaveAsCase{"LowerCaseIsKept", "show.prg", nullptr, ui::kResultYes, "show.prg"},
        SaveAsCase{"NoExtension", "show", nullptr, ui::kResultYes, "show.prg"},
        SaveAsCase{"ReplaceReachedByTheExtension", "show", "show.prg", ui::kResultYes, "show.prg"},
        SaveAsCase{"KeepReachedByTheExtension", "show", "show.prg", ui::kResultNo, nullptr},
        SaveAsCase{"KeepTheChosenFile", "show.prg", "show.prg", ui::kResultNo, nullptr},
        SaveAsCase{"TheChosenFileIsNotTheOneSaved", "show.PRG", "show.PRG", ui::kResultYes, "show.PRG.prg"}),
    [](const testing::TestParamInfo<SaveAsCase>& info) { return info.param.name; });

TEST_F(MainWindow, SaveWritesOnlyAModifiedProject) {
    StartWithSlideshow();
    const std::string file = ProjectFile();
    Press(CMainDlg::kSaveButtonId);
    EXPECT_THAT(ui.Texts(), ElementsAre("Save to '" + file + "' Success!"));
    EXPECT_TRUE(fs::is_regular_file(file));
    // With the file gone, a second write would bring it back, which shows more plainly than a time
    // stamp whether Save did anything.
    fs::remove(file);
    Post(ui::WM_SAVE_PROJECT);  // the project tree's Save
    EXPECT_FALSE(fs::exists(file)) << "nothing changed since";
    // Still the one box of the first save: a Save with nothing to do is silent.
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// ---- Ending the program -----------------------------------------------------------------

struct EndCase {
    const char* name;
    bool exitCommand;
    bool exportRunning;
    bool modified;
    bool saveFails;
    // Replies in the order the questions come up: first about a running export, then about saving
    // or quitting.
    std::vector<int> answers;
    std::vector<std::string> asked;  // "<saved>" and "<failed>" stand for the save's messages
    bool ends;
    // False only where the user lets the export go on. Once past that question the preferences are
    // written, even if the user then decides to stay.
    bool preferencesWritten;
    bool projectWritten;
    // True when the program ends and the project was never written. A saved project needs its
    // folders again the next time it is opened, and a window that stays open is still working in
    // them.
    bool foldersRemoved;
    // Stays true when the user stops the export but then cancels the ending: the export is not
    // taken up again.
    bool exportCancelled;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class Ending : public MainWindow, public testing::WithParamInterface<EndCase> {};

TEST_P(Ending, AsksWritesLogsAndRemovesWhatTheWayOfEndingSays) {
    const EndCase& c = GetParam();
    Start();
    // Both names are taken now, because after a successful ending there may be no working folder
    // left to ask for.
    const std::string folder = WorkingFolder();
    const std::string file = ProjectFile();
    const std::string preferences = ProgramPath("referenceFile.xml");
    ASSERT_TRUE(fs::is_directory(folder));
    if (c.modified) theProjectManager.SetModified();
    if (c.saveFails) fs::create_directories(file);
    if (c.exportRunning) Page(CMainDlg::kOutputPage).SetExportRunningForTesting(true);
    // The file may be there from the start of the program. Removing it makes its presence
    // afterwards proof that the ending wrote it.
    fs::remove(preferences);
    TakeCalls();
    ui.answers.assign(c.answers.begin(), c.answers.end());

    if (c.exitCommand)
        Command(CMainDlg::kExitCommand);
    else
        CloseBox();

    // The table is fixed before any project exists and cannot hold its path, so the markers for
    // the save messages are filled in here. Other texts are taken as they are.
    std::vector<std::string> asked;
    for (const std::string& text : c.asked)
        asked.push_back(text == "<saved>"    ? "Save to '" + file + "' Success!"
                        : text == "<failed>" ? "Can not save the project to '" + file +
                                                   "'!\ncannot replace '" + file + "': Is a directory"
                                             : text);
    EXPECT_THAT(ui.Texts(), ElementsAreArray(asked));
    for (const auto& box : ui.boxes)
        if (box.text == kQuit || box.text == kStopExport) {
            // A simple yes or no, with no Cancel: for both questions No already means staying. The
            // save question does need a Cancel, because there No means to discard.
            EXPECT_EQ(box.style, ui::kYesNo | ui::kIconQuestion);
        }
    EXPECT_EQ(Window() == nullptr, c.ends);
    EXPECT_EQ(fs::exists(preferences), c.preferencesWritten);
    // A regular file is asked for, since the failing rows have a directory under the same name.
    EXPECT_EQ(fs::is_regular_file(file), c.projectWritten);
    EXPECT_EQ(!fs::exists(folder), c.foldersRemoved);
    const std::vector<std::string> log = LogLines();
    // The two ways of ending log different lines, so the count also shows which way was taken. An
    // ending that was called off must log neither.
    const char* line = c.exitCommand ? "Quit software!" : "Quite software!";
    EXPECT_EQ(std::count(log.begin(), log.end(), line), c.ends ? 1 : 0);
    if (Window()) {
        // The export page exists only while the window does, so this is checked just for endings
        // that were called off.
        EXPECT_EQ(Page(CMainDlg::kOutputPage).IsExportRunning(), c.exportRunning && !c.exportCancelled);
    }
}

// After the name come four conditions (Exit command, export running, modified, save fails), the
// replies, the boxes, and five results in the order of the struct. In CloseExportStoppedThenCancel
// the replies are Yes and Cancel: the export stops and the preferences are written, but the window
// stays and the folders with it. An unmodified project brings the quit question on the close box
// and no question on Exit.
const EndCase kEndCases[] = {
    // The close box (and Esc).
    {"CloseQuit", false, false, false, false, {ui::kResultYes}, {kQuit}, true, true, false, true, false},
    {"CloseStay", false, false, false, false, {ui::kResultNo}, {kQuit}, false, true, false, false, false},
    {"CloseSave",
     false,
     false,
     true,
     false,
     {ui::kResultYes},
     {kSaveBeforeEnding, "<saved>"},
     true,
     true,
     true,
     false,
     false},
    {"CloseSaveFails",
     false,
     false,
     true,
     true,
     {ui::kResultYes},
     {kSaveBeforeEnding, "<failed>"},
     false,
     true,
     false,
     false,
     false},
    {"CloseDiscard",
     false,
     false,
     true,
     false,
     {ui::kResultNo},
     {kSaveBeforeEnding},
     true,
     true,
     false,
     true,
     false},
    {"CloseCancel",
     false,
     false,
     true,
     false,
     {ui::kResultCancel},
     {kSaveBeforeEnding},
     false,
     true,
     false,
     false,
     false},
    {"CloseExportGoesOn",
     false,
     true,
     false,
     false,
     {ui::kResultNo},
     {kStopExport},
     false,
     false,
     false,
     false,
     false},
    {"CloseExportStopped",
     false,
     true,
     false,
     false,
     {ui::kResultYes, ui::kResultYes},
     {kStopExport, kQuit},
     true,
     true,
     false,
     true,
     true},
    {"CloseExportStoppedThenCancel",
     false,
     true,
     true,
     false,
     {ui::kResultYes, ui::kResultCancel},
     {kStopExport, kSaveBeforeEnding},
     false,
     true,
     false,
     false,
     true},
    // The Exit command: no quit question; a never-saved project's folders go as on the close box.
    {"ExitUnmodified", true, false, false, false, {}, {}, true, true, false, true, false},
    {"ExitSave",
     true,
     false,
     true,
     false,
     {ui::kResultYes},
     {kSaveBeforeEnding, "<saved>"},
     true,
     true,
     true,
     false,
     false},
    {"ExitSaveFails",
     true,
     false,
     true,
     true,
     {ui::kResultYes},
     {kSaveBeforeEnding, "<failed>"},
     false,
     true,
     false,
     false,
     false},
    {"ExitDiscard",
     true,
     false,
     true,
     false,
     {ui::kResultNo},
     {kSaveBeforeEnding},
     true,
     true,
     false,
     true,
     false},
    {"ExitCancel",
     true,
     false,
     true,
     false,
     {ui::kResultCancel},
     {kSaveBeforeEnding},
     false,
     true,
     false,
     false,
     false},
    {"ExitExportGoesOn",
     true,
     true,
     false,
     false,
     {ui::kResultNo},
     {kStopExport},
     false,
     false,
     false,
     false,
     false},
    {"ExitExportStopped",
     true,
     true,
     false,
     false,
     {ui::kResultYes},
     {kStopExport},
     true,
     true,
     false,
     true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Ways, Ending, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(MainWindow, EnterNeverEndsTheProgramAndEscOnlyOutsideThePages) {
    Start();
    CMainDlg* window = Window();
    // Should a key wrongly ask to quit, the No keeps the window alive, so the test can report the
    // unexpected box. The last Esc, which does ask, takes one of these.
    ui.answers = {ui::kResultNo, ui::kResultNo};
    for (wxWindow* focus : {static_cast<wxWindow*>(&Page(0)), static_cast<wxWindow*>(window),
                            static_cast<wxWindow*>(window->GetMeter())})
        PressKey(focus, WXK_RETURN);
    PressKey(window->GetButton(CMainDlg::kSaveButtonId), WXK_NUMPAD_ENTER);
    PressKey(&Page(0), WXK_ESCAPE);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    // Fatal, as the next step sends a key to a child of this window.
    ASSERT_EQ(Window(), window);
    PressKey(window->GetMeter(), WXK_ESCAPE);
    EXPECT_THAT(ui.Texts(), ElementsAre(kQuit)) << "Esc outside the pages is the close box";
    EXPECT_EQ(Window(), window);
}

TEST_F(MainWindow, AnEndRequestFromTheDesktopAsksNothingAndEnds) {
    Start();
    const std::string folder = WorkingFolder();
    // A modified project and a running export would each bring a question on an ordinary close.
    // Having both shows that a forced close skips the one as well as the other.
    theProjectManager.SetModified();
    Page(CMainDlg::kOutputPage).SetExportRunningForTesting(true);
    // In wxWidgets, true means that the close cannot be vetoed. The window is destroyed later from
    // the event loop, so events must be handled before it is looked for.
    Window()->Close(true);
    harness::PumpUntilIdle();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    // Nobody was asked about saving and nothing was saved, so the folders of the run go just as
    // after a discard.
    EXPECT_FALSE(fs::exists(folder));
}

// The close box pressed again, or the desktop ending the program, while the first close waits
// for the export to stop: the window and the export stay until that wait is over, and the
// first close then ends the program.
TEST_F(MainWindow, ACloseWhileACloseWaitsForTheExportIsRefusedAndTheWaitGoesOn) {
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "the desktop's" : "the close box");
        // The first round ends its window, so the second needs a new one. The record of boxes is
        // shared by both rounds and is emptied for the same reason.
        Start();
        ui.boxes.clear();
        harness::PlaceholderPage& output = Page(CMainDlg::kOutputPage);
        output.SetExportRunningForTesting(true);
        // Starts as true so that the test also fails if the second close is never tried, for
        // example because the export was not cancelled at all.
        bool endedUnderTheWait = true;
        // Runs inside the wait of the first close. The second close is queued and then handled by
        // pumping events right here, just as a click would arrive while the program waits.
        output.whileCancelling = [&] {
            CMainDlg* window = Window();
            ui.PostTask([&, window, forced] {
                window->Close(forced);
                // wxWidgets puts a closed top-level window on a list and deletes it later. Being
                // on that list is the earliest sign that the second close got through.
                endedUnderTheWait = wxTheApp->IsScheduledForDestruction(window);
            });
            ui::PumpEvents();
        };
        CloseBox();
        EXPECT_FALSE(endedUnderTheWait);
        EXPECT_EQ(Window(), nullptr) << "the first close did not end the program";
        // One pair of questions only: the refused close asks nothing of its own, and the first one
        // carries on from the export question to the quit question.
        EXPECT_THAT(ui.Texts(), ElementsAre(kStopExport, kQuit));
        EXPECT_EQ(std::count(placeholderCalls->begin(), placeholderCalls->end(), "Output.CancelExport"), 1);
    }
}

// ---- Window messages ---------------------------------------------------------------------

TEST_F(MainWindow, MessagesForAPageReachThePage) {
    Start();
    TakeCalls();
    // Each message goes to exactly one page. The second parameter is always sent as 5, but only
    // the thumbnails message shows it in its call text, which proves that both values are passed
    // on.
    const struct {
        unsigned message;
        std::uintptr_t wParam;
        const char* call;
    } cases[] = {
        {ui::WM_REFRESH_PICTURES, 0, "Slideshow.WM_REFRESH_PICTURES(0)"},
        {ui::WM_REBUILD_PROJECT_TREE, 0, "Slideshow.WM_REBUILD_PROJECT_TREE(0)"},
        {ui::WM_ADD_SLIDESHOW, 0, "Slideshow.WM_ADD_SLIDESHOW(0)"},
        {ui::WM_DELETE_SLIDESHOW, 0, "Slideshow.WM_DELETE_SLIDESHOW(0)"},
        {ui::WM_DELETE_ALL_SLIDESHOWS, 0, "Slideshow.WM_DELETE_ALL_SLIDESHOWS(0)"},
        {ui::WM_DELETE_PICTURES, 0, "Slideshow.WM_DELETE_PICTURES(0)"},
        {ui::WM_REFRESH_THUMBNAIL, 7, "Slideshow.WM_REFRESH_THUMBNAIL(7)"},
        {ui::WM_SHOW_ADD_SLIDESHOW_HINT, 0, "Slideshow.WM_SHOW_ADD_SLIDESHOW_HINT(0)"},
        {ui::WM_SLIDESHOW_CHANGED, 2, "Slideshow.WM_SLIDESHOW_CHANGED(2)"},
        {ui::WM_SELECT_SLIDESHOW, 1, "Slideshow.WM_SELECT_SLIDESHOW(1)"},
        {ui::WM_STORYBOARD_CHANGED, 0, "Effects.WM_STORYBOARD_CHANGED(0)"},
        {ui::WM_PREVIEW_TRANSITION, 0, "Effects.WM_PREVIEW_TRANSITION(0)"},
        {ui::WM_RESET_PREVIEW_PICTURE, 0, "Effects.WM_RESET_PREVIEW_PICTURE(0)"},
        {ui::WM_THUMBNAILS_READY, 2, "Effects.OnThumbnailsReady(2, 5)"},
    };
    for (const auto& c : cases) {
        Post(c.message, c.wParam, 5);
        EXPECT_THAT(TakeCalls(), ElementsAre(c.call));
    }
    Post(ui::WM_ASPECT_CHANGED);
    // A change of aspect concerns two pages, so it does not fit the table of one call per message.
    // The effects page comes first.
    EXPECT_THAT(TakeCalls(), ElementsAre("Effects.ResetPreview", "Music.RelayoutPreview"));
    // Messages that the window does not hand on to a page.
    for (unsigned nobody : {ui::WM_PREVIEW_DONE, ui::WM_TRANSITION_ICON_CLICKED}) {
        Post(nobody);
        EXPECT_THAT(TakeCalls(), IsEmpty());
    }
}

TEST_F(MainWindow, TheCurrentPagesTreeIsRebuiltOnRequest) {
    Start();
    // The output page has no project tree, so the request must do nothing there.
    const char* rebuilt[] = {"Slideshow.RebuildProjectTree", "Effects.RebuildProjectTree",
                             "Music.RebuildProjectTree", nullptr};
    for (int page = 0; page < CMainDlg::kPageCount; ++page) {
        // Selecting through the strip's own method changes the page without the refresh that a
        // click brings, so the call read below can come from the message alone.
        Window()->GetTabStrip()->SelectPage(page);
        TakeCalls();
        Post(ui::WM_REFRESH_CURRENT_TREE);
        if (rebuilt[page])
            EXPECT_THAT(TakeCalls(), ElementsAre(rebuilt[page]));
        else
            EXPECT_THAT(TakeCalls(), IsEmpty());
    }
}

// How much colour a control shows on the screen: the most any pixel's channels differ.
static int ColourfulnessOnScreen(wxWindow* control) {
    // Repainting alone is not enough, because the picture is taken from the screen. The pause
    // gives the display time to show the new state.
    control->Refresh();
    control->Update();
    gui::Pump(300);
    const wxImage image = gui::GrabScreen(control->GetScreenRect().Deflate(1));  // not the neighbours
    int most = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const wxColour c = gui::PixelAt(image, x, y);
            // Grey has three equal channels and gives 0. A pixel of (200, 120, 40) gives
            // differences of 80, 80 and 160, so it counts as 160.
            most = std::max({most, std::abs(c.Red() - c.Green()), std::abs(c.Green() - c.Blue()),
                             std::abs(c.Red() - c.Blue())});
        }
    return most;
}

TEST_F(MainWindow, ControlsAreDisabledAndLookItWhileAnExportRuns) {
    Start();
    CMainDlg* window = Window();
    const int buttons[] = {CMainDlg::kProjectButtonId, CMainDlg::kHelpButtonId, CMainDlg::kOpenButtonId,
                           CMainDlg::kSaveButtonId};
    // The colours are read from the screen, so a window lying on top would be measured instead.
    window->Raise();
    std::vector<wxWindow*> pictured = {window->GetTabStrip(), window->GetButton(CMainDlg::kOpenButtonId),
                                       window->GetButton(CMainDlg::kSaveButtonId)};
    // Proves that the controls are colourful to begin with. Without it, controls that are grey all
    // the time would pass the check after disabling.
    for (wxWindow* control : pictured) ASSERT_GT(ColourfulnessOnScreen(control), 40) << control->GetId();
    Post(ui::WM_ENABLE_MAIN_CONTROLS, 0);
    for (int id : buttons) EXPECT_FALSE(window->GetButton(id)->IsEnabled()) << id;
    EXPECT_FALSE(window->GetTabStrip()->IsEnabled());
    // The strip and the picture buttons turn grey.
    for (wxWindow* control : pictured) EXPECT_LE(ColourfulnessOnScreen(control), 8) << control->GetId();
    Screenshot("main_window_export_running");
    ClickStripCell(2);
    EXPECT_EQ(window->GetCurrentPage(), 0) << "a disabled strip switches nothing";
    Post(ui::WM_ENABLE_MAIN_CONTROLS, 1);
    for (int id : buttons) EXPECT_TRUE(window->GetButton(id)->IsEnabled()) << id;
    EXPECT_TRUE(window->GetTabStrip()->IsEnabled());

    // This message acts on the same four buttons but leaves the strip alone, so the user can still
    // change pages.
    Post(ui::WM_ENABLE_PROJECT_BUTTONS, 0);
    for (int id : buttons) EXPECT_FALSE(window->GetButton(id)->IsEnabled()) << id;
    EXPECT_TRUE(window->GetTabStrip()->IsEnabled()) << "the project buttons are not the strip";
    Post(ui::WM_ENABLE_PROJECT_BUTTONS, 1);
    for (int id : buttons) EXPECT_TRUE(window->GetButton(id)->IsEnabled()) << id;
}

TEST_F(MainWindow, TheMeterShowsTheEstimateOnRequest) {
    StartWithSlideshow();
    const float estimate = theProjectManager.GetProjectSizeMB();
    // The meter starts at 0, so an estimate below 1 would be cut to 0 and the check would pass
    // without any update.
    ASSERT_GT(estimate, 1.0f);
    Post(ui::WM_PROJECT_SIZE_CHANGED);
    // The meter takes whole numbers and the fraction is cut off, not rounded: 1.9 would show as 1.
    EXPECT_EQ(Window()->GetMeter()->GetPos(), static_cast<int>(estimate));
    EXPECT_THAT(TakeCalls(), ElementsAre("Slideshow.ShowProjectDuration"));
}

TEST_F(MainWindow, UnknownMessagesAndMessagesWithoutAWindowAreLoggedAndDropped) {
    Start();
    // WM_USER is 1024, so this is message 2023, the number in the log line. An unknown message can
    // only be logged by number, while a known one is logged by name, as below.
    Post(ui::WM_USER + 999);
    EXPECT_THAT(LogLines(), testing::Contains("Window message 2023 is unknown: dropped"));
    Window()->Close(true);
    harness::PumpUntilIdle();
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
    EXPECT_THAT(LogLines(),
                testing::Contains("Window message WM_PROJECT_SIZE_CHANGED has no window to go to: dropped"));
}

// ---- Menus, help and links ------------------------------------------------------------------

TEST_F(MainWindow, TheProjectMenuOffersTheProjectCommands) {
    Start();
    // The labels are compared exactly, including the space at the end of "New " and "Open ".
    EXPECT_THAT(OfferedItems(CMainDlg::kProjectButtonId),
                ElementsAre("New ", "Open ", "Save", "Save As", "Settings", "Exit"));
    TakeCalls();
    // Opens the menu a second time and picks an item, which shows that a choice leads to the
    // command. The calls were emptied before, so the cleared thumbnails come from New.
    OfferedItems(CMainDlg::kProjectButtonId, CMainDlg::kNewCommand);
    EXPECT_THAT(TakeCalls(), testing::Contains("Slideshow.ClearThumbnails")) << "New ran";
}

TEST_F(MainWindow, TheHelpMenuOffersUpdateOnlyWithAnAddressToOpen) {
    // Written before the start, because the link is read from the settings while the program
    // starts.
    Registry(ProgramPath("settings.ini"))
        .WriteKeyValue("Software\\Pictavo\\Link\\Update", "https://update.example/");
    Start();
    EXPECT_EQ(g_szUpdateLink, "https://update.example/");
    EXPECT_THAT(OfferedItems(CMainDlg::kHelpButtonId),
                ElementsAre("Help Manual", "Tip Everyday", "Update", "About"));
    OfferedItems(CMainDlg::kHelpButtonId, CMainDlg::kUpdateCommand);
    EXPECT_THAT(launcher.launched, ElementsAre("https://update.example/"));

    // An update link equal to the home address counts as no update address. The item is then
    // greyed out, not removed, so the menu keeps its shape.
    g_szUpdateLink = g_strHomeUrl;
    EXPECT_THAT(OfferedItems(CMainDlg::kHelpButtonId),
                ElementsAre("Help Manual", "Tip Everyday", "(Update)", "About"));
    // Runs the command without the menu. It must refuse by itself, so the count of opened
    // addresses stays at the one from before.
    Command(CMainDlg::kUpdateCommand);
    EXPECT_EQ(launcher.launched.size(), 1u);
}

TEST_F(MainWindow, HelpAndF1OpenTheHelpBookAtItsStartTopic) {
    Start();
    // The key goes to the meter, a control that has no use for F1, so it has to reach the window
    // from there.
    PressKey(Window()->GetMeter(), WXK_F1);
    wxHtmlHelpController* help = Window()->GetHelpManual().GetController();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetFrame(), nullptr);
    EXPECT_TRUE(help->GetFrame()->IsShown());
    const wxString page = help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
    EXPECT_TRUE(page.EndsWith("GettingStart/Getting Starte.htm")) << page.utf8_str();
    // A page shown as plain text would have no title taken from its markup, so the title shows
    // that it was read as HTML.
    EXPECT_EQ(std::string(help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle().utf8_str()),
              "Getting started")
        << "the page is shown as HTML";
    // The whole window lies on the display, with room for the title bar and borders a window
    // manager puts around it, wherever it was left and however large it was made.
    wxFrame* frame = help->GetFrame();
    EXPECT_TRUE(frame->HasFlag(wxCAPTION) && frame->HasFlag(wxRESIZE_BORDER) && frame->HasFlag(wxCLOSE_BOX));
    const wxRect area = wxDisplay(0u).GetClientArea();
    const auto wholeOnScreen = [&] {
        gui::PumpUntilIdle();
        const wxRect rect = frame->GetScreenRect();
        // Adds 8 to the width and 30 to the height for the frame around the window. A help window
        // of 820 by 600 therefore needs 828 by 630 free from its top left corner.
        const wxRect framed(rect.x, rect.y, rect.width + 8, rect.height + 30);
        EXPECT_TRUE(area.Contains(framed))
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    };
    wholeOnScreen();
    ScreenshotOf(frame, "help_manual");
    // Three bad places: hanging over the bottom right, starting left of and above the display, and
    // larger than the display. The last can only be mended by making the window smaller, not by
    // moving it.
    const wxRect lefts[] = {{area.GetRight() - 200, area.GetBottom() - 100, 820, 600},
                            {-300, -200, 820, 600},
                            {0, 0, area.width + 50, area.height + 50}};
    for (const wxRect& left : lefts) {
        SCOPED_TRACE(left.x);
        frame->SetSize(left);
        gui::PumpUntilIdle();
        // F1 with the help already open must bring it back onto the display, not merely raise it
        // where it was left.
        PressKey(Window()->GetMeter(), WXK_F1);
        wholeOnScreen();
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
    Command(CMainDlg::kHelpManualCommand);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// The help opens centred over the main window, its page as large as the book's largest picture
// needs, within the screen; GTK is given no control smaller than it can take, each time the
// help opens (a critical would end the test here).
TEST_F(MainWindow, TheHelpOpensCentredOverTheWindowAsLargeAsItsPicturesNeed) {
    // Created before the window, so that it also covers everything done while the window starts.
    gui::FatalToolkitCriticals fatal;
    Start();
    const auto [pictureWidth, pictureHeight] = HelpManual::LargestBookPicture();
    // If no pictures were found the sizes would be too small to test anything, and the minimum
    // page size below would be met by nearly any window.
    ASSERT_GT(pictureWidth, 500) << "the book's pictures are found";
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The first place leaves room to centre the help. In the second the main window sits near the
    // bottom right corner, where centring would push the help off the display, so staying on it
    // takes priority.
    const struct {
        wxPoint mainAt;
        bool centred;  ///< else the screen's edge holds it
    } cases[] = {{{150, 120}, true}, {{area.GetRight() - 300, area.GetBottom() - 200}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainAt.x);
        Window()->Move(c.mainAt);
        gui::PumpUntilIdle();
        PressKey(Window()->GetMeter(), WXK_F1);
        gui::PumpUntilIdle();
        wxHtmlHelpController* help = Window()->GetHelpManual().GetController();
        ASSERT_NE(help, nullptr);
        wxFrame* frame = help->GetFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->IsShown());
        const wxRect rect = frame->GetScreenRect(), main = Window()->GetScreenRect();
        // Room for a window manager's frame around it, as the help keeps.
        EXPECT_TRUE(area.Contains(wxRect(rect.x, rect.y, rect.width + 8, rect.height + 30)))
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        const wxSize page = help->GetHelpWindow()->GetHtmlWindow()->GetSize();
        EXPECT_GE(page.x, pictureWidth + 20) << "the widest picture whole between the page's borders";
        EXPECT_GE(page.y, pictureHeight + 20) << "the tallest too";
        // Keeps the window from simply taking the whole display. For a picture 600 wide the page
        // needs 620 and the window may be up to 1480.
        EXPECT_LE(rect.width, 2 * (pictureWidth + 20) + 240) << "and not much more";
        if (c.centred) {
            // Halving whole numbers drops a remainder on either side, so the two centres may
            // differ by one pixel.
            EXPECT_LE(std::abs((rect.x + rect.width / 2) - (main.x + main.width / 2)), 1);
            EXPECT_LE(std::abs((rect.y + rect.height / 2) - (main.y + main.height / 2)), 1);
        }
        // The next round needs a newly opened help window, because only an opening centres it.
        // Closing destroys the window later, hence the pumping before the check.
        frame->Close();
        gui::PumpUntilIdle();
        EXPECT_EQ(help->GetFrame(), nullptr) << "the next F1 opens a new window";
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// The index entries of the program folder's help book: its name to its page (with the anchor).
std::map<std::string, std::string> HelpIndexEntries(const std::string& bookFolder) {
    // A name that occurs twice keeps its first page, because emplace does not replace an entry.
    // The test relies on this when it expects one row for each name.
    std::map<std::string, std::string> entries;
    const std::string text = test::ReadFile(bookFolder + "/index.hhk");
    // The pattern contains a closing bracket followed by a quote, which would end an ordinary raw
    // string early; the delimiter "re" prevents that. It takes a name and the page right after it,
    // so an entry with no page is passed over.
    static const std::regex entry(
        R"re(name="Name" value="([^"]*)">\s*<param name="Local" value="([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
        entries.emplace((*it)[1], (*it)[2]);
    return entries;
}

// A real click on the tab of `notebook`'s page `index`, at a point of its label.
void ClickTab(wxNotebook& notebook, size_t index) {
    const wxSize size = notebook.GetClientSize();
    // Searches the top 60 rows in steps of two pixels for a point that belongs to the tab, so the
    // test does not depend on the theme's tab sizes. The first hit lies at the tab's upper left
    // edge; the click goes 8 to the right and 6 down from it, onto the label.
    for (int y = 2; y < std::min(size.y, 60); y += 2)
        for (int x = 2; x < size.x; x += 2)
            if (notebook.HitTest(wxPoint(x, y)) == static_cast<int>(index)) {
                wxUIActionSimulator person;
                person.MouseMove(notebook.ClientToScreen(wxPoint(x + 8, y + 6)));
                gui::PumpUntilIdle();
                person.MouseClick();
                gui::PumpUntilIdle();
                return;
            }
    // Marks the test as failed but returns normally, so callers check the selection themselves
    // before they go on.
    ADD_FAILURE() << "no tab of page " << index << " is shown";
}

// A person opens every entry of the help's index in turn: the first with a click, each next
// with the Down key. Each opens its page as HTML at its anchor, with nothing to warn about, and
// every tab of the navigation shows its label whole.
TEST_F(MainWindow, EveryHelpIndexEntryOpensItsPageRenderedAtItsAnchor) {
    // Starts recording before the window exists, so warnings from opening the help are caught as
    // well as those from the pages.
    gui::WxLogRecord log;
    Start();
    PressKey(Window()->GetMeter(), WXK_F1);
    wxHtmlHelpController* help = Window()->GetHelpManual().GetController();
    ASSERT_NE(help, nullptr);
    wxHtmlHelpWindow* window = help->GetHelpWindow();
    auto* navigation = dynamic_cast<wxNotebook*>(window->FindWindow(wxID_HTML_NOTEBOOK));
    ASSERT_NE(navigation, nullptr);
    gui::PumpUntilIdle();
    EXPECT_THAT(gui::TabsNotShownWhole(*navigation), IsEmpty());
    ASSERT_EQ(navigation->GetPageText(1), "Index");
    ClickTab(*navigation, 1);
    ASSERT_EQ(navigation->GetSelection(), 1);
    // Looked at again because another tab is selected now, and a selected tab may be drawn
    // differently.
    EXPECT_THAT(gui::TabsNotShownWhole(*navigation), IsEmpty());
    ScreenshotOf(help->GetFrame(), "help_index");

    const std::string book = ProgramPath("help");
    const std::map<std::string, std::string> entries = HelpIndexEntries(book);
    auto* list = dynamic_cast<wxListBox*>(window->FindWindow(wxID_HTML_INDEXLIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), entries.size()) << "one row a name";
    // Equal counts alone would also hold if the index file had not been found and both sides were
    // empty.
    ASSERT_GE(list->GetCount(), 50u);
    int first = wxNOT_FOUND, y = 0;
    // Looks down the list for the first pixel of row 0. The loop still adds one after the hit: if
    // the row begins at y 0, y ends as 1 and the click below lands at 4, well inside the row.
    for (; y < list->GetClientSize().y && first != 0; ++y) first = list->HitTest(wxPoint(20, y));
    ASSERT_EQ(first, 0);
    wxUIActionSimulator person;
    person.MouseMove(list->ClientToScreen(wxPoint(20, y + 3)));
    gui::PumpUntilIdle();
    person.MouseClick();
    gui::PumpUntilIdle();

    wxHtmlWindow* html = window->GetHtmlWindow();
    // A letter, "!" or "/" must follow the bracket, so a page that shows text such as "a < b" does
    // not count as markup.
    static const std::regex markup(R"(<[A-Za-z!/][^>]*>)");
    static const std::regex title(R"(<title>([^<]*)</title>)");
    for (unsigned row = 0; row < list->GetCount(); ++row) {
        if (row > 0) {
            // Goes to whatever has the keyboard focus, which is the list since the click on its
            // first row.
            person.Char(WXK_DOWN);
            gui::PumpUntilIdle();
        }
        const std::string name(list->GetString(row).utf8_str());
        SCOPED_TRACE(name);
        // Fatal, because once the selection is out of step every later row would be compared with
        // the wrong entry.
        ASSERT_EQ(list->GetSelection(), static_cast<int>(row));
        ASSERT_EQ(entries.count(name), 1u);
        const std::string local = entries.at(name);
        // An entry "a.htm#part" gives the page "a.htm" and the anchor "part". Without a "#", find
        // returns npos and substr takes the whole text, which leaves the anchor empty.
        const std::string page = local.substr(0, local.find('#'));
        const std::string anchor =
            local.find('#') == std::string::npos ? "" : local.substr(local.find('#') + 1);
        // The page, opened or already open (its location may keep the anchor it was opened at).
        std::string opened(html->GetOpenedPage().utf8_str());
        // Only a "#" after the last slash begins an anchor. One in a folder's name belongs to the
        // path and is kept.
        if (const auto hash = opened.rfind('#'); hash != std::string::npos && hash > opened.rfind('/'))
            opened.erase(hash);
        // The slash in front makes the whole file name count: "/start.htm" does not match a page
        // called "restart.htm".
        EXPECT_TRUE(opened.ends_with("/" + page)) << opened;
        EXPECT_EQ(std::string(html->GetOpenedAnchor().utf8_str()), anchor);
        std::smatch titled;
        const std::string source = test::ReadFile(book + "/" + page);
        ASSERT_TRUE(std::regex_search(source, titled, title));
        EXPECT_EQ(std::string(html->GetOpenedPageTitle().utf8_str()), titled[1].str()) << "the page is HTML";
        EXPECT_EQ(std::string(help->GetFrame()->GetTitle().utf8_str()), titled[1].str());
        const std::string shown(html->ToText().utf8_str());
        EXPECT_FALSE(std::regex_search(shown, markup)) << "no markup shown as text";
    }
    EXPECT_THAT(log.messages, IsEmpty());
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(MainWindow, AMissingHelpBookIsReported) {
    // The book goes before the window starts, which shows that the program runs without it and
    // complains only when the help is asked for.
    fs::remove_all(ProgramPath("help"));
    Start();
    Command(CMainDlg::kHelpManualCommand);
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Can not open the help manual " + ProgramPath("help/slideshow-studio.hhp")));
}

// ---- What may still use the project ------------------------------------------------------

TEST_F(MainWindow, NewOpenAndEveryPageSwitchStopTheMusicAndThePreview) {
    StartWithSlideshow();
    const std::string file = ProjectFile();
    // Writes the file that Open reads back below, and leaves the project unmodified, so the Open
    // brings no save question.
    Press(CMainDlg::kSaveButtonId);
    ASSERT_TRUE(fs::is_regular_file(file));

    StartPreviewWithMusic();
    ClickStripCell(1);
    EXPECT_FALSE(theProjectManager.GetMusicPreview().IsPlaying());
    EXPECT_FALSE(IsPreviewRunning());

    // The preview is started anew before each action, since the one before has already stopped it.
    // Each action thus has to stop it on its own.
    StartPreviewWithMusic();
    ui.openPaths.push_back({file});
    Command(CMainDlg::kOpenCommand);
    EXPECT_FALSE(theProjectManager.GetMusicPreview().IsPlaying()) << "the old tracks play on after Open";
    EXPECT_FALSE(IsPreviewRunning());
    // Fatal, as the next preview takes slideshow 0 from the project that was just opened.
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);

    StartPreviewWithMusic();
    // Lets New go ahead and replace the project should it ask about saving first.
    ui.answers = {ui::kResultNo};
    Command(CMainDlg::kNewCommand);
    EXPECT_FALSE(theProjectManager.GetMusicPreview().IsPlaying()) << "the old tracks play on after New";
    EXPECT_FALSE(IsPreviewRunning());
}

TEST_F(MainWindow, OnlyTheLatestSlideshowPreviewsEndStopsTheMusic) {
    StartWithSlideshow();
    StartPreviewWithMusic();
    // The end message carries the number of the preview it belongs to. If the current one is 5, an
    // end with 4 comes from a preview already replaced and must leave the music of number 5 alone;
    // only 5 stops it.
    const std::uintptr_t generation = ProgramPreviews().GetGeneration();
    Post(ui::WM_PREVIEW_ENDED, generation - 1);
    EXPECT_TRUE(theProjectManager.GetMusicPreview().IsPlaying())
        << "an older preview's end stopped the music";
    Post(ui::WM_PREVIEW_ENDED, generation);
    EXPECT_FALSE(theProjectManager.GetMusicPreview().IsPlaying());
}

TEST_F(MainWindow, BothWaysOfEndingStopEveryWorkerFirst) {
    StartWithSlideshow();
    // The value 0 stands for the close box. The cast gives both entries the type int, which the
    // braced list needs.
    for (int command : {static_cast<int>(CMainDlg::kExitCommand), 0}) {
        // The first round ended the window. The project outlives it in theProjectManager, so
        // slideshow 0 is still there for the second preview.
        if (!Window()) Reopen();
        theProjectManager.ClearModified();
        // For the quit question of the close box. The Exit command asks nothing about an
        // unmodified project.
        ui.answers = {ui::kResultYes};
        StartPreviewWithMusic();
        // Keeps hold of the list used by this window, because it is read after the window has
        // gone. It is emptied last, so that opening the window and starting the preview leave
        // nothing in it.
        const auto calls = placeholderCalls;
        calls->clear();
        if (command)
            Command(command);
        else
            CloseBox();
        ASSERT_EQ(Window(), nullptr);
        EXPECT_FALSE(IsPreviewRunning());
        EXPECT_FALSE(theProjectManager.GetMusicPreview().IsPlaying());
        // No export runs, so the thumbnail loader is the one page worker to stop, and it must be
        // stopped exactly once.
        EXPECT_THAT(*calls, ElementsAre("Slideshow.StopThumbnailLoader"));
    }
}

}  // namespace
