// The export's request, worker and end of run, with the page's windows, the soundtrack, the
// encoder, the desktop and the free space replaced by recording fakes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/export/export_controller.h"
#include "app/export/output_settings.h"
#include "app/export/project_export_services.h"
#include "app/export/shutdown_countdown.h"
#include "export_catalogue.h"
#include "export_fakes.h"
#include "model/project_fixtures.h"
#include "model/project_manager.h"
#include "modules/audio/audio_module.h"
#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress_range.h"
#include "support/audio_fixtures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Waits for a forked export to end (two minutes at most, then it is killed): a success when
// SIGKILL ended it part-way.
::testing::AssertionResult EndsKilled(pid_t child) {
    int status = 0;
    pid_t ended = 0;
    // The limit runs on the steady clock, so a change of the system's time can neither shorten nor
    // stretch the two minutes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // With WNOHANG, waitpid answers 0 while the child still runs, the child's id once it has been
    // reaped, and -1 on an error. The loop therefore goes on only for 0, and an error leaves it at
    // once instead of using up the two minutes.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Both the time-out (0) and a waitpid error (-1) come here. The second waitpid blocks until
    // the killed child is reaped, so no process of this test still writes into the temp folders
    // when they are removed.
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return ::testing::AssertionFailure() << "the killed export did not end";
    }
    // A child that got as far as its own _exit(3) ended normally and fails here: the kill came too
    // late or not at all. WTERMSIG means something only when WIFSIGNALED holds, hence the order of
    // the two tests.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return ::testing::AssertionFailure() << "the export was not killed part-way";
    return ::testing::AssertionSuccess();
}
using export_test::FakeDesktop;
using export_test::FakeFreeSpace;
using export_test::FakeServices;
using export_test::FakeView;

// The tests compare these texts whole with what the boxes show, so a message reworded in the
// program has to be changed here too. kFailed is only the first line of its box: the reason
// follows after a line break.
const std::string kSucceeded = "Make video files successful!";
const std::string kFailed = "Make video files failed!";
const std::string kStopped = "STOPED!";
const std::string kNothingToMake =
    "Nothing to make: no slideshow lasts a frame.\nGive the pictures display or transition seconds and "
    "try again.";
const std::string kCannotRemove =
    "Output directory can not be delete. It maybe used by some program.\nPlease check and try again.";

// The fixture puts a real project and a real controller between fakes. The worker runs on its own
// thread, but its notices are handled only when a test pumps `ui`. Between StartExport() and the
// next pump a test can therefore check the page's state without racing the worker, even if the
// worker has already finished.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue has to be in the program folder before Init() is given that folder, since
        // the profile the tests count on comes from it.
        export_test::WriteChoiceCatalogue(program);
        project.Init(program.Path());
        // Read once, here. A test that calls SetOutputFolder() later must build its paths from its
        // own folder, as `output` and Movie() keep pointing to the first one.
        output = project.GetDefaults().GetOutputFolder();
        services = std::make_unique<FakeServices>(project.GetDefaults().GetTempFolder());
        controller = std::make_unique<ExportController>(project, view, *services, desktop, freeSpace);
    }
    void TearDown() override {
        // Destroying the controller stops and joins a worker that still runs, so the count of
        // off-thread calls below is final. It also ends the controller before the services it
        // refers to, which matters for services a derived fixture or a test owns.
        controller.reset();
        EXPECT_EQ(view.offThreadCalls.load(), 0) << "the worker touched the page";
        SetLogFilePath("");
    }

    void AddSlideshow(const std::string& name, int pictures) {
        // An ASSERT in a helper leaves only the helper: the test that called it is marked as
        // failed but goes on with its next line.
        ASSERT_EQ(project.AddSlideshow(name), 0);
        // A new slideshow is added at the end of the list, so the last index is the one just made.
        std::shared_ptr<CSlideshow> slideshow = project.GetSlideshow(project.GetSlideshowCount() - 1);
        // The picture files carry the slideshow's name and a number, as in Trip0.bmp and
        // Trip1.bmp, so several slideshows can share the one picture folder without overwriting
        // each other's files.
        for (int i = 0; i < pictures; ++i)
            ASSERT_EQ(
                slideshow->AddPicture(test::WritePicture(pictureFolder, name + std::to_string(i) + ".bmp"),
                                      project.GetDefaults()),
                0);
        // The totals are worked out again only after the last picture. The free space tests need a
        // project size above 0, and the progress clock is set from the total seconds.
        project.UpdateProjectSize();
    }
    bool RunToEnd() {
        // Pumps the page's queue until the controller has handled the run's end. The outcome box,
        // the opened folder and the enabled controls are thus all there when this returns true;
        // false means that the wait ran out first.
        return ui.RunUntil([&] { return !controller->IsBusy(); });
    }
    bool WaitUntilHeld() {
        // `held` is set on the worker's thread once the fake sits in a movie, so it is read as an
        // atomic. A test that cancels waits for this first: otherwise the stop might arrive before
        // any movie had begun, and the counts it checks would vary.
        return ui.RunUntil([&] { return services->held.load(); });
    }
    std::vector<unsigned> EnableMessages() const {
        // Keeps the order in which the messages were posted: 0 when a run takes the main controls
        // away, 1 when it gives them back. One whole run therefore reads {0, 1}, and a cancelled
        // run followed by a good one {0, 1, 0, 1}.
        std::vector<unsigned> flags;
        for (const test::RecordingUi::Posted& p : ui.posted)
            if (p.message == ui::WM_ENABLE_MAIN_CONTROLS) flags.push_back(static_cast<unsigned>(p.wParam));
        return flags;
    }
    // The extension is the one the test catalogue gives its profile, so Movie("Trip") is Trip.mpg
    // in the output folder.
    std::string Movie(const std::string& name) const { return output + "/" + name + ".mpg"; }
    // Checks everything a run changes on the page and has to put back. It reads the last recorded
    // position and the last enable message, so it may be called only after at least one run has
    // started; on a fresh page those lists could be empty.
    void ExpectIdle() const {
        EXPECT_FALSE(controller->IsBusy());
        EXPECT_EQ(view.caption, "Create Video Files");
        EXPECT_TRUE(view.createEnabled);
        EXPECT_TRUE(view.browseEnabled);
        EXPECT_FALSE(view.clockRunning);
        EXPECT_EQ(view.positions.back(), 0);
        EXPECT_EQ(EnableMessages().back(), 1u);
    }

    // Members are destroyed from the last to the first: the controller goes before the services,
    // fakes and project it refers to, and the temp folders go last, when nothing uses their files
    // any more. Keep that order when adding a member.
    test::TempFolder program;
    test::TempFolder pictureFolder;
    test::RecordingUi ui;
    CProjectManager project;
    std::string output;
    FakeView view;
    FakeDesktop desktop;
    FakeFreeSpace freeSpace;
    // Held by pointer so that a test can put in fresh fakes with their counters at the start. The
    // controller keeps referring to the object it was built with, so a new FakeServices needs a
    // new controller as well.
    std::unique_ptr<FakeServices> services;
    std::unique_ptr<ExportController> controller;
};

// --- A run that ends on its own ----------------------------------------------------------

// The page shows the output drive as the check before the run reads it, and as it is once the
// run has written into the folder, however the run ended.
TEST_F(ExportTest, TheOutputDriveIsShownByTheCheckAndAgainAtEveryRunsEnd) {
    AddSlideshow("Trip", 1);
    fs::create_directories(output);
    // Makes the fake drive's free space fall with what lies in this folder, so a reading taken
    // before the run's files can be told from one taken after them.
    freeSpace.fillingFolder = output;
    // The list gives the fake encoder's result for each movie in turn. An empty list lets the
    // movies succeed, while {1} makes the only movie fail, so the drive is checked after both
    // kinds of end.
    for (const std::vector<int>& results : {std::vector<int>{}, std::vector<int>{1}}) {
        SCOPED_TRACE(results.empty() ? "made" : "failed");
        // What the pass before left in the folder would lower the first reading below 100000.
        for (const auto& entry : fs::directory_iterator(output)) fs::remove(entry.path());
        services->results = results;
        view.shownDrives.clear();
        ASSERT_TRUE(controller->StartExport());
        // Only the check inside StartExport() has read the drive so far, because the end of the
        // run is handled no earlier than RunToEnd() below.
        EXPECT_EQ(view.shownDrives, std::vector<std::int64_t>{100000});
        // Written after the check and before the end is handled, whatever the worker has done by
        // then. The 30 * 1024 bytes count as 30 in the drive's figures, so the last reading has to
        // be 100000 - 30 = 99970.
        export_test::WriteTextFile(output + "/written.bin", std::string(30 * 1024, 'x'));
        ASSERT_TRUE(RunToEnd());
        ASSERT_GE(view.shownDrives.size(), 2u);
        EXPECT_EQ(view.shownDrives.back(), 100000 - 30);
        ExpectIdle();
    }
}

