// The slideshow page in the main window, over the program's project, behind scripted answers.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/main_dlg_rules.h"
#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/output_page.h"
#include "app/pages/picture_detail_list.h"
#include "app/pages/project_tree.h"
#include "app/pages/slideshow_page.h"
#include "app/pages/thumbnail_list.h"
#include "app/slideshow/slideshow_import.h"
#include "app/tab_strip_button.h"
#include "app_harness.h"
#include "controls/balloon_tip.h"
#include "controls/image_button.h"
#include "controls/size_meter.h"
#include "controls/wx_text.h"
#include "editor/modify_picture_dlg.h"
#include "editor/photo_editor.h"
#include "editor/tool_pages.h"
#include "model/edit_records.h"
#include "model/file_helpers.h"
#include "model/picture_check.h"
#include "model/picture_fixtures.h"
#include "model/project_manager.h"
#include "platform/image/image_file.h"
#include "platform/image/image_type.h"
#include "platform/ui/messages.h"
#include "slideshow/slideshow_fixtures.h"
#include "support/damaged_jpeg.h"

namespace fs = std::filesystem;

namespace {

using SlidePage = CSlideshowPage;

// What a popped menu offered: its items, which were enabled, and where it opened.
struct PoppedMenu {
    // Runs parallel to enabled: entry i of both describes the same menu item, with separators left
    // out.
    std::vector<std::string> items;
    std::vector<bool> enabled;
    wxPoint at;
};

// Runs the real slideshow page inside the harness's main window. A test queues its answers first
// (ui.openPaths for file choosers, menuAnswers for popup menus), then clicks or posts, then waits
// for the loader, and finally compares the page with the project behind it.
class SlideshowPage : public harness::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Only the maker is set here. StartPage starts the window, which leaves a test room to
        // change other makers before that.
        slideshowPageMaker = [](wxWindow* parent) -> SlideshowMainPage* {
            return new CSlideshowPage(parent, theProjectManager);
        };
    }
    void TearDown() override {
        // Hooks set by the tests capture locals of the test body by reference. Those are gone by
        // now, so the hook is dropped before the window is torn down.
        SetPictureEditorHook({});
        MainWindowTest::TearDown();
    }

    // Starts the window on a project without slideshows, with two seconds each for pictures and
    // transitions. A test that wants other defaults has to set them after this call.
    void StartPage() {
        Start([] {
            theProjectManager.DeleteAllSlideshows();
            theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(2);
            theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(2);
        });
        // Takes the place of the popup menu, which would wait for a person. It records what was
        // offered and answers with the next queued command; an empty queue means that nothing was
        // chosen.
        page().SetMenuChooser([this](wxWindow*, wxMenu& menu, const wxPoint& at) {
            PoppedMenu popped{{}, {}, at};
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                if (item->IsSeparator()) continue;
                popped.items.push_back(FromWx(item->GetItemLabelText()));
                popped.enabled.push_back(item->IsEnabled());
            }
            menus.push_back(popped);
            if (menuAnswers.empty()) return static_cast<int>(wxID_NONE);
            const int command = menuAnswers.front();
            menuAnswers.pop_front();
            // The queue holds the page's command numbers, while the menu works with item ids, so
            // the answer is translated on its way out.
            return SlidePage::MenuItemId(command);
        });
        // Whatever the start itself showed or posted is dropped, so the tests count from zero.
        ui.boxes.clear();
        ui.ClearPosted();
    }

    // The cast is to a reference, so a page of another type throws std::bad_cast instead of
    // handing back null.
    SlidePage& page() const { return dynamic_cast<SlidePage&>(Window()->GetPage(CMainDlg::kSlideshowPage)); }
    CThumbnailList& list() const { return *page().GetThumbnailList(); }
    // Dereferences the project's current slideshow, so a test must have added one before calling
    // this.
    CSlideshow& current() const { return *theProjectManager.GetCurrentSlideshow(); }

    void WaitForLoader() {
        // Both conditions are needed: the page may have finished adding while the list is still
        // loading thumbnails. A failed ASSERT leaves just this helper, and the calling test goes
        // on.
        ASSERT_TRUE(gui::PumpUntil([this] { return !page().IsAdding() && !list().IsLoaderBusy(); }, 60000));
        gui::PumpUntilIdle();
    }
    void Click(int id) {
        // Handles the events that follow the click but doesn't wait for the loader. Tests that
        // look at refilled lists call WaitForLoader afterwards.
        page().GetButton(id)->Click();
        gui::PumpUntilIdle();
    }
    // Picture files p<i>.bmp of distinct colours in a folder of the test.
    std::vector<std::string> Pictures(const std::string& folder, int count, int width = 64, int height = 48) {
        fs::create_directories(temp / folder);
        std::vector<std::string> paths;
        // The colour grows with the index: p0 gets 0x207050 and p1 gets 0x40A090. Names count from
        // zero, so they tell the order in the lists.
        for (int i = 0; i < count; ++i)
            paths.push_back(test::WritePicture(temp / (folder + "/p" + std::to_string(i) + ".bmp"),
                                               test::SolidRaster(width, height, 0x203040u * (i + 1) + 0x4010),
                                               image::kImageTypeBmp));
        return paths;
    }
    // A slideshow of picture files made by the add command, shown and loaded.
    void AddShow(const std::vector<std::string>& pictures) {
        // The answer has to be queued before the click, because the chooser asks for it while the
        // click is being handled.
        ui.openPaths.push_back(pictures);
        Click(SlidePage::kAddSlideshowButtonId);
        WaitForLoader();
        // Messages of the add are dropped, so a test that looks at ui.boxes later sees what its
        // own steps caused.
        ui.boxes.clear();
        ui.ClearPosted();
    }
    std::vector<std::string> ItemTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list().GetItemCount(); ++i) texts.push_back(list().GetItemText(i));
        return texts;
    }
    std::vector<std::string> TreeLabels() const {
        std::vector<std::string> labels;
        CProjectTree* tree = page().GetTree();
        wxTreeItemIdValue cookie;
        // Walks the direct children of the root, which are the slideshows; nodes below them are
        // not visited. The cookie is needed for the first child alone, since siblings are reached
        // from the item itself.
        for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
             child = tree->GetNextSibling(child))
            labels.push_back(FromWx(tree->GetItemText(child)));
        return labels;
    }
    std::string DurationText() const { return FromWx(page().GetDurationText()->GetLabel()); }
    int CountPosted(unsigned message) const {
        int n = 0;
        // Counts since the last ClearPosted, so a test clears the record before the step it
        // measures.
        for (unsigned m : ui.Posted()) n += m == message ? 1 : 0;
        return n;
    }

    std::vector<PoppedMenu> menus;
    std::deque<int> menuAnswers;
};

