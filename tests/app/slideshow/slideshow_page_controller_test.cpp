// The slideshow page's decisions against a fake page: the guards, picture and slideshow
// commands, which list shows what, the thumbnails made after a turn, what a replaced project
// leaves in the lists and what the main window and the tree are told.

#include "app/slideshow/slideshow_page_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/slideshow/slideshow_import.h"
#include "model/file_helpers.h"
#include "model/name_tables.h"
#include "model/picture_check.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "project_test.h"
#include "slideshow_fixtures.h"

namespace {

using Ctl = SlideshowPageController;
using slideshow_test::PictureNames;

// The page's lists and tree as plain records; the thumbnail list shows a slideshow and its
// selection, the detail list its rows.
class FakePage final : public SlideshowPageView {
public:
    bool IsLoaderRunning() const override { return loaderRunning; }
    bool IsLoaderStopping() const override { return loaderStopping; }
    void StopLoader() override { ++loaderStops; }
    int GetDisplayMode() const override { return mode; }
    int GetThumbnailSize() const override { return 1; }
    void LoadThumbnails(const std::shared_ptr<CSlideshow>& slideshow) override {
        thumbnails = slideshow.get();
        items = slideshow->GetPictureCount();
        selected.clear();
    }
    void AppendThumbnails(const std::shared_ptr<CSlideshow>& slideshow, int start) override {
        appendedFrom = start;
        items = slideshow->GetPictureCount();
    }
    const CSlideshow* GetThumbnailSlideshow() const override { return thumbnails; }
    void ClearThumbnails() override {
        thumbnails = nullptr;
        items = 0;
        selected.clear();
    }
    std::vector<int> GetSelectedThumbnails() const override { return selected; }
    void RemoveSelectedThumbnails() override {
        const_cast<CSlideshow*>(thumbnails)->RemovePictures(selected);
        items -= static_cast<int>(selected.size());
        selected.clear();
    }
    void MoveSelectedThumbnail(bool up) override { selected[0] += up ? -1 : 1; }
    void RefreshThumbnail(const std::shared_ptr<CSlideshow>& slideshow, int index) override {
        slideshow->GetPicture(index)->MakeThumbnail(1, true);
        refreshed.push_back(index);
    }
    void FillDetails(const CSlideshow& slideshow) override { rows = slideshow.GetPictureCount(); }
    void ClearDetails() override {
        rows = 0;
        row = -1;
    }
    int GetSelectedDetailRow() const override { return row; }
    void DeleteDetailRow(int) override {
        --rows;
        row = -1;
    }
    void MoveDetailRow(int r, bool up) override { row = up ? r - 1 : r + 1; }
    void RebuildTree() override { ++treeRebuilds; }
    void RemoveTreeNode(int index) override {
        removedNodes.push_back(index);
        if (whenNodeRemoved) whenNodeRemoved(index);
    }
    int GetTreeSelection() const override { return treeSelection; }
    void SelectTreeSlideshow(int index) override { treeSelection = index; }
    void MoveTreeSelection(bool up) override { treeMoves.push_back(up); }
    void TellTreeSlideshowChanged(int index) override { treeTold.push_back(index); }
    void SetDurationText(const std::string& text) override {
        duration = text;
        durations.push_back(text);
    }
    bool EditPicture(CSlideshow&, int index) override {
        if (!editorInstalled) return false;
        edited.push_back(index);
        return true;
    }
    bool RemakeEditedCopy(CPictureItem& picture) override {
        remade.push_back(&picture);
        return remakeSucceeds;
    }
    std::vector<std::string> ChooseImportFolders() override { return folders; }
    void* GetChooserOwner() override { return this; }
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }

    bool loaderRunning = false, loaderStopping = false;
    int loaderStops = 0;
    int mode = Ctl::kThumbnailMode;
    const CSlideshow* thumbnails = nullptr;
    int items = 0;
    int appendedFrom = -1;
    std::vector<int> selected;
    std::vector<int> refreshed;
    int rows = 0;
    int row = -1;
    int treeRebuilds = 0;
    std::vector<int> removedNodes;
    /// What the tree does by itself as a node goes.
    std::function<void(int)> whenNodeRemoved;
    int treeSelection = 0;
    std::vector<bool> treeMoves;
    std::vector<int> treeTold;
    std::string duration;
    std::vector<std::string> durations;  // every text shown there
    int waits = 0;                       // the wait cursors shown
    bool editorInstalled = true;
    std::vector<int> edited;
    bool remakeSucceeds = true;
    std::vector<CPictureItem*> remade;
    std::vector<std::string> folders;
};

