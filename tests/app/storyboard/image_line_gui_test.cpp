// The storyboard strip on a test frame: binding, selection, the in-place edit, deletes, drops
// through the drop target's handlers with real data objects, the menu, auto-scroll, tooltips
// and thumbnail notices; screenshots go to build/screenshots.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "app/pages/image_line.h"
#include "controls/wx_text.h"
#include "model/name_tables.h"
#include "model/picture_effect.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "slideshow/slideshow_fixtures.h"
#include "support/gui/gui_support.h"

// Last: its macros must not meet the headers above.

using slideshow_test::PictureNames;
using slideshow_test::PictureSlideshow;
using slideshow_test::Share;

namespace {

// Every test point is built as place * kW plus an offset inside the cell, so these points name the
// cell they look like only while the strip is unscrolled.
constexpr int kW = storyboard::kCellWidth;

// The drop target as a drag would drive it: the offered format is the test's, and fetching
// the data fills the target's own data objects with the test's block.
class TestDropTarget final : public CImageLineDropTarget {
public:
    using CImageLineDropTarget::CImageLineDropTarget;
    // Set offered and block before calling a drag handler. OfferedFormat and FetchData read them
    // at the moment of the call, and both keep their values until a test changes them.
    wxDataFormat offered;
    std::vector<unsigned char> block;

protected:
    wxDataFormat OfferedFormat() override { return offered; }
    // The composite hands the bytes to whichever of its data objects takes the offered format, so
    // the strip then reads them as it would read another program's data.
    bool FetchData() override { return Composite()->SetData(offered, block.size(), block.data()); }
};

// Each picture with its thumbnail, for the screenshots.
void MakeThumbnails(PictureSlideshow& show) {
    for (const auto& picture : show.Pictures()) EXPECT_TRUE(picture->MakeThumbnail(1, true));
}

// Lays the value out as raw bytes in the machine's own order, then cuts or zero-pads to size.
// BlockOf(1, 2) keeps only the first two of the four bytes, which makes a block too short to hold
// the number.
std::vector<unsigned char> BlockOf(std::int32_t value, std::size_t size = 4) {
    std::vector<unsigned char> block(sizeof value);
    std::memcpy(block.data(), &value, sizeof value);
    block.resize(size);
    return block;
}

class StripTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        // Tasks handed to the recording interface are passed on to the real one, so they run on
        // the event loop and finish when a test pumps it.
        recording.ForwardTasksTo(&real);
        // The frame's client area and the strip have the same size, so points between 0 and 620
        // across lie on the strip and its right edge is at 620.
        frame->SetClientSize(620, 120);
        // Both notices are only counted. Tests compare the counts, so a notice that comes twice
        // fails a test just as a missing one does.
        frame->Bind(ui::evt::WM_STORYBOARD_CHANGED, [this](ui::WindowMessageEvent&) { ++changed; });
        frame->Bind(ui::evt::WM_TRANSITION_ICON_CLICKED, [this](ui::WindowMessageEvent&) { ++iconClicks; });
        strip =
            new CImageLine(frame, theProjectManager, CImageLine::kControlId, wxPoint(0, 0), wxSize(620, 120));
        strip->SetTransitionThumbnails(std::make_shared<const TransitionThumbnails>());
        strip->SetDefaultImage(image::Raster());
        target = new TestDropTarget(strip);
        // The window owns its drop target and deletes it. The target member is a plain pointer for
        // calling the handlers and is valid only as long as the strip keeps this target.
        strip->SetDropTarget(target);
        // Stands in for the popup menu, which would otherwise wait for a person. It records what
        // was offered and where, then answers with chosen, so a test sets chosen before the right
        // click.
        strip->SetMenuChooser([this](wxWindow*, wxMenu& menu, const wxPoint& at) {
            menus.push_back({menu.GetMenuItemCount() > 0
                                 ? FromWx(menu.FindItemByPosition(0)->GetItemLabelText())
                                 : std::string(),
                             at});
            return chosen;
        });
        // Anything queued while the strip was built is handled here, before the test body starts
        // to count.
        gui::PumpUntilIdle();
    }
    void TearDown() override {
        // strip is null when a test has destroyed it itself. Otherwise the slideshow is unbound
        // while the strip still exists, before the base class takes the frame down.
        if (strip) strip->ClearSlideshow();
        gui::FrameTest::TearDown();
    }

    // A press at a client point, with the keys held, then its release.
    void Click(wxPoint at, bool ctrl = false, bool shift = false) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetLeftDown(true);
        down.SetControlDown(ctrl);
        down.SetShiftDown(shift);
        down.SetEventObject(strip);
        strip->HandleWindowEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        up.SetControlDown(ctrl);
        up.SetShiftDown(shift);
        up.SetEventObject(strip);
        strip->HandleWindowEvent(up);
    }
    void RightClick(wxPoint at) {
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(strip);
        strip->HandleWindowEvent(down);
    }
    // Sends the key to the strip itself, whatever window has the keyboard focus. That lets a test
    // ask what the strip does with a key while an edit is open.
    void StripKey(int code, bool ctrl = false) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(strip);
        strip->HandleWindowEvent(key);
    }
    // The middle of a visible cell's picture.
    static wxPoint PictureOf(int place) { return wxPoint(place * kW + 90, 40); }
    // Pumps first, because posted notices are counted only when the event loop delivers them. The
    // count runs over the whole test, so a test that wants one step's notices takes the value
    // before it and subtracts.
    int Changes() {
        gui::PumpUntilIdle();
        return changed;
    }
    wxImage Screenshot(const std::string& name) {
        return gui::SaveWindowShot(strip, std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png");
    }

    struct Menu {
        // The label of the menu's first entry, which is enough to tell the transition menu from
        // the picture menu. It is empty for a menu without entries.
        std::string firstItem;
        wxPoint at;
    };

    ui::WxUserInterface real;
    slideshow_test::ThreadSafeUi recording;
    // Pictures 0 and 1 selected, dragged over a point and dropped there.
    void DragPicturesTo(wxPoint at) {
        target->offered = CImageLine::ImageLineFormat();
        // The block stays empty and the move still has to work, so what is moved cannot come from
        // the dragged data.
        target->block = {};
        EXPECT_EQ(target->OnEnter(at.x, at.y, wxDragMove), wxDragMove);
        EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragMove), wxDragMove);
        ASSERT_TRUE(target->OnDrop(at.x, at.y));
        target->OnData(at.x, at.y, wxDragMove);
    }
    // Returns wxDragError when OnDrop refuses, otherwise what OnData reports. The drag-over step
    // comes first, as in a real drag, but its result is not checked here.
    wxDragResult DropPreset(wxPoint at, std::vector<unsigned char> block) {
        target->offered = CImageLine::TransitionEffectFormat();
        target->block = std::move(block);
        target->OnDragOver(at.x, at.y, wxDragMove);
        if (!target->OnDrop(at.x, at.y)) return wxDragError;
        return target->OnData(at.x, at.y, wxDragMove);
    }
    // The open edit: its text replaced, then a key through the hook as the keyboard sends it.
    void TypeAndPress(const std::string& text, int key) {
        wxTextCtrl* edit = strip->GetEdit();
        ASSERT_NE(edit, nullptr);
        // ChangeValue replaces the whole text without sending a text event, so no typing is
        // simulated; only the key after it goes through the edit's handlers.
        edit->ChangeValue(ToWx(text));
        HookKey(key);
        // The key may close the edit, and a window closed from its own handler is destroyed later
        // by the event loop. After this pump it can be looked for and must be gone.
        gui::PumpUntilIdle();
    }
    // A key through the open edit's hook, as the keyboard sends it first.
    void HookKey(int key) {
        wxKeyEvent hook(wxEVT_CHAR_HOOK);
        hook.m_keyCode = key;
        hook.SetEventObject(strip->GetEdit());
        strip->GetEdit()->HandleWindowEvent(hook);
    }
    static wxPoint PictureLabelOf(int place) { return wxPoint(place * kW + 90, 84); }
    static wxPoint TransitionLabelOf(int place) { return wxPoint(place * kW + 20, 60); }
    // A click on a label; true when the edit opened and has the keyboard focus.
    bool ClickIntoEdit(wxPoint label) {
        Click(label);
        return strip->GetEdit() &&
               gui::PumpUntil([&] { return wxWindow::FindFocus() == strip->GetEdit(); }, 10000);
    }
    // From now on, keysAtFrame counts the keys that reach the frame's hook.
    void CountKeysAtFrame() {
        frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            ++keysAtFrame;
            e.Skip();
        });
    }

    // A child of the frame, which destroys it. A test that destroys the strip early must set this
    // to null, because TearDown checks it.
    CImageLine* strip = nullptr;
    TestDropTarget* target = nullptr;
    int changed = 0;
    int iconClicks = 0;
    // The menu entry the chooser returns, as a wx id. wxID_NONE stands for a menu closed without a
    // choice; a value set by a test applies to every later right click until it is changed.
    int chosen = wxID_NONE;
    int keysAtFrame = 0;
    std::vector<Menu> menus;
};

}  // namespace