TEST_F(SlideshowPage, IsLaidOutAsTheToolbarTableSays) {
    StartPage();
    EXPECT_EQ(page().GetSize().y, 428);
    const struct {
        int id;
        int x;
        const char* tooltip;
    } buttons[] = {
        {SlidePage::kImportButtonId, 22, "Add Slideshow, Import Images From Folder"},
        {SlidePage::kAddSlideshowButtonId, 59, "Add Slideshow, Add picture file"},
        {SlidePage::kDeleteSlideshowButtonId, 96, "Delete Slideshow"},
        {SlidePage::kMoveSlideshowUpButtonId, 133, "Move Up Slideshow"},
        {SlidePage::kMoveSlideshowDownButtonId, 170, "Move Down Slideshow"},
        {SlidePage::kAddPictureButtonId, 240, "Add Picture"},
        {SlidePage::kDeletePictureButtonId, 277, "Delete Picture"},
        {SlidePage::kMovePictureUpButtonId, 314, "Move Up Picture"},
        {SlidePage::kMovePictureDownButtonId, 351, "Move Down Picture"},
        {SlidePage::kArrangeButtonId, 388, "Arrange Picture"},
        {SlidePage::kRotateLeftButtonId, 425, "Rotate left Picture"},
        {SlidePage::kRotateRightButtonId, 462, "Rotate right Picture"},
        {SlidePage::kEditPictureButtonId, 499, "Edit Picture"},
        {SlidePage::kDisplayModeButtonId, 536, "Look up mode"},
        {SlidePage::kFileNamesButtonId, 573, "Hide file name or not"},
    };
    // Within a group the buttons stand 37 pixels apart, 25 of button and 12 of gap. Between Move
    // Down Slideshow at 170 and Add Picture at 240 the step is 70, which separates the slideshow
    // commands from the picture commands.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.tooltip);
        CImageButton* button = page().GetButton(b.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetRect(), wxRect(b.x, 17, 25, 25));
        EXPECT_TRUE(button->HasImages());
    }
    // The thumbnail list and the detail list share one rectangle, as one of them is shown at a
    // time.
    EXPECT_EQ(list().GetRect(), wxRect(223, 57, 616, 362));
    EXPECT_EQ(page().GetDetailList()->GetRect(), wxRect(223, 57, 616, 362));
    EXPECT_FALSE(page().GetDetailList()->IsShown());
    EXPECT_EQ(page().GetTree()->GetRect(), wxRect(8, 57, 202, 361));
    EXPECT_EQ(page().GetDurationText()->GetPosition(), wxPoint(630, 19));
    EXPECT_EQ(list().GetThumbnailSize(), 1);
    EXPECT_TRUE(list().AreNamesShown());
}

TEST_F(SlideshowPage, WithoutASlideshowNoButtonCommandOrMessageOpensAChooserOrTheContextMenu) {
    StartPage();
    int edits = 0;
    SetPictureEditorHook([&](wxWindow*, CSlideshow&, int) { ++edits; });
    // A file answer lies ready, so a command that wrongly opened the chooser would get a real
    // picture and leave a trace in openRequests.
    ui.openPaths.push_back(Pictures("files", 1));
    // Used up by the arrange button, whose menu opens even without a slideshow; the sort chosen
    // from it must then do nothing.
    menuAnswers = {SlidePage::kSortByNameAscending};
    for (int id :
         {SlidePage::kAddPictureButtonId, SlidePage::kDeletePictureButtonId,
          SlidePage::kMovePictureUpButtonId, SlidePage::kMovePictureDownButtonId, SlidePage::kArrangeButtonId,
          SlidePage::kRotateLeftButtonId, SlidePage::kRotateRightButtonId, SlidePage::kEditPictureButtonId})
        Click(id);
    // These commands are run directly, past the menus, because a menu is not their only guard: the
    // command itself has to cope with a missing slideshow.
    for (int command : {SlidePage::kSortByNameDescending, SlidePage::kSortByDateAscending,
                        SlidePage::kModifyPicture, SlidePage::kDeletePictures, SlidePage::kResetImageEffect,
                        SlidePage::kRandomImageEffect, SlidePage::kRandomTransition, SlidePage::kSetCover})
        page().RunCommand(command);
    // The same holds for the messages that reach the page from elsewhere.
    Post(ui::WM_DELETE_PICTURES);
    Post(ui::WM_REFRESH_THUMBNAIL, 0);
    page().OnThumbnailRightClick(wxPoint(20, 20));

    EXPECT_TRUE(ui.openRequests.empty());
    EXPECT_EQ(edits, 0);
    // The count is asserted before menus[0] is read. The right click above must have added no
    // second menu.
    ASSERT_EQ(menus.size(), 1u) << "the arrange button's menu only";
    EXPECT_EQ(menus[0].items.size(), 4u);
    EXPECT_EQ(list().GetItemCount(), 0);
}

TEST_F(SlideshowPage, AddPictureKeepsTheListedItemsAndAppendsOnlyTheNewFiles) {
    StartPage();
    const std::vector<std::string> files = Pictures("add", 4);
    AddShow({files[0], files[1]});
    ASSERT_EQ(list().GetItemCount(), 2);
    // Kept for an identity check below: a refill that rebuilt the list from new objects would show
    // the same names but not the same picture.
    const auto first = list().GetItemPicture(0);

    // Both files are in the slideshow already. The chooser still opens, which makes two requests
    // with the one from AddShow, but nothing is appended.
    ui.openPaths.push_back({files[0], files[1]});
    Click(SlidePage::kAddPictureButtonId);
    EXPECT_EQ(ui.openRequests.size(), 2u);
    EXPECT_EQ(list().GetItemCount(), 2);

    // One known file and two new ones: 2 + 2 gives four items, with p3 last.
    ui.openPaths.push_back({files[1], files[2], files[3]});
    Click(SlidePage::kAddPictureButtonId);
    WaitForLoader();
    ASSERT_EQ(list().GetItemCount(), 4);
    EXPECT_EQ(list().GetItemPicture(0), first);  // the items there stay
    EXPECT_EQ(list().GetItemText(3), "p3.bmp");
    // The main window heard of the new length and the page shows it.
    EXPECT_EQ(DurationText(), TotalDurationText(theProjectManager.GetTotalSeconds()));
    // The comparison above would also pass if both sides said zero, so the zero text is ruled out
    // separately.
    EXPECT_NE(DurationText(), "Total Duration 00:00:00");
}

