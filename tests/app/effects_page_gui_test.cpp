// The effects page in the main window, in a temporary program folder, with the other pages
// as placeholders.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>

#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/project_tree.h"
#include "app/pages/transition_list.h"
#include "app/pages/transition_preview.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition_settings_editor.h"
#include "platform/ui/messages.h"
#include "render/previews.h"

#include <chrono>
// Last: its macros must not meet the headers above.

namespace fs = std::filesystem;

namespace {

using harness::PumpUntilIdle;

// Records the type of every transition whose dialog is asked for.
class RecordingEditor final : public TransitionSettingsEditor {
public:
    // The object is the installed editor for exactly as long as it lives, so a test declares it as
    // a local and the destructor takes it out again, even when an assertion leaves the test early.
    RecordingEditor() { InstallTransitionSettingsEditor(this); }
    ~RecordingEditor() override { InstallTransitionSettingsEditor(nullptr); }
    std::vector<int> types;
    void Edit(CTransitionAlpha& t) override { Record(t); }
    void Edit(CTransitionAccordion& t) override { Record(t); }
    void Edit(CTransitionBlinds& t) override { Record(t); }
    void Edit(CTransitionCircle& t) override { Record(t); }
    void Edit(CTransitionClock& t) override { Record(t); }
    void Edit(CTransitionCubeFly& t) override { Record(t); }
    void Edit(CTransitionDiagonalSweep& t) override { Record(t); }
    void Edit(CTransitionDoor& t) override { Record(t); }
    void Edit(CTransitionFlip& t) override { Record(t); }
    void Edit(CTransitionFly& t) override { Record(t); }
    void Edit(CTransitionPolygon& t) override { Record(t); }
    void Edit(CTransitionRotateIn& t) override { Record(t); }
    void Edit(CTransitionShutter& t) override { Record(t); }
    void Edit(CTransitionSpin& t) override { Record(t); }
    void Edit(CTransitionSweep& t) override { Record(t); }
    void Edit(CTransitionTwist& t) override { Record(t); }
    void Edit(CTransitionWipe& t) override { Record(t); }
    void Edit(CTransitionZoom& t) override { Record(t); }

private:
    // Takes the base class, so one body serves all the Edit overloads. It only reads the type: the
    // preset stays unchanged and no dialog opens.
    void Record(const CTransition& t) { types.push_back(t.GetType()); }
};

// Stops at the first pixel that is not pure white. An image without pixels would count as white,
// so the caller checks validity first.
bool IsAllWhite(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255)
                return false;
    return true;
}

