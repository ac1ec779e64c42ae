/*
 * Covers several independent controls: fill effects and shade patterns, a shaded button, a splash
 * window, an animated picture and monitor drawing contexts. Some checks read a rendered control,
 * others grab the real screen, and these pump the event loop first so that the window has been
 * painted. Two tests also save pictures to the output folder for viewing by eye. The splash window
 * is static state shared by the process, so the fixture hides and disables it after each of its
 * tests.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <wx/dc.h>

#include "controls/animated_picture.h"
#include "controls/monitor_list.h"
#include "controls/shade_button.h"
#include "controls/splash_window.h"
#include "platform/draw/effect_painter.h"
#include "platform/image/image_file.h"
#include "platform/sys/random15.h"
#include "support/gif_writer.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace {

using State = CImageButton::ItemState;

class SpareControlsTest : public gui::FrameTest {
protected:
    // The splash goes before the base class tears down the frame that was passed to it. Disabling
    // it again matters too, as the splash test expects to start with it switched off.
    void TearDown() override {
        CSplashWindow::HideSplash();
        CSplashWindow::EnableSplash(false);
        gui::FrameTest::TearDown();
    }
};

}  // namespace

TEST(FillEffectSheet, EffectsAndShadedFacesGoOnOneSheet) {
    // Seventeen fills in the tooltips' colours, then the nine shade patterns in button greys,
    // saved for a person to look at.
    constexpr int kCell = 72, kRowHeight = 56;
    // Nine columns and three rows: effects 0 to 8, effects 9 to 16, then patterns 0 to 8.
    image::Raster sheet = image::Raster::Create(9 * kCell, 3 * kRowHeight, image::PixelFormat::kBgr24);
    ASSERT_FALSE(sheet.IsEmpty());
    std::fill_n(sheet.Data(), sheet.SizeBytes(), std::uint8_t{255});
    // A fixed seed makes the grain, and with it the saved sheet, the same on each run.
    sys::SeedRandom15(1);
    draw::CEffectPainter painter(&sys::Random15);
    for (int effect = 0; effect <= 16; ++effect) {
        // Effect 16 goes to column 16 % 9 = 7 and row 16 / 9 = 1. The four-pixel inset on each
        // side leaves a white gap between neighbours.
        const draw::IRect cell{effect % 9 * kCell + 4, effect / 9 * kRowHeight + 4, kCell - 8,
                               kRowHeight - 8};
        painter.FillEffect(sheet, effect, cell, 0xFFFFFF, 0xFBF6F2, 0xEFDACA, 5, 0);
    }
    for (int pattern = 0; pattern <= 8; ++pattern) {
        draw::CDibBuffer face;
        ASSERT_TRUE(draw::MakeShadePattern(face, kCell - 8, kRowHeight - 8, pattern, 5, 0, 0xFFFFFF, 0xD8E9EC,
                                           0x99A8AC, &sys::Random15));
        face.Draw(sheet, pattern * kCell + 4, 2 * kRowHeight + 4);
    }
    // The raster stores blue, green, red, so the bytes are handed over in reverse to get red
    // first.
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = sheet.Pixel(x, y);
        return draw::MakeColourRef(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(10, 10), 0xFFFFFFu);                           // effect 0: solid c1
    EXPECT_EQ(at(7 * kCell + 10, kRowHeight + 10), 0xFFFFFFu);  // effect 16: solid c1
    std::string error;
    EXPECT_TRUE(
        image::SaveImage(sheet, gui::OutputFolder() + "/fill_effects.png", image::kImageTypePng, {}, &error))
        << error;
}

TEST_F(SpareControlsTest, ShadedButtonPaintsItsFacesByState) {
    auto* button = new CShadeButton(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(80, 30));
    button->SetShade(2, 0, 60, 0, *wxBLACK);  // horizontal shade without grain
    ASSERT_EQ(button->NormalFace().GetWidth(), 80);
    ASSERT_EQ(button->HoverFace().GetHeight(), 30);
    const wxImage normal = gui::Render(button, [&](wxDC& dc) { button->DrawItem(dc, State{}); });
    // Shadow at the foot of the ramp, highlight at its top: the bottom row is the darker.
    const wxColour top = gui::PixelAt(normal, 40, 2), bottom = gui::PixelAt(normal, 40, 27);
    EXPECT_GT(top.Red() + top.Green() + top.Blue(), bottom.Red() + bottom.Green() + bottom.Blue());
    // The motion event puts the button into its hover state, which lasts for the renders that
    // follow, the pressed one included.
    gui::SendMouse(button, wxEVT_MOTION, wxPoint(5, 5));
    const wxImage hover = gui::Render(button, [&](wxDC& dc) { button->DrawItem(dc, State{}); });
    const wxColour lit = gui::PixelAt(hover, 40, 27);
    EXPECT_GT(lit.Red() + lit.Green() + lit.Blue(), bottom.Red() + bottom.Green() + bottom.Blue());
    State pressed;
    pressed.selected = true;
    const wxImage down = gui::Render(button, [&](wxDC& dc) { button->DrawItem(dc, pressed); });
    // A pressed button shows the hover face moved down by one pixel, so row 27 now holds what was
    // in row 26.
    EXPECT_EQ(gui::PixelAt(down, 40, 27), gui::PixelAt(hover, 40, 26));  // one pixel down
    wxBitmap sheet(3 * 90, 40, 24);
    {
        // The inner block ends the memory DC before SaveFile, because a bitmap should not be read
        // while it is still selected into a DC.
        wxMemoryDC dc(sheet);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.DrawBitmap(wxBitmap(normal), 5, 5);
        dc.DrawBitmap(wxBitmap(hover), 95, 5);
        dc.DrawBitmap(wxBitmap(down), 185, 5);
    }
    sheet.SaveFile(wxString::FromUTF8(gui::OutputFolder() + "/shade_button_states.png"), wxBITMAP_TYPE_PNG);
}

TEST_F(SpareControlsTest, OneSplashAtATimeAndTheHidingPressIsConsumed) {
    const wxBitmap picture = gui::SolidBitmap(60, 40, *wxRED);
    EXPECT_EQ(CSplashWindow::ShowSplashBitmap(5000, picture, frame), 0);  // not enabled
    CSplashWindow::EnableSplash(true);
    // A picture that cannot be found gives 0 even with splashes enabled, and it leaves none up, so
    // the next call succeeds.
    EXPECT_EQ(CSplashWindow::ShowSplash(5000, 999999, frame), 0);  // no such picture
    EXPECT_EQ(CSplashWindow::ShowSplashBitmap(5000, picture, frame), 1);
    ASSERT_NE(CSplashWindow::Current(), nullptr);
    gui::PumpUntilIdle();
    EXPECT_EQ(CSplashWindow::Current()->GetSize(), wxSize(60, 40));
    EXPECT_EQ(gui::PixelAt(gui::GrabScreen(CSplashWindow::Current()->GetScreenRect()), 30, 20),
              wxColour(255, 0, 0));
    EXPECT_EQ(CSplashWindow::ShowSplashBitmap(5000, picture, frame), 0);  // one is up

    bool clickReached = false;
    frame->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { clickReached = true; });
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(frame);
    // ProcessEvent returns true because the splash takes the click, although the frame's own
    // handler does not run. The same click also takes the splash down.
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(click));
    EXPECT_FALSE(clickReached);
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    // Sends the same event once more; this time nothing stands before the frame's handler.
    frame->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(clickReached);  // with no splash up, clicks go through

    // The timer hides it too.
    EXPECT_EQ(CSplashWindow::ShowSplashBitmap(50, picture, frame), 1);
    EXPECT_TRUE(gui::PumpUntil([] { return CSplashWindow::Current() == nullptr; }, 10000));
}

TEST_F(SpareControlsTest, AnimatedPictureStepsThroughItsFramesOnATimer) {
    test::TempFolder dir;
    // Three frames of one solid colour each, red, green and blue by palette index, so a single
    // pixel tells which frame is showing.
    const std::array<std::uint32_t, 4> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::string path = dir.Write(
        "three.gif",
        test::MakeGif(2, 2, palette,
                      {{0, 0, 2, 2, {0, 0, 0, 0}}, {0, 0, 2, 2, {1, 1, 1, 1}}, {0, 0, 2, 2, {2, 2, 2, 2}}}));
    auto* picture = new CAnimatedPicture(frame, wxID_ANY, wxPoint(10, 10), wxSize(40, 30));
    EXPECT_EQ(picture->Stop(), 0);  // nothing plays
    EXPECT_FALSE(picture->Play());  // nothing loaded
    ASSERT_TRUE(picture->Load(path)) << picture->GetError();
    EXPECT_EQ(picture->GetFrameCount(), 3);
    gui::PumpUntilIdle();
    // The 2 x 2 picture is stretched over the 40 x 30 control, so its centre is red.
    EXPECT_EQ(gui::PixelAt(gui::GrabScreen(picture->GetScreenRect()), 20, 15), wxColour(255, 0, 0));

    ASSERT_TRUE(picture->Play());
    std::vector<int> seen;
    // Notes the frame number whenever it changes while the event loop runs. Five entries are
    // enough to see the animation pass the last frame and start over at 0.
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            if (seen.empty() || seen.back() != picture->GetCurrentFrame())
                seen.push_back(picture->GetCurrentFrame());
            return seen.size() >= 5;
        },
        20000));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(picture->Stop(), 1);
    EXPECT_FALSE(picture->IsPlaying());
    EXPECT_EQ(picture->Stop(), 0);

    // The data ends right after the signature. A failed Load also discards the three frames loaded
    // before, so the count drops to 0 and GetError explains why.
    EXPECT_FALSE(picture->Load(dir.Write("broken.gif", "GIF89a")));
    EXPECT_EQ(picture->GetFrameCount(), 0);
    EXPECT_FALSE(picture->GetError().empty());
}

TEST_F(SpareControlsTest, AMonitorsDrawingContextCoversThatMonitorInDesktopCoordinates) {
    ASSERT_GE(CMonitorList::GetMonitorCount(), 1);
    const CMonitorInfo monitor = CMonitorList::GetPrimaryMonitor();
    const wxRect rect = monitor.GetMonitorRect();
    ASSERT_FALSE(rect.IsEmpty());
    std::unique_ptr<wxDC> dc = monitor.CreateDC();
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->IsOk());
    wxRect clip;
    // The clip box equals the monitor's rectangle, so drawing stays on that monitor.
    EXPECT_TRUE(dc->GetClippingBox(clip));
    EXPECT_EQ(clip, rect);
    // Logical and device coordinates coincide, so callers draw with desktop positions and not with
    // positions relative to the monitor.
    EXPECT_EQ(dc->LogicalToDevice(rect.GetTopLeft()), rect.GetTopLeft());
    EXPECT_FALSE(CMonitorInfo().CreateDC());
    // Indexes start at 0, so the count itself is one past the last monitor. Like a default-made
    // object, it gives a null pointer, which callers have to test for.
    EXPECT_FALSE(CMonitorInfo(CMonitorList::GetMonitorCount()).CreateDC());
}
