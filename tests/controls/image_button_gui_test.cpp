/*
 * Exercises the image button on a real frame: which picture it draws for each state, how hover
 * begins and ends, and its clicks, focus, sounds and tooltips. Pictures are checked by calling
 * DrawItem on an off-screen bitmap with a chosen ItemState, while hover is held by the button
 * itself and is set up with synthetic mouse events beforehand. Test bitmaps are solid colours, so
 * one sampled pixel tells which image was used. Global settings such as the program folder are set
 * back within the test that changes them.
 */
#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/settings.h>

#include "controls/balloon_tip.h"
#include "controls/image_button.h"
#include "controls/resource_ids.h"
#include "platform/sys/paths.h"
#include "support/audio_fixtures.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace {

// The key colour, the same magenta that SolidBitmap paints its keyed pixels with.
const wxColour kMagenta(255, 0, 255);
// Three clearly different fills, so a sample identifies the image it came from.
const wxColour kRed(220, 30, 30), kGreen(30, 200, 60), kBlue(40, 60, 230);

using State = CImageButton::ItemState;

// Sets one flag on a default state, so tests can ask for the pressed look without sending a press.
State Pressed() {
    State s;
    s.selected = true;
    return s;
}

State Disabled() {
    State s;
    s.disabled = true;
    return s;
}

// Buttons made here are children of the frame and go with it in TearDown, unless a test destroys
// them earlier.
class ImageButtonTest : public gui::FrameTest {
protected:
    CImageButton* MakeButton(const wxString& caption, wxSize size = wxSize(40, 30)) {
        return new CImageButton(frame, wxID_ANY, caption, wxPoint(10, 10), size);
    }
    // The state passed in replaces the button's current one for this drawing, but hover is still
    // read from the button, so call Hover first to get the lit picture.
    wxImage Paint(CImageButton* button, const State& state) {
        return gui::Render(button, [&](wxDC& dc) { button->DrawItem(dc, state); });
    }
    // (5, 5) is in client coordinates and lies inside the default 40 x 30 button.
    void Hover(CImageButton* button) { gui::SendMouse(button, wxEVT_MOTION, wxPoint(5, 5)); }
};

}  // namespace

TEST_F(ImageButtonTest, ThreeImagesShowHoverNormalAndPressedByState) {
    CImageButton* button = MakeButton("");
    ASSERT_EQ(button->SetBitmapHandles({gui::SolidBitmap(12, 12, kRed), kMagenta},
                                       {gui::SolidBitmap(12, 12, kGreen), kMagenta},
                                       {gui::SolidBitmap(12, 12, kBlue), kMagenta}),
              0);
    // With a pressed image the picture sits at the top-left corner.
    EXPECT_EQ(gui::PixelAt(Paint(button, State()), 6, 6), kGreen);
    // The order of the arguments is hover, resting, pressed: red, green, blue.
    EXPECT_EQ(gui::PixelAt(Paint(button, Pressed()), 6, 6), kBlue);
    Hover(button);
    ASSERT_TRUE(button->IsHovering());
    EXPECT_EQ(gui::PixelAt(Paint(button, State()), 6, 6), kRed);
    // Pressed wins over hover: the button is still lit here and yet shows the third image.
    EXPECT_EQ(gui::PixelAt(Paint(button, Pressed()), 6, 6), kBlue);
}

TEST_F(ImageButtonTest, KeyedPixelsShowWhatLiesUnderTheButton) {
    CImageButton* button = MakeButton("");
    // One image serves for all states; two opposite corners carry the key colour.
    button->SetBitmapHandles({gui::SolidBitmap(12, 12, kRed, {{0, 0}, {11, 11}}), kMagenta}, {}, {});
    const wxImage image = Paint(button, State());
    // (40 - 12) / 2 = 14 and (30 - 12) / 2 = 9, so the keyed pixels land at (14, 9) and (25, 20).
    const wxPoint at((40 - 12) / 2, (30 - 12) / 2);  // centred: no caption
    EXPECT_EQ(gui::PixelAt(image, at.x + 1, at.y + 1), kRed);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(gui::PixelAt(image, at.x, at.y), face);
    EXPECT_EQ(gui::PixelAt(image, at.x + 11, at.y + 11), face);
}

