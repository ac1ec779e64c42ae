/*
 * Drives real balloons over a test frame: the tests show one through ShowHint, then look at its
 * outline, at its pixels or at how it goes away. One balloon can be up at a time, so Show returns
 * null until the current one has been hidden, clicked or timed out. Hiding and deletion are
 * separate steps: after a click Current() is null at once, while the object lives on until events
 * are pumped, so tests that wait for its end hold a wxWeakRef.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "controls/balloon_tip.h"
#include "controls/wx_text.h"
#include "support/gui/gui_support.h"

namespace {

const wxColour kBody(249, 254, 188);
const char* const kHint = "Please add slideshow here!";

// Compares channel by channel with some slack, since a colour read back from the screen may be
// slightly off.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 6) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Picks out the text: the body's green of 254 and the border's black both fail, as does the blue
// ground used by Paint.
bool Reddish(const wxColour& c) {
    return c.Red() > 180 && c.Green() < 140 && c.Blue() < 140;
}

class BalloonTipTest : public gui::FrameTest {
protected:
    /// The slideshow page's hint over an add button centred at (400, 300).
    CBalloonTip* ShowHint(const std::string& text = kHint, int seconds = 5, bool above = true) {
        return CBalloonTip::Show(frame, 400, 300, 130, 100, text, CBalloonTip::DefaultFont(), seconds, above);
    }
    /// Waits until the balloon's window shows its body colour at a client point.
    bool WaitForPaint(const wxRect& screen, const wxPoint& client) {
        // The window may be painted some time after Show returns, so the screen is grabbed again
        // until the colour is there.
        return gui::PumpUntil(
            [&] { return Near(gui::PixelAt(gui::GrabScreen(screen), client.x, client.y), kBody); }, 20000);
    }
    // Draws into an image, so the screen takes no part. The blue ground is neither body colour nor
    // reddish and shows wherever DrawBalloon painted nothing.
    wxImage Paint(CBalloonTip* balloon) {
        return gui::Render(
            balloon, [&](wxDC& dc) { balloon->DrawBalloon(dc); }, wxColour(0, 0, 255));
    }
};

}  // namespace

TEST_F(BalloonTipTest, StandsAboveItsPointShapedAsABalloonAndIsSavedAsAPicture) {
    CBalloonTip* balloon = ShowHint();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(CBalloonTip::Current(), balloon);
    // The tip stands at 65 % of the width: 400 - 84.5 gives 315, and 300 - 100 gives 200.
    EXPECT_EQ(balloon->GetScreenRect(), wxRect(315, 200, 130, 100));

    const wxRegion& outline = balloon->GetOutline();
    EXPECT_EQ(outline.Contains(65, 37), wxInRegion);
    EXPECT_EQ(outline.Contains(0, 0), wxOutRegion);    // a rounded corner
    EXPECT_EQ(outline.Contains(100, 80), wxInRegion);  // the pointer
    EXPECT_EQ(outline.Contains(20, 80), wxOutRegion);  // beside the pointer
    EXPECT_EQ(outline.Contains(84, 98), wxInRegion);   // its tip, just above and left of (400, 300)

    const wxRect screen = balloon->GetScreenRect();
    // Row 5 lies above the text rectangle, which starts at row 10, so no letter should cover the
    // point.
    ASSERT_TRUE(WaitForPaint(screen, wxPoint(20, 5)));
    const wxImage shown = gui::GrabScreen(screen);
    // The body ends at row 75, so this point lies in the filled pointer.
    EXPECT_TRUE(Near(gui::PixelAt(shown, 100, 78), kBody));
    EXPECT_EQ(gui::PixelAt(shown, 0, 37), *wxBLACK);  // the border, two pixels wide
    EXPECT_EQ(gui::PixelAt(shown, 1, 37), *wxBLACK);
    // Outside the outline the frame below shows through.
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(20, 80), wxPoint(125, 95)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        EXPECT_TRUE(Near(gui::PixelAt(shown, at.x, at.y), frame->GetBackgroundColour()));
    }
    const wxRect red = gui::BoundsOf(shown, Reddish);
    ASSERT_FALSE(red.IsEmpty());
    // The text rectangle, 13 to 117 across and 10 to 70 down.
    EXPECT_TRUE(wxRect(13, 10, 104, 60).Contains(red));

    // Takes in 20 pixels at either side of the balloon and 15 above and below it.
    gui::GrabScreen(wxRect(295, 185, 170, 130))
        .SaveFile(ToWx(gui::OutputFolder() + "/balloon_tip.png"), wxBITMAP_TYPE_PNG);
}

TEST_F(BalloonTipTest, StandsBelowItsPointWithThePointerAtTheTop) {
    CBalloonTip* balloon = ShowHint("Below", 5, false);
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(balloon->IsAbove());
    // Below, the tip stands at 35 % of the width: 400 - 45.5 gives 354, and the window's top is
    // the point's own row.
    EXPECT_EQ(balloon->GetScreenRect(), wxRect(354, 300, 130, 100));
    EXPECT_EQ(balloon->GetOutline().Contains(44, 2), wxInRegion);
    EXPECT_EQ(balloon->GetOutline().Contains(100, 10), wxOutRegion);
    EXPECT_EQ(balloon->GetOutline().Contains(65, 62), wxInRegion);
}

TEST_F(BalloonTipTest, ShortTextStandsOnOneCentredLineAndLongTextWraps) {
    CBalloonTip* shortOne = ShowHint("Add");
    ASSERT_NE(shortOne, nullptr);
    const wxRect one = gui::BoundsOf(Paint(shortOne), Reddish);
    // The first balloon has to go before the second request, which would otherwise return null.
    CBalloonTip::Hide(shortOne);
    ASSERT_FALSE(one.IsEmpty());
    EXPECT_NEAR(one.x + one.width / 2, 65, 3);
    EXPECT_NEAR(one.y + one.height / 2, 40, 4);  // the middle of the text rectangle (10 .. 70)
    EXPECT_LT(one.height, 20);

    CBalloonTip* longOne = ShowHint(kHint);
    ASSERT_NE(longOne, nullptr);
    const wxImage painted = Paint(longOne);
    EXPECT_TRUE(Near(gui::PixelAt(painted, 20, 5), kBody));
    EXPECT_EQ(gui::PixelAt(painted, 0, 0), wxColour(0, 0, 255));  // painting stays in the outline
    const wxRect wrapped = gui::BoundsOf(painted, Reddish);
    ASSERT_FALSE(wrapped.IsEmpty());
    EXPECT_LT(wrapped.y, 16);                   // from the top of the text rectangle
    EXPECT_GT(wrapped.height, one.height + 6);  // more than one line
    EXPECT_GE(wrapped.x, 13);                   // inside the text rectangle
    // GetRight() is the last column inside, so 116 goes with the rectangle's exclusive edge of
    // 117.
    EXPECT_LE(wrapped.GetRight(), 116);
    EXPECT_NEAR(wrapped.x + wrapped.width / 2, 65, 4);
}

TEST_F(BalloonTipTest, EitherClickClosesItAtOnce) {
    for (const wxEventType click : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN}) {
        SCOPED_TRACE(click == wxEVT_LEFT_DOWN ? "left" : "right");
        // The reference becomes null when the window is destroyed, which tells a hidden balloon
        // from a deleted one.
        wxWeakRef<CBalloonTip> balloon = ShowHint();
        ASSERT_TRUE(balloon);
        gui::Pump(20);
        gui::SendMouse(balloon, click, wxPoint(60, 30));
        EXPECT_EQ(CBalloonTip::Current(), nullptr);
        // The object must outlive its own click handler, so at this point it is hidden but can
        // still be asked.
        EXPECT_FALSE(balloon->IsShown());
        EXPECT_TRUE(gui::PumpUntil([&] { return !balloon; }, 20000));  // deleted once the click is done
    }
}

TEST_F(BalloonTipTest, ClosesByItselfWhenItsTimeIsUp) {
    wxWeakRef<CBalloonTip> balloon = ShowHint(kHint, 1);
    ASSERT_TRUE(balloon);
    // Waits for both the end of the showing and the deletion of the object.
    EXPECT_TRUE(gui::PumpUntil([&] { return CBalloonTip::Current() == nullptr && !balloon; }, 30000));
    // A later request shows a fresh balloon.
    EXPECT_NE(ShowHint(), nullptr);
}

TEST_F(BalloonTipTest, ASecondRequestWhileOneIsUpReturnsNullAndLeavesTheFirst) {
    CBalloonTip* first = ShowHint();
    ASSERT_NE(first, nullptr);
    // A refused request must not leave a stray child window on the frame, which the null result
    // alone would not show.
    const size_t children = frame->GetChildren().size();
    EXPECT_EQ(ShowHint("Another"), nullptr);
    EXPECT_EQ(CBalloonTip::Show(frame, 100, 100, 50, 50, "x", CBalloonTip::DefaultFont(), 5, false), nullptr);
    EXPECT_EQ(frame->GetChildren().size(), children);
    EXPECT_EQ(CBalloonTip::Current(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetText(), kHint);
}

TEST_F(BalloonTipTest, HidingWithAKeptPointerActsOnlyOnTheBalloonStillShown) {
    CBalloonTip* kept = ShowHint();
    ASSERT_NE(kept, nullptr);
    wxWeakRef<CBalloonTip> keptAlive = kept;
    // Closes the balloon but leaves the object in place until events are pumped, which the next
    // request relies on.
    gui::SendMouse(kept, wxEVT_LEFT_DOWN, wxPoint(60, 30));
    // A new balloon while the old object is still about (so the two cannot share an address).
    CBalloonTip* live = ShowHint("Second");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live, kept);
    // Waits for the deletion, so that kept is a dangling pointer by the time it is passed to Hide.
    ASSERT_TRUE(gui::PumpUntil([&] { return !keptAlive; }, 20000));

    CBalloonTip::Hide(kept);  // gone: must not be touched, and must not hide the live one
    CBalloonTip::Hide(nullptr);
    EXPECT_EQ(CBalloonTip::Current(), live);
    EXPECT_TRUE(live->IsShown());

    wxWeakRef<CBalloonTip> liveAlive = live;
    CBalloonTip::Hide(live);
    EXPECT_EQ(CBalloonTip::Current(), nullptr);
    ASSERT_TRUE(gui::PumpUntil([&] { return !liveAlive; }, 20000));
    CBalloonTip::Hide(live);  // after it has gone nothing happens
    EXPECT_EQ(CBalloonTip::Current(), nullptr);
}

TEST_F(BalloonTipTest, MovingTheMainWindowHidesIt) {
    wxWeakRef<CBalloonTip> balloon = ShowHint();
    ASSERT_TRUE(balloon);
    gui::Pump(50);
    // Still up after pending events were handled, so it is the move below that hides it and not an
    // event left over from showing the frame.
    EXPECT_EQ(CBalloonTip::Current(), balloon.get());
    frame->Move(40, 30);
    EXPECT_TRUE(gui::PumpUntil([&] { return CBalloonTip::Current() == nullptr && !balloon; }, 20000));
    frame->Move(0, 0);  // nothing is shown now: nothing happens
    gui::Pump(50);
    EXPECT_EQ(CBalloonTip::Current(), nullptr);
}

TEST_F(BalloonTipTest, TheFocusStaysOnTheFramesControl) {
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(200, 28));
    // Other test processes share the display and take its keyboard focus now and then.
    for (int attempt = 0; attempt < 50 && wxWindow::FindFocus() != edit; ++attempt) {
        frame->Raise();
        edit->SetFocus();
        gui::Pump(20);
    }
    if (wxWindow::FindFocus() != edit) GTEST_SKIP() << "the display gives this window no keyboard focus";
    CBalloonTip* balloon = ShowHint();
    ASSERT_NE(balloon, nullptr);
    // Waits until the balloon is on the screen, since a focus change caused by showing it might
    // come only then.
    ASSERT_TRUE(WaitForPaint(balloon->GetScreenRect(), wxPoint(20, 5)));
    EXPECT_EQ(wxWindow::FindFocus(), edit);
    EXPECT_TRUE(frame->IsActive());
}
