// The thumbnail list on a test frame: placeholders at once, thumbnails filling in with one
// ready message, stops, drops through the drop target's handlers, drag arming, keys, moves
// and removal; screenshots go to build/screenshots.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/pages/thumbnail_list.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "platform/sys/paths.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "slideshow_fixtures.h"
#include "support/gui/gui_support.h"

// Last: its macros must not meet the headers above.

using slideshow_test::PictureNames;
using slideshow_test::PictureSlideshow;

namespace {

const std::string kDefaultImage = std::string(SLIDESHOW_PROGRAM_DIR) + "/res/defaultImage.bmp";

// A drop target whose data offers the list's format or not, as the test says.
class TestDropTarget final : public CThumbnailDropTarget {
public:
    using CThumbnailDropTarget::CThumbnailDropTarget;
    // Read at each question, so a test can change the answer between two drags on the same target.
    bool offers = true;

protected:
    // Answers in place of the drag's data, so the tests can call the target's handlers directly
    // with no drag running.
    bool OffersThumbnails() override { return offers; }
};

// Each test builds a PictureSlideshow, loads it into the list and turns the event loop until the
// loader thread's results have arrived. The mouse and key helpers hand events straight to the
// list, so its state can be read as soon as they return.
class ThumbnailListTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        // The recording interface keeps the messages for CountOf and passes the posted tasks on to
        // the real one, where the event loop runs them. Without this the finished thumbnails would
        // not reach the list.
        recording.ForwardTasksTo(&real);
        frame->SetClientSize(420, 300);
        list = new CThumbnailList(frame, CThumbnailList::kControlId, wxPoint(0, 0), wxSize(420, 300));
        list->Setup(kDefaultImage);
        target = new TestDropTarget(list);
        // The window owns its drop target and deletes it, so the fixture keeps only a plain
        // pointer for calling the handlers.
        list->SetDropTarget(target);
        gui::PumpUntilIdle();
    }
    void TearDown() override {
        // The loader has to be idle before the base class takes down the frame that holds the
        // list.
        list->StopLoader();
        gui::FrameTest::TearDown();
    }

    bool LoadAndFinish(CSlideshow& slideshow) {
        list->LoadSlideshow(&slideshow);
        return WaitForThumbnails();
    }
    // Needs an idle loader, a ready message and a thumbnail in every item. The message count is
    // not reset between loads, so on a second load the other two conditions do the waiting. An
    // empty list passes the item loop at once.
    bool WaitForThumbnails() {
        return gui::PumpUntil([&] {
            if (list->IsLoaderBusy() || recording.CountOf(ui::WM_THUMBNAILS_READY) == 0) return false;
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (!list->ShowsThumbnail(i)) return false;
            return true;
        });
    }
    // Halfway across the item but only 20 pixels below its top, so that the point falls on the
    // picture and not on the name under it.
    wxPoint CentreOf(int item) const {
        const wxRect r = list->GetItemRect(item);
        return wxPoint(r.x + r.width / 2, r.y + 20);
    }
    wxImage Screenshot(const std::string& name) {
        return gui::SaveWindowShot(list, std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png");
    }
    // Sends a press and then a move of 12 pixels each way with the button held, so kDragNone
    // afterwards means that neither event armed a drag.
    void Press(wxPoint at, bool ctrl, bool shift) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetLeftDown(true);
        down.SetControlDown(ctrl);
        down.SetShiftDown(shift);
        down.SetEventObject(list);
        list->HandleWindowEvent(down);
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(at + wxPoint(12, 12));
        move.SetLeftDown(true);
        move.SetControlDown(ctrl);
        move.SetShiftDown(shift);
        move.SetEventObject(list);
        // Once the press has armed a drag the move is held back: the state stays kDragArmed for
        // the test to read, and no drag loop starts.
        if (list->GetDragState() != CThumbnailList::kDragArmed) list->HandleWindowEvent(move);
    }
    void Release(wxPoint at, bool ctrl = false, bool shift = false) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        up.SetControlDown(ctrl);
        up.SetShiftDown(shift);
        up.SetEventObject(list);
        list->HandleWindowEvent(up);
    }
    void Key(int code, bool ctrl) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        // wxKeyEvent has no setter for the key code, so the public member is written directly.
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(list);
        list->HandleWindowEvent(key);
    }
    // The list shows the slideshow's pictures in the slideshow's order.
    void ExpectMirrors(const CSlideshow& slideshow) {
        const auto pictures = slideshow.GetPictures();
        // A fatal failure leaves only this helper, not the calling test, but it does so before the
        // loop could index past the shorter side.
        ASSERT_EQ(list->GetItemCount(), static_cast<int>(pictures.size()));
        for (int i = 0; i < list->GetItemCount(); ++i) EXPECT_EQ(list->GetItemPicture(i), pictures[i]) << i;
    }
    // Declared before the recording interface and so destroyed after it: the interface that
    // forwards tasks goes before the one it forwards to.
    ui::WxUserInterface real;
    slideshow_test::ThreadSafeUi recording;
    // The frame owns the list as its child window, so the fixture does not delete it.
    CThumbnailList* list = nullptr;
    TestDropTarget* target = nullptr;
};

}  // namespace