TEST_F(StripTest, UnboundStripFitsItsCellsToItsWidthAndOpensNoEdit) {
    EXPECT_EQ(strip->GetVisibleCount(), 5);  // 620 pixels wide
    Click(PictureOf(0));
    EXPECT_EQ(strip->GetEdit(), nullptr);
    Screenshot("storyboard_unbound");
}

// Each case edits picture 1 of a fresh slideshow, whose seconds start at 3 for the picture and 2
// for the transition. Entries above the limit are stored as the limit: 75 becomes 60 picture
// seconds and 15 becomes 10 transition seconds. Esc leaves both values and posts nothing.
TEST_F(StripTest, EnterCommitsAndEscCancelsTheInPlaceEdit) {
    struct Case {
        const char* name;
        bool pictureLabel;
        std::string text;
        int key;
        int pictureSeconds, transitionSeconds, posts;
    } cases[] = {
        {"Enter stores the display seconds", true, "75", WXK_RETURN, 60, 2, 1},
        {"Enter stores the transition seconds", false, "15", WXK_RETURN, 3, 10, 1},
        {"Esc stores and posts nothing", true, "9", WXK_ESCAPE, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSlideshow show(3);
        strip->SetSlideshow(Share(show));
        // Taken after binding the slideshow, so that only notices from the edit count towards the
        // case.
        const int before = Changes();
        Click(c.pictureLabel ? PictureLabelOf(1) : TransitionLabelOf(1));
        ASSERT_NE(strip->GetEdit(), nullptr);
        EXPECT_EQ(FromWx(strip->GetEdit()->GetValue()), c.pictureLabel ? "3" : "2");
        TypeAndPress(c.text, c.key);
        EXPECT_EQ(strip->GetEdit(), nullptr);
        // The strip's pointer could be cleared while the window lives on. Searching the frame by
        // id shows that the window itself was destroyed.
        EXPECT_FALSE(frame->FindWindow(CImageLine::kEditId)) << "the edit window is gone";
        const auto picture = show.slideshow.GetPicture(1);
        EXPECT_EQ(picture->GetEffect().GetPictureSeconds(), c.pictureSeconds);
        EXPECT_EQ(picture->GetEffect().GetTransitionSeconds(), c.transitionSeconds);
        EXPECT_EQ(Changes() - before, c.posts);
        // The slideshow is local to this pass of the loop, so the strip has to let go of it before
        // the pass ends.
        strip->ClearSlideshow();
    }
}

TEST_F(StripTest, EnterAndEscStayInTheEditAndDeleteDeletesNoPicture) {
    CountKeysAtFrame();
    PictureSlideshow show(3);
    MakeThumbnails(show);
    strip->SetSlideshow(Share(show));
    // Selecting picture 0 gives Delete something to remove. If the key reached the strip's own
    // command, the count below would drop from 3 to 2.
    Click(PictureOf(0));
    Click(PictureLabelOf(0));
    ASSERT_NE(strip->GetEdit(), nullptr);
    Screenshot("storyboard_edit");
    // Delete is the edit's: through the hook and the edit's own key handling, never the strip's.
    HookKey(WXK_DELETE);
    gui::SendKey(strip->GetEdit(), wxEVT_KEY_DOWN, WXK_DELETE);
    StripKey(WXK_DELETE);
    // Ctrl+A would select all three pictures, so a selection that is still only 0 shows the strip
    // left this key alone too.
    StripKey('A', true);
    EXPECT_EQ(show.slideshow.GetPictureCount(), 3);
    EXPECT_EQ(strip->GetSelectedIndices(), std::vector<int>{0});
    EXPECT_EQ(keysAtFrame, 0);
    TypeAndPress("5", WXK_ESCAPE);
    EXPECT_EQ(keysAtFrame, 0);
    EXPECT_EQ(show.slideshow.GetPicture(0)->GetEffect().GetPictureSeconds(), 3);
}

// Keys typed on the keyboard, through the X server, into the open edit.
TEST_F(StripTest, TypedKeysEditTheSecondsAndEnterStoresThem) {
    CountKeysAtFrame();
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    // Simulated keys go to the active window, so the frame is brought to the front before anything
    // is typed.
    frame->Raise();
    gui::PumpUntilIdle();
    wxUIActionSimulator keys;
    const auto type = [&](int key) {
        keys.Char(key);
        gui::PumpUntilIdle();
    };
    // Reports a closed edit as a text of its own, so a check fails with a readable message instead
    // of reading through a null pointer.
    const auto text = [&] { return strip->GetEdit() ? FromWx(strip->GetEdit()->GetValue()) : "(closed)"; };

    ASSERT_TRUE(ClickIntoEdit(PictureLabelOf(1)));
    type('7');  // replaces the selected old text
    EXPECT_EQ(text(), "7");
    type('a');  // refused
    type(WXK_SPACE);
    EXPECT_EQ(text(), "7");
    type(WXK_BACK);
    EXPECT_EQ(text(), "");
    type('4');
    type('2');
    // Home puts the caret before 42, so 1 gives 142. Delete then removes the 4 after the caret and
    // leaves 12.
    type(WXK_HOME);
    type('1');
    EXPECT_EQ(text(), "142");
    type(WXK_DELETE);
    EXPECT_EQ(text(), "12");
    // End and Left put the caret between 1 and 2, and Backspace removes the 1. The caret is now in
    // front of the 2, which is why the keypad's 5 gives 52 and not 25.
    type(WXK_END);
    type(WXK_LEFT);
    type(WXK_BACK);
    EXPECT_EQ(text(), "2");
    // The keypad's digits, with Num Lock on.
    type(WXK_NUMLOCK);
    type(WXK_NUMPAD5);
    // Toggles Num Lock a second time, since its state belongs to the X server and would otherwise
    // stay changed after the test.
    type(WXK_NUMLOCK);
    EXPECT_EQ(text(), "52");
    type(WXK_RETURN);
    EXPECT_EQ(strip->GetEdit(), nullptr);
    EXPECT_EQ(show.slideshow.GetPicture(1)->GetEffect().GetPictureSeconds(), 52);
    // The cell's label has to follow the stored value, not just the picture's effect.
    EXPECT_EQ(strip->GetCell(1)->GetPictureLabelText(), "52");

    // The transition's seconds the same way; Esc keeps them.
    ASSERT_TRUE(ClickIntoEdit(TransitionLabelOf(2)));
    type('8');
    EXPECT_EQ(text(), "8");
    type(WXK_ESCAPE);
    EXPECT_EQ(strip->GetEdit(), nullptr);
    EXPECT_EQ(show.slideshow.GetPicture(2)->GetEffect().GetTransitionSeconds(), 2);
    ASSERT_TRUE(ClickIntoEdit(TransitionLabelOf(2)));
    type('6');
    type(WXK_RETURN);
    EXPECT_EQ(show.slideshow.GetPicture(2)->GetEffect().GetTransitionSeconds(), 6);
    EXPECT_EQ(show.slideshow.GetPictureCount(), 3) << "Delete stayed in the edit";
    EXPECT_EQ(keysAtFrame, 0) << "no key went past the edit";
}

TEST_F(StripTest, EmptyCellsOpenNoEditAndOnlyAPicturesIconTellsTheParent) {
    PictureSlideshow show(2);
    strip->SetSlideshow(Share(show));
    // With two pictures, places 0 and 1 are filled, so places 2 and 3 are empty cells though they
    // are visible.
    Click(PictureLabelOf(2));
    Click(TransitionLabelOf(3));
    EXPECT_EQ(strip->GetEdit(), nullptr);
    // The same spot inside the cell is clicked twice, first in empty cell 3 and then in picture
    // cell 1. Only the cell's content differs, so it decides whether the parent is told.
    Click(wxPoint(3 * kW + 20, 35));
    EXPECT_EQ(iconClicks, 0);
    Click(wxPoint(kW + 20, 35));
    EXPECT_EQ(iconClicks, 1);
}

TEST_F(StripTest, DestroyingTheStripWithAnOpenEditIsSafe) {
    PictureSlideshow show(2);
    strip->SetSlideshow(Share(show));
    Click(PictureLabelOf(0));
    // No event loop runs between these clicks, so a strip with one edit closing and another open
    // is what Destroy() has to deal with.
    Click(PictureLabelOf(1));  // the first edit waits to be destroyed, the second is open
    ASSERT_NE(strip->GetEdit(), nullptr);
    strip->Destroy();
    strip = nullptr;
    gui::PumpUntilIdle();
    EXPECT_FALSE(frame->FindWindow(CImageLine::kEditId));
}

TEST_F(StripTest, ClicksWithShiftAndCtrlAndCtrlASelectPictureCells) {
    PictureSlideshow show(4);
    MakeThumbnails(show);
    strip->SetSlideshow(Share(show));
    Click(PictureOf(1));
    EXPECT_EQ(strip->GetSelectedIndices(), std::vector<int>{1});
    // Shift extends from the last clicked cell, 1, up to 3, which also takes in 2. The Ctrl click
    // that follows adds cell 0 without dropping the others.
    Click(PictureOf(3), false, true);
    EXPECT_EQ(strip->GetSelectedIndices(), (std::vector<int>{1, 2, 3}));
    Click(PictureOf(0), true, false);
    EXPECT_EQ(strip->GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3}));
    Click(PictureOf(4));  // an empty cell
    // Five cells are visible but only four hold pictures; selecting all must stop at the pictures
    // and leave cell 4 out.
    StripKey('A', true);
    EXPECT_EQ(strip->GetSelectedIndices(), (std::vector<int>{0, 1, 2, 3}));
    Screenshot("storyboard_selection");
}