class SlideshowPageControllerTest : public slideshow_test::ProjectTest {
protected:
    void SetUp() override {
        InitProject();
        pm.GetDefaults().GetEffect().SetPictureSeconds(2);
    }

    // A slideshow of `count` new pictures made current and shown, as the page shows it.
    std::shared_ptr<CSlideshow> AddShow(const std::string& name, int count) {
        EXPECT_EQ(pm.AddSlideshow(name), 0);
        std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(pm.GetSlideshowCount() - 1);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(slideshow->AddPicture(test::WritePicture(pictures, name + std::to_string(i) + ".bmp"),
                                            pm.GetDefaults()),
                      0);
        pm.SetCurrentSlideshow(slideshow->GetIndex());
        page.ShowCurrentSlideshow();
        ui.boxes.clear();
        ui.posted.clear();
        return slideshow;
    }
    // Runs the posted tasks until the add's check has ended and its pictures are taken.
    void FinishAdd() {
        ASSERT_TRUE(ui.RunUntil([&] { return !page.IsAdding(); }));
    }
    int Posted(unsigned message) const {
        return static_cast<int>(std::count_if(ui.posted.begin(), ui.posted.end(),
                                              [&](const auto& p) { return p.message == message; }));
    }

    FakePage view;
    SlideshowPageController page{pm, view};
};

}  // namespace

TEST_F(SlideshowPageControllerTest, WithoutASlideshowEveryPictureCommandDoesNothingAndOpensNoChooser) {
    for (int mode : {Ctl::kThumbnailMode, Ctl::kDetailMode}) {
        view.mode = mode;
        page.AddPictures();
        page.DeletePictures();
        page.MovePicture(true);
        page.MovePicture(false);
        page.Sort(Ctl::SortOrder::kNameAscending);
        page.Rotate(true);
        page.EditPicture();
        page.SetMotionKind(kMotionKindPanZoomRotate);
        page.RandomTransitions();
        page.SetCover();
        page.RefreshThumbnail(0);
        page.DeleteSlideshow();
        page.DeleteAllSlideshows();
    }
    EXPECT_EQ(page.ShowCurrentSlideshow(), -1);
    EXPECT_TRUE(ui.requests.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.posted.empty());
    EXPECT_TRUE(view.edited.empty());
    page.ShowProjectDuration();
    EXPECT_EQ(view.duration, "Total Duration 00:00:00");
}

TEST_F(SlideshowPageControllerTest, PictureEditsAreRefusedWhileTheLoaderRunsOrStops) {
    const auto show = AddShow("busy", 3);
    view.selected = {0};
    for (bool running : {true, false}) {
        view.loaderRunning = running;
        view.loaderStopping = !running;
        ui.chosenFiles = {test::WritePicture(pictures, "more.bmp")};
        page.AddPictures();
        page.DeletePictures();
        page.MovePicture(false);
        page.Rotate(false);
        page.EditPicture();
        page.Sort(Ctl::SortOrder::kNameDescending);
        page.SetCover();
    }
    EXPECT_TRUE(ui.requests.empty());
    EXPECT_EQ(PictureNames(*show), (std::vector<std::string>{"busy0.bmp", "busy1.bmp", "busy2.bmp"}));
    EXPECT_TRUE(show->GetPicture(0)->GetEditRecords().empty());
    EXPECT_TRUE(view.edited.empty());
    EXPECT_TRUE(ui.posted.empty());
}