TEST_F(ImageButtonTest, ADisabledPictureIsItsImageOverTheBackdropNotGreyed) {
    CImageButton* button = MakeButton("");
    // The picture is 8 x 6, with its first and last pixels keyed out.
    button->SetBitmapHandles({gui::SolidBitmap(8, 6, kRed, {{0, 0}, {7, 5}}), kMagenta}, {}, {});
    const wxImage image = Paint(button, Disabled());
    const wxPoint at((40 - 8) / 2, (30 - 6) / 2);
    // The keyed corners reveal the backdrop of the disabled state, which differs from the face
    // colour seen on an enabled button.
    EXPECT_EQ(gui::PixelAt(image, at.x, at.y), wxColour(73, 76, 104));
    EXPECT_EQ(gui::PixelAt(image, at.x + 7, at.y + 5), wxColour(73, 76, 104));
    // One pixel beside the keyed corner the image has its full colour, so neither greying nor
    // blending has touched it.
    EXPECT_EQ(gui::PixelAt(image, at.x + 1, at.y), kRed);
    EXPECT_EQ(gui::PixelAt(image, at.x + 4, at.y + 3), kRed);
}

TEST_F(ImageButtonTest, AFailedFirstBitmapLeavesATextButton) {
    test::TempFolder noResources;
    // An empty folder as the program folder makes the bitmap lookup fail.
    sys::SetProgramFolderForTesting(noResources.Path());
    CImageButton* button = MakeButton("Open", wxSize(60, 24));
    // The failed load is not reported through the return value, which is still 0; HasImages tells
    // the difference.
    EXPECT_EQ(button->SetBitmaps(res::kOpenProject, kMagenta, res::kOpenProject, kMagenta, res::kOpenProject,
                                 kMagenta),
              0);
    // The folder setting is shared by the whole process, so it is put back as soon as the loading
    // is done.
    sys::SetProgramFolderForTesting("");
    EXPECT_FALSE(button->HasImages());
    const wxImage image = Paint(button, State());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(gui::PixelAt(image, 1, 1), face);
    // Whatever differs from the face colour is the caption, and its bounds must lie within the 60
    // x 24 button.
    const wxRect text = gui::BoundsOf(image, [&](const wxColour& c) { return c != face; });
    EXPECT_FALSE(text.IsEmpty()) << "the caption is drawn";
    EXPECT_TRUE(wxRect(0, 0, 60, 24).Contains(text));
}

TEST_F(ImageButtonTest, BitmapsComeFromTheResourceTableKeyedByMagenta) {
    sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
    CImageButton* button = MakeButton("", wxSize(32, 32));
    EXPECT_EQ(button->SetBitmaps(res::kOpenProject, kMagenta, res::kOpenProject, kMagenta, res::kOpenProject,
                                 kMagenta),
              0);
    // Put back before the ASSERT below, since a failing ASSERT leaves the test at once and would
    // carry the folder over into later tests.
    sys::SetProgramFolderForTesting("");
    ASSERT_TRUE(button->HasImages());
    const wxImage image = Paint(button, State());
    // The corner shows the frame through the picture; the key colour must not be seen.
    EXPECT_EQ(gui::PixelAt(image, 0, 0), frame->GetBackgroundColour());
    // A point within the picture has to be neither key nor background, which shows that something
    // was drawn.
    EXPECT_NE(gui::PixelAt(image, 16, 20), kMagenta);
    EXPECT_NE(gui::PixelAt(image, 16, 20), frame->GetBackgroundColour());
}

