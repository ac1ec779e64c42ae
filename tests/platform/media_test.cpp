/*
 * Checks the media platform layer against real libraries and real files: the routing of libav
 * messages, the loading of shared modules, and music playback with its decoder. The routing tests
 * change process-wide state, so they stop their route before finishing. Module tests load copies
 * of one fixture library from a temporary folder. Playback tests generate their audio, open it,
 * then play it or compare durations, and several hand over input that must be refused rather than
 * waited on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/media/audio_decoder.h"
#include "platform/media/av_log_route.h"
#include "platform/media/loaded_module.h"
#include "platform/media/music_player.h"
#include "platform/media/program_av_log.h"
#include "platform/sys/clock.h"
#include "platform/sys/log.h"
#include "support/audio_fixtures.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

namespace {

// Guards g_lines, because libav calls back on whichever thread logs.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

// A plain function with no captured state, so it can serve as the route's callback; it has to keep
// its lines in a global.
void KeepLine(const char* line) noexcept {
    std::lock_guard lock(g_linesMutex);
    g_lines.emplace_back(line);
}

// The route is installed before stderr is captured and stopped before the second capture, so the
// two captures show libav silent while routed and printing again afterwards.
TEST(AvLogRoute, SendsWarningsAndErrorsAsWholeLinesFromAnyThread) {
    g_lines.clear();
    media::RouteAvLog(KeepLine);
    testing::internal::CaptureStderr();
    // No line feed yet, so this piece has to be held until the next call completes it as "a line
    // in 2 pieces".
    av_log(nullptr, AV_LOG_WARNING, "a line in %d ", 2);
    av_log(nullptr, AV_LOG_WARNING, "pieces\n");
    // Info is below warning severity, so this must reach neither the callback nor the terminal.
    av_log(nullptr, AV_LOG_INFO, "chatter\n");
    av_log(nullptr, AV_LOG_ERROR, "broken\n");
    std::thread([] { av_log(nullptr, AV_LOG_FATAL, "from a worker\n"); }).join();
    const std::string terminal = testing::internal::GetCapturedStderr();
    media::StopRoutingAvLog();
    testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_ERROR, "libav prints again\n");
    const std::string afterwards = testing::internal::GetCapturedStderr();

    // Read without the mutex: the worker has been joined and the route stopped, so nothing appends
    // any more.
    EXPECT_EQ(g_lines, (std::vector<std::string>{"a line in 2 pieces", "broken", "from a worker"}));
    EXPECT_EQ(terminal, "");
    EXPECT_NE(afterwards.find("libav prints again"), std::string::npos);
}

TEST(AvLogRoute, TheProgramRouteWritesTheLogAndComesBackAfterAModuleIsUnloaded) {
    test::TempFolder folder;
    const std::string before = GetLogFilePath();
    SetLogFilePath(folder / "log.txt");
    media::LogAvMessagesToProgramLog();
    av_log(nullptr, AV_LOG_ERROR, "seen by the program\n");
    media::RouteAvLog(KeepLine);  // as a module routes libav to its own code
    media::StopRoutingAvLog();    // and stops as it is unloaded
    {
        // The module's lifetime is confined to this block, so the next message is logged when it
        // is already gone.
        std::filesystem::copy_file(FIXTURE_MODULE_PATH, folder / "libFixture.so");
        media::LoadedModule module;
        ASSERT_TRUE(module.Load(folder / "libFixture.so")) << module.Error();
    }
    testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_ERROR, "seen again\n");
    const std::string terminal = testing::internal::GetCapturedStderr();
    media::StopRoutingAvLog();
    SetLogFilePath(before);

    const std::string log = test::ReadFile(folder / "log.txt");
    // The leading ": " is the end of the time stamp, which shows that the message was written as a
    // program log line and not as bare text.
    EXPECT_NE(log.find(": seen by the program\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": seen again\n"), std::string::npos) << log;
    EXPECT_EQ(terminal, "");
}

TEST(LoadedModule, LoadsAModuleAndFindsItsFunctions) {
    test::TempFolder folder;
    std::filesystem::copy_file(FIXTURE_MODULE_PATH, folder / "libFixture.so");
    media::LoadedModule module;
    ASSERT_TRUE(module.Load(folder / "libFixture.so")) << module.Error();
    auto* answer = module.Function<int()>("FixtureAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // A missing symbol yields null and leaves the name in Error, while the module stays loaded and
    // can still be moved below.
    EXPECT_EQ(module.Symbol("NoSuchFunction"), nullptr);
    EXPECT_NE(module.Error().find("NoSuchFunction"), std::string::npos);

    // Moving hands over the loaded library: the source must report itself empty, or two objects
    // would both claim the same handle.
    media::LoadedModule moved = std::move(module);
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_TRUE(moved.IsLoaded());
    moved.Unload();
    // After Unload a lookup must give null, since addresses inside the library, such as the one in
    // answer, are no longer valid.
    EXPECT_EQ(moved.Symbol("FixtureAnswer"), nullptr);
}

TEST(LoadedModule, FindsTheFileWhateverTheCaseOfItsName) {
    test::TempFolder folder;
    // The copy is named libXtoMp2.so but requested as libxToMp2.so; on a case-sensitive file
    // system an exact lookup would miss it.
    std::filesystem::copy_file(FIXTURE_MODULE_PATH, folder / "libXtoMp2.so");
    media::LoadedModule module;
    ASSERT_TRUE(module.Load(folder / "libxToMp2.so")) << module.Error();
    EXPECT_NE(module.Symbol("FixtureAnswer"), nullptr);
}

TEST(LoadedModule, FailsWithAReasonForMissingAndBrokenFiles) {
    test::TempFolder folder;
    media::LoadedModule module;
    EXPECT_FALSE(module.Load(folder / "libnothing.so"));
    EXPECT_NE(module.Error().find("libnothing.so"), std::string::npos);
    // This file exists, so the failure comes from its content and not from the search for its
    // name.
    EXPECT_FALSE(module.Load(folder.Write("libtext.so", "not a library")));
    EXPECT_FALSE(module.Error().empty());
    EXPECT_FALSE(module.IsLoaded());
}

class MusicPlayerTest : public testing::Test {
protected:
    // Runs once before the suite's first test, because SDL reads the variable when its audio
    // starts; the dummy driver lets playback run without a sound device.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Waits up to `limitMs` for the playback to end; returns how long it took.
    static std::uint64_t WaitForEnd(const media::MusicPlayer& player, std::uint64_t limitMs) {
        const std::uint64_t start = sys::TickCountMs();
        // The limit keeps a stuck player from hanging the test. Reaching it looks like any other
        // return, so callers must check IsPlaying to know whether playback really ended.
        while (player.IsPlaying() && sys::TickCountMs() - start < limitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return sys::TickCountMs() - start;
    }

    // Belongs to the fixture, so the folder outlives the players and decoders that are local to a
    // test body.
    test::TempFolder m_files;
};

TEST_F(MusicPlayerTest, PlaysAFileToItsEndInRealTimeAndAgain) {
    const std::string wav = test::WriteWav(m_files / "short.wav", 44100, 1, 0.4);
    media::MusicPlayer player;
    ASSERT_TRUE(player.Open(wav)) << player.Error();
    EXPECT_NEAR(static_cast<double>(player.DurationMs()), 400, 5);
    // The second round plays without reopening; if Play did not start over from the beginning, it
    // would end at once and fail the lower time bound.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(player.Play()) << player.Error();
        EXPECT_TRUE(player.IsPlaying());
        const std::uint64_t took = WaitForEnd(player, 3000);
        EXPECT_FALSE(player.IsPlaying());
        // Well under the 400 ms of audio to allow for timing slack, yet far above what a player
        // that ignored real time would take.
        EXPECT_GE(took, 250u);
    }
}

// How long Stop takes is measured by bench/music_player_bench.
TEST_F(MusicPlayerTest, StopEndsThePlaybackAndMayBeRepeated) {
    const std::string mp3 = test::WriteMp3(m_files / "long.mp3", 44100, 2, 5.0);
    media::MusicPlayer player;
    ASSERT_TRUE(player.Open(mp3)) << player.Error();
    // MP3 stores whole frames of 1152 samples, about 26 ms at 44100 Hz, so the length cannot match
    // as closely as for the WAV file.
    EXPECT_NEAR(static_cast<double>(player.DurationMs()), 5000, 60);
    ASSERT_TRUE(player.Play()) << player.Error();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Five seconds of audio cannot have run out after 100 ms, so it is Stop that ends the playback
    // below.
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
}

TEST_F(MusicPlayerTest, RefusesWhatDoesNotDecode) {
    media::MusicPlayer player;
    EXPECT_FALSE(player.Open(m_files / "missing.mp3"));
    EXPECT_FALSE(player.Error().empty());
    // A picture under a music name: the content decides, not the extension. The failed Open must
    // also leave no duration and nothing to play.
    EXPECT_FALSE(player.Open(m_files.Write("picture.mp3", test::BmpPictureBytes())));
    EXPECT_EQ(player.DurationMs(), 0);
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
}

// Opening a FIFO for reading blocks until a writer appears, and a zero device never reaches an
// end, so the file type has to be checked before the open. Player and decoder are tested
// separately, as either can be given a path directly.
TEST_F(MusicPlayerTest, AFifoOrADeviceIsRefusedWithoutOpeningIt) {
    const std::string fifo = test::MakeFifo(m_files / "song.mp3");
    const std::string zero = test::MakeZeroDeviceLink(m_files / "zero.wav");
    for (const std::string& path : {fifo, zero}) {
        SCOPED_TRACE(path);
        media::MusicPlayer player;
        std::string error;
        const bool opened = test::CallGuardedAgainstFifo(fifo, [&] {
            const bool ok = player.Open(path);
            error = player.Error();
            return ok;
        });
        EXPECT_FALSE(opened);
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
        media::AudioDecoder decoder;
        EXPECT_FALSE(test::CallGuardedAgainstFifo(fifo, [&] { return decoder.Open(path, {44100, 2}); }));
        EXPECT_NE(decoder.Error().find("is not a regular file"), std::string::npos) << decoder.Error();
    }
}

TEST_F(MusicPlayerTest, APlaylistUnderAMusicNameIsRefusedNotFollowed) {
    const std::string fifo = test::MakeFifo(m_files / "fifo.mp2");
    test::WriteMp2(m_files / "tone.mp2", 48000, 2, 2.0);
    // Following the list to the FIFO would block, and following it to the valid tone would
    // succeed; the second target shows that the list itself is refused, not just a bad target.
    for (const char* target : {"fifo.mp2", "tone.mp2"}) {
        for (const std::string& list : test::WritePlaylistsNaming(m_files, target)) {
            SCOPED_TRACE(list + " naming " + target);
            media::AudioDecoder decoder;
            EXPECT_FALSE(test::CallGuardedAgainstFifo(fifo, [&] { return decoder.Open(list, {48000, 2}); }));
            // The message must name the list, which shows that the refusal happened there and not
            // at the file it points to.
            EXPECT_NE(decoder.Error().find("cannot open '" + list + "'"), std::string::npos)
                << decoder.Error();
            media::MusicPlayer player;
            EXPECT_FALSE(test::CallGuardedAgainstFifo(fifo, [&] { return player.Open(list); }));
        }
    }
}

TEST_F(MusicPlayerTest, AVariableRateMp3LastsAsLongAsItsAudioNotItsHeader) {
    // 6 s of silence at the lowest rate, then 3 s of loud noise: the length guessed from the
    // start's bit rate is far longer than the audio.
    const std::string mp3 = test::WriteVbrMp3WithoutFrameCount(m_files / "vbr.mp3", 6.0, 3.0);
    media::AudioDecoder decoder;
    ASSERT_TRUE(decoder.Open(mp3, {48000, 2})) << decoder.Error();
    // Confirms that the decoder's estimate really is wrong for this file; with a correct one, the
    // player's check below would prove nothing.
    ASSERT_GT(decoder.DurationMs(), 12000) << "the fixture states a wrong length";
    media::MusicPlayer player;
    ASSERT_TRUE(player.Open(mp3)) << player.Error();
    // 6 s plus 3 s of audio is 9000 ms, so the player cannot simply be passing on the decoder's
    // figure of over 12000.
    EXPECT_NEAR(static_cast<double>(player.DurationMs()), 9000, 100);
}

}  // namespace
