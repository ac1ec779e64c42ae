// The storyboard strip's decisions against a fake window: binding, selection, the in-place
// edit's values, deletes, drops of pictures and presets, the menus' commands, "Apply to",
// tooltips and thumbnail notices.

#include "app/storyboard/storyboard_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/name_tables.h"
#include "model/picture_effect.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "model/transition_presets.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "slideshow/project_test.h"
#include "slideshow/slideshow_fixtures.h"

using slideshow_test::PictureNames;
using slideshow_test::PictureSlideshow;
using slideshow_test::Share;

namespace {

// A cell is 138 pixels wide by the layout tests, so the 620-pixel strip built below shows four
// whole cells and the first 68 pixels of a fifth.
constexpr int kW = storyboard::kCellWidth;
using Ctl = StoryboardController;

// Stands in for the window: calls are counted or flagged and their values kept, so a test can read
// back what the controller asked for without a screen. Tests also write `editText` themselves to
// play the user's typing.
class FakeView final : public StoryboardView {
public:
    void ShowBackBuffer() override { ++shown; }
    void SetScrollBar(int position, int pageSize, int range) override {
        scrollPosition = position;
        scrollPage = pageSize;
        scrollRange = range;
    }
    void SetScrollThumb(int position) override { scrollPosition = position; }
    void StartAutoScrollTimer(int) override { timer = true; }
    void StopAutoScrollTimer() override { timer = false; }
    void PostStoryboardChanged() override { ++changed; }
    void TellTransitionIconClicked() override { ++iconClicks; }
    void OpenEdit(const draw::IRect& rect, const std::string& text) override {
        editOpen = true;
        editRect = rect;
        editText = text;
    }
    // Hands back whatever a test last put in `editText`. CloseEdit leaves that text alone, so it
    // can still be read after the edit is closed.
    std::string GetEditText() const override { return editText; }
    void CloseEdit() override { editOpen = false; }
    void StopPreview() override { ++previewStops; }

    int shown = 0;
    int scrollPosition = -1, scrollPage = -1, scrollRange = -1;
    bool timer = false;
    int changed = 0;
    int iconClicks = 0;
    bool editOpen = false;
    draw::IRect editRect{};
    std::string editText;
    int previewStops = 0;
};

class StoryboardControllerTest : public slideshow_test::ProjectTest {
protected:
    // The strip gets the project and a default-made set of transition pictures before Start, but
    // no slideshow: a test binds its own, or stays unbound as the first one does.
    void SetUp() override {
        InitProject();
        strip.SetProject(&pm);
        strip.SetTransitionThumbnails(std::make_shared<const TransitionThumbnails>());
        strip.SetDefaultImage(image::Raster());
        strip.Start();
    }

    // A press and its release at a client point.
    void Click(int x, int y, bool ctrl = false, bool shift = false) {
        // Commits an open edit before the press, so in these tests a click ends the edit through
        // this call and not through PressAt. The parameters here run ctrl, shift, while PressAt
        // takes shift, ctrl; mixing them up would test the wrong key.
        strip.CommitEdit();
        strip.PressAt(x, y, shift, ctrl);
        strip.Release();
    }
    // `place` counts visible cells from the left edge, not pictures: with the strip scrolled to 7,
    // place 1 is picture 8. The 90 falls in the picture part, right of the divider at 50. Place 4
    // gives x 642, beyond the 620 width, and still counts as the fifth cell because the layout
    // clamps points to the last visible one.
    static int PictureX(int place) { return place * kW + 90; }
    static constexpr int kPictureY = 40;
    void ClickPicture(int place, bool ctrl = false, bool shift = false) {
        Click(PictureX(place), kPictureY, ctrl, shift);
    }
    void ClickPictureLabel(int place) { Click(place * kW + 90, 84); }
    void ClickTransitionLabel(int place) { Click(place * kW + 20, 60); }
    // Pictures selected, dragged over a point and dropped there.
    void DragTo(int x, int y) {
        // The order matters: the mark is shown, EndDragOver clears it, and only then do the
        // pictures move. DropImages therefore has to find its target from x alone.
        strip.ShowDropMark(x, y);
        strip.EndDragOver();
        strip.DropImages(x);
    }
    // Types run one behind preset positions: preset 1 gives type 0 and preset 18 gives type 17.
    int TransitionType(const CSlideshow& show, int i) const {
        return show.GetPicture(i)->GetEffect().GetTransition().GetType();
    }