class EffectsPageTest : public harness::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Has to be set before Start(), so that the main window is built with the real page
        // instead of a placeholder.
        effectsPageMaker = [](wxWindow* parent) -> EffectsMainPage* {
            return new CEffectsPage(parent, theProjectManager);
        };
    }
    void TearDown() override {
        // A test may end while its preview still plays; it is stopped before the base class takes
        // down what it plays into.
        StopPreview();
        MainWindowTest::TearDown();
    }

    // The cast is to a reference, so a placeholder in this slot throws std::bad_cast instead of
    // giving a null pointer. The page is looked up on each call and is there only after Start().
    CEffectsPage& Page() const {
        return dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage));
    }
    // Starts the program with a slideshow of `pictures` pictures and shows the effects page.
    void StartWithSlideshow(int pictures) {
        Start();
        std::vector<std::string> paths;
        // Each picture gets its own colour: 0x204080, 0x504080, 0x804080 for the first three.
        for (int i = 0; i < pictures; ++i)
            paths.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 0x204080u + 0x300000u * i));
        AddSlideshowOf(paths);
        // New pictures may draw their transitions at random: start every one from Alpha.
        std::vector<int> all(static_cast<std::size_t>(pictures));
        for (int i = 0; i < pictures; ++i) all[static_cast<std::size_t>(i)] = i;
        // SetTransition takes picture indices, hence the list 0 to pictures - 1. Tests that check
        // a picture was left alone rely on this common starting point.
        Current()->SetTransition(all, *theProjectManager.GetPresets().GetAt(1));
        ShowPage();
    }
    // Taking the calls here throws away what start-up and the page change recorded, so a later
    // TakeCalls() returns only what the test itself caused.
    void ShowPage() {
        ClickStripCell(CMainDlg::kEffectsPage);
        TakeCalls();
    }
    // A left click on an item of the preset list. The click starts its preview at once; a
    // short preview may already be over once the events have settled.
    void ClickPresetUnsettled(int index) {
        // The point lies inside the item, 48 right of and 30 below its top left corner. Press and
        // release are both sent, as a real click would be.
        CTransitionList* list = Page().GetList();
        const wxPoint at = list->GetItemRect(index).GetPosition() + wxPoint(48, 30);
        gui::SendMouse(list, wxEVT_LEFT_DOWN, at, true);
        gui::SendMouse(list, wxEVT_LEFT_UP, at);
    }
    // For tests that need only the resulting selection. Those that look at the running preview use
    // ClickPresetUnsettled, since the preview may be over when this returns.
    void ClickPreset(int index) {
        ClickPresetUnsettled(index);
        PumpUntilIdle();
    }
    // The next popup of an "Apply to ..." button chooses `command`.
    void Apply(int buttonId, int command) {
        // The chooser must be in place before the click, because the popup asks it while the click
        // is handled. It captures the command by value, as it stays installed after this method
        // returns. A menu without the command yields wxID_NONE, so nothing is chosen.
        Page().SetMenuChooser([command](wxWindow*, wxMenu& menu, const wxPoint&) {
            return menu.FindItem(CEffectsPage::MenuItemId(command)) ? CEffectsPage::MenuItemId(command)
                                                                    : wxID_NONE;
        });
        Page().GetButton(buttonId)->Click();
        PumpUntilIdle();
    }
    std::shared_ptr<CSlideshow> Current() const { return theProjectManager.GetCurrentSlideshow(); }
    // The display seconds in picture order, so a test can compare the whole slideshow at once or
    // with an earlier copy.
    std::vector<int> PictureSeconds() const {
        std::vector<int> seconds;
        for (const auto& picture : Current()->GetPictures())
            seconds.push_back(picture->GetEffect().GetPictureSeconds());
        return seconds;
    }
};

TEST_F(EffectsPageTest, ListShowsTheNineteenNamedPresetsWithTheirCoversAndAMissingOneWhite) {
    // Removed before the program starts, so the list never gets to see the file.
    fs::remove(ProgramPath("EffectCover/alpha.jpg"));
    Start();
    ShowPage();
    CTransitionList* list = Page().GetList();
    ASSERT_EQ(list->GetItemCount(), 19);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->GetItemText(i), TransitionListNames[static_cast<std::size_t>(i)]);
        const wxBitmap& image = list->GetItemImage(i);
        // A missing cover must still give a valid bitmap, and IsAllWhite below needs one to
        // convert.
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(80, 60));
        // Position 1 is the Alpha preset, whose cover was removed.
        EXPECT_EQ(IsAllWhite(image), i == 1);
    }
    EXPECT_EQ(list->GetFirstSelected(), -1);
    EXPECT_EQ(list->GetRect(), wxRect(220, 57, 380, 240));
    EXPECT_EQ(Page().GetPreview()->GetRect(), wxRect(610, 10, 224, 168));
    EXPECT_EQ(Page().GetStrip()->GetRect(), wxRect(215, 300, 620, 120));
    EXPECT_EQ(Page().GetTree()->GetRect(), wxRect(8, 57, 202, 361));
}