TEST_F(ExportTest, ASuccessfulRunMakesEveryMovieShowsTheFolderAndRemovesTheSoundtrack) {
    AddSlideshow("Trip", 2);
    AddSlideshow("Party", 1);
    fs::create_directories(output);
    // A file that is no movie of the run must outlive it, while the old Trip.mpg written next must
    // give way to the new one.
    export_test::WriteTextFile(output + "/keep.txt", "mine");
    export_test::WriteTextFile(Movie("Trip"), "an old movie");

    ASSERT_TRUE(controller->StartExport());
    // These checks come before any pump, so they see the page as StartExport() itself leaves it,
    // however far the worker has got.
    EXPECT_TRUE(controller->IsBusy());
    EXPECT_EQ(view.caption, "Cancel");
    EXPECT_EQ(view.status, "Making Video Files...");
    EXPECT_TRUE(view.clockRunning);
    EXPECT_FALSE(view.browseEnabled);
    // The clock starts from an estimate of one and a half times the project's length, cut to whole
    // seconds: a project of 7 seconds would give 10.5 and so 10.
    EXPECT_EQ(view.clockResets, std::vector<int>{static_cast<int>(project.GetTotalSeconds() * 1.5)});
    EXPECT_EQ(EnableMessages(), std::vector<unsigned>{0});

    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded});
    EXPECT_EQ(desktop.openedFolders, std::vector<std::string>{output});
    EXPECT_EQ(services->movies, (std::vector<std::string>{Movie("Trip"), Movie("Party")}));
    // The soundtrack is joined once for the whole run, and both movies are given the same file.
    // That is why it may be removed only after the last movie.
    EXPECT_EQ(services->soundtracks, (std::vector<std::string>{services->joinedPath, services->joinedPath}));
    // This is the text the fake writes as a movie, so the old file has really been replaced and
    // not merely left in place.
    EXPECT_EQ(test::ReadFile(Movie("Trip")), "part of a movie");
    EXPECT_TRUE(fs::exists(Movie("Party")));
    EXPECT_EQ(test::ReadFile(output + "/keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(services->joinedPath));
    // The run moves the project's current slideshow along with the movie it makes and leaves it on
    // the last one, here index 1 for Party.
    EXPECT_EQ(project.GetCurrentSlideshowIndex(), 1);
    // The full position has to show up somewhere in the list and not at its end, as ExpectIdle()
    // wants the bar back at 0.
    EXPECT_NE(std::find(view.positions.begin(), view.positions.end(), ui::kProgressMax),
              view.positions.end());
    EXPECT_EQ(view.clockProgress, ui::kProgressMax);
    EXPECT_EQ(view.status, "Main progress:");
    EXPECT_EQ(EnableMessages(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(desktop.countdowns, 0);
    ExpectIdle();
}

// --- The soundtrack made while the first movie begins ------------------------------------

TEST_F(ExportTest, TheSoundtrackIsMadeWhileTheFirstMovieBeginsAndOnlyThatOneWaitsForIt) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    // Makes the fake accept a first movie that begins before its soundtrack exists and asks for it
    // later.
    services->takesSoundtrackLater = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded});
    EXPECT_TRUE(services->madeDuringAMovie.load());
    EXPECT_EQ(services->movies, (std::vector<std::string>{Movie("Trip"), Movie("Party")}));
    // One entry for each movie: Trip was started with a soundtrack still to come, Party with the
    // finished file.
    EXPECT_EQ(services->awaited, (std::vector<bool>{true, false}));
    // The first movie asked once while the soundtrack was under way and was told that it is not
    // there yet. Any other answer would mean that the two had run one after the other.
    EXPECT_EQ(services->answers, std::vector<int>{kSoundtrackNotYet}) << "asked while it was made";
    EXPECT_TRUE(fs::exists(Movie("Trip")));
    EXPECT_TRUE(fs::exists(Movie("Party")));
    EXPECT_FALSE(fs::exists(services->joinedPath));
    const std::string log = test::ReadFile(GetLogFilePath());
    const std::size_t begun = log.find("Begin make slideshow audio");
    EXPECT_NE(begun, std::string::npos) << log;
    EXPECT_LT(begun, log.find("Begin make Slideshow video index:0")) << log;
    // A return value of 0 in the log is the soundtrack's success; the failure cases below look for
    // their own number in the same line.
    EXPECT_NE(log.find("End make slideshow audio return value:0"), std::string::npos) << log;
    ExpectIdle();
}

// A soundtrack that fails or is stopped while the first movie is under way ends the run as it
// did when it was made before any movie: its result, its message, no movie left.
struct LateSoundtrackFailure {
    const char* what;
    int result;                      ///< the soundtrack's
    bool stops;                      ///< the stop event is set while it is made
    std::vector<std::string> boxes;  ///< what the run shows at its end
};

// Joins the export fixture with the table below, so every row gets a fresh project, page and
// fakes.
class LateSoundtrackFailures : public ExportTest,
                               public ::testing::WithParamInterface<LateSoundtrackFailure> {};

TEST_P(LateSoundtrackFailures, EndTheRunAsBeforeAnyMovie) {
    const LateSoundtrackFailure& c = GetParam();
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    services->takesSoundtrackLater = true;
    services->soundtrackResult = c.result;
    services->soundtrackStops = c.stops;
    // The first movie also reports a picture it could not read. The expected boxes do not name it:
    // the run has to end as if no movie had begun, with the soundtrack's failure alone.
    services->unread = {{"lost.jpg"}};
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(services->madeDuringAMovie.load());
    EXPECT_EQ(test::BoxTexts(ui), c.boxes);
    // Counts the movies begun, not those completed. Trip was begun and then dropped, and Party
    // must not be started without a soundtrack.
    EXPECT_EQ(services->MoviesMade(), 1u) << "no movie after the first";
    EXPECT_FALSE(fs::exists(Movie("Trip")));
    EXPECT_FALSE(fs::exists(Movie("Party")));
    EXPECT_FALSE(fs::exists(services->joinedPath));
    EXPECT_TRUE(desktop.openedFolders.empty());
    const std::string log = test::ReadFile(GetLogFilePath());
    // A soundtrack that was stopped is logged as 2 whatever its own result was. The second row has
    // result 0 with the stop set, and so expects 2 here, while the first row expects its 5.
    EXPECT_NE(log.find("End make slideshow audio return value:" + std::to_string(c.stops ? 2 : c.result)),
              std::string::npos)
        << log;
    ExpectIdle();
}

// In the second row the stop event is set without a press of Cancel, so the box reports a failed
// soundtrack and not a stopped run.
INSTANTIATE_TEST_SUITE_P(
    Results, LateSoundtrackFailures,
    ::testing::Values(
        LateSoundtrackFailure{"fails", 5, false, {kFailed + "\nThe soundtrack could not be made."}},
        LateSoundtrackFailure{"stopped", 0, true, {kFailed + "\nThe soundtrack could not be made."}}),
    [](const ::testing::TestParamInfo<LateSoundtrackFailure>& info) { return std::string(info.param.what); });