TEST_F(SlideshowPageControllerTest, AddPictureWithKnownFilesPostsNothingAndWithNewFilesAppendsOnlyThem) {
    const auto show = AddShow("add", 2);
    const std::vector<std::string> known = {show->GetPicture(0)->GetOriginalPath(),
                                            show->GetPicture(1)->GetOriginalPath()};
    ui.chosenFiles = known;
    page.AddPictures();
    FinishAdd();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].filter, BuildImageFileFilter(true));
    EXPECT_TRUE(ui.requests[0].multiSelect);
    EXPECT_EQ(ui.requests[0].owner, &view);
    // Only the main controls held during the check and given back.
    EXPECT_EQ(ui.posted, (std::vector<test::RecordingUi::Posted>{{ui::WM_ENABLE_MAIN_CONTROLS, 0, 0},
                                                                 {ui::WM_ENABLE_MAIN_CONTROLS, 1, 0}}));
    EXPECT_TRUE(view.treeTold.empty());

    ui.chosenFiles = {known[1], test::WritePicture(pictures, "new.bmp")};
    page.AddPictures();
    FinishAdd();
    EXPECT_EQ(show->GetPictureCount(), 3);
    EXPECT_EQ(view.appendedFrom, 2);
    EXPECT_EQ(view.items, 3);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 1);
    EXPECT_EQ(view.treeTold, std::vector<int>{show->GetIndex()});
    EXPECT_EQ(pm.GetPreferences().m_lastPictureFolder, pictures.Path());

    // The detail view is refilled whole.
    view.mode = Ctl::kDetailMode;
    ui.chosenFiles = {test::WritePicture(pictures, "newer.bmp")};
    page.AddPictures();
    FinishAdd();
    EXPECT_EQ(view.rows, 4);
}

// The middle one of three slideshows loses its last picture: it goes, the one before it is
// current, and the tree's selection and the list show that one, also when the tree selects the
// node that took the emptied one's place by itself (and tells the page) as the node goes.
TEST_F(SlideshowPageControllerTest, AfterTheMiddleSlideshowEmptiesTheTreeAndTheListShowTheSameSlideshow) {
    for (bool treeSelectsByItself : {false, true}) {
        SCOPED_TRACE(treeSelectsByItself);
        pm.DeleteAllSlideshows();
        AddShow("a", 2);
        AddShow("b", 1);
        AddShow("c", 3);
        ASSERT_EQ(pm.SetCurrentSlideshow(1), 0);
        page.ShowCurrentSlideshow();
        view.treeSelection = 1;
        view.whenNodeRemoved = nullptr;
        if (treeSelectsByItself)
            view.whenNodeRemoved = [&](int index) {
                view.treeSelection = index;
                page.TreeSelectionChanged();
            };
        view.selected = {0};
        page.DeletePictures();
        ASSERT_EQ(pm.GetSlideshowCount(), 2);
        EXPECT_EQ(pm.GetSlideshow(0)->GetName(), "a");
        EXPECT_EQ(pm.GetSlideshow(1)->GetName(), "c");
        EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 0) << "the one before the emptied one";
        EXPECT_EQ(view.treeSelection, pm.GetCurrentSlideshowIndex());
        EXPECT_EQ(view.thumbnails, pm.GetCurrentSlideshow().get());
        EXPECT_EQ(view.items, 2);
    }
}

TEST_F(SlideshowPageControllerTest, DeletingEveryPictureRemovesTheSlideshowFromProjectAndTree) {
    AddShow("one", 2);
    const auto two = AddShow("two", 3);
    view.selected = {0, 1, 2};
    page.DeletePictures();
    EXPECT_EQ(pm.GetSlideshowCount(), 1);
    EXPECT_EQ(view.removedNodes, std::vector<int>{1});
    EXPECT_EQ(view.thumbnails, pm.GetSlideshow(0).get());
    EXPECT_EQ(view.items, 2);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 1);

    // The detail view deletes its one row; the last picture of the last slideshow empties it.
    view.mode = Ctl::kDetailMode;
    page.ShowCurrentSlideshow();
    view.row = 0;
    page.DeletePictures();
    EXPECT_EQ(pm.GetSlideshow(0)->GetPictureCount(), 1);
    page.DeletePictures();  // no row selected: nothing
    EXPECT_EQ(pm.GetSlideshow(0)->GetPictureCount(), 1);
    view.row = 0;
    page.DeletePictures();
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_EQ(view.rows, 0);
}

