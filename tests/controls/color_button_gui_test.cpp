/*
 * Renders the colour button off screen through its own DrawItem and samples pixels to check the
 * swatch. Both tests put a button on the fixture's frame, set a colour whose low byte is red, and
 * compare samples with a wxColour given in red, green, blue order. The frame owns the buttons, so
 * the tests delete nothing.
 */
#include <gtest/gtest.h>

#include "controls/color_button.h"
#include "support/gui/gui_support.h"

namespace {

class ColourButtonTest : public gui::FrameTest {
protected:
    wxImage Paint(CColorButton* button, bool pressed) {
        CImageButton::ItemState state;
        state.selected = pressed;
        return gui::Render(button, [&](wxDC& dc) { button->DrawItem(dc, state); });
    }
};

}  // namespace

TEST_F(ColourButtonTest, AChosenColourFillsBothPicturesAndTheButtonIsTwentyFourSquare) {
    auto* button = new CColorButton(frame, 1081, wxPoint(30, 40), wxSize(60, 50));
    // Red sits in the low byte: 0x0000FF has to be painted as wxColour(255, 0, 0), not as blue.
    button->SetColor(0x0000FF);
    EXPECT_EQ(button->GetSize(), wxSize(24, 24));
    EXPECT_EQ(button->GetPosition(), wxPoint(30, 40));
    EXPECT_EQ(button->GetColor(), 0x0000FFu);
    EXPECT_EQ(gui::PixelAt(Paint(button, false), 10, 10), wxColour(255, 0, 0));
    const wxImage pressed = Paint(button, true);
    // Opposite corners are sampled because the pressed picture has no bevel: the colour must run
    // from (0, 0) to (23, 23).
    EXPECT_EQ(gui::PixelAt(pressed, 0, 0), wxColour(255, 0, 0));
    EXPECT_EQ(gui::PixelAt(pressed, 23, 23), wxColour(255, 0, 0));
}

TEST_F(ColourButtonTest, WhiteShowsAsAWhiteSwatchOverADarkBackground) {
    // Render clears to white unless told otherwise, which would hide a missing white swatch, so
    // this dark colour is passed as its backdrop too.
    frame->SetBackgroundColour(wxColour(20, 40, 60));
    auto* button = new CColorButton(frame, 1081, wxPoint(10, 10));
    button->SetColor(0xFFFFFF);
    const wxImage normal = gui::Render(
        button, [&](wxDC& dc) { button->DrawItem(dc, CImageButton::ItemState()); }, wxColour(20, 40, 60));
    EXPECT_EQ(gui::PixelAt(normal, 10, 10), wxColour(255, 255, 255));
    CImageButton::ItemState held;
    held.selected = true;
    const wxImage pressed = gui::Render(
        button, [&](wxDC& dc) { button->DrawItem(dc, held); }, wxColour(20, 40, 60));
    EXPECT_EQ(gui::PixelAt(pressed, 12, 12), wxColour(255, 255, 255));
    EXPECT_EQ(gui::PixelAt(pressed, 0, 23), wxColour(255, 255, 255));
}
