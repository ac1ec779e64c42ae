// "Create Video Files" from the main window, through the encoder module, with the desktop
// (the folder opener and the power-off) replaced by a recording fake.

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "app/export/export_controller.h"
#include "app/export/project_export_services.h"
#include "app/main_dlg.h"
#include "app/pages/output_page.h"
#include "app/tab_strip_button.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "controls/wx_text.h"
#include "export_fakes.h"
#include "model/project_manager.h"
#include "movie_probe.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "platform/ui/progress_range.h"
#include "render/video_job.h"

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;

// The hook in CloseWhileTheExportEndsUnderTheQuestion compares each box's text with this one, so
// it must match the application's wording exactly, or the held export is never let go under the
// question.
constexpr const char* kStopQuestion = "Do you want to stop making DVD";

/// The project's own export, whose movie can be held once it is past a third, until the run
/// is stopped or the test lets it go on: a cancel then always finds it running.
class HoldingServices final : public ExportServices {
public:
    explicit HoldingServices(CProjectManager& project) : m_real(project) {}

    void PrepareRun() override { m_real.PrepareRun(); }
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override { return m_real.PrepareSoundtrack(stop); }
    std::string SoundtrackFailure() const override { return m_real.SoundtrackFailure(); }
    std::string JoinedSoundtrackPath() const override { return m_real.JoinedSoundtrackPath(); }
    std::string SoundtrackPath() const override { return m_real.SoundtrackPath(); }
    int MakeSlideshowVideo(VideoJob& job) override {
        // The original callback is copied out before job.progress is replaced. The new callback
        // calls that copy; reading job.progress from inside it would call itself without end.
        std::function<void(int)> progress = job.progress;
        sys::AutoResetEvent* stop = job.stopEvent;
        job.progress = [this, progress, stop](int value) {
            // The position is passed on before any hold, so the page's gauge can move past a third
            // while the export waits here. StartAndHoldTheExport depends on that order.
            if (progress) progress(value);
            if (!holdPastAThird.load() || value <= ui::kProgressMax / 3) return;
            // Nothing sets this back to false, so it tells of the first hold only. A test that
            // holds a second export would find it true at once.
            held.store(true);
            // Either a set stop event or a cleared holdPastAThird ends the wait. A cancel
            // therefore works with the flag still true, and a test can let the movie finish by
            // clearing it.
            while (holdPastAThird.load() && !stop->IsSet())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        return m_real.MakeSlideshowVideo(job);
    }
    bool SaveProjectQuietly() override { return m_real.SaveProjectQuietly(); }

    // Atomic because the test's thread writes it while the export reads it from its progress
    // callback.
    std::atomic<bool> holdPastAThird{false};
    std::atomic<bool> held{false};

private:
    ProjectExportServices m_real;
};

class ExportFromMainWindow : public harness::MainWindowTest {
protected:
    void SetUp() override {
        harness::MainWindowTest::SetUp();
        // Set before Start, so that the window's output page is built on the recording desktop and
        // the holdable export. The page gets plain pointers to fixture members, which outlive the
        // test body and TearDown.
        outputPageMaker = [this](wxWindow* parent) -> OutputMainPage* {
            OutputPageServices services;
            services.desktop = &desktop;
            services.exportServices = &holding;
            return new COutputPage(parent, theProjectManager, services);
        };
        Start();
        theProjectManager.DeleteAllSlideshows();  // the project outlives the tests before
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(1);
    }

    COutputPage& OutputPage() const {
        // Needs a living window: once a close has gone through, Window() is null and tests may
        // look only at the project, the boxes and the desktop. A page of another type makes the
        // reference cast throw.
        return dynamic_cast<COutputPage&>(Window()->GetPage(CMainDlg::kOutputPage));
    }