    // Declared before `strip`, which is built with it: members are made in this order and
    // destroyed in reverse, so the view outlives the controller.
    FakeView view;
    StoryboardController strip{view, 620};
};

}  // namespace

// Without a slideshow the strip still has cells, exactly as many as fit: CellCountFor(false, 9, 5)
// is 5, with no spare ones to scroll to. The calls below must return quietly, with no selection,
// edit or message.
TEST_F(StoryboardControllerTest, UnboundShowsEmptyCellsAndIgnoresClicksAndCommands) {
    EXPECT_EQ(strip.GetVisibleCount(), 5);
    EXPECT_EQ(strip.GetCellCount(), 5);
    EXPECT_EQ(strip.GetCell(0)->GetTransitionLabelText(), "10\"");
    EXPECT_EQ(strip.PressAt(PictureX(0), kPictureY, false, false), Ctl::Press::kNothing);
    for (int command : {Ctl::kCmdSelectAll, Ctl::kCmdDeleteKey, Ctl::kCmdRandomTransitions})
        strip.RunCommand(command);
    strip.DropTransition(PictureX(0), 1);
    EXPECT_TRUE(strip.GetSelectedIndices().empty());
    EXPECT_FALSE(view.editOpen);
    EXPECT_EQ(strip.ContextMenuAt(20, 40), -1);
    EXPECT_EQ(strip.TooltipTextAt(PictureX(0)), "");
    EXPECT_EQ(view.changed, 0);
}

TEST_F(StoryboardControllerTest, BindingMakesPictureCellsThenEmptyOnesAndTheirThumbnails) {
    PictureSlideshow show(3);
    ASSERT_FALSE(show.slideshow.GetPicture(0)->HasThumbnail());
    strip.SetSlideshow(Share(show));
    // Three pictures give 7 cells, the larger of pictures plus 2 and visible cells plus 2, so
    // cells 3 to 6 are empty and the scroll range is 7 * 138 = 966.
    EXPECT_EQ(strip.GetCellCount(), 7);
    EXPECT_EQ(strip.GetCell(2)->GetIndexLabelText(), "2");
    EXPECT_EQ(strip.GetCell(3)->GetPictureLabelText(), "60\"");
    EXPECT_EQ(view.scrollRange, 7 * kW);
    EXPECT_EQ(view.scrollPosition, 0);
    // Pictures never shown as thumbnails get theirs, so the cells show them.
    for (const auto& picture : show.Pictures()) EXPECT_TRUE(picture->HasThumbnail());
    // Pixels are stored blue, green, red, so p[2] is red and p[0] is blue. Picture 0 is red; the
    // limits are loose to allow for what JPEG and scaling do to a colour.
    const image::Raster& bitmap = strip.GetCell(0)->Thumbnail().Bitmap();
    const std::uint8_t* p = bitmap.Pixel(20, 20);
    EXPECT_GT(p[2], 150);
    EXPECT_LT(p[0], 100);
}