TEST_F(StripTest, TheDeleteKeyDeletesAndPostsAndTheScrollBarFollows) {
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    Click(PictureOf(0));
    StripKey(WXK_DELETE);
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic1.jpg", "pic2.jpg"}));
    // No baseline is subtracted here, so this also shows that binding the slideshow and clicking a
    // picture post nothing.
    EXPECT_EQ(Changes(), 1);

    // A scroll moves the thumb; a delete of nothing goes back to the start and still posts.
    strip->Scroll(wxEVT_SCROLL_LINEDOWN);
    EXPECT_EQ(strip->GetScrollBar()->GetThumbPosition(), storyboard::kLineStep);
    StripKey(WXK_DELETE);
    EXPECT_EQ(strip->GetScrollBar()->GetThumbPosition(), 0);
    EXPECT_EQ(Changes(), 2);
}

TEST_F(StripTest, DraggingTwoPicturesBeforePictureFourReordersAndPosts) {
    PictureSlideshow show(6);
    MakeThumbnails(show);
    strip->SetSlideshow(Share(show));
    Click(PictureOf(0));
    Click(PictureOf(1), false, true);
    const int before = Changes();
    // A point in the left part of cell 4, which means dropping before picture 4.
    const wxPoint left(4 * kW + 20, 40);
    target->offered = CImageLine::ImageLineFormat();
    // Hovers without dropping so the mark can be checked and photographed. DragPicturesTo then
    // runs its own full drag over the same point.
    target->OnDragOver(left.x, left.y, wxDragMove);
    ASSERT_TRUE(strip->GetCell(4)->HasDropMark());
    EXPECT_TRUE(strip->GetCell(4)->IsDropBefore());
    Screenshot("storyboard_drop_mark");
    DragPicturesTo(left);
    // Taking pictures 0 and 1 out leaves 2, 3, 4, 5. They go in before picture 4, not at index 4
    // of the shortened list, which gives 2, 3, 0, 1, 4, 5.
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic2.jpg", "pic3.jpg", "pic0.jpg",
                                                                      "pic1.jpg", "pic4.jpg", "pic5.jpg"}));
    // The first picture changed, and the project's length may have: the parent hears of it.
    EXPECT_EQ(Changes() - before, 1);
}