TEST_F(SlideshowPageControllerTest, MoveUpWithTwoSelectedAndMoveDownOnTheLastChangeNothing) {
    const auto show = AddShow("move", 3);
    view.selected = {1, 2};
    page.MovePicture(true);
    view.selected = {2};
    page.MovePicture(false);
    EXPECT_EQ(PictureNames(*show), (std::vector<std::string>{"move0.bmp", "move1.bmp", "move2.bmp"}));
    EXPECT_TRUE(ui.posted.empty());

    // A move that moves recounts the start times and tells the main window and the tree.
    const int second = 1;
    show->SetPictureDuration(std::span<const int>(&second, 1), 10);
    page.MovePicture(true);
    EXPECT_EQ(PictureNames(*show), (std::vector<std::string>{"move0.bmp", "move2.bmp", "move1.bmp"}));
    EXPECT_EQ(view.selected, std::vector<int>{1});
    const int startOfLast = show->GetPicture(2)->GetStartSeconds();
    show->UpdateTimes();
    EXPECT_EQ(show->GetPicture(2)->GetStartSeconds(), startOfLast);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 1);

    // The detail view moves its row.
    view.mode = Ctl::kDetailMode;
    view.row = 0;
    page.MovePicture(false);
    EXPECT_EQ(PictureNames(*show), (std::vector<std::string>{"move2.bmp", "move0.bmp", "move1.bmp"}));
    EXPECT_EQ(view.row, 1);
}

TEST_F(SlideshowPageControllerTest, TurnsMakeTheThumbnailAgainInEitherViewAndSayWhatFailed) {
    const auto show = AddShow("turn", 3);
    view.selected = {0};
    page.Rotate(true);
    EXPECT_EQ(show->GetPicture(0)->GetEditRecords().size(), 1u);
    // The working copy turns (8 x 6 before), never the original.
    EXPECT_NE(show->GetPicture(0)->GetWorkingCopyPath(), show->GetPicture(0)->GetOriginalPath());
    EXPECT_EQ(test::LoadPicture(show->GetPicture(0)->GetWorkingCopyPath()).Width(), 6);
    EXPECT_EQ(view.refreshed, std::vector<int>{0});
    EXPECT_TRUE(ui.boxes.empty());  // no box in the thumbnail view
    EXPECT_TRUE(pm.IsModified());

    // The detail view: a left turn says so, a right turn does not; both make the thumbnail
    // again, which the storyboard and the thumbnail list show later.
    view.mode = Ctl::kDetailMode;
    page.SetDetailMode();
    view.row = 1;
    const auto before = show->GetPicture(1)->GetThumbnail();
    page.Rotate(true);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Rotate successful!");
    page.Rotate(false);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(view.refreshed, (std::vector<int>{0, 1, 1}));
    EXPECT_NE(show->GetPicture(1)->GetThumbnail(), before);
    EXPECT_EQ(show->GetPicture(1)->GetEditRecords().size(), 2u);
    EXPECT_EQ(test::LoadPicture(show->GetPicture(1)->GetWorkingCopyPath()).Width(), 8);

    // A picture whose file went cannot turn: it is named, and gets no record.
    std::filesystem::remove(show->GetPicture(2)->GetWorkingCopyPath());
    view.row = 2;
    ui.boxes.clear();
    page.Rotate(true);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("turn2.bmp"), std::string::npos);
    EXPECT_TRUE(show->GetPicture(2)->GetEditRecords().empty());
}

// A picture with a text saved into it is made again with the turn among its edits, as the
// editor saves it; when that fails, its edits stay as they were and it is named.
TEST_F(SlideshowPageControllerTest, AnEditedPictureWithItemsIsMadeAgainWithItsTurn) {
    const auto show = AddShow("items", 1);
    CPictureItem& picture = *show->GetPicture(0);
    CanvasItemFacts text;
    text.kind = EditRecordKind::Text;
    text.text = "hello";
    picture.AddEditRecordFromCanvas(text);
    const std::string working = picture.GetWorkingCopyPath();
    view.selected = {0};
    page.Rotate(false);
    ASSERT_EQ(view.remade, std::vector<CPictureItem*>{&picture});
    ASSERT_EQ(picture.GetEditRecords().size(), 2u);
    EXPECT_EQ(picture.GetEditRecords()[1]->GetKind(), EditRecordKind::RotateRight90) << "after the text";
    EXPECT_EQ(picture.GetWorkingCopyPath(), working) << "no turned copy of the pixels";
    EXPECT_EQ(view.refreshed, std::vector<int>{0});
    EXPECT_TRUE(ui.boxes.empty());

    view.remakeSucceeds = false;
    page.Rotate(true);
    ASSERT_EQ(picture.GetEditRecords().size(), 2u);
    EXPECT_EQ(picture.GetEditRecords()[1]->GetKind(), EditRecordKind::RotateRight90);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("items0.bmp"), std::string::npos);
}