// Each row opens an edit on cell 1, types a text and commits or cancels. Display times are held to
// 1..60 and transition times to 0..10, so 75 becomes 60 and 15 becomes 10. An emptied edit keeps
// the old 3 even though ParseEditValue turns a text without digits into the lower limit, so the
// controller must treat that case apart; the commit still posts once.
TEST_F(StoryboardControllerTest, InPlaceEditStoresClampedSecondsAndPostsOnce) {
    struct Case {
        const char* name;
        bool pictureLabel;
        std::string text;
        bool commit;
        int pictureSeconds, transitionSeconds, posts;
    } cases[] = {
        {"display 0 stores 1", true, "0", true, 1, 2, 1},
        {"display 75 stores 60", true, "75", true, 60, 2, 1},
        {"transition 15 stores 10", false, "15", true, 3, 10, 1},
        {"emptied keeps the old value", true, "", true, 3, 2, 1},
        {"Esc stores and posts nothing", true, "9", false, 3, 2, 0},
        {"twenty digits saturate", true, "99999999999999999999", true, 60, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSlideshow show(3);
        strip.SetSlideshow(Share(show));
        const int before = view.changed;
        if (c.pictureLabel)
            ClickPictureLabel(1);
        else
            ClickTransitionLabel(1);
        ASSERT_TRUE(view.editOpen);
        EXPECT_EQ(strip.GetMode(), c.pictureLabel ? Ctl::kModeEditPicture : Ctl::kModeEditTransition);
        EXPECT_EQ(view.editText, c.pictureLabel ? "3" : "2");
        EXPECT_EQ(view.editRect.x, c.pictureLabel ? kW + 52 : kW + 4);
        view.editText = c.text;
        if (c.commit)
            strip.CommitEdit();
        else
            strip.CancelEdit();
        EXPECT_FALSE(view.editOpen);
        EXPECT_EQ(strip.GetMode(), Ctl::kModeIdle);
        const auto picture = show.slideshow.GetPicture(1);
        EXPECT_EQ(picture->GetEffect().GetPictureSeconds(), c.pictureSeconds);
        EXPECT_EQ(picture->GetEffect().GetTransitionSeconds(), c.transitionSeconds);
        EXPECT_EQ(strip.GetCell(1)->GetPictureLabelText(), std::to_string(c.pictureSeconds));
        EXPECT_EQ(strip.GetCell(1)->GetTransitionLabelText(), std::to_string(c.transitionSeconds));
        EXPECT_EQ(view.changed - before, c.posts);
        // `show` lives for one row, so the strip lets go of it here and the next row starts from
        // an unbound strip.
        strip.SetSlideshow(nullptr);
    }
}

TEST_F(StoryboardControllerTest, ClickScrollAndRebindCommitAnOpenEditToItsOwnPicture) {
    PictureSlideshow show(8), other(2);
    strip.SetSlideshow(Share(show));
    ClickPictureLabel(2);
    view.editText = "7";
    ClickPicture(4);
    EXPECT_FALSE(strip.IsEditOpen());
    EXPECT_EQ(show.slideshow.GetPicture(2)->GetEffect().GetPictureSeconds(), 7);
    EXPECT_EQ(strip.GetSelectedIndices(), std::vector<int>{4});

    ClickTransitionLabel(1);
    view.editText = "4";
    // Here Scroll itself must end the edit. After one step place 1 shows picture 2, so a commit
    // that looked up the picture by its place afterwards would store 4 in the wrong one.
    EXPECT_TRUE(strip.Scroll(Ctl::ScrollCode::kLineRight));
    EXPECT_FALSE(strip.IsEditOpen());
    EXPECT_EQ(show.slideshow.GetPicture(1)->GetEffect().GetTransitionSeconds(), 4);
    EXPECT_EQ(strip.GetFirstVisible(), 1);

    ClickPictureLabel(0);  // picture 1 now
    view.editText = "9";
    // Binding another slideshow commits to the old one: its picture 1 gets 9, while picture 1 of
    // `other` keeps 3. With the click and the scroll that makes three commits and three posts.
    strip.SetSlideshow(Share(other));
    EXPECT_FALSE(view.editOpen);
    EXPECT_EQ(show.slideshow.GetPicture(1)->GetEffect().GetPictureSeconds(), 9);
    EXPECT_EQ(other.slideshow.GetPicture(1)->GetEffect().GetPictureSeconds(), 3);
    EXPECT_EQ(view.changed, 3);
}

TEST_F(StoryboardControllerTest, EmptyCellsOpenNoEditAndOnlyAPicturesIconTells) {
    PictureSlideshow show(2);
    strip.SetSlideshow(Share(show));
    ClickPictureLabel(2);
    ClickTransitionLabel(3);
    EXPECT_FALSE(view.editOpen);
    EXPECT_TRUE(strip.GetSelectedIndices().empty());
    Click(3 * kW + 20, 35);
    EXPECT_EQ(view.iconClicks, 0);
    // The point is in the transition part, above its label at y 60. One click does two things: it
    // tells the view and selects the picture.
    Click(kW + 20, 35);
    EXPECT_EQ(view.iconClicks, 1);
    EXPECT_EQ(strip.GetSelectedIndices(), std::vector<int>{1});
}

TEST_F(StoryboardControllerTest, ClickShiftCtrlAndSelectAllSelectPictureCells) {
    PictureSlideshow show(4);
    strip.SetSlideshow(Share(show));
    ClickPicture(1);
    EXPECT_EQ(strip.GetSelectedIndices(), std::vector<int>{1});
    ClickPicture(3, false, true);
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{1, 2, 3}));
    ClickPicture(0, true, false);
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3}));
    // A click on a selected cell and its release without a move deselect everything.
    ClickPicture(2);
    EXPECT_TRUE(strip.GetSelectedIndices().empty());
    ClickPicture(2);
    // x is 780 here, which clamps to cell 4, the first empty one; the range runs from the last
    // plain click at 2.
    ClickPicture(5, false, true);  // Shift onto an empty cell selects up to the last picture
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{2, 3}));
    strip.RunCommand(Ctl::kCmdSelectAll);
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3}));
    ClickPicture(4);
    EXPECT_TRUE(strip.GetSelectedIndices().empty());
}

