// "Create Video Files" from the main window, through the encoder module, with the desktop
// (the folder opener and the power-off) replaced by a recording fake.

#include <chrono>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/gauge.h>

#include "app/main_dlg.h"
#include "app/pages/output_page.h"
#include "app/tab_strip_button.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "export_fakes.h"
#include "model/project_manager.h"
#include "movie_probe.h"

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;

class ExportFromMainWindow : public harness::MainWindowTest {
protected:
    void SetUp() override {
        harness::MainWindowTest::SetUp();
        outputPageMaker = [this](wxWindow* parent, const auto&) -> OutputMainPage* {
            OutputPageServices services;
            services.desktop = &desktop;
            return new COutputPage(parent, theProjectManager, services);
        };
        Start();
        theProjectManager.DeleteAllSlideshows();  // the project outlives the tests before
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(1);
    }

    COutputPage& OutputPage() const {
        return dynamic_cast<COutputPage&>(Window()->GetPage(CMainDlg::kOutputPage));
    }

    /// A slideshow of `count` pictures shown `seconds` each, then the output page in front.
    void MakeSlideshow(int count, int seconds) {
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(seconds);
        std::vector<std::string> pictures;
        for (int i = 0; i < count; ++i)
            pictures.push_back(
                MakePicture("picture" + std::to_string(i) + ".bmp", i % 2 ? 0x2040C0 : 0xC03020));
        AddSlideshowOf(pictures);
        ClickStripCell(CMainDlg::kOutputPage);
        ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kOutputPage);
    }
    std::string Movie() const { return theProjectManager.GetSlideshow(0)->GetVideoOutputPath(); }
    bool PumpUntilTheExportEnds() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (OutputPage().IsExportRunning())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                harness::PumpUntilIdle(20);
        harness::PumpUntilIdle();
        return true;
    }

    export_test::FakeDesktop desktop;
};

TEST_F(ExportFromMainWindow, TwoPicturesBecomeADvdNtscMovieAndOtherFilesSurvive) {
    MakeSlideshow(2, 1);
    const std::string output = theProjectManager.GetDefaults().GetOutputFolder();
    fs::create_directories(output);
    export_test::WriteTextFile(output + "/notes.txt", "mine");

    OutputPage().GetCreateButton()->Click();
    ASSERT_TRUE(PumpUntilTheExportEnds());

    EXPECT_THAT(ui.Texts(), ElementsAre("Make video files successful!"));
    EXPECT_THAT(desktop.openedFolders, ElementsAre(output));
    EXPECT_TRUE(Window()->GetTabStrip()->IsEnabled());
    EXPECT_TRUE(Window()->GetButton(CMainDlg::kSaveButtonId)->IsEnabled());
    EXPECT_EQ(test::ReadFile(output + "/notes.txt"), "mine");
    Screenshot("export_done");

    const test::MovieProbe movie = test::ProbeMovie(Movie());
    ASSERT_TRUE(movie.opened) << movie.error;
    EXPECT_EQ(movie.width, 720);
    EXPECT_EQ(movie.height, 480);
    const CPictureEffect& second = theProjectManager.GetSlideshow(0)->GetPicture(1)->GetSetting().GetEffect();
    const int F = 29;  // whole frames a second of "29.97"
    EXPECT_EQ(movie.frames.size(),
              static_cast<std::size_t>(F + F * (second.GetPictureSeconds() + second.GetTransitionSeconds())));
}

TEST_F(ExportFromMainWindow, TheWindowIsLockedWhileItRunsAndACancelPastAThirdShowsStoped) {
    MakeSlideshow(8, 2);
    OutputPage().GetCreateButton()->Click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (OutputPage().GetProgressBar()->GetValue() <= 65535 / 3 && OutputPage().IsExportRunning() &&
           std::chrono::steady_clock::now() < deadline)
        harness::PumpUntilIdle(5);
    ASSERT_TRUE(OutputPage().IsExportRunning())
        << "the export ended before a third: " << testing::PrintToString(ui.Texts());
    EXPECT_FALSE(Window()->GetTabStrip()->IsEnabled()) << "no other page while the export runs";
    EXPECT_FALSE(Window()->GetButton(CMainDlg::kOpenButtonId)->IsEnabled());
    EXPECT_FALSE(Window()->GetButton(CMainDlg::kProjectButtonId)->IsEnabled());
    Screenshot("export_running");
    ASSERT_TRUE(OutputPage().IsExportRunning());
    OutputPage().GetCreateButton()->Click();
    harness::PumpUntilIdle();
    EXPECT_FALSE(OutputPage().IsExportRunning());
    EXPECT_THAT(ui.Texts(), ElementsAre("STOPED!"));
    EXPECT_TRUE(desktop.openedFolders.empty());
    EXPECT_FALSE(fs::exists(Movie())) << "no movie of a stopped slideshow";
    EXPECT_TRUE(Window()->GetTabStrip()->IsEnabled());

    OutputPage().GetCreateButton()->Click();
    ASSERT_TRUE(PumpUntilTheExportEnds());
    EXPECT_THAT(ui.Texts(), ElementsAre("STOPED!", "Make video files successful!"));
    EXPECT_TRUE(test::ProbeMovie(Movie()).opened);
}

TEST_F(ExportFromMainWindow, ClosingDuringAnExportAsksThenStopsItAndEnds) {
    MakeSlideshow(8, 2);
    OutputPage().GetCreateButton()->Click();
    harness::PumpUntilIdle(30);
    ASSERT_TRUE(OutputPage().IsExportRunning());
    ui.answers = {ui::kResultNo};
    CloseBox();
    EXPECT_THAT(ui.Texts(), ElementsAre("Do you want to stop making DVD"));
    ASSERT_NE(Window(), nullptr) << "No keeps the export and the window";
    EXPECT_TRUE(OutputPage().IsExportRunning());

    ui.answers = {ui::kResultYes, ui::kResultNo};  // stop it; do not save
    CloseBox();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(fs::exists(Movie()));
    EXPECT_TRUE(desktop.openedFolders.empty());
}

}  // namespace