TEST_F(SlideshowPageControllerTest, TheEditorOpensOnTheFirstSelectedAndItsPictureGetsANewThumbnail) {
    const auto show = AddShow("edit", 3);
    view.selected = {2, 1};
    view.editorInstalled = false;
    page.EditPicture();
    EXPECT_TRUE(view.refreshed.empty());

    view.editorInstalled = true;
    view.selected = {1, 2};
    page.EditPicture();
    EXPECT_EQ(view.edited, std::vector<int>{1});
    EXPECT_EQ(view.refreshed, std::vector<int>{1});
    EXPECT_TRUE(view.selected.empty());  // refilled

    // In the detail view too, and the thumbnail list is refilled there as well.
    view.mode = Ctl::kDetailMode;
    page.SetDetailMode();
    view.row = 0;
    page.EditPicture();
    EXPECT_EQ(view.refreshed, (std::vector<int>{1, 0}));
    EXPECT_EQ(view.thumbnails, show.get());
}

TEST_F(SlideshowPageControllerTest, DeletingSlideshowsAsksFirst) {
    AddShow("a", 1);
    AddShow("b", 2);
    ui.answer = ui::kResultNo;
    view.treeSelection = 1;
    page.DeleteSlideshow();
    page.DeleteAllSlideshows();
    EXPECT_EQ(pm.GetSlideshowCount(), 2);
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.text, "Do you want really want to del this slideshow?");
        EXPECT_EQ(box.caption, "Query");
    }

    ui.answer = ui::kResultYes;
    page.DeleteSlideshow();
    EXPECT_EQ(pm.GetSlideshowCount(), 1);
    EXPECT_EQ(view.removedNodes, std::vector<int>{1});
    EXPECT_EQ(view.thumbnails, pm.GetCurrentSlideshow().get());

    page.DeleteAllSlideshows();
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_EQ(view.thumbnails, nullptr);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 2);
}

TEST_F(SlideshowPageControllerTest, AReplacedProjectEmptiesBothListsAndRebuildsTheTree) {
    AddShow("old", 2);
    view.mode = Ctl::kDetailMode;
    page.SetDetailMode();
    ASSERT_EQ(view.rows, 2);
    const int rebuilds = view.treeRebuilds;

    pm.DeleteAllSlideshows();
    page.ProjectReplaced();
    EXPECT_EQ(view.rows, 0);
    EXPECT_EQ(view.items, 0);
    EXPECT_EQ(view.treeRebuilds, rebuilds + 1);

    // An opened project is shown in the list of the current view.
    AddShow("opened", 3);
    view.rows = 0;
    page.ProjectReplaced();
    EXPECT_EQ(view.rows, 3);
    EXPECT_EQ(view.thumbnails, nullptr);
}

TEST_F(SlideshowPageControllerTest, TheSelectedPicturesGetTheirEffectsAndTheCover) {
    const auto show = AddShow("effects", 3);
    view.selected = {1, 2};
    page.SetMotionKind(kMotionKindNone);
    EXPECT_EQ(show->GetPicture(1)->GetEffect().GetMotionEffect(), kMotionEffectNone);
    page.SetCover();
    EXPECT_EQ(show->GetCoverIndex(), 1);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 0);
}

TEST_F(SlideshowPageControllerTest, ARefillOrAnAddedSlideshowStopsTheLoaderFirst) {
    const auto first = AddShow("first", 2);
    AddShow("second", 3);
    view.loaderRunning = true;
    int stops = view.loaderStops;
    pm.SetCurrentSlideshow(first->GetIndex());
    page.RefreshLists();  // as after a page switch
    EXPECT_GT(view.loaderStops, stops);
    EXPECT_EQ(view.thumbnails, first.get());
    EXPECT_EQ(view.items, 2);

    // The project adds the slideshow and asks the page to show it.
    stops = view.loaderStops;
    ui.chosenFiles = {test::WritePicture(pictures, "third.bmp")};
    page.AddSlideshow();
    FinishAdd();
    EXPECT_GT(view.loaderStops, stops);
    EXPECT_EQ(pm.GetSlideshowCount(), 3);
    EXPECT_EQ(Posted(ui::WM_REFRESH_PICTURES), 1);
}