TEST_F(StripTest, ADroppedPresetsBlockGivesItsTransitionAndShortBlocksAreIgnored) {
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    const auto type = [&](int i) {
        return show.slideshow.GetPicture(i)->GetEffect().GetTransition().GetType();
    };
    const int type1 = type(1);
    EXPECT_EQ(DropPreset(PictureOf(0), BlockOf(18)), wxDragMove);
    // The number in the block is one higher than the transition type it stands for, so 18 is
    // stored as type 17.
    EXPECT_EQ(type(0), 17);
    DropPreset(PictureOf(1), BlockOf(1, 2));  // a short block from another program
    DropPreset(PictureOf(1), {});
    // Compared with the type read before the drops, so the check holds whatever transition the
    // picture started with.
    EXPECT_EQ(type(1), type1);
}

TEST_F(StripTest, LeavingOrDroppingStopsAutoScrollAndClearsTheMarks) {
    PictureSlideshow show(12);
    strip->SetSlideshow(Share(show));
    Click(PictureOf(0));
    target->offered = CImageLine::TransitionEffectFormat();
    // At 610 the pointer is over cell 4 but not yet in the edge zone; at 618 it is, and the timer
    // starts. A dragged preset highlights the cell it would change, while dragged pictures get a
    // drop mark.
    target->OnDragOver(610, 40, wxDragMove);
    EXPECT_TRUE(strip->GetCell(4)->HasHighlight());
    EXPECT_EQ(target->OnDragOver(618, 40, wxDragMove), wxDragMove);
    EXPECT_TRUE(strip->IsAutoScrollTimerRunning());
    // The timer does the scrolling, so the test waits for its effect. It also makes sure that the
    // strip was really moving before OnLeave has to stop it.
    ASSERT_TRUE(gui::PumpUntil([&] { return strip->GetFirstVisible() > 0; }, 10000));
    target->OnLeave();
    EXPECT_FALSE(strip->IsAutoScrollTimerRunning());
    for (int i = 0; i < strip->GetCellCount(); ++i) EXPECT_FALSE(strip->GetCell(i)->HasHighlight()) << i;
    const int first = strip->GetFirstVisible();
    // Runs the loop long enough for a leftover timer to show itself as a changed first cell.
    gui::Pump(400);
    EXPECT_EQ(strip->GetFirstVisible(), first);

    target->offered = CImageLine::ImageLineFormat();
    target->OnDragOver(2, 40, wxDragMove);
    EXPECT_TRUE(strip->IsAutoScrollTimerRunning());
    // Called without OnDrop before it, so OnData has to stop the timer and clear the marks by
    // itself.
    target->OnData(300, 40, wxDragMove);
    EXPECT_FALSE(strip->IsAutoScrollTimerRunning());
    for (int i = 0; i < strip->GetCellCount(); ++i) EXPECT_FALSE(strip->GetCell(i)->HasDropMark()) << i;

    // Data the strip does not take: no effect, no scrolling.
    target->offered = wxDF_TEXT;
    EXPECT_EQ(target->OnDragOver(2, 40, wxDragMove), wxDragNone);
    EXPECT_FALSE(strip->IsAutoScrollTimerRunning());
}