TEST_F(ThumbnailListTest, PlaceholdersShowAtOnceThenThumbnailsAndOneReadyMessage) {
    PictureSlideshow show(6, 400, 300);
    list->LoadSlideshow(&show.slideshow);
    // Before the user-interface thread turns, every item is there with its placeholder.
    ASSERT_EQ(list->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // Holds however fast the loader thread is, because its results reach the items only
        // through tasks that the event loop runs.
        EXPECT_FALSE(list->ShowsThumbnail(i)) << i;
        EXPECT_EQ(list->GetItemText(i), "pic" + std::to_string(i) + ".jpg");
    }
    ASSERT_TRUE(WaitForThumbnails());
    // The wait ends at the first ready message; turning the loop until idle lets a surplus one
    // arrive and be counted.
    gui::PumpUntilIdle();
    EXPECT_EQ(recording.CountOf(ui::WM_THUMBNAILS_READY), 1);

    const wxImage shot = Screenshot("thumbnail_list");
    // Item 0's box shows its red picture, item 2's its blue one.
    const wxRect first = list->GetItemRect(0);
    const wxColour red = gui::PixelAt(shot, first.x + first.width / 2, first.y + 32);
    // Loose bounds, as JPEG compression and scaling shift the colours a little.
    EXPECT_GT(red.Red(), 150);
    EXPECT_LT(red.Blue(), 100);
    const wxRect third = list->GetItemRect(2);
    const wxColour blue = gui::PixelAt(shot, third.x + third.width / 2, third.y + 32);
    EXPECT_GT(blue.Blue(), 150);
    EXPECT_LT(blue.Red(), 100);
}

TEST_F(ThumbnailListTest, ARealDragWithTheMouseMovesTheSelectionBeforeTheTarget) {
    // The pointer is driven from a thread of its own through the X server's test extension,
    // so that it keeps moving while the drag loop runs on this thread.
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";

    PictureSlideshow show(6);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    // A real drag carries real data, so the plain target replaces the test's own. The list deletes
    // the old one here, and the target member must not be used after this line.
    list->SetDropTarget(new CThumbnailDropTarget(list));
    // The first number is how many items to select, the second the index just past the last of
    // them: (2, 2) selects items 0 and 1, (1, 3) only item 2.
    list->SelectItems(2, 2);
    frame->Raise();
    gui::Pump(300);
    const wxPoint from = list->ClientToScreen(CentreOf(0)), to = list->ClientToScreen(CentreOf(4));
    const bool ended =
        gui::RealPointerDrag(from, to, [&] { return list->GetDragState() == CThumbnailList::kDragNone; });
    ASSERT_TRUE(ended);
    gui::Pump(200);
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic2.jpg", "pic3.jpg", "pic0.jpg",
                                                                      "pic1.jpg", "pic4.jpg", "pic5.jpg"}));
    ExpectMirrors(show.slideshow);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{2, 3}));
}

TEST_F(ThumbnailListTest, AnEmptySlideshowGivesAnEmptyListAndReadyAtOnce) {
    PictureSlideshow show(0);
    list->LoadSlideshow(&show.slideshow);
    EXPECT_EQ(list->GetItemCount(), 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return recording.CountOf(ui::WM_THUMBNAILS_READY) == 1; }));
    EXPECT_FALSE(list->IsLoaderBusy());
}