    /// A slideshow of `count` pictures shown `seconds` each, then the output page in front.
    void MakeSlideshow(int count, int seconds) {
        // The default is set before the pictures are added, so that it can apply to them.
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(seconds);
        std::vector<std::string> pictures;
        // Colours alternate, so neighbouring pictures differ: with a count of 3, picture0 and
        // picture2 are 0xC03020 and picture1 is 0x2040C0.
        for (int i = 0; i < count; ++i)
            pictures.push_back(
                MakePicture("picture" + std::to_string(i) + ".bmp", i % 2 ? 0x2040C0 : 0xC03020));
        AddSlideshowOf(pictures);
        ClickStripCell(CMainDlg::kOutputPage);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kOutputPage);
    }
    std::string Movie() const { return theProjectManager.GetSlideshow(0)->GetVideoOutputPath(); }
    bool PumpUntilTheExportEnds() {
        // The limit turns an export that never ends into a failed test instead of a hang. Events
        // have to be pumped meanwhile, because the worker reaches the page through posted tasks.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (OutputPage().IsExportRunning())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                harness::PumpUntilIdle(20);
        // One more pump handles what the end itself may have queued, before the tests look at
        // boxes and opened folders.
        harness::PumpUntilIdle();
        return true;
    }

    /// Pumps the events until `done` holds; false after a minute.
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The condition is tested before the deadline, so one that already holds returns true
        // without pumping anything.
        while (!done())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                harness::PumpUntilIdle(5);
        return true;
    }
    /// Starts the export and pumps until it is held past a third.
    void StartAndHoldTheExport() {
        // Raised before the click; a short movie could otherwise pass the third before the flag is
        // seen.
        holding.holdPastAThird = true;
        OutputPage().GetCreateButton()->Click();
        // Both conditions are needed: held is set by the export's side, while the gauge moves only
        // when the posted position has been handled here.
        ASSERT_TRUE(PumpUntil([&] {
            return holding.held.load() && OutputPage().GetProgressBar()->GetValue() > ui::kProgressMax / 3;
        })) << testing::PrintToString(ui.Texts());
    }
    /// Closes by the close box while the export is held; the export then ends while the stop
    /// question is up, which takes the first of `answers`.
    void CloseWhileTheExportEndsUnderTheQuestion(std::deque<int> answers) {
        MakeSlideshow(2, 1);
        StartAndHoldTheExport();
        // The stop question takes the first answer and later boxes take the rest, such as the save
        // question after a Yes.
        ui.answers = std::move(answers);
        // Installed before CloseBox because the question is shown inside that call. The hook runs
        // for other boxes too, hence the check of the text.
        ui.whileShown = [&](const harness::ScriptedUi::Box& box) {
            if (box.text != kStopQuestion) return;
            // Lets the movie run to its end while the question is still up. The controller must
            // then keep that end back (HasHeldEnd) and go on counting as running until the
            // question is answered.
            holding.holdPastAThird = false;
            EXPECT_TRUE(PumpUntil([&] { return OutputPage().GetController().HasHeldEnd(); }));
            harness::PumpUntilIdle();
            EXPECT_THAT(ui.Texts(), ElementsAre(kStopQuestion)) << "nothing comes over the question";
            EXPECT_TRUE(desktop.openedFolders.empty());
            EXPECT_TRUE(OutputPage().IsExportRunning()) << "the export waits for the answer";
        };
        CloseBox();
        ui.whileShown = nullptr;
    }

    export_test::FakeDesktop desktop;
    HoldingServices holding{theProjectManager};
};