TEST_F(StripTest, MenusOpenOverEitherPartOfAPictureCellOnly) {
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    RightClick(wxPoint(kW + 20, 40));
    RightClick(wxPoint(kW + 90, 40));
    RightClick(wxPoint(kW + 50, 40));  // the divider
    RightClick(PictureOf(3));          // an empty cell
    // Of the four right clicks only the first two may open a menu, one for each part of the cell.
    // The checks below rely on that order.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].firstItem, "Edit transition duration");
    EXPECT_EQ(menus[1].firstItem, "Edit image duration");

    // A chosen command runs on the menu's cell.
    chosen = CImageLine::MenuItemId(StoryboardController::kCmdEditPictureDuration);
    RightClick(wxPoint(2 * kW + 90, 40));
    ASSERT_NE(strip->GetEdit(), nullptr);
    TypeAndPress("12", WXK_RETURN);
    EXPECT_EQ(show.slideshow.GetPicture(2)->GetEffect().GetPictureSeconds(), 12);
    chosen = CImageLine::MenuItemId(StoryboardController::kCmdDeleteImage);
    // This is the transition part of cell 0, so deleting the picture works from that menu too. No
    // picture was clicked first; the cell under the menu is the one deleted.
    RightClick(wxPoint(20, 40));
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic1.jpg", "pic2.jpg"}));
}

