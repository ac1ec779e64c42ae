/*
 * Drives the real clock control in a frame, with time supplied by the test. The fixture's tick
 * source returns the member now, so adding milliseconds to it moves the clock while the control's
 * own timer still runs in the event loop. Tests load bitmaps, set a total with Reset, call Start,
 * and then read the label or compare a rendered picture pixel by pixel. Bitmaps have to come
 * before Start, which otherwise leaves the clock stopped, and changes to now show after the next
 * refresh step.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <wx/image.h>

#include "controls/remaining_clock_step.h"
#include "controls/remaining_time_clock.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "platform/sys/paths.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace {

using remaining_clock::kPlaces;

// Pixels of this colour in the face or a digit strip are left out when drawing. It differs from
// the other test colours, so a wrongly painted key pixel would be noticed.
const wxColour kKey(255, 0, 255);
const wxColour kFace(90, 90, 90);
const wxColour kUnder(10, 200, 30);

// Digit n of a made-up strip is a solid colour of its own, its top-left pixel keyed.
wxColour DigitColour(int digit, bool big) {
    // Red runs from 20 for digit 0 to 200 for digit 9, and green tells the strips apart: big 3 is
    // (80, 40, 200), small 3 is (80, 160, 200). A cell taken from the wrong place or strip
    // therefore fails the comparison.
    return wxColour(static_cast<unsigned char>(20 + digit * 20), big ? 40 : 160, 200);
}

wxBitmap MadeUpStrip(const remaining_clock::Cell& cell, bool big) {
    wxImage image(cell.width * remaining_clock::kDigitCount, cell.height);
    for (int digit = 0; digit < remaining_clock::kDigitCount; ++digit) {
        const wxColour c = DigitColour(digit, big);
        // Digits sit side by side, so digit n starts at x = n * cell.width, the offset the clock
        // has to use when it cuts one out.
        image.SetRGB(wxRect(digit * cell.width, 0, cell.width, cell.height), c.Red(), c.Green(), c.Blue());
        image.SetRGB(digit * cell.width, 0, kKey.Red(), kKey.Green(), kKey.Blue());
    }
    return wxBitmap(image, 24);
}

class RemainingTimeClockTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        frame->SetBackgroundColour(kUnder);
        // The frame, as parent, deletes the clock. The width of 152 is one more than the face's,
        // so a test can see the control take on the size of its picture.
        clock = new CRemainingTimeClock(frame, wxID_ANY, wxPoint(20, 20), wxSize(152, 41));
        // The lambda reads now through the fixture at each call, so later changes to now reach the
        // clock without setting the source again.
        clock->SetTickSource([this] { return now; });
    }
    // The return type has to stay void, because the ASSERT macros leave the function with a plain
    // return.
    void LoadMadeUpBitmaps() {
        // The two keyed points are opposite corners of the 151 x 41 face, where the background of
        // the frame must show through.
        const wxBitmap face = gui::SolidBitmap(remaining_clock::kFaceWidth, remaining_clock::kFaceHeight,
                                               kFace, {wxPoint(0, 0), wxPoint(150, 40)});
        ASSERT_EQ(clock->SetBitmapHandles(face, MadeUpStrip(remaining_clock::kBigCell, true),
                                          MadeUpStrip(remaining_clock::kSmallCell, false), 0),
                  CRemainingTimeClock::kDone);
    }
    // Runs the event loop until the clock shows `text`; false after ten seconds.
    bool PumpUntilShown(const wxString& text) {
        return gui::PumpUntil([&] { return clock->GetLabel() == text; }, 10000);
    }
    wxImage Paint() {
        return gui::Render(clock, [&](wxDC& dc) { clock->DrawClock(dc); });
    }

    CRemainingTimeClock* clock = nullptr;
    std::uint64_t now = 1'000'000;
};

}  // namespace

TEST_F(RemainingTimeClockTest, EachDigitCellShowsItsDigitOverTheFace) {
    LoadMadeUpBitmaps();
    EXPECT_EQ(clock->GetSize(), wxSize(151, 41));
    EXPECT_EQ(clock->GetPosition(), wxPoint(20, 20));
    clock->Reset(3725);
    ASSERT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    EXPECT_EQ(clock->GetLabel(), "01:02:05");
    const std::uint8_t expected[6] = {0, 1, 0, 2, 0, 5};

    const wxImage image = Paint();
    // Walks the six places in reading order: two digits each for hours, minutes and seconds. 3725
    // seconds are 1 h, 2 min and 5 s, hence 0 1 0 2 0 5.
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        SCOPED_TRACE(i);
        const remaining_clock::Cell& cell =
            kPlaces[i].big ? remaining_clock::kBigCell : remaining_clock::kSmallCell;
        const wxColour digit = DigitColour(expected[i], kPlaces[i].big);
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x) {
                // The top-left pixel of each digit is keyed, so the face shows there and not the
                // frame.
                const wxColour want = x == 0 && y == 0 ? kFace : digit;
                ASSERT_EQ(gui::PixelAt(image, kPlaces[i].x + x, kPlaces[i].y + y), want) << x << "," << y;
            }
    }
    EXPECT_EQ(gui::PixelAt(image, 0, 0), kUnder);  // the face's keyed pixels show the page
    EXPECT_EQ(gui::PixelAt(image, 150, 40), kUnder);
    EXPECT_EQ(gui::PixelAt(image, 60, 20), kFace);   // between the hours and the minutes
    EXPECT_EQ(gui::PixelAt(image, 125, 10), kFace);  // above the seconds
}

TEST_F(RemainingTimeClockTest, TheProgramsOwnPicturesComposeCellForCell) {
    sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
    ASSERT_EQ(clock->SetBitmaps(res::kClockBackground, res::kClockBigDigits, res::kClockSmallDigits, 0),
              CRemainingTimeClock::kDone);
    // The reference pictures are read while the program folder still points at the built one; from
    // here on the test works on these copies in memory.
    const wxImage face = LoadResourceBitmap(res::kClockBackground).ConvertToImage();
    const wxImage big = LoadResourceBitmap(res::kClockBigDigits).ConvertToImage();
    const wxImage small = LoadResourceBitmap(res::kClockSmallDigits).ConvertToImage();
    sys::SetProgramFolderForTesting("");
    EXPECT_EQ(clock->GetSize(), face.GetSize());

    clock->Reset(9 * 3600 + 48 * 60 + 37);
    ASSERT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    const std::uint8_t expected[6] = {0, 9, 4, 8, 3, 7};
    const wxImage image = Paint();
    // The real pictures use the same key, pure magenta, matched exactly: a pixel one step off
    // counts as visible.
    auto isKey = [](const wxImage& im, int x, int y) {
        return im.GetRed(x, y) == 255 && im.GetGreen(x, y) == 0 && im.GetBlue(x, y) == 255;
    };
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        SCOPED_TRACE(i);
        const remaining_clock::Cell& cell =
            kPlaces[i].big ? remaining_clock::kBigCell : remaining_clock::kSmallCell;
        const wxImage& strip = kPlaces[i].big ? big : small;
        int lit = 0;
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x) {
                const int sx = expected[i] * cell.width + x, fx = kPlaces[i].x + x, fy = kPlaces[i].y + y;
                // Picks the layer that should be visible at this pixel. The strip is addressed by
                // digit and cell row, the face by its own coordinates, so px and py depend on
                // which image was chosen.
                const wxImage& from = isKey(strip, sx, y) ? face : strip;
                const int px = &from == &face ? fx : sx, py = &from == &face ? fy : y;
                ASSERT_FALSE(isKey(from, px, py)) << "a digit cell lies over a keyed part of the face";
                ASSERT_EQ(gui::PixelAt(image, fx, fy), gui::PixelAt(from, px, py)) << x << "," << y;
                // Bright green pixels count as lit. Without this count, a strip with blank cells
                // would still pass the comparison above.
                lit += from.GetGreen(px, py) > 200;
            }
        EXPECT_GT(lit, 0) << "the digit's lit segments";
    }
    EXPECT_EQ(gui::PixelAt(image, 0, 0), kUnder);
}

TEST_F(RemainingTimeClockTest, TheTimerCountsDownAndTheProgressReplacesTheTotal) {
    LoadMadeUpBitmaps();
    // Hidden first, so that the IsShown check below proves that Start shows the window.
    clock->Hide();
    clock->Reset(200);
    ASSERT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    EXPECT_TRUE(clock->IsRunning());
    EXPECT_TRUE(clock->IsShown());
    EXPECT_EQ(clock->GetLabel(), "00:03:20");

    // 5999 ms count as 5 seconds, not 6, so the label becomes 200 - 5 = 195 seconds, or 00:03:15.
    now += 5'999;  // whole seconds only
    EXPECT_TRUE(PumpUntilShown("00:03:15"));
    EXPECT_EQ(clock->GetElapsed(), 5);

    now += 94'001;  // 100 s since the start
    clock->SetProgress(32767);
    // Reset clears the progress but keeps the start time, so 100 seconds remain elapsed and the
    // progress has to be set again. The estimate is then 100 x 65535 / 32767 = 200, more than five
    // away from 300.
    clock->Reset(300);  // a total the estimate (200) overrides
    EXPECT_EQ(clock->GetProgress(), 0);
    clock->SetProgress(32767);
    EXPECT_TRUE(PumpUntilShown("00:01:40"));  // 300 - 100 first, then 200 - 100
    EXPECT_EQ(clock->GetTotal(), 200);

    clock->Stop();
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_FALSE(clock->IsShown());
    now += 50'000;
    // Time has moved on by 50 seconds and three refresh periods pass, so a timer still running
    // would have changed the label.
    gui::Pump(3 * remaining_clock::kRefreshMs);
    EXPECT_EQ(clock->GetLabel(), "00:01:40");  // stopped: no more steps
    clock->Stop();                             // a second stop returns at once
    EXPECT_FALSE(clock->IsRunning());
}

TEST_F(RemainingTimeClockTest, StartWhileRunningOrWithoutBitmapsChangesNothing) {
    // Start reports kDone even without pictures; IsRunning is what tells whether the clock really
    // started.
    EXPECT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    EXPECT_FALSE(clock->IsRunning());

    LoadMadeUpBitmaps();
    clock->Reset(600);
    ASSERT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    now += 10'000;
    EXPECT_EQ(clock->Start(), CRemainingTimeClock::kDone);  // keeps its start
    // Takes one step directly, without waiting for the timer. Had the second Start begun anew, the
    // elapsed time would be 0 and not 10.
    clock->RefreshStep();
    EXPECT_EQ(clock->GetElapsed(), 10);

    // New pictures are refused while it runs, and nothing is let go.
    EXPECT_EQ(clock->SetBitmapHandles(wxNullBitmap, wxNullBitmap, wxNullBitmap, 1),
              CRemainingTimeClock::kDone);
    EXPECT_TRUE(clock->HasBitmaps());
    EXPECT_EQ(clock->GetDayStyle(), 0);
    clock->Stop();
}

TEST_F(RemainingTimeClockTest, PicturesThatCannotBeLoadedLeaveAPlainTextClock) {
    test::TempFolder empty;
    sys::SetProgramFolderForTesting(empty.Path());
    EXPECT_EQ(clock->SetBitmaps(res::kClockBackground, res::kClockBigDigits, res::kClockSmallDigits, 0),
              CRemainingTimeClock::kCannotLoad);
    sys::SetProgramFolderForTesting("");
    EXPECT_FALSE(clock->HasBitmaps());

    LoadMadeUpBitmaps();
    // Ten digits of 24 pixels need 240, and this strip has 239. The refusal also drops the good
    // pictures loaded just before, so a failed call does not fall back to the old set.
    const wxBitmap narrow = gui::SolidBitmap(10 * 24 - 1, 34, kFace);
    EXPECT_EQ(clock->SetBitmapHandles(gui::SolidBitmap(151, 41, kFace), narrow,
                                      MadeUpStrip(remaining_clock::kSmallCell, false), 0),
              CRemainingTimeClock::kCannotLoad);
    EXPECT_FALSE(clock->HasBitmaps());
    EXPECT_EQ(clock->Start(), CRemainingTimeClock::kDone);
    EXPECT_FALSE(clock->IsRunning());

    clock->SetLabel("12:34:56");
    clock->SetForegroundColour(*wxBLACK);
    const wxImage image = Paint();
    EXPECT_EQ(gui::PixelAt(image, clock->GetSize().x - 1, clock->GetSize().y - 1), kUnder);
    // The background has a green value of 200 and the text is black, so green below 100 picks out
    // the text alone.
    const wxRect text = gui::BoundsOf(image, [](const wxColour& c) { return c.Green() < 100; });
    EXPECT_FALSE(text.IsEmpty()) << "the window text is drawn";
}