TEST_F(ThumbnailListTest, AStopMidwayKeepsThePlaceholdersOfThePicturesNotMade) {
    // Twelve large pictures take far longer to decode than the stop takes to follow, so the last
    // one is not reached.
    PictureSlideshow show(12, 2400, 1800);
    list->LoadSlideshow(&show.slideshow);
    list->StopLoader();
    // StopLoader returns only when the run is over, so no waiting is needed before this check.
    EXPECT_FALSE(list->IsLoaderBusy());
    gui::PumpUntilIdle();
    // A stopped run still posts its one ready message, which is counted once the event loop has
    // turned.
    EXPECT_EQ(recording.CountOf(ui::WM_THUMBNAILS_READY), 1);
    EXPECT_FALSE(list->ShowsThumbnail(11));
    const wxImage shot = Screenshot("thumbnail_list_placeholders");
    // The last item shows the placeholder (a grey picture sign), not a white box.
    const wxRect last = list->GetItemRect(11);
    // With several rows the last item can lie below the window, where the screenshot has no pixel
    // to read.
    if (last.GetBottom() < shot.GetHeight()) {
        const wxColour grey = gui::PixelAt(shot, last.x + 12, last.y + 10);
        EXPECT_LT(grey.Red(), 250);
    }
    // A stop once the loader is idle returns at once; a new load fills every item.
    list->StopLoader();
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
}

TEST_F(ThumbnailListTest, AppendedPicturesFillInFromTheirStart) {
    PictureSlideshow show(3);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    PictureSlideshow more(2);
    // The second slideshow only lends its picture files: the paths are added to the first one,
    // which makes its own items for them. A result of 0 means the picture was added.
    for (const auto& p : more.Pictures())
        ASSERT_EQ(show.slideshow.AddPictureUnchecked(p->GetOriginalPath()), 0);
    // The second argument is the index of the first new picture, 3 here because items 0 to 2 are
    // already in the list. The slideshow must hold the new pictures before this call.
    list->AppendPictures(&show.slideshow, 3);
    EXPECT_EQ(list->GetItemCount(), 5);
    ASSERT_TRUE(gui::PumpUntil([&] { return list->ShowsThumbnail(4) && !list->IsLoaderBusy(); }));
    ExpectMirrors(show.slideshow);
}

TEST_F(ThumbnailListTest, DroppingPictures0And1OntoPicture4OfSixGivesTheOrder230145) {
    PictureSlideshow show(6);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    list->SelectItems(2, 2);
    // The handlers are called in the order wxWidgets uses: enter, drop, then data. Entering sets
    // the insert mark, and OnData makes the move and clears it.
    EXPECT_EQ(target->OnEnter(CentreOf(4).x, CentreOf(4).y, wxDragMove), wxDragMove);
    EXPECT_EQ(list->GetInsertMark(), 4);
    ASSERT_TRUE(target->OnDrop(CentreOf(4).x, CentreOf(4).y));
    EXPECT_EQ(target->OnData(CentreOf(4).x, CentreOf(4).y, wxDragMove), wxDragMove);
    // Taking out pictures 0 and 1 shifts the target from index 4 to 2, so the two land at 2 and 3,
    // just before pic4, and the selection goes with them.
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic2.jpg", "pic3.jpg", "pic0.jpg",
                                                                      "pic1.jpg", "pic4.jpg", "pic5.jpg"}));
    ExpectMirrors(show.slideshow);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(list->GetItemText(2), "pic0.jpg");
    EXPECT_EQ(list->GetInsertMark(), -1);
}

TEST_F(ThumbnailListTest, DropsOntoASelectedItemEmptySpaceOrWithoutTheFormatChangeNothing) {
    PictureSlideshow show(6);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    const auto before = PictureNames(show.slideshow);
    struct Case {
        const char* what;
        wxPoint at;
        bool offers;
    };
    const Case cases[] = {{"onto a selected item", CentreOf(1), true},
                          {"onto empty space", wxPoint(410, 290), true},
                          {"without the format", CentreOf(4), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selects items 0 and 1 anew for each case, which makes item 1 the selected item of the
        // first case.
        list->SelectItems(2, 2);
        target->offers = c.offers;
        target->OnDragOver(c.at.x, c.at.y, wxDragMove);
        // As in a real drag, the data is asked for only when OnDrop accepts.
        if (target->OnDrop(c.at.x, c.at.y)) target->OnData(c.at.x, c.at.y, wxDragMove);
        EXPECT_EQ(PictureNames(show.slideshow), before);
        ExpectMirrors(show.slideshow);
        EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{0, 1}));
    }
    target->offers = false;
    EXPECT_EQ(target->OnDragOver(CentreOf(4).x, CentreOf(4).y, wxDragMove), wxDragNone);
}

TEST_F(ThumbnailListTest, WithNamesHiddenADropKeepsEveryTextEmpty) {
    list->ShowNames(false);
    PictureSlideshow show(6);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    list->SelectItems(1, 1);
    // OnData works out the target item from the point it is given, so it needs no earlier enter or
    // drop call.
    target->OnData(CentreOf(3).x, CentreOf(3).y, wxDragMove);
    // Picture 0 goes before picture 3; its own removal shifts that place from 3 to 2.
    EXPECT_EQ(PictureNames(show.slideshow)[2], "pic0.jpg");
    // The move puts items into new places, and none of them may get its name back on the way.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list->GetItemText(i), "") << i;
    Screenshot("thumbnail_list_no_names");
}