TEST_F(StripTest, TooltipsNameThePictureUnderThePointer) {
    PictureSlideshow show(2);
    strip->SetSlideshow(Share(show));
    // The effect is changed directly in the model after binding. The tooltip must therefore be
    // made from the picture's present state when the pointer moves.
    show.slideshow.GetPicture(1)->GetEffect().SetMotionEffect(8);
    gui::SendMouse(strip, wxEVT_MOTION, PictureOf(1));
    EXPECT_EQ(FromWx(strip->GetToolTipText()), "Index:1   Single Effect: zoom center in.");
    gui::SendMouse(strip, wxEVT_MOTION, PictureOf(3));
    EXPECT_EQ(FromWx(strip->GetToolTipText()), "");
}

TEST_F(StripTest, NoTooltipShowsOverAnOpenEditUntilItCloses) {
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    frame->Raise();
    gui::PumpUntilIdle();
    wxUIActionSimulator person;
    // Moves the real pointer, so the strip gets its motion events from the X server and needs
    // screen coordinates, unlike the events sent by Click.
    const auto pointAt = [&](wxPoint client) {
        person.MouseMove(strip->ClientToScreen(client));
        gui::PumpUntilIdle();
    };
    // The X server may deliver a move after the loop went idle: each tooltip is waited for.
    const auto tooltipIs = [&](const std::string& text) {
        return gui::PumpUntil([&] { return FromWx(strip->GetToolTipText()) == text; }, 10000);
    };
    pointAt(PictureLabelOf(1));
    EXPECT_TRUE(tooltipIs("Index:1   Single Effect: none."));
    person.MouseClick();
    ASSERT_TRUE(
        gui::PumpUntil([&] { return strip->GetEdit() && wxWindow::FindFocus() == strip->GetEdit(); }));
    EXPECT_EQ(strip->GetToolTip(), nullptr) << "the tooltip of the cell clicked into";
    // The pointer moves over the edit and the cell around it.
    for (const wxPoint& at : {PictureLabelOf(1) + wxPoint(3, 1), PictureOf(1), PictureOf(2)}) {
        pointAt(at);
        EXPECT_EQ(strip->GetToolTip(), nullptr) << at.x << "," << at.y;
    }
    person.Char(WXK_RETURN);
    gui::PumpUntilIdle();
    ASSERT_EQ(strip->GetEdit(), nullptr);
    pointAt(PictureOf(0));
    EXPECT_TRUE(tooltipIs("Index:0   Single Effect: none.")) << FromWx(strip->GetToolTipText());
}