// The project's own soundtrack and movie through the build's converter and encoder modules:
// the music is converted while the movie begins. A music file that became unreadable, or is
// gone, before the run fails the soundtrack, the box names it and why, and the movie that had
// begun goes.
class ProjectExportTest : public ExportTest {
protected:
    void UseTheProjectsServices() {
        // The modules are linked from the build's program folder into the test's own, the folder
        // the project was initialised with. The run then uses the real converter and encoder with
        // a profile from the test catalogue.
        for (const char* module : {kEncoderModuleFileName, AUDIO_MODULE_FILE_NAME})
            fs::create_symlink(fs::path(SLIDESHOW_PROGRAM_DIR) / module, program / module);
        real = std::make_unique<ProjectExportServices>(project);
        // Replaces the controller that SetUp() built on the fakes. From here on the counters of
        // `services` say nothing about the run.
        controller = std::make_unique<ExportController>(project, view, *real, desktop, freeSpace);
    }
    // A real movie takes longer than a fake one, the more so on a busy machine or under the
    // sanitizers: the wait is long only to fail instead of hanging.
    bool RunMovieToEnd() {
        // RunToEnd() gives up after its own shorter wait, so it is repeated until the run has
        // ended or three minutes are over. The limit is looked at only after a wait has failed, so
        // a run that ends is reported as ended even if it took longer.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!RunToEnd())
            if (std::chrono::steady_clock::now() > giveUp) return false;
        return true;
    }
    // A member of the derived fixture goes before the members of its base, the controller among
    // them. TearDown() has already ended the controller by then, so it does not outlive these
    // services.
    std::unique_ptr<ProjectExportServices> real;
};

TEST_F(ProjectExportTest, TheMusicIsConvertedWhileTheMovieBeginsAndAnUnreadableOneFailsTheRun) {
    UseTheProjectsServices();
    AddSlideshow("Trip", 2);
    const std::shared_ptr<CSlideshow> trip = project.GetSlideshow(0);
    // A short movie: a second's fade, then a second's transition and a second alone.
    const int first = 0, second = 1;
    // The setters take a list of picture indexes, here a list of one made from a single int. The
    // total is 0 + 1 seconds for the first picture and 1 + 1 for the second, 3 seconds in all.
    trip->SetPictureDuration(std::span<const int>(&first, 1), 0);
    trip->SetTransitionDuration(std::span<const int>(&first, 1), 1);
    trip->SetPictureDuration(std::span<const int>(&second, 1), 1);
    trip->SetTransitionDuration(std::span<const int>(&second, 1), 1);
    project.UpdateProjectSize();
    const std::string music = test::WriteWav(pictureFolder / "song.wav", 44100, 2, 2.0);
    // The music is added while its file is still good. The later cases spoil the file only
    // afterwards, so the failure has to be found by the export itself.
    ASSERT_EQ(trip->AddAudio(music, project.GetWorkingFolder()), 0);
    // Filled by the first case and compared in the two after it, so the order of the cases
    // matters.
    std::string made;  // the movie of the first run
    const struct {
        const char* what;
        std::function<void()> spoil;  ///< empty: the music stays as it was added
        std::string why;              ///< what the box says of the file, after its name
    } cases[] = {
        {"the music is there", {}, ""},
        {"the music file holds noise now", [&] { export_test::WriteTextFile(music, std::string(8192, 'x')); },
         "'" + music + "': "},
        {"the music file is gone", [&] { fs::remove(music); }, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The page and its list of boxes are shared by the three runs, and each one is checked for
        // exactly one box.
        ui.boxes.clear();
        if (c.spoil) c.spoil();
        ASSERT_TRUE(controller->StartExport());
        ASSERT_TRUE(RunMovieToEnd());
        const std::string log = test::ReadFile(GetLogFilePath());
        if (c.spoil) {
            const std::vector<std::string> boxes = test::BoxTexts(ui);
            ASSERT_EQ(boxes.size(), 1u) << log;
            // The fixed part of the message runs up to the colon after the file's path. What
            // follows comes from the converter or the system, so below it is only searched for the
            // expected piece.
            const std::string named = kFailed + "\nThe soundtrack could not be made: the music file " +
                                      music + " could not be converted: ";
            EXPECT_EQ(boxes[0].substr(0, named.size()), named);
            EXPECT_NE(boxes[0].find(c.why, named.size()), std::string::npos) << boxes[0];
            // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which would print both movies'
            // bytes on a failure.
            EXPECT_TRUE(test::ReadFile(Movie("Trip")) == made) << "the earlier movie changed";
            EXPECT_TRUE(test::UnfinishedFiles(output).empty());
        } else {
            EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded}) << log;
            made = test::ReadFile(Movie("Trip"));
            EXPECT_FALSE(made.empty());
            EXPECT_NE(log.find("End make slideshow audio return value:0"), std::string::npos) << log;
            EXPECT_NE(log.find("End make Slideshow return value:0"), std::string::npos) << log;
        }
        // The path is asked of the slideshow, as the real services are in use here and the fake's
        // joinedPath plays no part.
        EXPECT_FALSE(fs::exists(trip->GetJoinedAudioFile())) << "the soundtrack goes in every outcome";
        ExpectIdle();
    }
}

// Music far longer than the project, converted only as far as the movie plays it, still
// plays up to the movie's end.
TEST_F(ProjectExportTest, LongMusicUnderAShortProjectPlaysToTheMoviesEnd) {
    UseTheProjectsServices();
    AddSlideshow("Trip", 2);
    // Ten minutes of sound at a low rate in one channel: far longer than the movie, yet a small
    // file that is quickly written.
    const std::string music = test::WriteWav(pictureFolder / "long.wav", 8000, 1, 600.0);
    ASSERT_EQ(project.GetSlideshow(0)->AddAudio(music, project.GetWorkingFolder()), 0);
    // With looping on, sound at the movie's end could come from a repeat of the music. With it
    // off, the sound has to come from the converted piece reaching that far.
    project.GetPreferences().m_loopAudio = false;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunMovieToEnd());
    ASSERT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded}) << test::ReadFile(GetLogFilePath());
    const test::MovieProbe movie = test::ProbeMovie(Movie("Trip"));
    ASSERT_TRUE(movie.opened) << movie.error;
    // Guards the subtraction below, which would wrap round for fewer than 25 levels. One level
    // stands for 10 ms, so the loop covers from 250 ms down to 60 ms before the end: with 500
    // levels it reads 475 to 494.
    ASSERT_GT(movie.audioLevels.size(), 30u);
    // The tone is at half of full scale; the last audio frame may end in the encoder's silence.
    for (std::size_t i = movie.audioLevels.size() - 25; i < movie.audioLevels.size() - 5; ++i)
        EXPECT_GT(movie.audioLevels[i], 0.2)
            << "silent " << (movie.audioLevels.size() - i) * 10 << " ms before the end";
}

/// Services that pass every call on, and do `interrupt` once a movie has passed `atFrame`
/// frames.
class InterruptedServices final : public ExportServices {
public:
    // The real services are kept by reference and have to outlive this object, and this object the
    // controller that is built on it.
    InterruptedServices(ExportServices& real, int atFrame, std::function<void(VideoJob&)> interrupt)
        : m_real(real), m_atFrame(atFrame), m_interrupt(std::move(interrupt)) {}
    void PrepareRun() override { m_real.PrepareRun(); }
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override { return m_real.PrepareSoundtrack(stop); }
    bool TakesTheSoundtrackLater() const override { return m_real.TakesTheSoundtrackLater(); }
    void HoldModules(const std::string& folder) override { m_real.HoldModules(folder); }
    void ReleaseModules() override { m_real.ReleaseModules(); }
    std::string JoinedSoundtrackPath() const override { return m_real.JoinedSoundtrackPath(); }
    std::string SoundtrackPath() const override { return m_real.SoundtrackPath(); }
    int MakeSlideshowVideo(VideoJob& job) override {
        // Counted afresh for each movie. The wrapper below refers to this local variable, so it
        // may be called only while the call to the real services is running.
        int frames = 0;
        // The earlier callback is copied into the lambda before job.progress is overwritten.
        // Capturing the job alone would make the wrapper call itself.
        job.progress = [this, &job, &frames, progress = job.progress](int position) {
            if (progress) progress(position);
            // Comparing for equality makes the interruption happen once: with atFrame 20 it comes
            // at the twentieth report, after that report has been passed on, and the later ones go
            // through untouched.
            if (++frames == m_atFrame) m_interrupt(job);
        };
        return m_real.MakeSlideshowVideo(job);
    }
    bool SaveProjectQuietly() override { return m_real.SaveProjectQuietly(); }

private:
    // Not owned; the test that makes this object also keeps the real services alive.
    ExportServices& m_real;
    const int m_atFrame;
    const std::function<void(VideoJob&)> m_interrupt;
};