TEST_F(EffectsPageTest, NoControlOverlapsAnotherOrIsCut) {
    StartWithSlideshow(3);
    // The helpers return the offending controls as text; comparing with an empty list makes a
    // failure print them.
    EXPECT_EQ(gui::OverlappingChildren(&Page()), std::vector<std::string>{});
    EXPECT_EQ(gui::ChildrenSmallerThanTheyNeed(&Page()), std::vector<std::string>{});
    EXPECT_EQ(gui::TextsThatDoNotFit(&Page()), std::vector<std::string>{});
    // The top row ends left of the preview's frame.
    EXPECT_LT(Page().GetButton(CEffectsPage::kApplyPictureDurationId)->GetRect().GetRight(), 607);
    Screenshot("effects_page");
}

TEST_F(EffectsPageTest, IdlePictureIsTheFirstSamplePictureCoveringThePreview) {
    Start();
    const image::Raster& idle = Page().GetPreview()->GetIdlePicture();
    ASSERT_EQ(idle.Width(), 224);
    ASSERT_EQ(idle.Height(), 168);
    // Three bytes a pixel, which is why the row comparisons below cover 224 * 3 bytes.
    EXPECT_EQ(idle.Format(), image::PixelFormat::kBgr24);
    const image::Raster expected = CTransitionPreview::MakeIdlePicture(ProgramPath("menu_pic/0.jpg"));
    // A file that does not exist gives the plain fallback. The idle picture must differ from it,
    // or a failed load would go unnoticed.
    const image::Raster grey = CTransitionPreview::MakeIdlePicture(ProgramPath("menu_pic/none.jpg"));
    // Row 84 is the middle of the 168 rows; one row is compared, not the whole raster.
    EXPECT_EQ(std::memcmp(idle.Row(84), expected.Row(84), 224 * 3), 0);
    EXPECT_NE(std::memcmp(idle.Row(84), grey.Row(84), 224 * 3), 0);
    EXPECT_EQ(grey.Row(0)[0], 0xD3);
}

TEST_F(EffectsPageTest, AClickPlaysTheMarkedPresetIntoThePreviewThenTheIdlePictureReturns) {
    StartWithSlideshow(3);
    Page().GetDisplaySecondsCombo()->SetSelection(0);  // 1 second
    // One second for each part keeps the test short, as it waits for the preview to run to its
    // end.
    Page().GetTransitionSecondsCombo()->SetValue("1");
    ClickPresetUnsettled(4);
    CTransitionPreview* preview = Page().GetPreview();
    EXPECT_EQ(Page().GetList()->GetSelectionMark(), 4);
    EXPECT_TRUE(preview->IsShowingPreview());
    const TransitionPreviewRequest& request = Page().Controller().Request();
    // Compares pointers: the request refers to the preset in the table itself, not to a copy of
    // it.
    EXPECT_EQ(request.transition, theProjectManager.GetPresets().GetAt(4));
    EXPECT_EQ(request.displaySeconds, 1);
    EXPECT_EQ(request.transitionSeconds, 1);
    // Several painted frames show that pictures really reach the control and that the preview did
    // not merely start.
    ASSERT_TRUE(gui::PumpUntil([&] { return preview->PaintedFrames() >= 5; }));
    Screenshot("effects_page_mid_preview");
    ASSERT_TRUE(gui::PumpUntil([&] { return !IsPreviewRunning(); }));
    // The end of the player and the return of the idle picture are separate events. PaintLatest
    // returns false once the presenter has no frame left to paint, and only then is the idle state
    // checked.
    ASSERT_TRUE(
        gui::PumpUntil([&] { return !preview->Presenter().PaintLatest([](const image::Raster&) {}); }));
    EXPECT_FALSE(preview->IsShowingPreview());
}