// Adding a picture to a project past the 4000 MB warning warns, and the output folder the
// user chose stays the export's and the output page's.
TEST_F(SlideshowPage, AddingAPicturePastTheSizeWarningKeepsTheChosenOutputFolder) {
    // Has to be set before StartPage, because the pages are made while the window starts.
    outputPageMaker = nullptr;  // the program's own output page
    StartPage();
    // Set after StartPage, which puts the default back to two seconds. Pictures this long bring
    // the project near the warning with a handful of small files.
    theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(3000);
    AddShow(Pictures("long", 2));
    ClickStripCell(CMainDlg::kOutputPage);
    auto& output = dynamic_cast<COutputPage&>(Window()->GetPage(CMainDlg::kOutputPage));
    const std::string chosen = temp / "movies";
    fs::create_directories(chosen);
    ui.folderPaths.push_back(chosen);
    // The folder is chosen through the page's own button, so both the project's default and the
    // page's field hold it before the picture is added.
    output.GetBrowseButton()->Click();
    gui::PumpUntilIdle();
    ASSERT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), chosen);
    ClickStripCell(CMainDlg::kSlideshowPage);
    // Cleared after the way back to the slideshow page, so the warning found below comes from the
    // add.
    ui.boxes.clear();

    ui.openPaths.push_back(Pictures("more", 1));
    Click(SlidePage::kAddPictureButtonId);
    WaitForLoader();
    // Proves that the project is really past the limit; without this a missing warning could just
    // mean a short project.
    ASSERT_GT(theProjectManager.GetProjectSizeMB(), CProjectManager::kWarningSizeMB);
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.starts_with("Length Is over 4000M!"); }));
    EXPECT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), chosen);
    // The page is opened again because its field could have been refilled from a changed default.
    ClickStripCell(CMainDlg::kOutputPage);
    EXPECT_EQ(FromWx(output.GetFolderEdit()->GetValue()), chosen);
}

TEST_F(SlideshowPage, ARefillWhileTheLoaderRunsShowsTheCurrentSlideshow) {
    StartPage();
    AddShow(Pictures("small", 2));
    // Large pictures keep the loader busy for a while.
    const std::vector<std::string> large = Pictures("large", 12, 1600, 1200);
    ui.openPaths.push_back(large);
    // The project is called directly instead of through the button, so the page learns of the new
    // slideshow from the posted refresh alone.
    ASSERT_EQ(theProjectManager.AddSlideshowFromFiles(), 0);
    gui::PumpUntilIdle();  // the page refills from the posted refresh

    // Switches back to the small slideshow while thumbnails of the large one may still be on their
    // way. Late results must not end up in the list, which has to show two items and not twelve.
    theProjectManager.SetCurrentSlideshow(0);
    page().RefreshLists();  // as after a page switch, with the loader perhaps still running
    EXPECT_EQ(list().GetSlideshow(), theProjectManager.GetSlideshow(0).get());
    EXPECT_EQ(list().GetItemCount(), 2);

    // An add while the loader works on the shown slideshow shows the new one.
    ui.openPaths.push_back(Pictures("third", 3));
    page().ShowCurrentSlideshow();
    theProjectManager.SetCurrentSlideshow(1);
    page().RefreshLists();
    ui.openPaths.push_back(Pictures("fourth", 3));
    Click(SlidePage::kAddSlideshowButtonId);
    WaitForLoader();
    // The small and the large slideshow plus the one added here. The new one has index 2 and is
    // the one shown.
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 3);
    EXPECT_EQ(list().GetSlideshow(), theProjectManager.GetSlideshow(2).get());
    EXPECT_EQ(list().GetItemCount(), 3);
}

TEST_F(SlideshowPage, DeletingEveryPictureRemovesTheSlideshowFromProjectAndTree) {
    StartPage();
    AddShow(Pictures("one", 2));
    AddShow(Pictures("two", 3));
    ASSERT_EQ(TreeLabels().size(), 2u);

    // The slideshow added last is the current one, so this takes all three pictures of "two".
    list().OnSelectAll();
    Click(SlidePage::kDeletePictureButtonId);
    WaitForLoader();
    EXPECT_EQ(TreeLabels().size(), 1u);
    // With its last picture gone the slideshow itself goes, and the page falls back to "one" with
    // its two pictures.
    EXPECT_EQ(list().GetItemCount(), 2);

    list().OnSelectAll();
    // Removing the last slideshow this way must leave tree, list and total empty as well.
    Post(ui::WM_DELETE_PICTURES);  // the Delete key's way
    EXPECT_TRUE(TreeLabels().empty());
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_EQ(DurationText(), "Total Duration 00:00:00");
}

TEST_F(SlideshowPage, AMovedPictureMovesInTheListAndStaysSelected) {
    StartPage();
    AddShow(Pictures("move", 3));
    // The arguments are a count and an end that is not included: 2 before 2 selects items 0 and 1.
    // Moving is for a single picture, so this click changes nothing.
    list().SelectItems(2, 2);
    Click(SlidePage::kMovePictureUpButtonId);  // two selected
    // One before 3 selects item 2, which has nowhere further down to go.
    list().SelectItems(1, 3);
    Click(SlidePage::kMovePictureDownButtonId);  // the last
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"p0.bmp", "p1.bmp", "p2.bmp"}));

    // The refused moves kept the selection, so this moves p2 from place 2 to place 1, and the
    // selection goes with it.
    Click(SlidePage::kMovePictureUpButtonId);
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"p0.bmp", "p2.bmp", "p1.bmp"}));
    EXPECT_EQ(list().GetSelectedIndices(), (std::vector<int>{1}));
}

TEST_F(SlideshowPage, TheTurnButtonsTurnThePictureSelectedInEitherList) {
    StartPage();
    AddShow(Pictures("turn", 3));

    // Selects the first picture, whose turn is recorded as one edit.
    list().SelectItems(1, 1);
    Click(SlidePage::kRotateLeftButtonId);
    EXPECT_EQ(current().GetPicture(0)->GetEditRecords().size(), 1u);

    menuAnswers = {SlidePage::kDetailList};
    Click(SlidePage::kDisplayModeButtonId);
    ASSERT_TRUE(page().GetDetailList()->IsShown());
    // In the detail view the page goes by the selected row, here the second picture. The thumbnail
    // selection made before the switch no longer counts.
    page().GetDetailList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Click(SlidePage::kRotateLeftButtonId);
    // One message for two turns so far: the turn in the thumbnail view said nothing, the one in
    // the detail view did.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Rotate successful!"}));
    Click(SlidePage::kRotateRightButtonId);
    // Turns are appended to the records; a right turn after a left one does not cancel it, so
    // there are two.
    EXPECT_EQ(current().GetPicture(1)->GetEditRecords().size(), 2u);
    EXPECT_TRUE(current().GetPicture(2)->GetEditRecords().empty());
}