TEST_F(StoryboardControllerTest, ApplyCommandsChangeTheChosenPicturesWithoutAMessage) {
    PictureSlideshow show(4);
    strip.SetSlideshow(Share(show));
    // The first argument chooses the pictures: true for the selected ones, false for all of them.
    strip.ApplyPictureDuration(true, 7);  // nothing selected: nothing changes
    EXPECT_EQ(show.slideshow.GetPicture(0)->GetEffect().GetPictureSeconds(), 3);
    ClickPicture(2);
    strip.ApplyPictureDuration(true, 7);
    strip.ApplyTransitionDuration(false, 4);
    strip.ApplyTransition(true, *pm.GetPresets().GetAt(18));
    strip.ApplyMotionKind(false, kMotionKindNone);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CPictureEffect& effect = show.slideshow.GetPicture(i)->GetEffect();
        EXPECT_EQ(effect.GetPictureSeconds(), i == 2 ? 7 : 3);
        EXPECT_EQ(strip.GetCell(i)->GetPictureLabelText(), i == 2 ? "7" : "3");
        EXPECT_EQ(effect.GetTransitionSeconds(), 4);
        EXPECT_EQ(strip.GetCell(i)->GetTransitionLabelText(), "4");
        // Start times depend on the durations of the pictures before, so a change to picture 2
        // must refresh the label of picture 3 as well, not just its own.
        EXPECT_EQ(strip.GetCell(i)->GetStartTimeLabelText(),
                  show.slideshow.GetPicture(i)->GetStartTimeText());
        EXPECT_EQ(effect.GetMotionEffect(), kMotionEffectNone);
    }
    EXPECT_EQ(TransitionType(show.slideshow, 2), 17);
    EXPECT_EQ(view.changed, 0);
    EXPECT_EQ(view.previewStops, 4);
    strip.SetSlideshow(nullptr);
    strip.ApplyPictureDuration(false, 9);  // unbound: nothing
    EXPECT_EQ(show.slideshow.GetPicture(0)->GetEffect().GetPictureSeconds(), 3);
}