// A movie made again keeps the earlier one of its name until it is complete: an export
// stopped part-way, or a program killed part-way, leaves the earlier movie byte for byte.
TEST_F(ProjectExportTest, AStoppedOrKilledExportLeavesTheEarlierMovieAsItWas) {
    UseTheProjectsServices();
    AddSlideshow("Trip", 2);
    const std::string music = test::WriteWav(pictureFolder / "song.wav", 44100, 2, 2.0);
    ASSERT_EQ(project.GetSlideshow(0)->AddAudio(music, project.GetWorkingFolder()), 0);
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunMovieToEnd());
    // The bytes of a complete movie, the measure for both interruptions that follow. If the first
    // export made nothing, the comparisons would hold for an empty text, hence the check on the
    // next line.
    const std::string earlier = test::ReadFile(Movie("Trip"));
    ASSERT_FALSE(earlier.empty()) << test::ReadFile(GetLogFilePath());

    // The stop is set from within the movie's own progress report, so it is certain to fall in the
    // middle of the work. Nobody presses Cancel, and the run's end reaches the page as any other
    // does.
    InterruptedServices stopping(*real, 20, [](VideoJob& job) { job.stopEvent->Set(); });
    controller = std::make_unique<ExportController>(project, view, stopping, desktop, freeSpace);
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunMovieToEnd());
    // 2 is the result of a movie that was stopped on request.
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("End make Slideshow return value:2"), std::string::npos);
    EXPECT_TRUE(test::ReadFile(Movie("Trip")) == earlier) << "the earlier movie changed";
    EXPECT_TRUE(test::UnfinishedFiles(output).empty());

    // SIGKILL cannot be caught, so no destructor or clean-up of the export runs, as when the
    // system ends the program.
    InterruptedServices killing(*real, 20, [](VideoJob&) { ::raise(SIGKILL); });
    controller = std::make_unique<ExportController>(project, view, killing, desktop, freeSpace);
    // Only the thread that calls fork() goes on in the child. The run before has ended and no
    // worker is under way, so the child starts its own worker in StartExport().
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not get back into the test: it would report results a second time and remove
    // the temp folders that the parent still needs. _exit() leaves without running any destructor,
    // and its code 3 tells the parent that the kill did not happen.
    if (child == 0) {
        // The program, killed as its movie is being made.
        if (controller->StartExport()) RunMovieToEnd();
        ::_exit(3);
    }
    ASSERT_TRUE(EndsKilled(child));
    EXPECT_TRUE(test::ReadFile(Movie("Trip")) == earlier) << "the earlier movie changed";
    // The killed export leaves nothing but its own unfinished movie, which the next export into
    // the folder removes; the user's files beside it, however they look, stay.
    std::vector<std::string> left;
    // The earlier movie and the marker file of the folder are expected to be there; whatever else
    // is found has been left by the killed child.
    for (const auto& entry : fs::directory_iterator(output))
        if (entry.path() != Movie("Trip") && entry.path().filename() != OwnedFolders::kMarkerName)
            left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    EXPECT_TRUE(sys::IsReplacementName(left.front(), "Trip.mpg")) << left.front();
    const std::string mark(sys::kReplacementMark);
    // Names close to an unfinished movie's: one with another ending, one with five characters
    // after the mark instead of six, and one with six but without the leading dot. A looser match
    // in the clean-up would delete a user's file.
    const std::string users[] = {output + "/Trip.mpg.part", output + "/.Trip.mpg." + mark + "-Ab3xQ.tmp",
                                 output + "/Trip.mpg." + mark + "-Ab3xQ9.tmp"};
    for (const std::string& user : users) export_test::WriteTextFile(user, "the user's");
    // Goes back to the plain services, and does so before the local objects that interrupt a run
    // go out of scope.
    controller = std::make_unique<ExportController>(project, view, *real, desktop, freeSpace);
    ASSERT_TRUE(controller->StartExport());
    EXPECT_TRUE(test::UnfinishedFiles(output).empty()) << "removed before the export writes";
    ASSERT_TRUE(RunMovieToEnd());
    EXPECT_FALSE(test::ReadFile(Movie("Trip")).empty());
    EXPECT_TRUE(test::UnfinishedFiles(output).empty());
    for (const std::string& user : users) EXPECT_TRUE(fs::is_regular_file(user)) << user;
}

// An export killed while the music is being converted leaves nothing under a name of its own
// but the program's unfinished files, the converter's piece among them; the next export
// removes them before it writes and makes its movie.
TEST_F(ProjectExportTest, AnExportKilledDuringTheMusicLeavesOnlyWhatTheNextOneRemoves) {
    UseTheProjectsServices();
    AddSlideshow("Trip", 2);
    const std::shared_ptr<CSlideshow> trip = project.GetSlideshow(0);
    const int second = 1;
    // Sets the second picture's time and brings the totals up to date. It serves twice: to make
    // the movie long enough to be killed in, and short again for the last run.
    auto lastSeconds = [&](int seconds) {
        trip->SetPictureDuration(std::span<const int>(&second, 1), seconds);
        project.UpdateProjectSize();
    };
    // Five minutes of music to convert for five minutes of movie: long enough to be killed in.
    lastSeconds(300);
    const std::string music = test::WriteWav(pictureFolder / "long.wav", 44100, 2, 330.0);
    ASSERT_EQ(trip->AddAudio(music, project.GetWorkingFolder()), 0);
    // Keeps the soundtrack to the one pass of the music; the 330 seconds cover the movie without a
    // repeat.
    project.GetPreferences().m_loopAudio = false;
    const std::string temp = project.GetDefaults().GetTempFolder();
    // Lists a folder without its marker file. Errors go into `ec` instead of being thrown, so a
    // folder that does not exist gives an empty list: the child may be killed before it has
    // written to the output folder.
    auto names = [](const std::string& folder) {
        std::vector<std::string> found;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() != OwnedFolders::kMarkerName)
                found.push_back(it->path().filename().string());
        return found;
    };
    // What is in the temp folder before the child starts; only names that are not in this list are
    // counted as left behind by it.
    const std::vector<std::string> tempBefore = names(temp);
    trip->SetAudioPieceNames("mp2", temp);  // as the export names its piece
    // Only the file's name is kept, as the names it is compared with are read from a folder
    // listing.
    const std::string piece = fs::path(trip->GetAudioTracks()[0].GetPiecePath()).filename().string();
    // Holds the name by value, so that a copy can go into the child's watching thread without
    // referring to this function's variables.
    auto isPiece = [piece](const std::string& name) { return sys::IsReplacementName(name, piece); };

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The watcher runs beside the export in the child and is detached, as it ends by killing the
    // whole process. If the piece never appears, it goes on looking until _exit(3) ends the child,
    // and EndsKilled() then fails the test.
    if (child == 0) {
        // The program, killed once the converter has begun its piece (and not while the export
        // only probes the folder with a file of the same unfinished form).
        std::thread([temp, isPiece] {
            for (;;) {
                // Looked up again about every 200 microseconds, since the piece carries its
                // unfinished name only while the converter is writing it.
                const std::vector<std::string> unfinished = test::UnfinishedFiles(temp);
                if (std::any_of(unfinished.begin(), unfinished.end(), isPiece)) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ::raise(SIGKILL);
        }).detach();
        if (controller->StartExport()) RunMovieToEnd();
        ::_exit(3);
    }
    ASSERT_TRUE(EndsKilled(child));
    std::vector<std::string> piecesLeft;
    for (const std::string& name : names(temp))
        if (std::find(tempBefore.begin(), tempBefore.end(), name) == tempBefore.end()) {
            // The child may leave several new files, but each has to bear an unfinished name: a
            // half-written file under a final name could be taken for a complete one.
            EXPECT_TRUE(sys::IsUnfinishedName(name)) << name;
            piecesLeft.push_back(name);
        }
    EXPECT_TRUE(std::any_of(piecesLeft.begin(), piecesLeft.end(), isPiece))
        << "the converter's unfinished piece among " << ::testing::PrintToString(piecesLeft);
    for (const std::string& name : names(output)) EXPECT_TRUE(sys::IsUnfinishedName(name)) << name;

    // The project goes back to a second of the second picture, so the export that follows does not
    // have to make five minutes of movie.
    lastSeconds(1);
    controller = std::make_unique<ExportController>(project, view, *real, desktop, freeSpace);
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunMovieToEnd());
    // The child worked on its own copy of `ui`, so the only box in the parent's list is that of
    // this last export.
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded}) << test::ReadFile(GetLogFilePath());
    EXPECT_TRUE(test::UnfinishedFiles(temp).empty());
    EXPECT_TRUE(test::UnfinishedFiles(output).empty());
    EXPECT_TRUE(fs::is_regular_file(Movie("Trip")));
}