TEST_F(SlideshowPageControllerTest, SwitchingViewsFillsTheListShownAndEmptiesTheThumbnails) {
    const auto show = AddShow("views", 3);
    view.mode = Ctl::kDetailMode;
    page.SetDetailMode();
    EXPECT_EQ(view.rows, 3);
    EXPECT_EQ(view.items, 0);
    EXPECT_EQ(view.thumbnails, nullptr);

    view.mode = Ctl::kThumbnailMode;
    page.SetThumbnailMode();
    EXPECT_EQ(view.thumbnails, show.get());
    EXPECT_EQ(view.items, 3);
}

TEST_F(SlideshowPageControllerTest, ASortRecountsTheStartTimesRefillsTheListAndTellsTheMainWindow) {
    const auto show = AddShow("order", 3);
    const int first = 0;
    show->SetPictureDuration(std::span<const int>(&first, 1), 10);
    view.thumbnails = nullptr;
    page.Sort(Ctl::SortOrder::kNameDescending);
    EXPECT_EQ(PictureNames(*show), (std::vector<std::string>{"order2.bmp", "order1.bmp", "order0.bmp"}));
    // The start times depend on the order.
    const auto starts = [&] {
        std::vector<int> seconds;
        for (const auto& picture : show->GetPictures()) seconds.push_back(picture->GetStartSeconds());
        return seconds;
    };
    const std::vector<int> sorted = starts();
    const int frames = show->GetTotalFrames();
    show->UpdateTimes();
    EXPECT_EQ(sorted, starts());
    EXPECT_EQ(frames, show->GetTotalFrames());
    EXPECT_EQ(view.thumbnails, show.get());
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 1);
    EXPECT_EQ(view.treeTold, std::vector<int>{show->GetIndex()});

    // Pictures dropped in the list (which moved them): the main window hears of it too.
    page.PicturesDropped();
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 2);
}

TEST_F(SlideshowPageControllerTest, AnImportShowsTheLastImportedSlideshowAndTellsTheMainWindow) {
    page.ImportFolders();  // the chooser cancelled
    EXPECT_TRUE(ui.posted.empty());
    const auto folder = [&](const std::string& name, int count) {
        std::filesystem::create_directories(pictures / name);
        for (int i = 0; i < count; ++i)
            test::WritePicture(pictures, name + "/p" + std::to_string(i) + ".bmp");
        return pictures / name;
    };
    const std::string summer = folder("Summer", 2), winter = folder("Winter", 3), empty = folder("Empty", 0);
    view.folders = {summer};
    page.ImportFolders();
    FinishAdd();
    view.folders = {empty, winter, summer};
    const int rebuilds = view.treeRebuilds;
    page.ImportFolders();
    FinishAdd();
    ASSERT_EQ(pm.GetSlideshowCount(), 3);
    EXPECT_EQ(view.thumbnails, pm.GetSlideshow(2).get());
    EXPECT_EQ(view.items, 2);
    EXPECT_EQ(view.treeRebuilds, rebuilds + 1);
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 2);
    EXPECT_TRUE(ui.boxes.empty());

    // Nothing to import: nothing told.
    view.folders = {empty};
    page.ImportFolders();
    FinishAdd();
    EXPECT_EQ(Posted(ui::WM_PROJECT_SIZE_CHANGED), 2);
}