TEST_F(ImageButtonTest, APressedTextButtonShiftsItsCaptionAPictureButtonDoesNot) {
    CImageButton* text = MakeButton("Go", wxSize(60, 24));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Both pictures are cropped alike, 2 pixels from each side of 60 x 24, so their bounds can be
    // compared although they are relative to the crop.
    auto inner = [&](const wxImage& image) {
        // Leave out the one-pixel edge a pressed flat button draws.
        return gui::BoundsOf(image.GetSubImage(wxRect(2, 2, 56, 20)),
                             [&](const wxColour& c) { return c != face; });
    };
    const wxRect resting = inner(Paint(text, State()));
    const wxRect pressed = inner(Paint(text, Pressed()));
    ASSERT_FALSE(resting.IsEmpty());
    // An unchanged size as well as the moved corner shows that the caption shifted whole and was
    // not clipped.
    EXPECT_EQ(pressed.GetTopLeft(), resting.GetTopLeft() + wxPoint(1, 1));
    EXPECT_EQ(pressed.GetSize(), resting.GetSize());

    CImageButton* picture = MakeButton("");
    // No pressed image is given, so the pressed look falls back on the others, and the blue area
    // must stay where it was.
    picture->SetBitmapHandles({gui::SolidBitmap(10, 10, kBlue), kMagenta},
                              {gui::SolidBitmap(10, 10, kBlue), kMagenta}, {});
    EXPECT_EQ(picture->PressedOffset(), wxPoint(0, 0));
    auto blue = [&](const wxColour& c) { return c == kBlue; };
    EXPECT_EQ(gui::BoundsOf(Paint(picture, Pressed()), blue), gui::BoundsOf(Paint(picture, State()), blue));
}

TEST_F(ImageButtonTest, HoverEndsOnLeaveFocusLossDeactivationCaptureLossAndDisabling) {
    // Pairs a way of ending the hover with a name for the failure trace.
    struct Ender {
        const char* name;
        std::function<void(CImageButton*)> end;
    };
    const Ender enders[] = {
        {"leave", [](CImageButton* b) { gui::SendMouse(b, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1)); }},
        {"motion outside", [](CImageButton* b) { gui::SendMouse(b, wxEVT_MOTION, wxPoint(100, 5)); }},
        {"focus loss",
         [](CImageButton* b) {
             // The event is built by hand and passed to the button's handlers, so the test does
             // not depend on the display granting real focus.
             wxFocusEvent e(wxEVT_KILL_FOCUS, b->GetId());
             e.SetEventObject(b);
             b->HandleWindowEvent(e);
         }},
        {"deactivation",
         [](CImageButton* b) {
             // Activation is an event of the top-level window, so the button has to listen there
             // and not just to its own events.
             wxWindow* top = wxGetTopLevelParent(b);
             wxActivateEvent e(wxEVT_ACTIVATE, false, top->GetId());
             e.SetEventObject(top);
             top->HandleWindowEvent(e);
         }},
        {"capture loss",
         [](CImageButton* b) {
             // Reports a lost capture without the button ever having captured the mouse.
             wxMouseCaptureLostEvent e(b->GetId());
             e.SetEventObject(b);
             b->HandleWindowEvent(e);
         }},
        {"disabling", [](CImageButton* b) { b->Disable(); }},
    };
    for (const Ender& ender : enders) {
        SCOPED_TRACE(ender.name);
        // A new button for each way, because the hover has to start from a clean state.
        CImageButton* button = MakeButton("Hover");
        Hover(button);
        ASSERT_TRUE(button->IsHovering());
        ender.end(button);
        EXPECT_FALSE(button->IsHovering());
        // Removed before the next round, as the buttons share one position and listen to the same
        // top-level window.
        button->Destroy();
    }
}

TEST_F(ImageButtonTest, EnteringWithTheButtonHeldDoesNotLight) {
    CImageButton* button = MakeButton("Drag");
    // The last argument says that the left button is down, as when a drag begun elsewhere crosses
    // the button.
    gui::SendMouse(button, wxEVT_MOTION, wxPoint(5, 5), true);
    EXPECT_FALSE(button->IsHovering());
    // The same motion with the button up lights it, so the earlier refusal came from the held
    // button.
    gui::SendMouse(button, wxEVT_MOTION, wxPoint(6, 5), false);
    EXPECT_TRUE(button->IsHovering());
    // Once lit, moving with the button held keeps it lit.
    gui::SendMouse(button, wxEVT_MOTION, wxPoint(7, 5), true);
    EXPECT_TRUE(button->IsHovering());
}

TEST_F(ImageButtonTest, ANonFlatButtonNeverHovers) {
    CImageButton* button = MakeButton("Plain");
    // Hovering belongs to the flat look; with it off, the same motion that lights other buttons
    // has no effect.
    button->SetFlatLook(false);
    Hover(button);
    EXPECT_FALSE(button->IsHovering());
}