TEST_F(ExportTest, TheWorkerPostsAtMostOneProgressNoticeAtATime) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    services->progressSteps.clear();
    // Fills the list with 0, 7, 14 and so on up to the maximum, so each movie reports many
    // positions while no notice is being handled.
    for (int v = 0; v <= ui::kProgressMax; v += 7) services->progressSteps.push_back(v);
    ASSERT_TRUE(controller->StartExport());
    // Nothing is handled while the worker runs to its end.
    while (fs::exists(services->joinedPath) || services->MoviesMade() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above waits for both movies as well as for the missing soundtrack, because that
    // file is missing before the run has made it too. The end notice may not have been posted yet
    // at this point, so the number is a limit and not an exact count.
    EXPECT_LE(ui.PendingTasks(), 2u) << "one progress notice and the end";
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded});
}

// One row says what the soundtrack and the movies return, in the order they are made, and what
// must be left. moviesMade counts the movies begun, the failing one included: results {0, 1} give
// 2, of which only Trip is kept.
struct FailureCase {
    const char* what;
    int soundtrack;
    std::vector<int> results;
    std::size_t moviesMade;
    std::vector<bool> moviesKept;  // Trip, Party
    std::string reason;            // under "Make video files failed!"; the movie's path for %s
};

class ExportFailures : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailures, SayWhatFailedKeepTheFinishedMoviesAndNeverShutDown) {
    const FailureCase& c = GetParam();
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    for (bool shutdownTicked : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (shutdownTicked ? ", shut-down ticked" : ""));
        view.shutdownTicked = shutdownTicked;
        // Fresh fakes for the second pass, so that the count of movies starts from 0 again; the
        // controller is built anew because it refers to them.
        services = std::make_unique<FakeServices>(project.GetDefaults().GetTempFolder());
        controller = std::make_unique<ExportController>(project, view, *services, desktop, freeSpace);
        services->soundtrackResult = c.soundtrack;
        services->results = c.results;
        // The encoder's own words, by movie: none for the first, a full disk for the second. They
        // belong in the message only when the second movie is the one that fails, so the rows that
        // end at Trip expect no detail.
        services->failures = {"", "cannot write the movie file: No space left on device"};
        ui.boxes.clear();

        ASSERT_TRUE(controller->StartExport());
        ASSERT_TRUE(RunToEnd());
        std::string reason = c.reason;
        // The movie that failed is the last one begun: Party when two were begun, otherwise Trip.
        // The soundtrack's reason has no place for a path and stays as it is.
        if (const std::size_t at = reason.find("%s"); at != std::string::npos)
            reason.replace(at, 2, Movie(c.moviesMade == 2 ? "Party" : "Trip"));
        // Nobody may be there to answer a box when the computer was to shut down.
        EXPECT_EQ(test::BoxTexts(ui), shutdownTicked ? std::vector<std::string>{}
                                                     : std::vector<std::string>{kFailed + "\n" + reason});
        // The log has to hold the reason in both passes. With the shut-down ticked no box is
        // shown, and the log is where the user can still find it.
        EXPECT_NE(test::ReadFile(GetLogFilePath()).find(reason), std::string::npos);
        EXPECT_EQ(services->MoviesMade(), c.moviesMade);
        EXPECT_EQ(fs::exists(Movie("Trip")), c.moviesKept[0]);
        EXPECT_EQ(fs::exists(Movie("Party")), c.moviesKept[1]);
        EXPECT_TRUE(desktop.openedFolders.empty());
        EXPECT_EQ(desktop.countdowns, 0);
        EXPECT_EQ(desktop.powerOffs, 0);
        EXPECT_EQ(view.status, "Main progress:");
        ExpectIdle();
    }
}

// The third row returns 2, the number a stopped movie gives. As no stop was asked for, it has to
// count as a failure with its box and not as a cancelled run.
INSTANTIATE_TEST_SUITE_P(
    Results, ExportFailures,
    ::testing::Values(
        FailureCase{"the second movie fails",
                    0,
                    {0, 1},
                    2,
                    {true, false},
                    "The movie %s could not be made: cannot write the movie file: No space "
                    "left on device"},
        FailureCase{"the encoder's own code", 0, {7}, 1, {false, false}, "The movie %s could not be made."},
        FailureCase{"a 2 nobody asked for is the encoder's",
                    0,
                    {2},
                    1,
                    {false, false},
                    "The movie %s could not be made."},
        FailureCase{"the soundtrack fails", 5, {}, 0, {false, false}, "The soundtrack could not be made."}));

TEST_F(ExportTest, PicturesThatCouldNotBeReadAreNamedOnceUnderTheOutcome) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    // One list for each movie. gone.jpg is in both, and the box has to count and name it once: 2
    // pictures, in the order they were first met.
    services->unread = {{"/pictures/gone.jpg", "/pictures/changed.png"}, {"/pictures/gone.jpg"}};
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(test::BoxTexts(ui),
              std::vector<std::string>{kSucceeded + "\n\n2 pictures could not be read:\n"
                                                    "/pictures/gone.jpg\n/pictures/changed.png"});
}

// --- Shutting down ----------------------------------------------------------------------

TEST_F(ExportTest, ASuccessWithTheBoxTickedCountsDownSavesAndPowersOff) {
    AddSlideshow("Trip", 1);
    view.shutdownTicked = true;
    int ticks = 0;
    // Stands in for the countdown window: it ticks the real countdown until that says it is over.
    // The loop counts only the ticks before the last, so 9 means that the tenth one ended it.
    desktop.confirm = [&] {
        ShutdownCountdown countdown;
        while (!countdown.Tick()) ++ticks;
        return true;  // OK pressed itself
    };
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(ui.boxes.empty()) << "no success box before the countdown";
    EXPECT_EQ(desktop.openedFolders, std::vector<std::string>{output});
    EXPECT_EQ(desktop.countdowns, 1);
    EXPECT_EQ(ticks, 9);
    // The project is saved before the power goes, with nobody there to be asked about it.
    EXPECT_EQ(services->saves, 1);
    EXPECT_EQ(desktop.powerOffs, 1);
}

// The first three values after the name are what the fakes answer: the button pressed, whether the
// save works, and what the system says when it refuses. The rest is what has to come of it.
// powerOffs counts the attempts, so a refused one is still 1.
struct ShutdownCase {
    const char* what;
    bool ok;
    bool saved;
    const char* refusal;
    int saves, powerOffs;
    const char* box;  // empty: none
};

class ShutdownAnswers : public ExportTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownAnswers, PowerOffOnlyAfterOkAndASave) {
    const ShutdownCase& c = GetParam();
    AddSlideshow("Trip", 1);
    view.shutdownTicked = true;
    desktop.confirm = [&] { return c.ok; };
    services->saveSucceeds = c.saved;
    desktop.refusal = c.refusal;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(services->saves, c.saves) << c.what;
    EXPECT_EQ(desktop.powerOffs, c.powerOffs) << c.what;
    const std::vector<std::string> boxes = test::BoxTexts(ui);
    if (std::string(c.box).empty())
        EXPECT_TRUE(boxes.empty()) << c.what;
    else
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.what;
}

// Each row breaks the chain of OK, save and power-off one step later: Cancel gives 0 saves and 0
// power-offs, a failed save 1 and 0, a refusal by the system 1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ShutdownAnswers,
    ::testing::Values(ShutdownCase{"Cancel in the countdown", false, true, "", 0, 0, ""},
                      ShutdownCase{"a project that cannot be saved keeps the computer on", true, false, "", 1,
                                   0, "The project could not be saved, so the computer was not shut down."},
                      ShutdownCase{"the system refuses", true, true, "Access denied (exit status 1)", 1, 1,
                                   "The computer could not be shut down:\nAccess denied (exit status 1)"}));

// --- Cancelling -------------------------------------------------------------------------