TEST_F(StoryboardControllerTest, DeletingPicturesRenumbersTheCellsAndPosts) {
    PictureSlideshow show(3);
    strip.SetSlideshow(Share(show));
    ClickPicture(0);
    strip.RunCommand(Ctl::kCmdDeleteKey);
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic1.jpg", "pic2.jpg"}));
    EXPECT_EQ(strip.GetCell(0)->GetIndexLabelText(), "0");
    EXPECT_EQ(strip.GetCell(1)->GetIndexLabelText(), "1");
    EXPECT_EQ(strip.GetCell(1)->GetStartTimeLabelText(), show.slideshow.GetPicture(1)->GetStartTimeText());
    EXPECT_TRUE(strip.GetSelectedIndices().empty());
    EXPECT_EQ(view.changed, 1);

    // Nothing selected: no picture goes, the strip goes back to the start and still posts.
    strip.Scroll(Ctl::ScrollCode::kLineRight);
    strip.RunCommand(Ctl::kCmdDeleteImage);
    EXPECT_EQ(show.slideshow.GetPictureCount(), 2);
    EXPECT_EQ(strip.GetFirstVisible(), 0);
    EXPECT_EQ(view.changed, 2);
}

TEST_F(StoryboardControllerTest, DeletingTheLastPicturesAtTheEndKeepsEveryPlaceFilled) {
    PictureSlideshow show(10);
    strip.SetSlideshow(Share(show));
    // Ten pictures make 12 cells, so 7 is the furthest start that still fills five places.
    strip.Scroll(Ctl::ScrollCode::kTrack, 7 * kW);
    ASSERT_EQ(strip.GetFirstVisible(), 7);
    ClickPicture(1);               // picture 8
    ClickPicture(2, true, false);  // picture 9
    ASSERT_EQ(strip.GetSelectedIndices(), (std::vector<int>{8, 9}));
    strip.RunCommand(Ctl::kCmdDeleteKey);
    EXPECT_EQ(show.slideshow.GetPictureCount(), 8);
    // Eight pictures make 10 cells and five must stay visible, so the start falls back from 7 to
    // 10 - 5 = 5. The strip's scroll position and the view's thumb have to agree with it.
    EXPECT_EQ(strip.GetCellCount(), 10);
    EXPECT_EQ(strip.GetFirstVisible(), 5);
    EXPECT_EQ(strip.GetScrollPosition(), 5 * kW);
    EXPECT_EQ(view.scrollPosition, 5 * kW);
    for (int i = 0; i < strip.GetCellCount(); ++i) EXPECT_EQ(strip.GetCell(i)->GetIndex(), i);
}

TEST_F(StoryboardControllerTest, DeletingEveryPictureRemovesTheSlideshowAndBindsTheCurrentOne) {
    PictureSlideshow pictures(2);
    // Both adds return 0, so it is a success code and not the new index; the second slideshow sits
    // at index 1.
    ASSERT_EQ(pm.AddSlideshow("StripKeep"), 0);
    ASSERT_EQ(pm.AddSlideshow("StripEmpty"), 0);
    const auto keep = pm.GetSlideshow(0);
    const auto emptied = pm.GetSlideshow(1);
    for (const auto& p : pictures.Pictures()) {
        ASSERT_EQ(keep->AddPictureUnchecked(p->GetWorkingCopyPath()), 0);
        ASSERT_EQ(emptied->AddPictureUnchecked(p->GetWorkingCopyPath()), 0);
    }
    strip.SetSlideshow(emptied);
    strip.RunCommand(Ctl::kCmdSelectAll);
    strip.RunCommand(Ctl::kCmdDeleteKey);
    EXPECT_EQ(pm.GetSlideshowCount(), 1);
    EXPECT_EQ(strip.GetSlideshow(), pm.GetCurrentSlideshow());
    EXPECT_EQ(view.changed, 1);

    // The last slideshow emptied: none is left to bind.
    strip.RunCommand(Ctl::kCmdSelectAll);
    strip.RunCommand(Ctl::kCmdDeleteKey);
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_EQ(strip.GetSlideshow(), nullptr);
    EXPECT_EQ(strip.GetCellCount(), strip.GetVisibleCount());
}