TEST_F(EffectsPageTest, ArrowKeysPreviewTheNewlyMarkedPreset) {
    Start();
    ShowPage();
    ClickPreset(4);
    CTransitionList* list = Page().GetList();
    struct Case {
        int key;
        int mark;
    };
    // Counts the items that share the first item's y. The first item of the second row ends the
    // loop.
    int columns = 0;
    while (list->GetItemRect(columns).y == list->GetItemRect(0).y) ++columns;
    // Down and Up move by one row, so with 3 columns the marks go 4, 5, 4, 7, 4. Each case starts
    // from the mark the one before it left, so their order matters.
    ASSERT_EQ(columns, 3);
    for (const Case& c :
         {Case{WXK_RIGHT, 5}, Case{WXK_LEFT, 4}, Case{WXK_DOWN, 4 + columns}, Case{WXK_UP, 4}}) {
        SCOPED_TRACE(c.key);
        gui::SendKey(list, wxEVT_KEY_DOWN, c.key);
        // The key queues the preview's start; waiting for the whole page to settle could
        // outlast the preview.
        const CTransition* wanted = theProjectManager.GetPresets().GetAt(c.mark);
        EXPECT_TRUE(gui::PumpUntil(
            [&] {
                return list->GetSelectionMark() == c.mark &&
                       Page().Controller().Request().transition == wanted;
            },
            10000));
        EXPECT_EQ(list->GetSelectionMark(), c.mark);
        EXPECT_EQ(Page().Controller().Request().transition, theProjectManager.GetPresets().GetAt(c.mark));
        EXPECT_TRUE(Page().GetPreview()->IsShowingPreview());
    }
}

TEST_F(EffectsPageTest, DisplaySecondsToAllPicturesReachTheModelAndTheMainWindowHearsOfIt) {
    StartWithSlideshow(3);
    // Entry 4 stands for 5 seconds, as the list starts at 1.
    Page().GetDisplaySecondsCombo()->SetSelection(4);
    Apply(CEffectsPage::kApplyPictureDurationId, CEffectsPage::kPictureDurationAll);
    // Parentheses matter: this is three fives, while braces would make the two values 3 and 5.
    EXPECT_EQ(PictureSeconds(), std::vector<int>(3, 5));
    // WM_PROJECT_SIZE_CHANGED made the main window show the new length.
    const std::vector<std::string> calls = TakeCalls();
    // Searches the calls instead of comparing them all, because others may be recorded along with
    // this one.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Slideshow.ShowProjectDuration"), calls.end());
}

TEST_F(EffectsPageTest, ApplyToSelectedWithNoPictureSelectedChangesNothing) {
    StartWithSlideshow(3);
    // Taken before anything is applied, so the check does not depend on which default the pictures
    // start with.
    const std::vector<int> before = PictureSeconds();
    Page().GetDisplaySecondsCombo()->SetSelection(8);
    Apply(CEffectsPage::kApplyPictureDurationId, CEffectsPage::kPictureDurationSelected);
    Page().GetTransitionSecondsCombo()->SetValue("7");
    Apply(CEffectsPage::kApplyTransitionDurationId, CEffectsPage::kTransitionDurationSelected);
    EXPECT_EQ(PictureSeconds(), before);
    for (const auto& picture : Current()->GetPictures())
        EXPECT_NE(picture->GetEffect().GetTransitionSeconds(), 7);
}

TEST_F(EffectsPageTest, TypedTransitionSecondsReachThePicturesWithinZeroToTen) {
    StartWithSlideshow(2);
    // 25 is above the limit and must arrive as 10.
    Page().GetTransitionSecondsCombo()->SetValue("25");
    Apply(CEffectsPage::kApplyTransitionDurationId, CEffectsPage::kTransitionDurationAll);
    for (const auto& picture : Current()->GetPictures())
        EXPECT_EQ(picture->GetEffect().GetTransitionSeconds(), 10);
    // Text without a number keeps the last good value, so the pictures stay at 10 and do not fall
    // to 0.
    Page().GetTransitionSecondsCombo()->SetValue("soon");
    Apply(CEffectsPage::kApplyTransitionDurationId, CEffectsPage::kTransitionDurationAll);
    for (const auto& picture : Current()->GetPictures())
        EXPECT_EQ(picture->GetEffect().GetTransitionSeconds(), 10);
}