TEST_F(ExportTest, CancelStopsTheMovieInHandRemovesItAndTheNextRunSucceeds) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    // The fake stays in the movie until the stop reaches it, so the cancel is certain to meet a
    // movie in hand.
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());

    // Returns only when the worker has ended and the page has been put back, so what follows is
    // checked without another pump.
    controller->CancelFromButton();
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kStopped});
    EXPECT_EQ(services->MoviesMade(), 1u);
    EXPECT_FALSE(fs::exists(Movie("Trip"))) << "the half-written movie goes";
    EXPECT_TRUE(test::UnfinishedFiles(output).empty());
    EXPECT_FALSE(fs::exists(services->joinedPath)) << "and so does the soundtrack in the temp folder";
    EXPECT_TRUE(desktop.openedFolders.empty());
    EXPECT_EQ(view.status, "Ready to Sate");
    // The button's last two changes are off and then on: it is disabled while the cancel waits, so
    // it cannot be pressed again in that time, and enabled once the wait is over.
    EXPECT_EQ(view.createEnables.back(), true);
    EXPECT_EQ(view.createEnables[view.createEnables.size() - 2], false) << "disabled while it waited";
    ExpectIdle();

    // The stop of that run reaches no later one, and its late notices change nothing.
    services->holdUntilStopped = false;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    // The list was not cleared between the runs, so it also proves that the stopped run added no
    // second box later.
    EXPECT_EQ(test::BoxTexts(ui), (std::vector<std::string>{kStopped, kSucceeded}));
    EXPECT_TRUE(fs::exists(Movie("Trip")));
    EXPECT_TRUE(fs::exists(Movie("Party")));
    EXPECT_EQ(EnableMessages(), (std::vector<unsigned>{0, 1, 0, 1}));
}

TEST_F(ExportTest, ACancelRacingTheEndShowsTheRealOutcomeOnce) {
    AddSlideshow("Trip", 1);
    ASSERT_TRUE(controller->StartExport());
    // The run has made its movie and removed the soundtrack: whatever the stop does now, it
    // has ended on its own, its end notice maybe still on the way.
    while (services->MoviesMade() < 1 || fs::exists(services->joinedPath))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The stop comes too late to change anything. The cancel has to find the result the run
    // already has and show that, not the message of a stopped run.
    controller->CancelFromButton();
    // Lets a late end notice run, if there is one. The cancel has dealt with the end already, so a
    // second box or a second opened folder would show up in the next two checks.
    ui.RunPending();
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded});
    EXPECT_EQ(desktop.openedFolders.size(), 1u);
    EXPECT_TRUE(fs::exists(Movie("Trip")));
    ExpectIdle();
}

TEST_F(ExportTest, TheClosingPathsCancelWithoutABoxAndAnIdlePageIgnoresACancel) {
    // CancelExport() answers -1 when there is nothing it can cancel, 2 when it stopped the run,
    // and the run's own result, such as 0, when the run had already ended by itself.
    EXPECT_EQ(controller->CancelExport(), -1);
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    EXPECT_EQ(controller->CancelExport(), 2);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(view.status, "Ready to Sate");
    ExpectIdle();
}

// The closing paths ask "Do you want to stop making DVD" and hold the run's end meanwhile.
TEST_F(ExportTest, ARunThatEndsWhileTheStopQuestionIsUpWaitsForTheAnswer) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "go on");
        ui.boxes.clear();
        desktop.openedFolders.clear();
        AddSlideshow(stop ? "Stopped" : "GoesOn", 1);
        ASSERT_TRUE(controller->StartExport());
        // The end is handled only by a pump, so the hold is in time even if the worker has
        // finished already.
        controller->HoldRunEnd();
        ASSERT_TRUE(ui.RunUntil([&] { return controller->HasHeldEnd(); }));
        EXPECT_TRUE(controller->IsBusy()) << "the run counts as running until the answer";
        EXPECT_TRUE(ui.boxes.empty()) << "no box comes over the question";
        EXPECT_TRUE(desktop.openedFolders.empty());
        EXPECT_EQ(view.caption, "Cancel");

        if (stop) {
            // The run had ended with success before the question was answered, so its own 0 comes
            // back and not 2. The held outcome is dropped with it, and the release that follows
            // has nothing left to show.
            EXPECT_EQ(controller->CancelExport(), 0);
            controller->ReleaseRunEnd();
            EXPECT_TRUE(ui.boxes.empty()) << "a stopped program shows no outcome";
            EXPECT_TRUE(desktop.openedFolders.empty());
        } else {
            // The release itself shows the held outcome, without another pump.
            controller->ReleaseRunEnd();
            EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded});
            EXPECT_EQ(desktop.openedFolders, std::vector<std::string>{output});
        }
        EXPECT_FALSE(controller->HasHeldEnd());
        ExpectIdle();
        // The next pass adds its own slideshow; the one of this pass would otherwise be made again
        // with it.
        project.DeleteAllSlideshows();
    }
}

TEST_F(ExportTest, AHeldRunThatStillGoesOnEndsNormallyAfterTheAnswer) {
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    // With `release` off, the fake stays in its movie even after a stop, until a test turns it on.
    services->release.store(false);
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    controller->HoldRunEnd();
    // No end is being held at this moment, so the release shows nothing; it only has to lift the
    // hold.
    controller->ReleaseRunEnd();  // "go on" while it still runs
    EXPECT_TRUE(controller->IsBusy());
    services->release.store(true);
    EXPECT_EQ(controller->CancelExport(), 2);
    EXPECT_TRUE(ui.boxes.empty());
    ExpectIdle();

    services->holdUntilStopped = false;
    ASSERT_TRUE(controller->StartExport());
    // Both calls come before the first pump, so the end is handled after the hold has been lifted
    // and must take the usual way.
    controller->HoldRunEnd();
    controller->ReleaseRunEnd();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded})
        << "a released hold holds nothing later";
}

TEST_F(ExportTest, AWaitingCancelKeepsTheEventsFlowingAndASecondCancelReturnsAtOnce) {
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    // The worker sees the stop only after the page has pumped its events a few times.
    services->release.store(false);
    // Begins at a value that the refused call does not return, so the -1 below also proves that
    // the inner cancel was really made.
    int nested = 0;
    ui.onPump = [&] {
        // A second cancel from within the first one's wait must come back at once with -1. If it
        // waited as well, it would sit inside the handler that the first wait is running.
        if (ui.pumps == 1) nested = controller->CancelExport();
        // The worker is let go only by the third pump, so a wait that did not pump the events
        // would not come to an end.
        if (ui.pumps == 3) services->release.store(true);
    };
    EXPECT_EQ(controller->CancelExport(), 2);
    EXPECT_EQ(nested, -1);
}

TEST_F(ExportTest, DestroyingThePageDuringARunStopsAndJoinsTheWorker) {
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    // The destructor has to set the stop itself, as the fake worker leaves its movie for nothing
    // else, and then join the thread before the fakes go.
    controller.reset();
    // At least one notice of the worker is still in the queue and is run after its controller has
    // gone.
    EXPECT_GE(ui.RunPending(), 1);  // its late notices find no page and do nothing
    EXPECT_TRUE(ui.boxes.empty());
}