TEST_F(ThumbnailListTest, ADragNearTheBottomEdgeScrollsDownUntilItLeavesTheBand) {
    // Thirty items need more height than the window has, which gives the list a range to scroll;
    // the small pictures keep the load short.
    PictureSlideshow show(30, 32, 24);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    const int height = list->GetClientSize().y;
    // Five pixels from the edge is inside the 15-pixel band. This one call is enough: the list
    // goes on scrolling while the event loop turns.
    list->UpdateAutoScroll(wxPoint(50, height - 5));
    EXPECT_EQ(list->GetAutoScroll(), thumbnails::AutoScroll::kDown);
    int x = 0, y = 0;
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            // GetViewStart answers in scroll units, not pixels, so the test only compares it with
            // 0.
            list->GetViewStart(&x, &y);
            return y > 0;
        },
        10000));
    list->UpdateAutoScroll(wxPoint(50, height / 2));
    EXPECT_EQ(list->GetAutoScroll(), thumbnails::AutoScroll::kNone);
    list->UpdateAutoScroll(wxPoint(50, 3));
    EXPECT_EQ(list->GetAutoScroll(), thumbnails::AutoScroll::kUp);
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            list->GetViewStart(&x, &y);
            return y == 0;
        },
        10000));
    list->EndDragOver();
    EXPECT_EQ(list->GetAutoScroll(), thumbnails::AutoScroll::kNone);
}

TEST_F(ThumbnailListTest, APressWithCtrlOrShiftOnASelectedItemNeverArmsADrag) {
    PictureSlideshow show(4);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    struct Case {
        bool ctrl, shift;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " shift " << c.shift);
        // Selects item 1 alone, the one pressed next, so only the modifier keys can keep the drag
        // from arming.
        list->SelectItems(1, 2);
        Press(CentreOf(1), c.ctrl, c.shift);
        EXPECT_EQ(list->GetDragState(), CThumbnailList::kDragNone);
        Release(CentreOf(1), c.ctrl, c.shift);
    }
    // A plain press on a selected item arms; the release disarms and selects it alone.
    list->SelectItems(2, 2);
    // The press leaves both items selected so that they could be dragged together; only a release
    // without a drag narrows the selection to the pressed one.
    Press(CentreOf(1), false, false);
    EXPECT_EQ(list->GetDragState(), CThumbnailList::kDragArmed);
    Release(CentreOf(1));
    EXPECT_EQ(list->GetDragState(), CThumbnailList::kDragNone);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{1}));
    // A plain press on an unselected item selects it and does not arm.
    Press(CentreOf(3), false, false);
    EXPECT_EQ(list->GetDragState(), CThumbnailList::kDragNone);
    Release(CentreOf(3));
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{3}));
}

TEST_F(ThumbnailListTest, CtrlASelectsEveryItemAndDeletePostsDeletePictures) {
    PictureSlideshow show(5);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    // Key-down events carry the upper-case letter code, whether or not Shift is held.
    Key('A', true);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    Key(WXK_DELETE, false);
    EXPECT_EQ(recording.CountOf(ui::WM_DELETE_PICTURES), 1);
    // The key only asks: the pictures stay until the page removes them.
    EXPECT_EQ(show.slideshow.GetPictureCount(), 5);
    Screenshot("thumbnail_list_selected");
}

TEST_F(ThumbnailListTest, MovesAndRemovalRepeatTheSlideshowsChange) {
    PictureSlideshow show(5);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    list->SelectItems(1, 3);
    // The slideshow moves first and the list then repeats the step on its own items.
    // MoveSelectedUp does not touch the slideshow; if it did, the picture would move twice and the
    // orders would differ.
    ASSERT_EQ(show.slideshow.MovePictureUp(2), 0);
    list->MoveSelectedUp();
    ExpectMirrors(show.slideshow);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{1}));
    ASSERT_EQ(show.slideshow.MovePictureDown(1), 0);
    list->MoveSelectedDown();
    ExpectMirrors(show.slideshow);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{2}));
    // Up on the first item does nothing.
    list->SelectItems(1, 1);
    // No slideshow call goes with this one, because item 0 has nowhere to go.
    list->MoveSelectedUp();
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{0}));

    list->SelectItems(1, 2);
    // A count of 0 clears the selection, so the menu call below starts with nothing selected.
    list->SelectItems(0, 0);
    EXPECT_TRUE(list->SelectForMenu(CentreOf(3)));
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{3}));
    // A point beside the items answers false and leaves item 3 selected, which is what the removal
    // below then takes.
    EXPECT_FALSE(list->SelectForMenu(wxPoint(410, 290)));
    // Unlike the moves, this call changes the slideshow as well as the list: the count drops to 4
    // with no other call.
    list->RemoveSelected();
    EXPECT_EQ(show.slideshow.GetPictureCount(), 4);
    ExpectMirrors(show.slideshow);
    EXPECT_TRUE(list->GetSelectedIndices().empty());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(list->ShowsThumbnail(i)) << i;
}