TEST_F(EffectsPageTest, APresetAppliedToAllPicturesGivesEachItsTypeAndParameters) {
    StartWithSlideshow(3);
    Apply(CEffectsPage::kApplyTransitionId, CEffectsPage::kTransitionAll);  // nothing selected: nothing
    ClickPreset(10);
    Screenshot("effects_page_selected_preset");
    const CTransition* preset = theProjectManager.GetPresets().GetAt(10);
    Apply(CEffectsPage::kApplyTransitionId, CEffectsPage::kTransitionAll);
    for (const auto& picture : Current()->GetPictures()) {
        const CTransition& transition = picture->GetEffect().GetTransition();
        EXPECT_EQ(transition.GetType(), preset->GetType());
        // The type alone would not show that the preset's own settings came along, so the
        // parameters are compared too.
        EXPECT_EQ(transition.GetParams(), preset->GetParams());
    }
    // Checks a range, not one number: after kind 1 is applied, each picture's motion effect lies
    // below 8.
    Page().GetMotionKindCombo()->SetSelection(1);
    Apply(CEffectsPage::kApplyMotionKindId, CEffectsPage::kMotionKindAll);
    for (const auto& picture : Current()->GetPictures()) EXPECT_LT(picture->GetEffect().GetMotionEffect(), 8);
}

