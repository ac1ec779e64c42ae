// The times the pages show, with every page the program's own: seconds typed on the
// storyboard with real keys and the real pointer give the start times and the total as typed,
// in NTSC and PAL, and a project opened again counts at the selected profile's rate.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/output_page.h"
#include "app/pages/slideshow_page.h"
#include "app/storyboard/image_line_cell.h"
#include "app/storyboard/image_line_layout.h"
#include "controls/image_button.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "program_pages_fixture.h"
#include "render/previews.h"

namespace {

namespace fs = std::filesystem;
using harness::PumpUntilIdle;

constexpr const char* kNtsc = "DVD NTSC 720x480 (MPEG-2, 29.97 frames/s)";
constexpr const char* kPal = "DVD PAL 720x576 (MPEG-2, 25 frames/s)";

class ShowTimes : public harness::ProgramPagesTest {
protected:
    /// A slideshow of `count` pictures.
    void MakeSlideshow(int count) {
        std::vector<std::string> pictures;
        for (int i = 0; i < count; ++i)
            pictures.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 0x204080u + 0x300000u * i));
        AddSlideshowOf(pictures);
    }
    /// The profile of that name chosen in the output page's list, as the list reports a pick,
    /// and its rate applied as Create applies it before a run: the project takes the TV
    /// standard of that rate.
    void ChooseProfile(const std::string& name, int tvStandard) {
        ASSERT_TRUE(PickProfile(name)) << name;
        theProjectManager.GetDefaults().SetTvStandard(tvStandard);
        theProjectManager.ApplyTvStandardToAllPictures();
        PumpUntilIdle();
    }
    /// Clicks a strip point with the real pointer, types the seconds and presses Enter.
    void TypeInStrip(wxPoint at, int seconds) {
        Window()->Raise();
        PumpUntilIdle();
        person.MouseMove(Strip().ClientToScreen(at));
        PumpUntilIdle();
        person.MouseClick();
        ASSERT_TRUE(gui::PumpUntil(
            [&] { return Strip().GetEdit() && wxWindow::FindFocus() == Strip().GetEdit(); }, 10000));
        for (char digit : std::to_string(seconds)) {
            person.Char(digit);
            PumpUntilIdle();
        }
        person.Char(WXK_RETURN);
        ASSERT_TRUE(gui::PumpUntil([&] { return Strip().GetEdit() == nullptr; }, 10000));
        PumpUntilIdle();
    }
    std::vector<std::string> StartLabels(int count) const {
        std::vector<std::string> labels;
        for (int i = 0; i < count; ++i) labels.push_back(Strip().GetCell(i)->GetStartTimeLabelText());
        return labels;
    }
    std::string TotalDuration() const { return FromWx(Slides().GetDurationText()->GetLabel()); }

    wxUIActionSimulator person;
};

constexpr int kW = storyboard::kCellWidth;

// Display seconds 6, 2, 5, 3 and transition seconds 3, 1, 2, 4, typed on the storyboard,
// start the pictures at 0, 9, 12 and 19 seconds and make 26, whatever the TV standard: the
// start times and the total are the seconds as typed, and the movie's frames are those of
// the 26 seconds.
TEST_F(ShowTimes, SecondsTypedOnTheStoryboardShowTheirStartTimesAndTotalInNtscAndPal) {
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
    Start();
    MakeSlideshow(4);
    const struct {
        const char* profile;
        int tvStandard;
        int frames;
    } cases[] = {{kNtsc, kTvNtsc, 779}, {kPal, kTvPal, 650}};
    const int display[] = {6, 2, 5, 3}, transition[] = {3, 1, 2, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ChooseProfile(c.profile, c.tvStandard);
        CSlideshow& show = *theProjectManager.GetSlideshow(0);
        // Other seconds first, so that each case types every value anew.
        const int all[] = {0, 1, 2, 3};
        show.SetPictureDuration(all, 1);
        show.SetTransitionDuration(all, 0);
        ClickStripCell(CMainDlg::kEffectsPage);
        ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kEffectsPage);
        ASSERT_EQ(Strip().GetCell(3)->GetPictureLabelText(), "1");
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NO_FATAL_FAILURE(TypeInStrip(wxPoint(i * kW + 90, 84), display[i]));
            ASSERT_NO_FATAL_FAILURE(TypeInStrip(wxPoint(i * kW + 20, 60), transition[i]));
            EXPECT_EQ(show.GetPicture(i)->GetEffect().GetPictureSeconds(), display[i]);
            EXPECT_EQ(show.GetPicture(i)->GetEffect().GetTransitionSeconds(), transition[i]);
        }
        EXPECT_EQ(StartLabels(4), (std::vector<std::string>{"00:00:00", "00:00:09", "00:00:12", "00:00:19"}));
        EXPECT_EQ(show.GetTotalFrames(), c.frames);
        ClickStripCell(CMainDlg::kSlideshowPage);
        EXPECT_EQ(TotalDuration(), "Total Duration 00:00:26");
    }
    Screenshot("show_times_typed");
}

// A project saved while a PAL profile was selected and opened again with DVD NTSC selected
// shows its times and counts its frames at NTSC's rate at once, before any export.
TEST_F(ShowTimes, AReopenedProjectShowsTheSelectedProfilesTimesAtOnce) {
    Start();
    MakeSlideshow(3);
    CSlideshow& made = *theProjectManager.GetSlideshow(0);
    const int all[] = {0, 1, 2};
    made.SetPictureDuration(all, 9);
    made.SetTransitionDuration(all, 1);
    ChooseProfile(kPal, kTvPal);
    ASSERT_EQ(made.GetPicture(0)->GetSetting().GetTvStandard(), kTvPal);
    ASSERT_EQ(made.GetTotalFrames(), 750);
    Command(CMainDlg::kSaveCommand);
    const std::string project = theProjectManager.GetPreferences().m_projectFile;
    ASSERT_TRUE(fs::exists(project));

    ChooseProfile(kNtsc, kTvNtsc);
    ClickStripCell(CMainDlg::kEffectsPage);
    ui.answers.push_back(ui::kResultNo);  // no save of the change first
    ui.openPaths.push_back({project});
    Command(CMainDlg::kOpenCommand);
    PumpUntilIdle();
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    CSlideshow& opened = *theProjectManager.GetSlideshow(0);
    for (const auto& picture : opened.GetPictures())
        EXPECT_EQ(picture->GetSetting().GetTvStandard(), kTvNtsc);
    // 30 s at 30000/1001 frames a second.
    EXPECT_EQ(opened.GetTotalFrames(), 899);
    EXPECT_EQ(theProjectManager.GetTotalFrames(), 899);
    ASSERT_EQ(Strip().GetSlideshow().get(), &opened);
    EXPECT_EQ(StartLabels(3), (std::vector<std::string>{"00:00:00", "00:00:10", "00:00:20"}));
    ClickStripCell(CMainDlg::kSlideshowPage);
    EXPECT_EQ(TotalDuration(), "Total Duration 00:00:30");
}

}  // namespace