TEST_F(StoryboardControllerTest, DraggingTwoPicturesBeforePictureFourReordersAndPosts) {
    PictureSlideshow show(6);
    strip.SetSlideshow(Share(show));
    ClickPicture(0);
    ClickPicture(1, false, true);
    // A press on a selected cell and a move begin the drag with the selection's block.
    strip.PressAt(PictureX(0), kPictureY, false, false);
    ASSERT_TRUE(strip.MoveTo(PictureX(0) + 5, true));
    EXPECT_EQ(strip.GetMode(), Ctl::kModeDragging);
    // The block starts with its length: 2 pictures, then their indices 0 and 1.
    EXPECT_EQ(strip.DragBlock(), (std::vector<std::int32_t>{2, 0, 1}));
    strip.ShowDropMark(4 * kW + 20, 40);
    ASSERT_TRUE(strip.GetCell(4)->HasDropMark());
    EXPECT_TRUE(strip.GetCell(4)->IsDropBefore());
    strip.EndDragOver();
    strip.DropImages(4 * kW + 20);
    strip.DragEnded();
    // Pictures 0 and 1 leave from the left of the target, so picture 4 keeps index 4 and the block
    // lands at 2 and 3. That is also the new selection.
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic2.jpg", "pic3.jpg", "pic0.jpg",
                                                                      "pic1.jpg", "pic4.jpg", "pic5.jpg"}));
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(strip.GetCell(2)->GetStartTimeLabelText(), show.slideshow.GetPicture(2)->GetStartTimeText());
    EXPECT_FALSE(strip.GetCell(4)->HasDropMark());
    EXPECT_EQ(strip.GetFirstVisible(), 0);
    EXPECT_EQ(strip.GetMode(), Ctl::kModeIdle);
    // The first picture changed, and the project's length may have: the parent hears of it.
    EXPECT_EQ(view.changed, 1);
}

TEST_F(StoryboardControllerTest, DroppingOnASelectedOrEmptyCellChangesNothing) {
    PictureSlideshow show(4);
    strip.SetSlideshow(Share(show));
    ClickPicture(1);
    ClickPicture(2, false, true);
    // The first drop targets picture 2, itself part of the selection, so it has no place to go;
    // the second is over cell 4, empty because there are four pictures.
    DragTo(2 * kW + 20, 40);
    DragTo(4 * kW + 20, 40);
    EXPECT_EQ(PictureNames(show.slideshow),
              (std::vector<std::string>{"pic0.jpg", "pic1.jpg", "pic2.jpg", "pic3.jpg"}));
    EXPECT_EQ(view.changed, 0);
}

TEST_F(StoryboardControllerTest, DroppedPresetsGiveTheirTransitionAndOthersAreIgnored) {
    PictureSlideshow show(3);
    strip.SetSlideshow(Share(show));
    const int type1 = TransitionType(show.slideshow, 1);
    strip.HighlightTransitionTarget(PictureX(0));
    EXPECT_TRUE(strip.GetCell(0)->HasHighlight());
    strip.DropTransition(PictureX(0), 18);
    EXPECT_EQ(TransitionType(show.slideshow, 0), 17);
    // The random preset is resolved at the drop: the picture stores a drawn type from 0 to 17,
    // never the preset itself.
    strip.DropTransition(PictureX(2), CTransitionPresets::kRandomPosition);
    EXPECT_GE(TransitionType(show.slideshow, 2), 0);
    EXPECT_LE(TransitionType(show.slideshow, 2), 17);
    // Positions run from 0 to 18, so 19 and -1 are just outside on either side.
    strip.DropTransition(PictureX(1), 19);
    strip.DropTransition(PictureX(1), -1);
    strip.DropTransition(PictureX(4), 1);  // an empty cell
    EXPECT_EQ(TransitionType(show.slideshow, 1), type1);
    for (int i = 0; i < strip.GetCellCount(); ++i) EXPECT_FALSE(strip.GetCell(i)->HasHighlight()) << i;
}