TEST_F(ImageButtonTest, ClicksSpaceAndEnterSendButtonEvents) {
    CImageButton* button = MakeButton("Press");
    int clicks = 0;
    // Bound on the frame, not the button, so it also shows that the click travels up to the parent
    // with the button as its source.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        EXPECT_EQ(e.GetEventObject(), button);
        ++clicks;
    });
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    // The press changes the look at once; the click itself waits for the release.
    EXPECT_TRUE(button->CurrentItemState().selected);
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->CurrentItemState().selected);

    // A double click arrives as down, up, double click, up: two presses.
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_DCLICK, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    // One earlier click plus two: the double-click event has to count as a press, or the second
    // release would find nothing to finish.
    EXPECT_EQ(clicks, 3);

    // Released outside: no click.
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_MOTION, wxPoint(100, 100), true);
    // Dragging out drops the pressed look while the button is still held, and the release outside
    // then sends nothing.
    EXPECT_FALSE(button->CurrentItemState().selected);
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(100, 100));
    EXPECT_EQ(clicks, 3);

    gui::SendKey(button, wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_TRUE(button->CurrentItemState().selected);
    // Space behaves like the mouse: the key going down presses, and the key coming up clicks.
    EXPECT_EQ(clicks, 3);
    gui::SendKey(button, wxEVT_KEY_UP, WXK_SPACE);
    EXPECT_EQ(clicks, 4);
    // Both Enter keys click as they go down, with no key-up needed: 4 + 2 = 6.
    gui::SendKey(button, wxEVT_KEY_DOWN, WXK_RETURN);
    gui::SendKey(button, wxEVT_KEY_DOWN, WXK_NUMPAD_ENTER);
    EXPECT_EQ(clicks, 6);

    button->Disable();
    // Synthetic events reach the handlers even when the window is disabled, so the button has to
    // turn them away itself.
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    EXPECT_EQ(clicks, 6);
}

TEST_F(ImageButtonTest, SettersCheckTheirArguments) {
    CImageButton* button = MakeButton("x");
    // 3 is the last placement accepted; a bad value is answered with an error code.
    EXPECT_EQ(button->SetImagePlacement(4), CImageButton::kBadPlacement);
    EXPECT_EQ(button->SetImagePlacement(3), 0);
    EXPECT_EQ(button->SetPressOffsetStyle(1), 0);
    // Press style 1 moves the picture straight down by 2 pixels, unlike the (1, 1) shift of a text
    // button by default.
    EXPECT_EQ(button->PressedOffset(), wxPoint(0, 2));
    EXPECT_EQ(button->SetPressOffsetStyle(2), CImageButton::kBadPressOffsetStyle);
    EXPECT_EQ(button->SetStateColour(6, *wxRED), CImageButton::kBadColourIndex);
    EXPECT_EQ(button->ShiftStateColour(0, 256), CImageButton::kBadArgument);
    EXPECT_EQ(button->SetHoverCursor(res::kHandCursor), 0);
    // An unknown resource id gives a return code, so callers can tell it from a good cursor.
    EXPECT_EQ(button->SetHoverCursor(999), CImageButton::kCannotLoad);
    EXPECT_EQ(button->CaptureBackgroundFrom(nullptr), CImageButton::kBadArgument);
    button->SetDrawTransparent();
    // As large as the fixture's frame, so the area behind the button lies within it.
    wxBitmap parentPixels(700, 400);
    wxMemoryDC parentDc(parentPixels);
    EXPECT_EQ(button->CaptureBackgroundFrom(&parentDc), 0);
}