// The page may go while "Cancel" waits for the worker (its controller destroyed by an event
// the wait pumps): once the wait ends nothing of it is touched, the button included.
TEST_F(ExportTest, ACancelWhoseWaitDestroysThePageTouchesNothingOfItAfterwards) {
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    // Earlier waits may have pumped already, so the first pump of the cancel is counted from here.
    const int before = ui.pumps;
    ui.onPump = [&] {
        if (ui.pumps == before + 1) controller.reset();
    };
    view.createEnables.clear();
    // `controller` becomes empty while the call is running, so the call is made through a plain
    // pointer to the object.
    ExportController* page = controller.get();
    page->CancelFromButton();
    EXPECT_EQ(controller, nullptr);
    // The list was cleared just before, so a second entry would be the button being enabled on a
    // page that is no longer there.
    EXPECT_EQ(view.createEnables, std::vector<bool>{false}) << "the button was disabled for the wait only";
    // Once the page has gone, the wait may not pump a second time.
    EXPECT_EQ(ui.pumps, before + 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ExportTest, TheLateEndNoticeOfACancelledRunDoesNothingThenOrDuringTheNextRun) {
    AddSlideshow("Trip", 1);
    services->holdUntilStopped = true;
    // The cancel's wait handles no notice, so the first run's end notice is still queued
    // once the cancel has ended that run.
    ui.pumpsRunTasks = false;
    for (const bool nextRunGoing : {false, true}) {
        SCOPED_TRACE(nextRunGoing ? "during the next run" : "while the page is idle");
        // Still true from the pass before; without the reset the wait below would return before
        // the new run had reached its movie.
        services->held.store(false);
        // Movies are numbered from 0, so the number made so far is the index of the next one: that
        // is the movie to hold, also when earlier runs have made some.
        services->holdAt = services->MoviesMade();
        ASSERT_TRUE(controller->StartExport());
        ASSERT_TRUE(WaitUntilHeld());
        ASSERT_EQ(controller->CancelExport(), 2);
        ASSERT_GE(ui.PendingTasks(), 1u);
        if (nextRunGoing) {
            services->held.store(false);
            services->holdAt = services->MoviesMade();
            // The next run starts with the end notice of the cancelled one still in the queue,
            // which must not be taken for its own end.
            ASSERT_TRUE(controller->StartExport());
            // WaitUntilHeld() would handle the queue while it waits, and with it the late notice
            // this test is about. Here the flag is polled without touching the queue.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!services->held.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(services->held.load());
        }
        // Taken just before the late notices run, so that an enable message they post shows up as
        // a difference.
        const std::vector<unsigned> enables = EnableMessages();
        EXPECT_GE(ui.RunPending(), 1);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(EnableMessages(), enables);
        EXPECT_EQ(controller->IsBusy(), nextRunGoing);
        EXPECT_EQ(view.caption, nextRunGoing ? "Cancel" : "Create Video Files");
        if (nextRunGoing) {
            // The second run is still held in its movie and has to be stopped before the fixture
            // is checked for an idle page.
            EXPECT_EQ(controller->CancelExport(), 2);
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
    ExpectIdle();
}

// --- Settings during a run --------------------------------------------------------------

TEST_F(ExportTest, ASettingsChangeDuringARunReachesThePicturesOnlyAfterIt) {
    AddSlideshow("Trip", 1);
    ASSERT_EQ(project.GetDefaults().GetTvStandard(), kTvNtsc);
    const std::shared_ptr<CPictureItem> picture = project.GetSlideshow(0)->GetPicture(0);
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());
    // Drops the message the start posted, so the list below shows only what the settings change
    // does.
    ui.posted.clear();

    // Rows 1 to 4 are the video options and 6 to 9 the audio ones, in the catalogue's order, so
    // row 4 is the frame rate. The 25 there is what turns the standard from NTSC to PAL.
    std::array<std::string, kSettingsRowCount> rows{"", "mpeg2video", "720x576", "6000",  "25",
                                                    "", "mp2",        "224",     "48000", "2"};
    controller->ApplySettings(TextsFromSettingsRows(rows));
    // The profile takes the new values at once, even with a run under way. Only the standard,
    // which changes the pictures the worker is reading, has to wait.
    EXPECT_EQ(project.GetProfiles().GetCurrentProfile()->CurrentText(ProfileOption::kFrameRate), "25")
        << "the next slideshow's movie takes it";
    EXPECT_EQ(project.GetDefaults().GetTvStandard(), kTvNtsc);
    EXPECT_EQ(picture->GetSetting().GetTvStandard(), kTvNtsc) << "the worker's pictures stay as they are";
    EXPECT_TRUE(test::PostedMessages(ui).empty());

    controller->CancelFromButton();
    // The end of the run, here by the cancel, is where the waiting change is carried out, first
    // for the defaults and through them for the pictures already in the project.
    EXPECT_EQ(project.GetDefaults().GetTvStandard(), kTvPal);
    EXPECT_EQ(picture->GetSetting().GetTvStandard(), kTvPal);
    // The end of the run posts other messages too, so the size message is looked for anywhere in
    // the list.
    const std::vector<unsigned> posted = test::PostedMessages(ui);
    EXPECT_NE(std::find(posted.begin(), posted.end(), ui::WM_PROJECT_SIZE_CHANGED), posted.end());
}

TEST_F(ExportTest, SettingsAppliedWhileIdleSetTheTvStandardAtOnce) {
    AddSlideshow("Trip", 1);
    std::array<std::string, kSettingsRowCount> rows{"", "mpeg2video", "720x576", "6000",  "25",
                                                    "", "mp2",        "224",     "48000", "2"};
    controller->ApplySettings(TextsFromSettingsRows(rows));
    EXPECT_EQ(project.GetDefaults().GetTvStandard(), kTvPal);
    EXPECT_EQ(test::PostedMessages(ui).back(), ui::WM_PROJECT_SIZE_CHANGED);
    // 30 is among the profile's frame rates but must not turn the standard back to NTSC.
    rows[4] = "30";
    controller->ApplySettings(TextsFromSettingsRows(rows));
    EXPECT_EQ(project.GetDefaults().GetTvStandard(), kTvPal) << "another rate keeps the standard";
}

// --- Free space -------------------------------------------------------------------------

TEST_F(ExportTest, TooLittleSpaceStartsNothingAndAPressOnceSpaceIsFreedChecksAgainAndStarts) {
    AddSlideshow("Trip", 3);
    // With a size of 0 no shortage could arise, and the test would fail for a reason that has
    // nothing to do with the check.
    ASSERT_GT(project.GetProjectSizeMB(), 0.f);
    // The last value is the free space, here none on a drive of 1000 MB. `fallback` answers for
    // the folders that have no entry of their own.
    freeSpace.fallback = OutputDrive{true, 1, "/", 1000, 0};
    EXPECT_FALSE(controller->CheckDiskSpace());
    EXPECT_TRUE(view.createEnabled) << "a press must be able to check again";
    EXPECT_FALSE(controller->StartExport());
    EXPECT_FALSE(controller->IsBusy());
    EXPECT_EQ(services->MoviesMade(), 0u);
    // One box from the check itself and one from the refused start, which makes the same check
    // again.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.boxes[0].text.starts_with(" No enough space, please change a driver, you need "));
    EXPECT_TRUE(view.createEnabled);

    // Space freed outside the program: the next press starts the export, no other step needed.
    freeSpace.fallback.freeMB = 1000;
    services->holdUntilStopped = true;
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(WaitUntilHeld());

    // The disk fills while the export runs: the check says so, and Cancel still works.
    freeSpace.fallback.freeMB = 0;
    // During a run the same button reads Cancel. The check may report the shortage but must leave
    // the button alone, so the number of its changes has to stay the same.
    const std::size_t enables = view.createEnables.size();
    EXPECT_FALSE(controller->CheckDiskSpace());
    EXPECT_EQ(view.createEnables.size(), enables);
    controller->CancelFromButton();
    EXPECT_EQ(test::BoxTexts(ui).back(), kStopped);
}

TEST_F(ExportTest, TheTempDrivesShortageEndsTheRequest) {
    AddSlideshow("Trip", 3);
    ASSERT_GT(project.GetProjectSizeMB(), 0.f);
    // The two folders are put on different drives, 2 and 1, with room enough on the output drive
    // only. The shortage can then come from nowhere but the temp drive, and the box has to name
    // /scratch.
    freeSpace.drives[project.GetDefaults().GetTempFolder()] = OutputDrive{true, 2, "/scratch", 10, 0};
    freeSpace.drives[output] = OutputDrive{true, 1, "/media/out", 100000, 100000};
    EXPECT_FALSE(controller->StartExport());
    EXPECT_TRUE(view.createEnabled);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.starts_with("/scratch driver need more then ")) << ui.boxes[0].text;
}

// --- Requests that start nothing --------------------------------------------------------

TEST_F(ExportTest, NothingToMakeStartsNothingAndSaysSo) {
    EXPECT_FALSE(controller->StartExport()) << "no slideshow";
    ASSERT_EQ(project.AddSlideshow("Empty"), 0);
    EXPECT_FALSE(controller->StartExport()) << "no picture: a frame total of 0 divides nothing";
    // Pictures of no seconds, as a project file may hold them.
    AddSlideshow("Still", 2);
    // The indexes of both pictures. Their display and their transition times all go to 0, since a
    // second left in either would give the movie frames.
    const int both[] = {0, 1};
    project.GetSlideshow(1)->SetPictureDuration(both, 0);
    project.GetSlideshow(1)->SetTransitionDuration(both, 0);
    project.UpdateProjectSize();
    EXPECT_FALSE(controller->StartExport()) << "no frame";
    EXPECT_FALSE(controller->IsBusy());
    // One box for each of the three refused requests, all with the same text.
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>(3, kNothingToMake));
    // The refusal comes before the run touches anything: the main controls were not disabled, and
    // the services were not asked to prepare.
    EXPECT_TRUE(EnableMessages().empty());
    EXPECT_EQ(services->preparedRuns, 0);
}