TEST_F(EffectsPageTest, APresetDroppedOnAStripCellGivesThatPictureItsTransition) {
    StartWithSlideshow(3);
    CImageLine* strip = Page().GetStrip();
    // The drop below can reach the model only through a strip bound to this slideshow.
    ASSERT_EQ(strip->GetSlideshow(), Current());
    Screenshot("effects_page_bound_strip");
    // Both controls must name the same data format, or the strip would not take what the list's
    // drag offers.
    EXPECT_EQ(CTransitionList::TransitionEffectFormat(), CImageLine::TransitionEffectFormat());
    // The window owns its drop target, so the test only borrows the pointer. A target of another
    // class gives null and ends the test here.
    auto* target = dynamic_cast<CImageLineDropTarget*>(strip->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const std::int32_t preset = 13;  // as the list's drag carries it
    // The drop carries the preset position as the raw bytes of a 32-bit integer. The point lies
    // within cell 1, so picture 0 must keep its Alpha transition.
    target->DropTransitionAt(strip->GetCellOrigin(1) + wxPoint(69, 50), &preset, sizeof preset);
    PumpUntilIdle();
    EXPECT_EQ(Current()->GetPicture(1)->GetEffect().GetTransition().GetType(),
              CTransitionPresets::TypeAtPosition(13));
    EXPECT_NE(Current()->GetPicture(0)->GetEffect().GetTransition().GetType(),
              CTransitionPresets::TypeAtPosition(13));
}

TEST_F(EffectsPageTest, ARealDragFromTheListOntoAStripCellGivesThatPictureThePreset) {
    // The pointer is driven from a thread of its own through the X server's test extension,
    // so that it keeps moving while the drag loop runs on this thread.
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";

    StartWithSlideshow(3);
    CTransitionList* list = Page().GetList();
    CImageLine* strip = Page().GetStrip();
    list->SelectItem(2);
    Window()->Raise();
    // Gives the window time to come to the front; real pointer events go to whatever lies on top
    // at that place.
    gui::Pump(300);
    // The real pointer moves in screen coordinates, so both ends are converted from their
    // control's own.
    const wxPoint from = list->ClientToScreen(list->GetItemRect(2).GetPosition() + wxPoint(48, 30));
    const wxPoint to = strip->ClientToScreen(strip->GetCellOrigin(1) + wxPoint(69, 50));
    const int wanted = CTransitionPresets::TypeAtPosition(2);
    // Success is read from the model: the drag counts as done once picture 1 has the wanted type.
    const bool dropped = gui::RealPointerDrag(
        from, to, [&] { return Current()->GetPicture(1)->GetEffect().GetTransition().GetType() == wanted; });
    EXPECT_TRUE(dropped);
    EXPECT_NE(Current()->GetPicture(0)->GetEffect().GetTransition().GetType(), wanted);
}

TEST_F(EffectsPageTest, PickingASlideshowInTheTreeBindsTheStripAndTellsTheSlideshowPage) {
    StartWithSlideshow(2);
    AddSlideshowOf({MakePicture("q.bmp", 0x00FF00u)});
    // Makes slideshow 0 the current one, so that picking slideshow 1 below is a real change.
    ASSERT_EQ(theProjectManager.SetCurrentSlideshow(0), 0);
    ShowPage();
    CProjectTree* tree = Page().GetTree();
    CImageLine* strip = Page().GetStrip();
    ASSERT_EQ(strip->GetSlideshow(), theProjectManager.GetSlideshow(0));
    tree->SelectItem(tree->ItemOf(TreeNodeRef::Slideshow(1)));  // as the user's click does
    PumpUntilIdle();
    EXPECT_EQ(theProjectManager.GetCurrentSlideshowIndex(), 1);
    EXPECT_EQ(strip->GetSlideshow(), theProjectManager.GetSlideshow(1));
    // Compares the whole list: one pick must send one message, with the index of the picked
    // slideshow.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Slideshow.WM_SELECT_SLIDESHOW(1)"});

    // The current one again: the strip keeps its cells (and their selection).
    strip->RunCommand(StoryboardController::kCmdSelectAll);
    // Without a selection here, the check after the second pick would prove nothing.
    ASSERT_FALSE(strip->GetSelectedIndices().empty());
    // Clears the tree's selection first, so that choosing the same item counts as a new selection.
    tree->UnselectAll();
    tree->SelectItem(tree->ItemOf(TreeNodeRef::Slideshow(1)));
    PumpUntilIdle();
    // Binding the strip anew would have dropped the selection. The message still goes out, as the
    // next check shows.
    EXPECT_FALSE(strip->GetSelectedIndices().empty());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Slideshow.WM_SELECT_SLIDESHOW(1)"});
}

TEST_F(EffectsPageTest, CustomWithoutAMarkSaysSoAndWithOneOpensThatPresetsDialog) {
    Start();
    ShowPage();
    // From here to the end of the test, a request for a settings dialog is recorded instead of
    // opening one.
    RecordingEditor editor;
    Page().GetButton(CEffectsPage::kCustomButtonId)->Click();
    PumpUntilIdle();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No select Transtion Effect in list!"});
    EXPECT_TRUE(editor.types.empty());
    ClickPreset(7);
    Page().GetButton(CEffectsPage::kCustomButtonId)->Click();
    PumpUntilIdle();
    EXPECT_EQ(editor.types, std::vector<int>{CTransitionPresets::TypeAtPosition(7)});
    // The texts add up over the test, so a count of 1 means the second press showed no further
    // message.
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(EffectsPageTest, AnAspectChangeStopsThePreviewAndResetsIt) {
    Start();
    ShowPage();
    // Does not wait for the events to settle, since the preview must still be running when the
    // aspect changes.
    ClickPresetUnsettled(3);
    ASSERT_TRUE(Page().GetPreview()->IsShowingPreview());
    // Set before the message is posted: the new request must pick the standard up from the
    // project's defaults.
    theProjectManager.GetDefaults().SetTvStandard(1);
    // Moved and shrunk on purpose, so that the rectangle checked below can only come from the page
    // laying the preview out again.
    Page().GetPreview()->SetSize(0, 0, 10, 10);
    Post(ui::WM_ASPECT_CHANGED);
    PumpUntilIdle();
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(Page().GetPreview()->GetRect(), wxRect(610, 10, 224, 168));
    EXPECT_EQ(Page().Controller().Request().tvStandard, 1);
    EXPECT_EQ(Page().Controller().Request().aspect, 0);
}

TEST_F(EffectsPageTest, EnterAndEscLeaveThePageAsItIs) {
    Start();
    ShowPage();
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        // The key goes to a control inside the page, where a dialog would by default take Enter or
        // Esc as a wish to close.
        PressKey(Page().GetTree(), key);
        // Checked before the pointer is used, and fatal, because a closed window would leave
        // nothing to ask.
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Window()->IsShown());
    }
}

}  // namespace