TEST_F(SlideshowPage, TheArrangeMenuSortsAndADropInTheListRecountsAndTheTotalFollows) {
    StartPage();
    AddShow(Pictures("order", 3));
    const int first = 0;
    // The call takes a span of indices, which is why the single index needs a variable to point
    // at. The first picture now lasts longer than the others, so a wrong order shows in the start
    // times.
    current().SetPictureDuration(std::span<const int>(&first, 1), 10);
    theProjectManager.UpdateProjectSize();
    Post(ui::WM_PROJECT_SIZE_CHANGED);
    // Every picture counts its own seconds: the order moves the start times, not the total.
    const std::string total = DurationText();
    // The total the page and the meter show is the project's.
    auto expectTotalShown = [this] {
        // The meter is read before the project is counted again. What is compared is therefore the
        // value the page's own action left there.
        const int meter = Window()->GetMeter()->GetPos();
        theProjectManager.UpdateProjectSize();
        EXPECT_EQ(DurationText(), TotalDurationText(theProjectManager.GetTotalSeconds()));
        EXPECT_EQ(meter,
                  MeterPositionForEstimate(theProjectManager.GetProjectSizeMB(), CMainDlg::kMeterCapacityMB));
    };
    // The list's drop recounted the start times itself.
    auto expectRecounted = [this] {
        // Copies the start times as they stand, recounts, and compares. If the drop had left old
        // times behind, the two lists would differ.
        std::vector<int> shown;
        for (const auto& picture : current().GetPictures()) shown.push_back(picture->GetStartSeconds());
        const int frames = current().GetTotalFrames();
        current().UpdateTimes();
        std::vector<int> recounted;
        for (const auto& picture : current().GetPictures()) recounted.push_back(picture->GetStartSeconds());
        EXPECT_EQ(shown, recounted);
        EXPECT_EQ(frames, current().GetTotalFrames());
    };

    ui.ClearPosted();
    menuAnswers = {SlidePage::kSortByNameDescending};
    Click(SlidePage::kArrangeButtonId);
    WaitForLoader();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items.size(), 4u);
    const wxRect arrange = page().GetButton(SlidePage::kArrangeButtonId)->GetRect();
    // GetBottom is the last row inside the button, so the menu opens on the row right under it:
    // for the button at y 17 with height 25 that is 41 + 1 = 42, at the button's left edge.
    EXPECT_EQ(menus[0].at, wxPoint(arrange.x, arrange.GetBottom() + 1));
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"p2.bmp", "p1.bmp", "p0.bmp"}));
    expectTotalShown();
    EXPECT_EQ(DurationText(), total);

    // p0 (10 seconds) dropped before p2 is first again.
    ui.ClearPosted();
    // After the descending sort p0 is the last of three, and one before 3 picks it.
    list().SelectItems(1, 3);
    const wxRect target = list().GetItemRect(0);
    // The drop point is the middle of the first item, which makes p2 the target; the dragged
    // picture goes in before it.
    list().DropPictures(target.GetPosition() + wxPoint(target.width / 2, target.height / 2));
    gui::PumpUntilIdle();
    // Checks the names in the slideshow itself, so a list that merely redrew its items would not
    // pass.
    EXPECT_EQ(slideshow_test::PictureNames(current()),
              (std::vector<std::string>{"p0.bmp", "p2.bmp", "p1.bmp"}));
    // A drop reports the new size once, not once for each picture whose place changed.
    EXPECT_EQ(CountPosted(ui::WM_PROJECT_SIZE_CHANGED), 1);
    expectRecounted();
    expectTotalShown();
    EXPECT_EQ(DurationText(), total);
}

TEST_F(SlideshowPage, TheContextMenuComesOnlyOverAPictureAndGreysSingleItemCommandsForTwo) {
    StartPage();
    AddShow(Pictures("menu", 3));
    const wxSize size = list().GetClientSize();
    // A point in the far corner, away from the three thumbnails in the list.
    page().OnThumbnailRightClick(wxPoint(size.x - 5, size.y - 5));
    EXPECT_TRUE(menus.empty());

    list().SelectItems(2, 2);
    const wxRect item = list().GetItemRect(0);
    page().OnThumbnailRightClick(item.GetPosition() + wxPoint(10, 10));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items,
              (std::vector<std::string>{"Modify pic", "Delete", "Reset image effect(No Pan/Zoom/Rotate)",
                                        "Randomize image effect (Pan/Zoom/Rotate)",
                                        "Randomize transition effect", "Set as menu thumbnail"}));
    // Modifying and setting the cover need exactly one picture, so the first and last entries are
    // greyed with two selected.
    EXPECT_EQ(menus[0].enabled, (std::vector<bool>{false, true, true, true, true, false}));

    // One picture: everything is there; "Set as menu thumbnail" makes it the cover.
    menuAnswers = {SlidePage::kSetCover};
    // Item 2 was not part of the selection. The right click makes it the only selected one, which
    // is why all six entries are enabled and the cover becomes index 2.
    page().OnThumbnailRightClick(list().GetItemRect(2).GetPosition() + wxPoint(10, 10));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].enabled, std::vector<bool>(6, true));
    EXPECT_EQ(current().GetCoverIndex(), 2);
}

TEST_F(SlideshowPage, EnterAndEscChangeNothing) {
    StartPage();
    AddShow(Pictures("keys", 2));
    // Either key could act as a dialog's default or cancel button and close the window, so both
    // are sent to the tree and to the list.
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        PressKey(page().GetTree(), key);
        PressKey(&list(), key);
    }
    // Asserted first, because page() and list() are reached through the window.
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(page().IsShown());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(current().GetPictureCount(), 2);
}

TEST_F(SlideshowPage, HiddenNamesGiveTheLowerSpacingAndEmptyTexts) {
    StartPage();
    AddShow(Pictures("names", 3));
    EXPECT_EQ(list().GetItemRect(0).GetSize(), wxSize(96, 110));
    Screenshot("slideshow_page_thumbnails");

    Click(SlidePage::kFileNamesButtonId);
    // Hiding the names refills the list with items of another height, so the loader runs again.
    WaitForLoader();
    EXPECT_FALSE(list().AreNamesShown());
    // The cell loses the 35 pixels of its caption, 110 to 75, and keeps its width.
    EXPECT_EQ(list().GetItemRect(0).GetSize(), wxSize(96, 75));
    EXPECT_EQ(list().GetItemText(0), "");
    Screenshot("slideshow_page_thumbnails_without_names");
}

TEST_F(SlideshowPage, TheDetailViewListsThePicturesAndTheBigThumbnailsComeBack) {
    StartPage();
    AddShow(Pictures("detail", 3));
    menuAnswers = {SlidePage::kDetailList};
    Click(SlidePage::kDisplayModeButtonId);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items, (std::vector<std::string>{"Big thumbnail", "Detail list"}));
    const wxRect mode = page().GetButton(SlidePage::kDisplayModeButtonId)->GetRect();
    EXPECT_EQ(menus[0].at, wxPoint(mode.x, mode.GetBottom() + 1));
    EXPECT_EQ(page().GetDetailList()->GetItemCount(), 3);
    // The view that is hidden is emptied as well, so its item count says nothing about the
    // slideshow while the other is shown.
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(list().IsShown());

    // Moves and deletes go by the detail list's row.
    page().GetDetailList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Row 0 goes down one place, so p0 is found in row 1, column 0.
    Click(SlidePage::kMovePictureDownButtonId);
    EXPECT_EQ(page().GetDetailList()->GetCellText(1, 0), "p0.bmp");
    Screenshot("slideshow_page_detail_view");

    menuAnswers = {SlidePage::kBigThumbnail};
    Click(SlidePage::kDisplayModeButtonId);
    WaitForLoader();
    EXPECT_TRUE(list().IsShown());
    EXPECT_FALSE(page().GetDetailList()->IsShown());
    EXPECT_EQ(list().GetItemCount(), 3);
}