// A command that changes what the cell under a still pointer holds changes its tooltip at
// once, though it draws nothing: the pointer need not leave and come back.
TEST_F(StripTest, TheTooltipFollowsACommandUnderAStillPointer) {
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    frame->Raise();
    gui::PumpUntilIdle();
    wxUIActionSimulator person;
    person.MouseMove(strip->ClientToScreen(PictureOf(1)));
    ASSERT_TRUE(gui::PumpUntil(
        [&] { return FromWx(strip->GetToolTipText()) == "Index:1   Single Effect: none."; }, 10000))
        << FromWx(strip->GetToolTipText());
    chosen = CImageLine::MenuItemId(StoryboardController::kCmdRandomMotionEffects);
    RightClick(PictureOf(1));
    gui::PumpUntilIdle();
    const int code = show.slideshow.GetPicture(1)->GetEffect().GetMotionEffect();
    // The random command has to pick a real effect. With none, the tooltip would read the same as
    // before and the next check would prove nothing.
    ASSERT_NE(code, kMotionEffectNone);
    EXPECT_EQ(
        FromWx(strip->GetToolTipText()),
        "Index:1   Single Effect: " + std::string(MotionEffectNames[static_cast<std::size_t>(code)]) + ".");
    // Back to no motion, and the pointer gone: no tooltip is left.
    chosen = CImageLine::MenuItemId(StoryboardController::kCmdClearMotionEffects);
    RightClick(PictureOf(1));
    gui::PumpUntilIdle();
    EXPECT_EQ(FromWx(strip->GetToolTipText()), "Index:1   Single Effect: none.");
    // Moves the pointer up and left of the frame before the slideshow is cleared, so that no late
    // motion over the strip can set a tooltip again.
    person.MouseMove(frame->ClientToScreen(wxPoint(0, 0)) - wxPoint(40, 40));
    gui::PumpUntilIdle();
    strip->ClearSlideshow();
    EXPECT_EQ(strip->GetToolTip(), nullptr);
}