TEST_F(ThumbnailListTest, SpareOperationsReorderRemoveAndAnswerAboutTheSelection) {
    PictureSlideshow show(5);
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
    EXPECT_FALSE(list->HasSelection());
    // -1 stands for no mark, so asking for it is true while no mark is set.
    EXPECT_TRUE(list->IsInsertMarkAt(-1));
    EXPECT_FALSE(list->IsInsertMarkAt(0));

    // The sort numbers the pictures before it moves them; the list then takes each image from
    // the picture's numbered place, so the colours follow the pictures.
    show.slideshow.SortByNameDescending();
    list->ReorderFromSlideshow(&show.slideshow);
    ExpectMirrors(show.slideshow);
    const wxImage shot = Screenshot("thumbnail_list_reordered");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list->ShowsThumbnail(i));
        // Five names in descending order put pic4 at item 0, so item i holds picture 4 - i.
        EXPECT_EQ(list->GetItemText(i), "pic" + std::to_string(4 - i) + ".jpg");
        const std::uint32_t colour = PictureSlideshow::kColours[4 - i];
        const wxPoint at = CentreOf(i);
        // The colour is packed as 0xRRGGBB, one byte for each channel; the tolerance of 24 allows
        // for JPEG and scaling losses.
        EXPECT_NEAR(shot.GetRed(at.x, at.y), (colour >> 16) & 0xFF, 24);
        EXPECT_NEAR(shot.GetGreen(at.x, at.y), (colour >> 8) & 0xFF, 24);
        EXPECT_NEAR(shot.GetBlue(at.x, at.y), colour & 0xFF, 24);
    }

    list->SelectItems(2, 4);
    EXPECT_TRUE(list->HasSelection());
    // Kept before the removal, to show that the item behind the gap moves up with its picture, its
    // thumbnail and its selection: 3 becomes 2.
    const auto picture3 = list->GetItemPicture(3);
    list->RemoveItem(2);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemPicture(2), picture3);
    EXPECT_TRUE(list->ShowsThumbnail(2));
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{2}));
    EXPECT_EQ(show.slideshow.GetPictureCount(), 5) << "the slideshow keeps its pictures";
    // An index past the end is ignored.
    list->RemoveItem(7);
    EXPECT_EQ(list->GetItemCount(), 4);

    // While the loader works, neither spare operation touches the list.
    list->LoadSlideshow(&show.slideshow);
    // A quick run may already be over here, and then the calls would change the list, so the
    // checks depend on a busy loader.
    if (list->IsLoaderBusy()) {
        list->RemoveItem(0);
        list->ReorderFromSlideshow(&show.slideshow);
        EXPECT_EQ(list->GetItemCount(), 5);
    }
    // The slideshow is a local of this test and goes before TearDown stops the loader, so the run
    // has to end here.
    EXPECT_TRUE(WaitForThumbnails());
}

TEST_F(ThumbnailListTest, RoundsOfLoadsAndStopsKeepTheListWhole) {
    PictureSlideshow show(8, 320, 240);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        // Goes through the sizes 0 to 3 in turn, so each load follows a change of size.
        list->SetThumbnailSize(round % 4);
        list->LoadSlideshow(&show.slideshow);
        // Odd rounds let some results arrive before the stop; even rounds stop straight after the
        // start, with the tasks still queued.
        if (round % 2) gui::Pump(5);
        list->StopLoader();
        EXPECT_FALSE(list->IsLoaderBusy());
        EXPECT_EQ(list->GetItemCount(), 8);
    }
    gui::PumpUntilIdle();
    // One message for each of the 15 rounds, whether its run was cut short or not.
    EXPECT_EQ(recording.CountOf(ui::WM_THUMBNAILS_READY), 15);
    list->SetThumbnailSize(1);
    // A full load at the end shows that no earlier stop carries over into a later run.
    ASSERT_TRUE(LoadAndFinish(show.slideshow));
}
