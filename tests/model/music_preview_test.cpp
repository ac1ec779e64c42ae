/*
 * Checks how the music preview steps through a list of tracks, first on its own and then through
 * the project manager. Playing a track arms a timer for the track's length, and firing that timer
 * moves on to the next. RecordingUi holds the timer and notes each interval, so the list of
 * intervals shows which tracks started and in what order, without waiting. A playback that has run
 * out still counts as playing until Stop, and Play does nothing until then.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/music_preview.h"
#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "platform/ui/timer_ids.h"
#include "project_fixtures.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

namespace {

constexpr int kTimer = ui::kAudioPlayerTimer;

// Tracks of 1.1, 1.3 and 1.7 seconds play through SDL's dummy device; the test's timer
// fires only when the test says, so the order shows in the intervals the preview arms.
class MusicPreviewTest : public ::testing::Test {
protected:
    // Set once before the fixtures are built, so SDL needs no sound hardware.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { SetLogFilePath(folder / "log.txt"); }
    void TearDown() override { SetLogFilePath(""); }

    std::vector<std::string> Tracks() const { return {one, two, three}; }
    // The lengths in milliseconds, in the order they were armed; the distinct track lengths make
    // each one recognisable.
    std::vector<int> Intervals() const {
        std::vector<int> intervals;
        for (const test::RecordingUi::Armed& a : ui.armed) {
            EXPECT_EQ(a.id, kTimer);
            intervals.push_back(a.milliseconds);
        }
        return intervals;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // WAV files are written into it, and ui and looping must outlive the preview that uses them.
    test::TempFolder folder;
    const std::string one = test::WriteWav(folder / "one.wav", 22050, 1, 1.1);
    const std::string two = test::WriteWav(folder / "two.wav", 22050, 1, 1.3);
    const std::string three = test::WriteWav(folder / "three.wav", 22050, 1, 1.7);
    test::RecordingUi ui;
    bool looping = false;
    // The callback reads looping when it is called, so a test can change the flag after the
    // preview is built.
    MusicPreview preview{[this] { return looping; }};
};

TEST_F(MusicPreviewTest, WithoutLoopingTheTracksPlayOnceThenItStaysEndedUntilStopped) {
    preview.Play(Tracks());
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_EQ(preview.CurrentTrack(), 0);
    EXPECT_TRUE(ui.FireTimer(kTimer));
    EXPECT_EQ(preview.CurrentTrack(), 1);
    EXPECT_TRUE(ui.FireTimer(kTimer));
    // The third firing ends the last track. No timer is armed after it, and the current track
    // becomes -1.
    EXPECT_TRUE(ui.FireTimer(kTimer));
    EXPECT_EQ(Intervals(), (std::vector<int>{1100, 1300, 1700}));
    EXPECT_FALSE(ui.IsTimerArmed(kTimer));
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_EQ(preview.CurrentTrack(), -1);

    preview.Play({two});
    // Still the three earlier intervals, so this Play armed nothing.
    EXPECT_EQ(ui.armed.size(), 3u) << "an ended playback is not restarted before Stop";
    preview.Stop();
    EXPECT_FALSE(preview.IsPlaying());
    preview.Play({two});
    EXPECT_EQ(Intervals().back(), 1300);
}

// 0 stands for stopped. A number stays the same while its playback runs, and a new playback after
// Stop gets a different one.
TEST_F(MusicPreviewTest, EachPlaybackHasANumberOfItsOwnAndNoneWhileStopped) {
    EXPECT_EQ(preview.PlaybackNumber(), 0u);
    preview.Play({one});
    const std::uint64_t first = preview.PlaybackNumber();
    EXPECT_NE(first, 0u);
    preview.Play({two});
    EXPECT_EQ(preview.PlaybackNumber(), first) << "a Play while one runs starts nothing";
    preview.Stop();
    EXPECT_EQ(preview.PlaybackNumber(), 0u);
    preview.Play({two});
    EXPECT_NE(preview.PlaybackNumber(), 0u);
    EXPECT_NE(preview.PlaybackNumber(), first);
}

TEST_F(MusicPreviewTest, WithLoopingTheListStartsAgainUntilStopped) {
    looping = true;
    preview.Play(Tracks());
    // Play starts the first track and five firings start five more, which makes six intervals and
    // leaves the list at its third track, index 2.
    for (int fired = 0; fired < 5; ++fired) ASSERT_TRUE(ui.FireTimer(kTimer));
    EXPECT_EQ(Intervals(), (std::vector<int>{1100, 1300, 1700, 1100, 1300, 1700}));
    EXPECT_EQ(preview.CurrentTrack(), 2);

    preview.Play({one});
    EXPECT_EQ(ui.armed.size(), 6u) << "a running playback is not restarted";
    preview.Stop();
    EXPECT_FALSE(ui.IsTimerArmed(kTimer));
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(preview.CurrentTrack(), -1);
    // Stopping twice is allowed, and there is then no timer left to fire.
    preview.Stop();
    EXPECT_FALSE(ui.FireTimer(kTimer));
}

TEST_F(MusicPreviewTest, AShortTrackGetsTheMinimumStep) {
    // 0.2 seconds would be 200 ms, but the timer is armed with the minimum instead.
    preview.Play({test::WriteWav(folder / "blip.wav", 22050, 1, 0.2), one});
    ASSERT_TRUE(ui.FireTimer(kTimer));
    EXPECT_EQ(Intervals(), (std::vector<int>{MusicPreview::kMinimumTrackMs, 1100}));
}

TEST_F(MusicPreviewTest, ATrackThatDoesNotPlayEndsThePlaybackWithALogLine) {
    const std::string text = folder.Write("notes.mp3", "not music");
    // The first track fails, so the playback ends at once and the playable second one is not
    // tried.
    preview.Play({text, one});
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_TRUE(ui.armed.empty());
    EXPECT_NE(test::ReadFile(folder / "log.txt")
                  .find("Render file failed, there is no need audio player module installed!"),
              std::string::npos);

    // Here the failure comes on the move to the second track. The firing itself succeeds, since
    // the first track had armed the timer, but "two" is not reached.
    preview.Play({one, text, two});
    ASSERT_TRUE(ui.FireTimer(kTimer));
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_FALSE(ui.IsTimerArmed(kTimer));

    preview.Play({});
    EXPECT_FALSE(preview.IsPlaying());
}

// Through the project: the tracks of a slideshow, looping by the preferences.
TEST(ProjectMusicPreview, PlaysASlideshowsTracksAndLoopsByThePreferences) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempFolder dir;
    test::RecordingUi ui;
    CProjectManager pm;
    pm.Init(dir.Path());
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    CSlideshow& trip = *pm.GetSlideshow(0);
    trip.AddAudio(test::WriteWav(dir / "a.wav", 22050, 1, 1.1), pm.GetWorkingFolder());
    trip.AddAudio(test::WriteWav(dir / "b.wav", 22050, 1, 1.3), pm.GetWorkingFolder());

    for (const bool loop : {false, true}) {
        pm.GetPreferences().m_loopAudio = loop;
        // Drops the intervals of the previous pass, so each pass compares only its own.
        ui.armed.clear();
        pm.PlayAudio(trip.GetAudioTracks());
        // Calls the timer's procedure directly and must advance just as a firing does. With the
        // firing below that makes two steps over two tracks: the end without looping, or the first
        // track again with it.
        pm.AudioPlayerTimerProc();
        ui.FireTimer(kTimer);
        std::vector<int> intervals;
        for (const auto& a : ui.armed) intervals.push_back(a.milliseconds);
        const std::vector<int> expected =
            loop ? std::vector<int>{1100, 1300, 1100} : std::vector<int>{1100, 1300};
        EXPECT_EQ(intervals, expected);
        // True in both passes, because the playback that ran out has not been stopped yet.
        EXPECT_TRUE(pm.GetMusicPreview().IsPlaying());
        pm.StopAudio();
        EXPECT_FALSE(ui.IsTimerArmed(kTimer));
    }
    SetLogFilePath("");
}

}  // namespace