TEST_F(SlideshowPage, TheEditorOpensOnlyWhenInstalledAndTheListRefillsAfterIt) {
    StartPage();
    AddShow(Pictures("edit", 2));
    list().SelectItems(1, 2);
    Click(SlidePage::kEditPictureButtonId);  // no editor: nothing opens

    std::vector<int> opened;
    // The hook stands in for the editor and returns at once. It gets the page as parent, the
    // current slideshow and the index of the selected picture.
    SetPictureEditorHook([&](wxWindow* parent, CSlideshow& slideshow, int index) {
        EXPECT_EQ(parent, &page());
        EXPECT_EQ(&slideshow, &current());
        opened.push_back(index);
    });
    Click(SlidePage::kEditPictureButtonId);
    EXPECT_EQ(opened, (std::vector<int>{1}));
    // Looked at before the wait: the refill that drops the selection happens within the click, and
    // only the thumbnails come later.
    EXPECT_TRUE(list().GetSelectedIndices().empty());  // refilled
    WaitForLoader();
}

// A picture whose file was damaged after it was added: the editor opens on one that still
// decodes in part, and not at all on one of which nothing decodes, after saying so.
TEST_F(SlideshowPage, TheEditorOpensOnAPictureThatDecodesInPartAndNotOnOneThatDoesNotDecode) {
    StartPage();
    image::Raster grain = image::Raster::Create(320, 240, image::PixelFormat::kBgr24);
    // Bytes run through the values 0 to 250 in steps of 7, so the JPEG is encoded from a busy
    // picture and not from a flat colour.
    for (std::size_t i = 0; i < grain.SizeBytes(); ++i)
        grain.Data()[i] = static_cast<std::uint8_t>(i * 7 % 251);
    std::string jpeg;
    ASSERT_TRUE(image::EncodeImage(grain, image::kImageTypeJpeg, jpeg));
    const std::string photo = temp / "photo.jpg";
    const auto writePhoto = [&](const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk before anything reads it. An existing file is replaced.
        std::ofstream(photo, std::ios::binary) << bytes;
    };
    writePhoto(jpeg);
    // The plain picture comes first, which puts the photo at index 1, where editSecond looks for
    // it.
    AddShow({Pictures("plain", 1)[0], photo});
    ASSERT_EQ(current().GetPictureCount(), 2);
    // The program's own editor runs here, because whether it opens at all is decided inside it.
    SetPictureEditorHook([](wxWindow* parent, CSlideshow& slideshow, int index) {
        RunPhotoEditor(parent, theProjectManager, slideshow, index);
    });
    // Whatever editor opens is counted and closed, so that a wrong one cannot hang the test.
    int editorsShown = 0;
    wxTimer closer;
    // Timers keep firing in the modal loop of a dialog, so this reaches an editor that blocks the
    // test body. EndModal is meant for a dialog shown modally, hence the IsModal check.
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<editor::CModifyPictureDlg*>(window);
                dialog && dialog->IsModal()) {
                ++editorsShown;
                dialog->EndModal(wxID_CANCEL);
            }
    });
    closer.Start(100);
    wxUIActionSimulator person;
    // Sends real mouse input. The window is raised first and events are handled between the steps,
    // so the click lands on the intended control after it has seen the pointer.
    const auto realClick = [&](wxWindow* window, wxPoint at) {
        Window()->Raise();
        gui::PumpUntilIdle();
        person.MouseMove(window->ClientToScreen(at));
        gui::PumpUntilIdle();
        person.MouseClick();
        gui::PumpUntilIdle();
    };
    const auto editSecond = [&] {
        WaitForLoader();
        realClick(&list(), list().GetItemRect(1).GetPosition() + wxPoint(20, 20));
        // A failed ASSERT leaves this lambda alone; the checks after the call still run.
        ASSERT_EQ(list().GetSelectedIndices(), std::vector<int>{1});
        realClick(page().GetButton(SlidePage::kEditPictureButtonId), wxPoint(10, 10));
        WaitForLoader();
    };

    // The file is damaged after it was added, so the check made while adding has already passed
    // it.
    writePhoto(test::WithRandomBytesInItsMiddle(jpeg, 3));
    editSecond();
    EXPECT_EQ(editorsShown, 1) << "it shows as far as it decodes";
    // The streamed text is evaluated just when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;

    writePhoto(test::CutAfterItsHeader(jpeg));
    editSecond();
    // The counter runs on from the first edit, so 1 here means that no second editor was shown.
    EXPECT_EQ(editorsShown, 1) << "nothing of it decodes";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Can not load file " + photo);
}

TEST_F(SlideshowPage, ImportMakesASlideshowPerCheckedFolderOfTheImportDialog) {
    StartPage();
    Pictures("Summer", 2);
    Pictures("Winter", 3);
    fs::create_directories(temp / "Empty");

    // An empty answer stands for Cancel.
    AnswerImportDialog({});
    Click(SlidePage::kImportButtonId);
    WaitForLoader();
    EXPECT_EQ(TreeLabels(), std::vector<std::string>{}) << "Cancel imports nothing";

    AnswerImportDialog({temp / "Summer"});
    Click(SlidePage::kImportButtonId);
    WaitForLoader();
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"Summer"}));

    // The folders are given in another order than the tree's, with an empty one among them, so the
    // result shows that the import follows the tree.
    AnswerImportDialog({temp / "Empty", temp / "Winter", temp / "Summer"});
    Click(SlidePage::kImportButtonId);
    WaitForLoader();
    // The vector holds the page three times, one entry for each import: the dialog was opened for
    // the page every time, on the cancelled import too.
    EXPECT_EQ(importDialogParents, (std::vector<wxWindow*>(3, &page())));
    // In the tree's order; the empty folder makes none, the second Summer a new name.
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"Summer", "Summer+", "Winter"}));
    // The last one made, "Winter", is shown with its three pictures.
    EXPECT_EQ(list().GetItemCount(), 3);
    page().GetTree()->ExpandAll();
    Screenshot("slideshow_page_tree_after_import");
}