// An add checks its pictures off the window's thread: meanwhile the page shows how far it is
// with the wait cursor, holds the main controls and refuses what would change the project;
// at the end it takes every picture at once. When no thread can be started, the pictures are
// checked one by one on the window's thread, a posted task each, and the add still completes.
TEST_F(SlideshowPageControllerTest, AnAddChecksOffTheWindowThreadAndShowsHowFarItIs) {
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "worker threads" : "no thread starts");
        const ScopedCheckThreadStarter starter(threads ? CheckThreadStarter()
                                                       : [](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        const std::string name = threads ? "threads" : "alone";
        const auto show = AddShow(name, 1);
        view.selected = {0};
        std::vector<std::string> files;
        for (int i = 0; i < 6; ++i)
            files.push_back(test::WritePicture(pictures, name + "-new" + std::to_string(i) + ".bmp"));
        ui.chosenFiles = files;
        page.AddPictures();
        EXPECT_TRUE(page.IsAdding());
        EXPECT_EQ(view.duration, "Checked 0 of 6 pictures");
        EXPECT_EQ(view.waits, 1);
        EXPECT_EQ(ui.posted.front(), (test::RecordingUi::Posted{ui::WM_ENABLE_MAIN_CONTROLS, 0, 0}));
        EXPECT_EQ(show->GetPictureCount(), 1) << "nothing is taken before the check ends";
        // What would change the project meanwhile is refused.
        page.AddPictures();
        page.DeletePictures();
        page.AddSlideshow();
        page.DeleteAllSlideshows();
        EXPECT_EQ(ui.requests.size(), 1u);
        EXPECT_EQ(show->GetPictureCount(), 1);
        view.durations.clear();
        FinishAdd();
        if (!threads) {  // one picture a task, each shown
            for (int i = 1; i <= 6; ++i)
                EXPECT_NE(std::find(view.durations.begin(), view.durations.end(), AddProgressText(i, 6)),
                          view.durations.end());
        }
        EXPECT_EQ(show->GetPictureCount(), 7);
        EXPECT_EQ(view.items, 7);
        EXPECT_EQ(view.waits, 0);
        EXPECT_EQ(view.duration, TotalDurationText(pm.GetTotalSeconds()));
        EXPECT_EQ(ui.posted.back(), (test::RecordingUi::Posted{ui::WM_ENABLE_MAIN_CONTROLS, 1, 0}));
        EXPECT_TRUE(ui.boxes.empty());
        // The check made the thumbnails at the list's size: the loader has none to make.
        for (int i = 1; i < 7; ++i) {
            EXPECT_TRUE(show->GetPicture(i)->HasThumbnail());
            EXPECT_EQ(show->GetPicture(i)->GetThumbnailSizeIndex(), view.GetThumbnailSize());
        }
        ui.requests.clear();
    }
}

// A project replaced while a picture is being checked ends the add at once: the window does not
// wait for that check, which ends on its own and hands nothing over.
TEST_F(SlideshowPageControllerTest, AReplacedProjectEndsAnAddWithoutWaitingForItsCheck) {
    // Each check thread waits to be let go; a bound lets it go by itself, so that a stop that
    // waited for it fails rather than hangs. The gate lives as long as the threads.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        bool Released() {
            std::lock_guard lock(mutex);
            return released;
        }
        void Release() {
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
        }
    };
    const auto gate = std::make_shared<Gate>();
    const ScopedCheckThreadStarter held([gate](std::function<void()> work) {
        return std::thread([gate, work = std::move(work)] {
            {
                std::unique_lock lock(gate->mutex);
                gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->released; });
                gate->released = true;
            }
            work();
        });
    });
    const auto show = AddShow("held", 1);
    view.selected = {0};
    ui.chosenFiles = {test::WritePicture(pictures, "held-new.bmp")};
    page.AddPictures();
    ASSERT_TRUE(page.IsAdding());
    page.ProjectReplaced();
    const bool waited = gate->Released();
    gate->Release();
    EXPECT_FALSE(waited) << "the stop waited for the picture being checked";
    EXPECT_FALSE(page.IsAdding());
    EXPECT_EQ(ui.posted.back(), (test::RecordingUi::Posted{ui::WM_ENABLE_MAIN_CONTROLS, 1, 0}));
    ui.RunPending();
    EXPECT_EQ(show->GetPictureCount(), 1);
}

// A page that goes while its add is checking takes nothing, and the late notices do nothing.
TEST_F(SlideshowPageControllerTest, APageThatGoesDuringItsAddTakesNothing) {
    const auto show = AddShow("gone", 1);
    ui.chosenFiles = {test::WritePicture(pictures, "late.bmp")};
    {
        FakePage other;
        SlideshowPageController gone(pm, other);
        gone.AddPictures();
        EXPECT_TRUE(gone.IsAdding());
    }
    ui.RunPending();
    EXPECT_EQ(show->GetPictureCount(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}