TEST_F(StripTest, TheWheelScrollsTheStripOneLineStepANotch) {
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
    PictureSlideshow show(12);
    strip->SetSlideshow(Share(show));
    frame->Raise();
    gui::PumpUntilIdle();
    const wxPoint overCells = strip->ClientToScreen(PictureOf(2));
    const wxPoint overBar = strip->GetScrollBar()->GetScreenRect().GetPosition() + wxPoint(60, 5);
    struct Turn {
        const char* what;
        wxPoint at;
        int notches;
        bool horizontal;
        // The expected position after the turn, counted from where the previous turn ended, so the
        // order of the rows matters. In line steps it runs 3, 2, 4, 3, and nine notches up from 3
        // stop at 0.
        int position;
    };
    const Turn turns[] = {
        {"three notches down over the cells", overCells, 3, false, 3 * storyboard::kLineStep},
        {"one up", overCells, -1, false, 2 * storyboard::kLineStep},
        {"right with the horizontal wheel", overCells, 2, true, 4 * storyboard::kLineStep},
        {"left", overCells, -1, true, 3 * storyboard::kLineStep},
        {"further up than the start", overCells, -9, false, 0},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        ASSERT_TRUE(gui::RealWheel(turn.at, turn.notches, turn.horizontal));
        EXPECT_EQ(strip->GetScrollPosition(), turn.position);
        EXPECT_EQ(strip->GetScrollBar()->GetThumbPosition(), turn.position);
        // The first visible cell is the scroll position divided by the cell width, rounded down,
        // so a cell scrolled partly out still counts as visible.
        EXPECT_EQ(strip->GetFirstVisible(), strip->GetScrollPosition() / kW);
    }
    // Over the scroll bar the wheel scrolls too.
    ASSERT_TRUE(gui::RealWheel(overBar, 2));
    // The last turn above left the strip at 0, so a position above 0 can only come from the wheel
    // over the bar.
    EXPECT_GT(strip->GetScrollPosition(), 0);
    EXPECT_EQ(strip->GetScrollBar()->GetThumbPosition(), strip->GetScrollPosition());
}

TEST_F(StripTest, ARealDragWithTheMouseMovesTheSelectionBeforeTheTarget) {
    // The pointer is driven from a thread of its own through the X server's test extension,
    // so that it keeps moving while the drag loop runs on this thread.
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";

    PictureSlideshow show(6);
    strip->SetSlideshow(Share(show));
    // Replaces the test target with the real one, so the formats and data come from the drag
    // itself. The fixture's target is deleted by this call and must not be used afterwards.
    strip->SetDropTarget(new CImageLineDropTarget(strip));
    Click(PictureOf(0));
    Click(PictureOf(1), false, true);
    frame->Raise();
    gui::Pump(300);
    const wxPoint from = strip->ClientToScreen(PictureOf(0)),
                  to = strip->ClientToScreen(wxPoint(4 * kW + 20, 40));
    // The strip's mode returns to idle when its drag is over, which is what the helper watches
    // for. The test stops here if that does not happen, as the order of the pictures would mean
    // nothing yet.
    const bool ended =
        gui::RealPointerDrag(from, to, [&] { return strip->GetMode() == StoryboardController::kModeIdle; });
    ASSERT_TRUE(ended);
    gui::Pump(200);
    EXPECT_EQ(PictureNames(show.slideshow), (std::vector<std::string>{"pic2.jpg", "pic3.jpg", "pic0.jpg",
                                                                      "pic1.jpg", "pic4.jpg", "pic5.jpg"}));
    // The selection follows the moved pictures to their new places, 2 and 3, and does not stay on
    // places 0 and 1.
    EXPECT_EQ(strip->GetSelectedIndices(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(strip->IsAutoScrollTimerRunning());
    for (int i = 0; i < strip->GetCellCount(); ++i) EXPECT_FALSE(strip->GetCell(i)->HasDropMark()) << i;
}