TEST_F(ImageButtonTest, ASecondImageCanBeAGreyCopyOfTheFirst) {
    CImageButton* button = MakeButton("");
    // The second image is derived from the first, whose keyed pixel at (0, 0) must stay
    // transparent through the conversion.
    button->SetBitmapHandles({gui::SolidBitmap(12, 12, kRed, {{0, 0}}), kMagenta},
                             CImageButton::ImageSource::GreyOfFirst(), {});
    const wxImage resting = Paint(button, State());
    const wxPoint at((40 - 12) / 2, (30 - 12) / 2);
    // Computed with the button's own function, so the test follows the formula rather than
    // repeating a number.
    const unsigned char grey = image_button::GreyLevel(kRed.Red(), kRed.Green(), kRed.Blue());
    EXPECT_EQ(gui::PixelAt(resting, at.x + 3, at.y + 3), wxColour(grey, grey, grey));
    // Greyed magenta would show here if the key were applied after the conversion.
    EXPECT_EQ(gui::PixelAt(resting, at.x, at.y), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Hover(button);
    // Once lit, the button shows the original red, so making the copy did not alter the first
    // image.
    EXPECT_EQ(gui::PixelAt(Paint(button, State()), at.x + 3, at.y + 3), kRed);
}

TEST_F(ImageButtonTest, DisablingTheFocusedButtonMovesTheFocusToTheNextTabStop) {
    // A panel of their own keeps the tab order down to these two buttons.
    auto* page = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 100));
    auto* first = new CImageButton(page, wxID_ANY, "First", wxPoint(10, 10), wxSize(60, 30));
    auto* second = new CImageButton(page, wxID_ANY, "Second", wxPoint(80, 10), wxSize(60, 30));
    // Other test processes share the display and take its keyboard focus now and then.
    for (int attempt = 0; attempt < 50 && wxWindow::FindFocus() != first; ++attempt) {
        frame->Raise();
        first->SetFocus();
        gui::Pump(20);
    }
    // Losing the focus to another process says nothing about the button, so after 50 tries of
    // about 20 ms the test is skipped rather than failed.
    if (wxWindow::FindFocus() != first) GTEST_SKIP() << "the display gives this window no keyboard focus";
    // Disabling the button that has the focus must pass it on, or the keyboard would be left with
    // a control that cannot use it.
    first->Disable();
    EXPECT_EQ(wxWindow::FindFocus(), second);
    // Disabling a button without the focus leaves the focus where it is.
    first->Enable();
    first->Disable();
    EXPECT_EQ(wxWindow::FindFocus(), second);
    // The last tab stop gone: the focus goes to the parent.
    second->Disable();
    EXPECT_EQ(wxWindow::FindFocus(), page);
}