// A project opened while the output page shows brings its output folder, and the page shows
// the folder the export will write to.
TEST_F(ExportFromMainWindow, OpeningAProjectOnTheOutputPageShowsTheFolderTheExportWritesTo) {
    MakeSlideshow(1, 1);
    const std::string saved = temp / "saved movies", later = temp / "other movies";
    for (const std::string& folder : {saved, later}) {
        fs::create_directories(folder);
        // The two Browse clicks below take these in order: first the saved folder, then the other
        // one.
        ui.folderPaths.push_back(folder);
    }
    OutputPage().GetBrowseButton()->Click();
    harness::PumpUntilIdle();
    ASSERT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), saved);
    Command(CMainDlg::kSaveCommand);
    const std::string project = theProjectManager.GetPreferences().m_projectFile;
    ASSERT_TRUE(fs::exists(project)) << testing::PrintToString(ui.Texts());
    // Moves the page away from the saved folder after the save. Without this step the checks at
    // the end would pass even if opening the project changed nothing.
    OutputPage().GetBrowseButton()->Click();
    harness::PumpUntilIdle();
    ASSERT_EQ(FromWx(OutputPage().GetFolderEdit()->GetValue()), later);

    ui.answers.push_back(ui::kResultNo);  // no save of the change first
    ui.openPaths.push_back({project});
    Command(CMainDlg::kOpenCommand);
    harness::PumpUntilIdle();
    // The page stayed in front throughout, so its folder box had to be refreshed by the opening
    // itself and not by a page switch.
    ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kOutputPage);
    EXPECT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), saved);
    EXPECT_EQ(FromWx(OutputPage().GetFolderEdit()->GetValue()), saved);
}

TEST_F(ExportFromMainWindow, TwoPicturesBecomeADvdNtscMovieAndOtherFilesSurvive) {
    MakeSlideshow(2, 1);
    const std::string output = theProjectManager.GetDefaults().GetOutputFolder();
    fs::create_directories(output);
    // A foreign file in the output folder before the export starts; its text is compared
    // afterwards to show that the export neither removed nor rewrote it.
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
    // The movie holds the frames the project counts: both pictures' own seconds at 29.97.
    const CPictureEffect& first = theProjectManager.GetSlideshow(0)->GetPicture(0)->GetSetting().GetEffect();
    // Each picture counts its own time plus its transition. With one second for each of these, two
    // pictures give 4 seconds.
    const double seconds = first.GetPictureSeconds() + first.GetTransitionSeconds() +
                           second.GetPictureSeconds() + second.GetTransitionSeconds();
    EXPECT_EQ(movie.frames.size(),
              static_cast<std::size_t>(theProjectManager.GetSlideshow(0)->GetTotalFrames()));
    // A frame lasts 1001/30000 s, so 120 frames make 4.004 s. The tolerance is two frames, about
    // 0.067 s, since a whole number of frames rarely meets the seconds exactly.
    EXPECT_NEAR(static_cast<double>(movie.frames.size()) * 1001 / 30000, seconds, 2 * 1001.0 / 30000);
}

TEST_F(ExportFromMainWindow, APictureRemovedFromDiskIsNamedInTheEndBoxAndTheLog) {
    MakeSlideshow(3, 1);
    const std::string gone = theProjectManager.GetSlideshow(0)->GetPicture(1)->GetWorkingCopyPath();
    // The working copy is what gets deleted, after the slideshow was made. fs::remove gives true
    // only if there was a file, so the assertion also proves that the path was right.
    ASSERT_TRUE(fs::remove(gone));

    OutputPage().GetCreateButton()->Click();
    ASSERT_TRUE(PumpUntilTheExportEnds());

    EXPECT_THAT(ui.Texts(),
                ElementsAre("Make video files successful!\n\n1 picture could not be read:\n" + gone));
    EXPECT_THAT(test::ReadFile(GetLogFilePath()), testing::HasSubstr("Can not read the picture " + gone));
    EXPECT_TRUE(test::ProbeMovie(Movie()).opened) << "the movie is still made";
}