// An import of a folder of camera-sized JPEGs checks them off the window's thread: the window
// keeps handling its timers and paints, the page says how far the check is and holds the tab
// strip, and every picture is listed at the end.
TEST_F(SlideshowPage, AnImportOfLargeJpegsKeepsTheWindowAnsweringAndListsEveryPicture) {
    StartPage();
    constexpr int kPictures = 12;
    fs::create_directories(temp / "Camera");
    image::Raster photo = image::Raster::Create(3000, 2000, image::PixelFormat::kBgr24);
    for (std::size_t i = 0; i < photo.SizeBytes(); ++i)
        photo.Data()[i] = static_cast<std::uint8_t>(i * 7 % 251);
    // The costly encoding is done once, and the other eleven files are copies of this one.
    ASSERT_TRUE(image::SaveImage(photo, temp / "Camera/photo00.jpg", image::kImageTypeJpeg));
    for (int i = 1; i < kPictures; ++i)
        fs::copy_file(temp / "Camera/photo00.jpg",
                      temp / ("Camera/photo" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg"));

    // The check's threads wait until the window has shown that it answers: a few timer ticks
    // and a paint of the list, with the page saying how far the check is and the tab strip held.
    std::promise<void> open;
    // Shared, because several check threads may wait on it and each needs a copy of its own.
    std::shared_future<void> gate = open.get_future().share();
    bool released = false;
    // Called from the timer and again after the wait. Setting a promise twice throws, so the flag
    // lets the first call alone through. Both callers are on the window's thread, so a plain bool
    // is enough.
    const auto release = [&] {
        if (!released) open.set_value();
        released = true;
    };
    // While this object lives, check threads are started through it, and each waits at the gate
    // before doing its work. The copies of the gate are held by value, so a thread doesn't depend
    // on this function's locals.
    const ScopedCheckThreadStarter waiting([gate](std::function<void()> work) {
        return std::thread([gate, work = std::move(work)] {
            gate.wait();
            work();
        });
    });
    int ticks = 0, paints = 0, held = 0;
    std::vector<std::string> texts;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Ticks outside the import don't count, otherwise the test could pass on ticks from before
        // or after it.
        if (!page().IsAdding()) return;
        ++ticks;
        texts.push_back(DurationText());
        if (!Window()->GetTabStrip()->IsEnabled()) ++held;
        // Asks for a paint on each tick; whether it is carried out shows if the window still
        // handles its events.
        list().Refresh();
        if (ticks >= 3 && paints > 0) release();
    });
    list().Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        if (page().IsAdding()) ++paints;
        // Lets the list's own paint handler run after this one has counted.
        e.Skip();
    });
    timer.Start(5);

    AnswerImportDialog({temp / "Camera"});
    // Clicked directly, because the Click helper would handle events before the next line could
    // see that the adding has begun.
    page().GetButton(SlidePage::kImportButtonId)->Click();
    EXPECT_TRUE(page().IsAdding());
    const bool ended = gui::PumpUntil([&] { return !page().IsAdding(); }, 120000);
    // Opens the gate even when the wait timed out. Otherwise the check threads would stay blocked,
    // so this has to come before the ASSERT that may leave the test.
    release();
    timer.Stop();
    ASSERT_TRUE(ended);
    WaitForLoader();
    EXPECT_GE(ticks, 3) << "the timer ran during the check";
    EXPECT_GT(paints, 0) << "the list painted during the check";
    EXPECT_GT(held, 0) << "the tab strip was held during the check";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        // With the threads held at the gate no picture can be finished, so the count stands at 0
        // of 12 on the ticks before the release.
        return t == "Checked 0 of 12 pictures";
    })) << "the page said how far the check was";
    EXPECT_EQ(list().GetItemCount(), kPictures);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"Camera"}));
    // The hold on the tab strip has to end with the import, or the user could not leave the page.
    EXPECT_TRUE(Window()->GetTabStrip()->IsEnabled());
    EXPECT_EQ(DurationText(), TotalDurationText(theProjectManager.GetTotalSeconds()));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SlideshowPage, DeletingSlideshowsAsksFirst) {
    StartPage();
    AddShow(Pictures("a", 1));
    AddShow(Pictures("b", 2));
    // The first question is answered with No, and both slideshows stay.
    ui.answers = {ui::kResultNo};
    Click(SlidePage::kDeleteSlideshowButtonId);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(TreeLabels().size(), 2u);

    // No answer is queued for this click and the deletion goes ahead.
    Click(SlidePage::kDeleteSlideshowButtonId);
    WaitForLoader();
    EXPECT_EQ(TreeLabels().size(), 1u);

    Post(ui::WM_DELETE_ALL_SLIDESHOWS);
    EXPECT_TRUE(TreeLabels().empty());
    EXPECT_EQ(list().GetItemCount(), 0);
}

TEST_F(SlideshowPage, TheEmptyPageShowsTheAddHintAtTheAddButton) {
    StartPage();
    // Room above the window for the balloon.
    Window()->Move(100, 120);
    gui::PumpUntilIdle();
    Post(ui::WM_SHOW_ADD_SLIDESHOW_HINT);
    CBalloonTip* balloon = page().GetBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetText(), "Please add slideshow here!");
    EXPECT_TRUE(balloon->IsAbove());
    // The balloon stands above the button, over the window's top: the shot takes it whole (the
    // harness's shot raises the window, which would hide it).
    gui::Pump(300);
    // The balloon reaches beyond the window, so the area grabbed is the smallest rectangle around
    // both.
    const wxRect shot = Window()->GetScreenRect().Union(balloon->GetScreenRect());
    const wxRect button = page().GetButton(SlidePage::kAddSlideshowButtonId)->GetScreenRect();
    EXPECT_LE(balloon->GetScreenRect().GetBottom(), button.GetBottom());
    // A point two pixels below the middle of the button's top edge lies inside the balloon's
    // rectangle, so the balloon really touches the button it is about.
    EXPECT_TRUE(balloon->GetScreenRect().Contains(button.GetLeft() + button.width / 2, button.GetTop() + 2));
    gui::GrabScreen(shot).SaveFile(SLIDESHOW_SCREENSHOT_DIR "/slideshow_page_empty_with_hint.png",
                                   wxBITMAP_TYPE_PNG);
    CBalloonTip::Hide(balloon);
    gui::PumpUntilIdle();
    // Once the balloon is gone the page must no longer hold a pointer to it.
    EXPECT_EQ(page().GetBalloon(), nullptr);
}