TEST_F(ImageButtonTest, ABitmapWithItsOwnMaskStaysTransparentThere) {
    CImageButton* button = MakeButton("");
    wxBitmap masked = gui::SolidBitmap(12, 12, kRed);
    {
        wxImage image = masked.ConvertToImage();
        // Painted green and masked by green, so the transparency can come only from the mask: the
        // magenta key occurs nowhere in this bitmap.
        image.SetRGB(0, 0, 0, 255, 0);
        masked = wxBitmap(image, 24);
        // The bitmap takes ownership of the mask, so it is not deleted here.
        masked.SetMask(new wxMask(masked, wxColour(0, 255, 0)));
    }
    button->SetBitmapHandles({masked, kMagenta}, {}, {});
    const wxPoint at((40 - 12) / 2, (30 - 12) / 2);
    const wxImage image = Paint(button, State());
    EXPECT_EQ(gui::PixelAt(image, at.x, at.y), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(gui::PixelAt(image, at.x + 1, at.y), kRed);
}

TEST_F(ImageButtonTest, IconsShowTheSecondAtRestAndTheFirstWhenLit) {
    CImageButton* button = MakeButton("");
    wxBitmap icon = gui::SolidBitmap(10, 10, kBlue, {{0, 0}});
    icon.SetMask(new wxMask(icon, kMagenta));
    // An invalid colour stands for no key, leaving the icon's mask to decide what is transparent.
    // The second icon is a darkened copy of the first.
    ASSERT_EQ(button->SetIconHandles({icon, wxColour()}, CImageButton::ImageSource::DarkerOfFirst()), 0);
    const wxPoint centre(20, 15);
    const wxPoint corner(15, 10);  // the icon's masked pixel, centred in 40 x 30
    EXPECT_EQ(gui::PixelAt(Paint(button, State()), corner.x, corner.y),
              wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Each channel is darkened separately with the button's own function, as the copy is expected
    // to be.
    const wxColour darker(image_button::DarkerChannel(kBlue.Red()),
                          image_button::DarkerChannel(kBlue.Green()),
                          image_button::DarkerChannel(kBlue.Blue()));
    EXPECT_EQ(gui::PixelAt(Paint(button, State()), centre.x, centre.y), darker);
    // Pressed counts as lit: the first icon appears although the pointer never entered.
    EXPECT_EQ(gui::PixelAt(Paint(button, Pressed()), centre.x, centre.y), kBlue);
}

TEST_F(ImageButtonTest, SoundsPlayWhenHoveringStartsAndOnAClick) {
    test::TempFolder folder;
    const std::string tone = test::WriteWav(folder / "tone.wav", 22050, 1, 0.2);
    CImageButton* button = MakeButton("Sound");
    EXPECT_EQ(button->SetButtonSound(CImageButton::ButtonSound::kHover, tone), CImageButton::kDone);
    Hover(button);
    ASSERT_TRUE(button->IsHovering());
    EXPECT_TRUE(button->IsPlayingSound());
    // The sound has to end before the test goes on, or the later checks on playing would see this
    // tone instead of their own. The limit is generous for slow machines.
    ASSERT_TRUE(gui::PumpUntil([&] { return !button->IsPlayingSound(); }, 20000));

    EXPECT_EQ(button->GetSoundsPlayed(), 1);

    // A click plays its sound before the click's action: in the background, it is still
    // playing when the action runs; synchronous, the click waits for its end. An empty path
    // takes a sound away.
    button->SetButtonSound(CImageButton::ButtonSound::kHover, "");
    // With the hover sound removed, later mouse events can add to the count only through the click
    // sound.
    EXPECT_EQ(button->GetButtonSound(CImageButton::ButtonSound::kHover), "");
    button->SetButtonSound(CImageButton::ButtonSound::kClick, tone);
    int clicks = 0;
    bool playingInAction = false;
    // Records whether the tone was playing at the moment the action ran, which cannot be seen
    // after the click has returned.
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        ++clicks;
        playingInAction = button->IsPlayingSound();
    });
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(playingInAction);
    EXPECT_EQ(button->GetSoundsPlayed(), 2);
    ASSERT_TRUE(gui::PumpUntil([&] { return !button->IsPlayingSound(); }, 20000));

    // The last argument asks for synchronous play. The handler then overwrites playingInAction
    // with false, because the tone is over before the action runs.
    button->SetButtonSound(CImageButton::ButtonSound::kClick, tone, true);
    gui::SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    gui::SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(playingInAction);
    EXPECT_EQ(button->GetSoundsPlayed(), 3) << "the click's sound played to its end";

    // A file that cannot be played is skipped; a path is kept to 259 bytes.
    button->SetButtonSound(CImageButton::ButtonSound::kClick, folder / "missing.wav");
    // A missing file does not stop the click or raise the count, which stays at 3.
    button->Click();
    EXPECT_FALSE(button->IsPlayingSound());
    EXPECT_EQ(button->GetSoundsPlayed(), 3);
    button->SetButtonSound(CImageButton::ButtonSound::kClick, std::string(300, 'a'));
    EXPECT_EQ(button->GetButtonSound(CImageButton::ButtonSound::kClick).size(), 259u);
}

TEST_F(ImageButtonTest, ABalloonTooltipShowsUnderTheButtonWhenHoveringStarts) {
    CImageButton* balloon = MakeButton("Browse");
    // Must come before the text is set, as the text creates the tooltip in whichever kind is
    // chosen by then.
    balloon->UseBalloonTooltip();
    balloon->SetTooltipText("Brows Disk");
    // No native tooltip may exist beside the balloon, or two tips would appear.
    EXPECT_EQ(balloon->GetToolTip(), nullptr);
    Hover(balloon);
    ASSERT_NE(CBalloonTip::Current(), nullptr);
    EXPECT_EQ(CBalloonTip::Current()->GetText(), "Brows Disk");
    EXPECT_FALSE(CBalloonTip::Current()->IsAbove());
    // The current balloon is shared by all buttons, so it is taken down here to let the last check
    // speak for the plain button alone.
    CBalloonTip::Hide(CBalloonTip::Current());

    // Once a tooltip is made it stays a plain one.
    CImageButton* plain = MakeButton("Plain");
    // The order is reversed on purpose: the text makes a plain tooltip, and the later switch has
    // no effect.
    plain->SetTooltipText("Plain tip");
    plain->UseBalloonTooltip();
    EXPECT_FALSE(plain->UsesBalloonTooltip());
    ASSERT_NE(plain->GetToolTip(), nullptr);
    Hover(plain);
    EXPECT_EQ(CBalloonTip::Current(), nullptr);
}
