/*
 * Exercises the meter controls in a real frame, by value and by rendered pixels. MakeMeter gives a
 * horizontal green meter with a range of 0 to 4500, and Paint renders it over a colour of the
 * test's choice, so untouched pixels can be recognised. The pixel tests switch the text off where
 * it could cover a sample point. The last test asks the disk meter about the root folder, so it
 * checks bounds and not exact sizes.
 */
#include <gtest/gtest.h>

#include "controls/disk_meter.h"
#include "controls/size_meter.h"
#include "support/gui/gui_support.h"

namespace {

class SizeMeterTest : public gui::FrameTest {
protected:
    CSizeMeter* MakeMeter() {
        // The frame owns the meter as its child window and deletes it, so tests keep a plain
        // pointer.
        auto* meter = new CSizeMeter(frame, wxID_ANY, wxPoint(10, 10), wxSize(650, 32));
        meter->SetRange32(0, 4500);
        meter->SetBarColor(0xFF00FF00);
        meter->SetEmptyColor(0xFF008000);
        return meter;
    }
    wxImage Paint(CSizeMeter* meter, const wxColour& under = wxColour(255, 255, 255)) {
        return gui::Render(
            meter, [&](wxDC& dc) { meter->DrawMeter(dc); }, under);
    }
};

}  // namespace

TEST_F(SizeMeterTest, ClampsThePositionToTheRange) {
    CSizeMeter* meter = MakeMeter();
    meter->SetPos(5000);
    EXPECT_EQ(meter->GetPos(), 4500);
    meter->SetPos(-3);
    EXPECT_EQ(meter->GetPos(), 0);
    meter->SetRange(-10, 10);
    meter->SetStep(15);
    meter->SetPos(0);
    // A step past the upper end wraps round where SetPos would clamp: the 5 left over are counted
    // from the lower end, -10 + 5 = -5.
    meter->StepIt();
    EXPECT_EQ(meter->GetPos(), -5);  // 15 is past 10: 15 - 10 - 10
}

TEST_F(SizeMeterTest, TheFilledPartIsTheBarColourAndTheRestTheEmptyColour) {
    CSizeMeter* meter = MakeMeter();
    meter->SetShowText(false);
    meter->SetPos(2250);
    const wxImage image = Paint(meter);
    // At 50 % the fill ends near x = 319 of the 639-pixel body, so 150 is filled and 450 is empty.
    // The checks compare channels with a margin, because shading changes the exact colours.
    const wxColour filled = gui::PixelAt(image, 150, 16), empty = gui::PixelAt(image, 450, 16);
    EXPECT_GT(filled.Green(), empty.Green() + 60);
    EXPECT_GT(filled.Green(), filled.Red() + 60);
    EXPECT_GT(empty.Green(), empty.Red() + 30);

    meter->SetPos(0);
    const wxColour none = gui::PixelAt(Paint(meter), 150, 16);
    EXPECT_LT(std::abs(none.Green() - empty.Green()), 8);
}

TEST_F(SizeMeterTest, ATransparentFaceWithoutACopyLeavesWhatIsUnder) {
    CSizeMeter* meter = MakeMeter();
    meter->SetShowText(false);
    const wxColour red(255, 0, 0);
    // x = 647 lies in the end face, which starts at 639. By default the meter covers this pixel
    // with its background colour; with SetDrawTransparent(false) the red underneath stays, though
    // the bar itself is still painted.
    EXPECT_NE(gui::PixelAt(Paint(meter, red), 647, 1), red);  // the background colour
    meter->SetDrawTransparent(false);
    const wxImage image = Paint(meter, red);
    EXPECT_EQ(gui::PixelAt(image, 647, 1), red);
    EXPECT_NE(gui::PixelAt(image, 300, 16), red);
}

TEST_F(SizeMeterTest, TheTextIsDrawnInTheMiddle) {
    CSizeMeter* meter = MakeMeter();
    meter->SetTextColor(0xFFFF0000);
    // A full bar puts plain green behind the whole text, so the reddish pixels can come from the
    // red letters alone.
    meter->SetPos(4500);
    auto reddish = [](const wxColour& c) { return c.Red() > 150 && c.Green() < 120; };
    const wxRect text = gui::BoundsOf(Paint(meter), reddish);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR(text.x + text.width / 2, 649 / 2, 6);
    meter->SetShowText(false);
    // The counter-check: without text no pixel counts as reddish, so the bounds measured above
    // were those of the text.
    EXPECT_TRUE(gui::BoundsOf(Paint(meter), reddish).IsEmpty());
}

TEST_F(SizeMeterTest, TheDiskMeterShowsTheUseOfARealDisk) {
    auto* meter = new CDiskMeter(frame, wxID_ANY, wxPoint(10, 60), wxSize(300, 24));
    ASSERT_TRUE(meter->ShowDiskUsage("/"));
    EXPECT_GT(meter->GetUpper(), 0);
    EXPECT_GE(meter->GetPos(), 0);
    EXPECT_LE(meter->GetPos(), meter->GetUpper());
    EXPECT_EQ(meter->GetBarColour(), 0xFF00FF00u);
    EXPECT_EQ(meter->GetToolTipText(), "Horizontal");
    EXPECT_FALSE(meter->ShowDiskUsage("/no/such/folder"));
}