TEST_F(ExportFromMainWindow, TheWindowIsLockedWhileItRunsAndACancelPastAThirdShowsStoped) {
    MakeSlideshow(8, 2);
    StartAndHoldTheExport();
    // Checked again here because a failed ASSERT inside StartAndHoldTheExport does not end this
    // test.
    ASSERT_TRUE(OutputPage().IsExportRunning());
    EXPECT_FALSE(Window()->GetTabStrip()->IsEnabled()) << "no other page while the export runs";
    EXPECT_FALSE(Window()->GetButton(CMainDlg::kOpenButtonId)->IsEnabled());
    EXPECT_FALSE(Window()->GetButton(CMainDlg::kProjectButtonId)->IsEnabled());
    Screenshot("export_running");
    ASSERT_TRUE(OutputPage().IsExportRunning());
    // During a run the same button cancels. The hold flag is still true, so it is the stop event
    // that frees the waiting export.
    OutputPage().GetCreateButton()->Click();
    harness::PumpUntilIdle();
    EXPECT_FALSE(OutputPage().IsExportRunning());
    EXPECT_THAT(ui.Texts(), ElementsAre("STOPED!"));
    EXPECT_TRUE(desktop.openedFolders.empty());
    EXPECT_FALSE(fs::exists(Movie())) << "no movie of a stopped slideshow";
    EXPECT_TRUE(Window()->GetTabStrip()->IsEnabled());

    // Without this the second export would be held as well, and the wait for its end would time
    // out.
    holding.holdPastAThird = false;
    OutputPage().GetCreateButton()->Click();
    ASSERT_TRUE(PumpUntilTheExportEnds());
    // The recorded texts add up over the whole test, so the first run's box is still listed.
    EXPECT_THAT(ui.Texts(), ElementsAre("STOPED!", "Make video files successful!"));
    EXPECT_TRUE(test::ProbeMovie(Movie()).opened);
}

TEST_F(ExportFromMainWindow, ClosingDuringAnExportAsksThenStopsItAndEnds) {
    MakeSlideshow(8, 2);
    StartAndHoldTheExport();
    ASSERT_TRUE(OutputPage().IsExportRunning());
    ui.answers = {ui::kResultNo};
    CloseBox();
    EXPECT_THAT(ui.Texts(), ElementsAre("Do you want to stop making DVD"));
    ASSERT_NE(Window(), nullptr) << "No keeps the export and the window";
    EXPECT_TRUE(OutputPage().IsExportRunning());

    // The first No was used up by the earlier close, so the stop question is asked afresh and the
    // save question follows it.
    ui.answers = {ui::kResultYes, ui::kResultNo};  // stop it; do not save
    CloseBox();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(fs::exists(Movie()));
    EXPECT_TRUE(desktop.openedFolders.empty());
}

TEST_F(ExportFromMainWindow, AnExportThatEndsWhileTheStopQuestionIsUpEndsAfterAGoOn) {
    CloseWhileTheExportEndsUnderTheQuestion({ui::kResultNo});
    ASSERT_NE(Window(), nullptr);
    // The end that was kept back during the question is handled now, which brings the success box
    // and opens the folder.
    harness::PumpUntilIdle();
    EXPECT_THAT(ui.Texts(), ElementsAre(kStopQuestion, "Make video files successful!"));
    EXPECT_THAT(desktop.openedFolders, ElementsAre(theProjectManager.GetDefaults().GetOutputFolder()));
    EXPECT_FALSE(OutputPage().IsExportRunning());
    EXPECT_TRUE(Window()->GetTabStrip()->IsEnabled());
}

TEST_F(ExportFromMainWindow, AnExportThatEndsWhileTheStopQuestionIsUpEndsSilentlyOnAStop) {
    CloseWhileTheExportEndsUnderTheQuestion({ui::kResultYes, ui::kResultNo});  // stop; do not save
    EXPECT_EQ(Window(), nullptr);
    // The finished export shows no success box here: after the Yes, only the save question
    // follows.
    EXPECT_THAT(ui.Texts(), ElementsAre(kStopQuestion, "Do you want to save this project?"));
    EXPECT_TRUE(desktop.openedFolders.empty());
}

}  // namespace