TEST_F(SlideshowPage, NewAndAFailedOpenLeaveNoPictureListedAndNoSlideshowInTheTree) {
    StartPage();
    AddShow(Pictures("old", 2));
    // The detail view stays on for the rest of the test, so the checks below read its rows.
    menuAnswers = {SlidePage::kDetailList};
    Click(SlidePage::kDisplayModeButtonId);
    ASSERT_EQ(page().GetDetailList()->GetItemCount(), 2);

    // An unmodified project gives New no reason to ask about saving first; the same is done before
    // the open below.
    theProjectManager.ClearModified();
    Command(CMainDlg::kNewCommand);
    gui::PumpUntilIdle();
    EXPECT_EQ(page().GetDetailList()->GetItemCount(), 0);
    EXPECT_TRUE(TreeLabels().empty());

    // A file that is no project empties the project; nothing of it stays listed.
    AddShow(Pictures("again", 3));
    ASSERT_EQ(TreeLabels().size(), 1u);
    ASSERT_EQ(page().GetDetailList()->GetItemCount(), 3);
    const std::string broken = temp / "broken.prg";
    {
        // The inner scope closes the file, so its text is on disk before the program opens it.
        std::ofstream out(broken);
        out << "<veladvd><not closed";
    }
    theProjectManager.ClearModified();
    ui.openPaths.push_back({broken});
    Command(CMainDlg::kOpenCommand);
    gui::PumpUntilIdle();
    EXPECT_EQ(theProjectManager.GetSlideshowCount(), 0);
    EXPECT_TRUE(TreeLabels().empty());
    EXPECT_EQ(page().GetDetailList()->GetItemCount(), 0);
    // One message in all, captioned for the open.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Open Project");
}

// A landscape given a text in the editor and saved, then turned on the slideshow page: the
// copy the thumbnail and the movie show is the one the editor makes of it, so that opening it
// in the editor and saving it again with nothing changed (Add Pics with no decoration chosen
// counts as a change) leaves its pixels as they were.
TEST_F(SlideshowPage, AnEditedPictureTurnedHereOpensAndSavesInTheEditorAsItShows) {
    StartPage();
    fs::create_directories(temp / "land");
    image::Raster land = test::SolidRaster(400, 200, 0xF0D060);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = land.Pixel(x, y);  // a blue band on the left: which way is up
            // Pixels are stored blue, green, red, so this makes pure blue.
            p[0] = 0xFF, p[1] = 0, p[2] = 0;
        }
    AddShow({test::WritePicture(temp / "land/wide.bmp", land, image::kImageTypeBmp)});
    // Sends the button's event straight to its handler, which has run by the time the call
    // returns. The button doesn't have to be on the page that is visible.
    const auto click = [](wxWindow* button) {
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->HandleWindowEvent(event);
    };
    // Each opening of the editor runs `steps`, then closes it.
    std::function<void(editor::CModifyPictureDlg&)> steps;
    // Holds steps by reference, so assigning it anew further down changes what the next opening
    // does.
    SetPictureEditorHook([&](wxWindow* parent, CSlideshow& slideshow, int index) {
        editor::CModifyPictureDlg dialog(parent, slideshow, index,
                                         editor::CModifyPictureDlg::ProjectServices(theProjectManager));
        // Queued before ShowModal and run once the modal loop handles events. The Cancel at its
        // end is what lets ShowModal return.
        dialog.CallAfter([&] {
            steps(dialog);
            click(dialog.DialogButton(editor::CModifyPictureDlg::kCancel));
        });
        dialog.ShowModal();
    });
    steps = [&](editor::CModifyPictureDlg& dialog) {
        click(dialog.AddTextPage()->FindWindow(editor::CAddTextPage::kAdd));
        click(dialog.DialogButton(editor::CModifyPictureDlg::kSave));
    };
    list().SelectItems(1, 1);  // the picture alone
    Click(SlidePage::kEditPictureButtonId);
    WaitForLoader();
    // The reference is kept through the turn and the second edit, so the same picture object is
    // examined each time.
    CPictureItem& picture = *current().GetPicture(0);
    ASSERT_TRUE(picture.AreEditsSaved());

    list().SelectItems(1, 1);  // the picture alone
    Click(SlidePage::kRotateRightButtonId);
    WaitForLoader();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    const std::string copy = picture.GetWorkingCopyPath();
    // Loaded into memory now, because the second save writes to the same path.
    const image::LoadedImage turned = image::LoadImage(copy);
    ASSERT_TRUE(turned.Ok());
    ASSERT_EQ(turned.raster.Width(), 200) << "turned a quarter";
    ASSERT_EQ(turned.raster.Height(), 400);
    // The band was the left 40 columns and a right turn makes it the top 40 rows, so (100, 10)
    // lies well inside it.
    EXPECT_EQ(turned.raster.Pixel(100, 10)[0], 0xFF) << "the band on top after a right turn";
    const auto shown = picture.GetThumbnail();
    ASSERT_TRUE(shown);
    // Row 1 in the middle column. The limits leave room for the colours to shift while the picture
    // is scaled down.
    const std::uint8_t* top = shown->Pixel(shown->Width() / 2, 1);
    EXPECT_TRUE(top[0] > 0xC0 && top[2] < 0x40) << "the thumbnail shows the turned copy, the band on top";

    steps = [&](editor::CModifyPictureDlg& dialog) {
        click(dialog.AddImagePage()->FindWindow(editor::CAddImagePage::kAddPics));
        // Without this check the save could find nothing to do, and equal pixels would prove
        // nothing.
        ASSERT_TRUE(dialog.GetPicture()->IsModifiedInEditor());
        click(dialog.DialogButton(editor::CModifyPictureDlg::kSave));
    };
    list().SelectItems(1, 1);  // the picture alone
    Click(SlidePage::kEditPictureButtonId);
    WaitForLoader();
    // The save has to go into the same working copy, otherwise the comparison would read a file
    // that was not written again.
    ASSERT_EQ(picture.GetWorkingCopyPath(), copy);
    const image::LoadedImage again = image::LoadImage(copy);
    ASSERT_TRUE(again.Ok());
    ASSERT_EQ(again.raster.Width(), turned.raster.Width());
    ASSERT_EQ(again.raster.Height(), turned.raster.Height());
    int differing = 0;
    for (int y = 0; y < again.raster.Height(); ++y)
        for (int x = 0; x < again.raster.Width(); ++x)
            differing += std::memcmp(again.raster.Pixel(x, y), turned.raster.Pixel(x, y), 3) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the editor's save keeps the turned picture's pixels";
}

// The slideshow page with the real effects page beside it, whose storyboard shows the pictures.
class SlideshowAndStoryboard : public SlideshowPage {
protected:
    void SetUp() override {
        SlideshowPage::SetUp();
        // Set after the base class's setup and before StartPage makes the pages.
        effectsPageMaker = [](wxWindow* parent) -> EffectsMainPage* {
            return new CEffectsPage(parent, theProjectManager);
        };
    }
    CImageLine& strip() const {
        return *dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage)).GetStrip();
    }
    // The colour in the middle of a storyboard cell's thumbnail.
    std::uint32_t StripThumbnailColour(int cell) const {
        const std::uint8_t* p = strip().GetCell(cell)->Thumbnail().Bitmap().Pixel(20, 20);
        // Turns the stored blue, green, red order into 0xRRGGBB, so the tests read blue from the
        // low byte and red from bits 16 to 23.
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
};