// A slideshow whose pictures have no seconds gets no movie, and the end box says so by its
// name: a movie of its name from an earlier run is not the new one.
TEST_F(ExportTest, TheEndBoxNamesEverySlideshowOfNoFrame) {
    const struct {
        const char* what;
        std::vector<const char*> still;  ///< the slideshows of no frame among Trip, Party and Home
        std::string note;
    } cases[] = {
        {"one",
         {"Party"},
         "\n\nThe slideshow \"Party\" lasts no frame (its pictures have no seconds), so no movie was made "
         "of it."},
        {"two",
         {"Trip", "Home"},
         "\n\n2 slideshows last no frame (their pictures have no seconds), so no movie was made of them:"
         "\nTrip\nHome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        project.DeleteAllSlideshows();
        ui.boxes.clear();
        // One picture for each slideshow, so setting the times of index 0 below is enough to leave
        // a slideshow without a frame.
        for (const char* name : {"Trip", "Party", "Home"}) AddSlideshow(name, 1);
        for (const auto& show : project.GetSlideshows()) {
            if (std::find(c.still.begin(), c.still.end(), show->GetName()) == c.still.end()) continue;
            const int first[] = {0};
            show->SetPictureDuration(first, 0);
            show->SetTransitionDuration(first, 0);
        }
        project.UpdateProjectSize();
        ASSERT_TRUE(controller->StartExport());
        ASSERT_TRUE(RunToEnd());
        // The run still counts as a success, with the note put under its text. A single slideshow
        // is named within the sentence; from two on, their number comes first and the names follow
        // in project order, one to a line.
        EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSucceeded + c.note});
        ExpectIdle();
    }
}

TEST_F(ExportTest, AMovieThatCannotBeReplacedEndsTheRequestAndTouchesNothingElse) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    fs::create_directories(output);
    // Trip comes before Party, and only Party's place is blocked. Trip's earlier movie must be
    // untouched all the same, so every movie's place has to be looked at before the first one is
    // made.
    export_test::WriteTextFile(Movie("Trip"), "the earlier trip");
    export_test::WriteTextFile(output + "/keep.txt", "mine");
    // What stands where a movie goes and no new file can take the place of; the box names the
    // movie and why under its own text.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> blockers = {
        {"it is a folder", [](const std::string& path) { fs::create_directories(path + "/inside"); }},
        {"it is a link", [this](const std::string& path) { fs::create_symlink(output + "/keep.txt", path); }},
    };
    for (const auto& [why, block] : blockers) {
        SCOPED_TRACE(why);
        ui.boxes.clear();
        block(Movie("Party"));
        EXPECT_FALSE(controller->StartExport());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kCannotRemove + "\n" + Movie("Party") + ": " + why);
        EXPECT_EQ(ui.boxes[0].caption, "Information");
        EXPECT_EQ(ui.boxes[0].style, ui::kOk | ui::kIconInformation);
        // symlink_status() looks at the link itself and does not follow it, so this holds only if
        // the link, or the folder, is still in its place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(Movie("Party"))));
        EXPECT_EQ(test::ReadFile(Movie("Trip")), "the earlier trip");
        EXPECT_EQ(test::ReadFile(output + "/keep.txt"), "mine");
        EXPECT_FALSE(controller->IsBusy());
        EXPECT_EQ(services->MoviesMade(), 0u);
        // The folder has another one inside, which a plain remove() would refuse. For the link
        // this removes the link alone, so keep.txt is there for the checks of the other case.
        fs::remove_all(Movie("Party"));
    }
}

// An earlier movie stays until its new one is complete and takes its place: a run that fails
// or is stopped leaves the movies it did not finish as they were, and no part of them.
TEST_F(ExportTest, EarlierMoviesStayUntilTheirNewOnesAreComplete) {
    // One outcome of a run over Trip and Party. stopSecond cancels during the second movie, and
    // `replaced` says which of the two earlier movies has given way to a new one.
    struct Case {
        const char* what;
        int soundtrack;
        std::vector<int> results;
        bool stopSecond;
        std::vector<bool> replaced;  // Trip, Party
    };
    const Case cases[] = {
        {"both are made", 0, {0, 0}, false, {true, true}},
        {"the second fails", 0, {0, 1}, false, {true, false}},
        {"the first fails with the encoder's code", 0, {7}, false, {false, false}},
        {"the second is stopped", 0, {}, true, {true, false}},
        {"the soundtrack fails", 5, {}, false, {false, false}},
    };
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    fs::create_directories(output);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services = std::make_unique<FakeServices>(project.GetDefaults().GetTempFolder());
        controller = std::make_unique<ExportController>(project, view, *services, desktop, freeSpace);
        services->soundtrackResult = c.soundtrack;
        services->results = c.results;
        services->holdUntilStopped = c.stopSecond;
        // Index 1 is the second movie. The hold takes effect only with holdUntilStopped, so the
        // other cases run straight through.
        services->holdAt = 1;
        const std::vector<std::string> names = {"Trip", "Party"};
        // Written again for each case, since the one before may have replaced them.
        for (const std::string& name : names) export_test::WriteTextFile(Movie(name), "the earlier " + name);

        ASSERT_TRUE(controller->StartExport());
        if (c.stopSecond) {
            ASSERT_TRUE(WaitUntilHeld());
            controller->CancelFromButton();
        }
        // After a cancel the run has already ended, and this returns at once; the other cases are
        // waited for here.
        ASSERT_TRUE(RunToEnd());
        // The fake notes what it finds in the movie's place as each one begins. There are as many
        // entries as movies begun, so the loop does nothing for the failed soundtrack and covers
        // only Trip when the first movie fails.
        for (std::size_t i = 0; i < services->foundAtStart.size(); ++i)
            EXPECT_EQ(services->foundAtStart[i], "the earlier " + names[i]) << "gone before its movie began";
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(test::ReadFile(Movie(names[i])),
                      c.replaced[i] ? "part of a movie" : "the earlier " + names[i]);
            EXPECT_TRUE(test::UnfinishedFiles(output).empty());
        }
        ExpectIdle();
    }
}

TEST_F(ExportTest, AnOutputFolderThatCannotBeMadeSaysWhichAndWhy) {
    AddSlideshow("Trip", 1);
    // A plain file where a parent folder should be makes the creation fail for every user. Taking
    // away the write permission would not stop a test that runs as root.
    const std::string blocker = program.Write("blocker", "a file where a folder should be");
    project.GetDefaults().SetOutputFolder(blocker + "/out");
    EXPECT_FALSE(controller->StartExport());
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The folder is named twice: in the program's own sentence, and again in front of the system's
    // reason.
    EXPECT_EQ(ui.boxes[0].text, "Can not create the output folder " + blocker +
                                    "/out.\nPlease choose another one and try again.\n" + blocker +
                                    "/out: Not a directory");
    const std::string log = test::ReadFile(GetLogFilePath());
    EXPECT_NE(log.find(blocker + "/out: Not a directory"), std::string::npos) << log;
    EXPECT_FALSE(controller->IsBusy());
}

TEST_F(ExportTest, ATempFolderThatCannotBeWrittenEndsTheRequestWithItsReason) {
    AddSlideshow("Trip", 1);
    const std::string temp = project.GetDefaults().GetTempFolder();
    // The folder goes after the project has been set up with it, so the request finds it missing
    // and must end with the reason instead of starting a worker.
    fs::remove_all(temp);
    EXPECT_FALSE(controller->StartExport());
    EXPECT_EQ(test::BoxTexts(ui),
              std::vector<std::string>{kFailed + "\n" + temp + ": No such file or directory"});
    EXPECT_FALSE(controller->IsBusy());
    EXPECT_EQ(services->MoviesMade(), 0u);
}

TEST_F(ExportTest, AMissingOutputFolderIsMadeForTheRun) {
    AddSlideshow("Trip", 1);
    // Neither `new` nor `out` exists, so the run has to make both levels.
    const std::string folder = program / "new/out";
    project.GetDefaults().SetOutputFolder(folder);
    ASSERT_TRUE(controller->StartExport());
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(fs::exists(folder + "/Trip.mpg"));
    // The folder is read from the project's settings at the request, so the new one is opened and
    // not the one SetUp() noted.
    EXPECT_EQ(desktop.openedFolders, std::vector<std::string>{folder});
}

}  // namespace