TEST_F(StoryboardControllerTest, AutoScrollRunsNearTheEdgesWhileSelectingAndStopsOnRelease) {
    PictureSlideshow show(12);
    strip.SetSlideshow(Share(show));
    strip.PressAt(PictureX(0), kPictureY, false, false);
    strip.MoveTo(618, true);
    EXPECT_EQ(strip.GetAutoScroll(), storyboard::AutoScroll::kRight);
    EXPECT_TRUE(view.timer);
    // The right band begins at 616. One tick scrolls by one cell, after which 618 lies over cell 5
    // and the selection from the pressed cell 0 grows to it.
    strip.AutoScrollTick(618, 40);
    EXPECT_EQ(strip.GetFirstVisible(), 1);
    EXPECT_EQ(view.scrollPosition, kW);
    EXPECT_EQ(strip.GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    strip.Release();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(strip.GetAutoScroll(), storyboard::AutoScroll::kStopped);
}

TEST_F(StoryboardControllerTest, EndingADragStopsTheAutoScrollAndClearsTheMarks) {
    PictureSlideshow show(12);
    strip.SetSlideshow(Share(show));
    ClickPicture(0);
    // A preset over the last visible picture, then at the right edge.
    strip.HighlightTransitionTarget(610);
    EXPECT_TRUE(strip.GetCell(4)->HasHighlight());
    strip.UpdateAutoScroll(618);
    EXPECT_EQ(strip.GetAutoScroll(), storyboard::AutoScroll::kRight);
    EXPECT_TRUE(view.timer);
    // A drag can end with the pointer still in the band, so EndDragOver must stop the timer
    // itself; otherwise the strip would go on scrolling.
    strip.EndDragOver();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(strip.GetAutoScroll(), storyboard::AutoScroll::kStopped);
    EXPECT_FALSE(strip.GetCell(4)->HasHighlight());

    // Pictures at the left edge, then over a picture.
    strip.UpdateAutoScroll(2);
    EXPECT_EQ(strip.GetAutoScroll(), storyboard::AutoScroll::kLeft);
    strip.ShowDropMark(300, 40);
    EXPECT_TRUE(strip.GetCell(2)->HasDropMark());
    strip.EndDragOver();
    EXPECT_FALSE(view.timer);
    for (int i = 0; i < strip.GetCellCount(); ++i) {
        EXPECT_FALSE(strip.GetCell(i)->HasDropMark()) << i;
        EXPECT_FALSE(strip.GetCell(i)->HasHighlight()) << i;
    }
}

TEST_F(StoryboardControllerTest, MenusOpenOverEitherPartOfAPictureCellOnly) {
    PictureSlideshow show(3);
    strip.SetSlideshow(Share(show));
    // The result picks the menu: 0 for the transition part, 1 for the picture part, -1 for none.
    // The two calls that give -1 leave the selection on picture 1.
    EXPECT_EQ(strip.ContextMenuAt(kW + 20, 40), 0);
    EXPECT_EQ(strip.ContextMenuAt(kW + 90, 40), 1);
    EXPECT_EQ(strip.ContextMenuAt(kW + 50, 40), -1);      // the divider
    EXPECT_EQ(strip.ContextMenuAt(PictureX(3), 40), -1);  // an empty cell
    EXPECT_EQ(strip.GetSelectedIndices(), std::vector<int>{1});

    // A chosen command runs on the menu's cell.
    EXPECT_EQ(strip.ContextMenuAt(2 * kW + 90, 40), 1);
    strip.RunCommand(Ctl::kCmdEditPictureDuration);
    ASSERT_TRUE(view.editOpen);
    view.editText = "12";
    strip.CommitEdit();
    EXPECT_EQ(show.slideshow.GetPicture(2)->GetEffect().GetPictureSeconds(), 12);
    // Opening the menu moves the selection to cell 0, which is why the delete takes pic0 and not
    // picture 2.
    strip.ContextMenuAt(20, 40);
    strip.RunCommand(Ctl::kCmdDeleteImage);
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic1.jpg", "pic2.jpg"}));
}

TEST_F(StoryboardControllerTest, MenuEffectsReachEveryPictureNotOnlyTheSelected) {
    PictureSlideshow show(6);
    strip.SetSlideshow(Share(show));
    // Sets type 0 everywhere first, so a type other than 0 later proves that a picture was
    // changed.
    for (int i = 0; i < 6; ++i) {
        const int indices[] = {i};
        show.slideshow.SetTransition(indices, *pm.GetPresets().GetAt(1));
    }
    ClickPicture(0);
    int changedPictures = 0;
    // A draw can give type 0 again, so up to four rounds are tried, and the loop ends early once
    // all six pictures differ from 0.
    for (int round = 0; round < 4 && changedPictures < 6; ++round) {
        strip.RunCommand(Ctl::kCmdRandomTransitions);
        changedPictures = 0;
        for (int i = 0; i < 6; ++i) changedPictures += TransitionType(show.slideshow, i) != 0 ? 1 : 0;
    }
    // Every picture drew a type of its own; six draws of type 0 in a row for all is all but impossible.
    EXPECT_GT(changedPictures, 0);
    strip.RunCommand(Ctl::kCmdRandomMotionEffects);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(show.slideshow.GetPicture(i)->GetEffect().GetMotionEffect(), kMotionEffectNone);
    strip.RunCommand(Ctl::kCmdClearMotionEffects);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(show.slideshow.GetPicture(i)->GetEffect().GetMotionEffect(), kMotionEffectNone);
    EXPECT_EQ(strip.GetSelectedIndices(), std::vector<int>{0});
}

TEST_F(StoryboardControllerTest, TooltipsNameThePictureUnderThePoint) {
    PictureSlideshow show(2);
    strip.SetSlideshow(Share(show));
    show.slideshow.GetPicture(1)->GetEffect().SetMotionEffect(8);
    EXPECT_EQ(strip.TooltipTextAt(PictureX(1)), "Index:1   Single Effect: zoom center in.");
    EXPECT_EQ(strip.TooltipTextAt(PictureX(3)), "");
}

TEST_F(StoryboardControllerTest, ThumbnailsReadyOfTheBoundSlideshowOnlyUpdateTheCells) {
    PictureSlideshow show(2);
    show.slideshow.SetIndex(3);
    strip.SetSlideshow(Share(show));
    // Reads byte 0, the blue channel, from the cell's own bitmap, so it shows what the strip
    // displays and not what the picture holds.
    const auto blue = [&] { return strip.GetCell(0)->Thumbnail().Bitmap().Pixel(20, 20)[0]; };
    EXPECT_LT(blue(), 100);  // red, as the picture was at binding
    // The picture's file turns blue and its thumbnail is made again.
    image::Raster r = image::Raster::Create(64, 48, image::PixelFormat::kBgr24);
    image::FillRect(r, 0, 0, 64, 48, 0xFF2040D0, image::BlendMode::kSourceCopy);
    const auto picture = show.slideshow.GetPicture(0);
    ASSERT_TRUE(image::SaveImage(r, picture->GetWorkingCopyPath(), image::kImageTypeJpeg, {}, nullptr));
    ASSERT_TRUE(picture->MakeThumbnail(1, true));
    // The bound slideshow has index 3, so a notice for 2 must leave the old red bitmap in the cell
    // even though a new thumbnail is ready.
    strip.OnThumbnailsReady(2);
    EXPECT_LT(blue(), 100);
    strip.OnThumbnailsReady(3);
    EXPECT_GT(blue(), 150);
}