TEST_F(SlideshowAndStoryboard, PicturesOnlyShownInDetailsAndTurnedThereShowTheirThumbnailsEverywhere) {
    StartPage();
    // The switch comes before the add, so the thumbnail list has no part in loading these
    // pictures.
    menuAnswers = {SlidePage::kDetailList};
    Click(SlidePage::kDisplayModeButtonId);
    // Pictures red on their left half, blue on their right, never shown as thumbnails.
    fs::create_directories(temp / "halves");
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        image::Raster halves = test::SolidRaster(64, 48, 0x0000FF);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x) {
                // The raster starts out blue; turning off the blue byte and setting the red one
                // makes the left 32 of 64 columns red.
                std::uint8_t* p = halves.Pixel(x, y);
                p[0] = 0;
                p[2] = 0xFF;
            }
        paths.push_back(test::WritePicture(temp / ("halves/h" + std::to_string(i) + ".bmp"), halves,
                                           image::kImageTypeBmp));
    }
    AddShow(paths);
    ASSERT_EQ(page().GetDetailList()->GetItemCount(), 2);

    // A half turn in the detail view (two right turns) puts blue on the left.
    page().GetDetailList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Each click is a quarter turn, so two of them swap the halves.
    Click(SlidePage::kRotateRightButtonId);
    Click(SlidePage::kRotateRightButtonId);

    ClickStripCell(CMainDlg::kEffectsPage);
    gui::PumpUntilIdle();
    ASSERT_EQ(strip().GetSlideshow(), theProjectManager.GetCurrentSlideshow());
    // The second picture was not turned and serves as a control: it must show its own red rather
    // than a placeholder.
    const std::uint32_t turned = StripThumbnailColour(0), plain = StripThumbnailColour(1);
    EXPECT_GT(turned & 0xFF, 0xA0u) << std::hex << turned;        // blue: turned
    EXPECT_GT((plain >> 16) & 0xFF, 0xA0u) << std::hex << plain;  // red: as it was, not a placeholder

    // The thumbnail view shows the turned picture too.
    ClickStripCell(CMainDlg::kSlideshowPage);
    menuAnswers = {SlidePage::kBigThumbnail};
    Click(SlidePage::kDisplayModeButtonId);
    WaitForLoader();
    const auto shown = list().GetItemPicture(0)->GetThumbnail();
    ASSERT_TRUE(shown);
    // A quarter of the width in and halfway down is the middle of the left half, away from the
    // border between the colours.
    const std::uint8_t* p = shown->Pixel(shown->Width() / 4, shown->Height() / 2);
    EXPECT_GT(p[0], 0xA0) << "blue on the left";
}

TEST_F(SlideshowAndStoryboard, TheTreeKeepsTheShownSlideshowSelectedAfterACoverAnEditorAndAStoryboardEdit) {
    StartPage();
    AddShow(Pictures("first", 2));
    AddShow(Pictures("second", 3));
    // The slideshow added last is current. Index 1 matters here, as a rebuilt tree that fell back
    // to its first node would give 0.
    ASSERT_EQ(theProjectManager.GetCurrentSlideshowIndex(), 1);
    wxUIActionSimulator person;
    const auto realClick = [&](wxWindow* window, wxPoint at, int button = wxMOUSE_BTN_LEFT) {
        Window()->Raise();
        gui::PumpUntilIdle();
        person.MouseMove(window->ClientToScreen(at));
        gui::PumpUntilIdle();
        person.MouseClick(button);
        gui::PumpUntilIdle();
    };
    // Turns the selected tree item into a reference by slideshow index, which can still be
    // compared after a rebuild has replaced the items.
    const auto selected = [](CProjectTree* tree) { return tree->RefOf(tree->GetSelection()); };
    // Worked out once and used for both clicks, which relies on the second thumbnail keeping its
    // place when the list is refilled.
    const wxPoint picture = list().GetItemRect(1).GetPosition() + wxPoint(20, 20);

    // "Set as menu thumbnail" from the picture's menu.
    menuAnswers = {SlidePage::kSetCover};
    realClick(&list(), picture, wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(menus.size(), 1u);
    WaitForLoader();
    EXPECT_EQ(current().GetCoverIndex(), 1);
    EXPECT_EQ(selected(page().GetTree()), TreeNodeRef::Slideshow(1)) << "after the cover was set";

    // The photo editor opened on the picture and closed.
    int edited = -1;
    SetPictureEditorHook([&edited](wxWindow* parent, CSlideshow& slideshow, int index) {
        edited = index;
        editor::CModifyPictureDlg dialog(parent, slideshow, index,
                                         editor::CModifyPictureDlg::ProjectServices(theProjectManager));
        // Queued ahead of ShowModal, so the dialog closes itself as soon as its loop runs.
        dialog.CallAfter([&dialog] { dialog.Close(); });
        dialog.ShowModal();
    });
    // The picture is clicked again before the edit button, so the editor gets index 1 whatever the
    // refill did to the selection.
    realClick(&list(), picture);
    realClick(page().GetButton(SlidePage::kEditPictureButtonId), wxPoint(10, 10));
    WaitForLoader();
    ASSERT_EQ(edited, 1);
    EXPECT_EQ(selected(page().GetTree()), TreeNodeRef::Slideshow(1)) << "after the editor closed";

    // A picture's seconds typed in the storyboard.
    ClickStripCell(CMainDlg::kEffectsPage);
    gui::PumpUntilIdle();
    CProjectTree* effectsTree =
        dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage)).GetTree();
    ASSERT_EQ(selected(effectsTree), TreeNodeRef::Slideshow(1));
    // One cell width to the right puts the click into the second cell, the one of picture 1.
    realClick(&strip(), wxPoint(storyboard::kCellWidth + 90, 84));
    // The edit field appears and takes the focus some events later. Keys typed before that would
    // go to another window.
    ASSERT_TRUE(
        gui::PumpUntil([&] { return strip().GetEdit() && wxWindow::FindFocus() == strip().GetEdit(); }));
    person.Char('7');
    person.Char(WXK_RETURN);
    gui::PumpUntilIdle();
    ASSERT_EQ(current().GetPicture(1)->GetEffect().GetPictureSeconds(), 7);
    // The tree keeps its own copy of the length. That it matches the new total shows the tree was
    // refreshed, so the selection checked next has survived a rebuild.
    EXPECT_EQ(effectsTree->RecordOf(TreeNodeRef::Slideshow(1)).seconds,
              static_cast<int>(current().GetTotalSeconds()))
        << "the tree was rebuilt";
    EXPECT_EQ(selected(effectsTree), TreeNodeRef::Slideshow(1)) << "after the storyboard edit";
    EXPECT_EQ(strip().GetSlideshow(), theProjectManager.GetCurrentSlideshow());
}

}  // namespace
