#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/media/audio_decoder.h"
#include "platform/media/loaded_module.h"
#include "platform/media/music_player.h"
#include "platform/sys/clock.h"
#include "support/audio_fixtures.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

namespace {

TEST(LoadedModule, LoadsAModuleAndFindsItsFunctions) {
    test::TempFolder folder;
    std::filesystem::copy_file(FIXTURE_MODULE_PATH, folder / "libFixture.so");
    media::LoadedModule module;
    ASSERT_TRUE(module.Load(folder / "libFixture.so")) << module.Error();
    auto* answer = module.Function<int()>("FixtureAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(module.Symbol("NoSuchFunction"), nullptr);
    EXPECT_NE(module.Error().find("NoSuchFunction"), std::string::npos);

    media::LoadedModule moved = std::move(module);
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_TRUE(moved.IsLoaded());
    moved.Unload();
    EXPECT_EQ(moved.Symbol("FixtureAnswer"), nullptr);
}

TEST(LoadedModule, FindsTheFileWhateverTheCaseOfItsName) {
    test::TempFolder folder;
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
    EXPECT_FALSE(module.Load(folder.Write("libtext.so", "not a library")));
    EXPECT_FALSE(module.Error().empty());
    EXPECT_FALSE(module.IsLoaded());
}

class MusicPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Waits up to `limitMs` for the playback to end; returns how long it took.
    static std::uint64_t WaitForEnd(const media::MusicPlayer& player, std::uint64_t limitMs) {
        const std::uint64_t start = sys::TickCountMs();
        while (player.IsPlaying() && sys::TickCountMs() - start < limitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return sys::TickCountMs() - start;
    }

    test::TempFolder m_files;
};

TEST_F(MusicPlayerTest, PlaysAFileToItsEndInRealTimeAndAgain) {
    const std::string wav = test::WriteWav(m_files / "short.wav", 44100, 1, 0.4);
    media::MusicPlayer player;
    ASSERT_TRUE(player.Open(wav)) << player.Error();
    EXPECT_NEAR(static_cast<double>(player.DurationMs()), 400, 5);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(player.Play()) << player.Error();
        EXPECT_TRUE(player.IsPlaying());
        const std::uint64_t took = WaitForEnd(player, 3000);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_GE(took, 250u);
    }
}

TEST_F(MusicPlayerTest, StopsAtOnce) {
    const std::string mp3 = test::WriteMp3(m_files / "long.mp3", 44100, 2, 5.0);
    media::MusicPlayer player;
    ASSERT_TRUE(player.Open(mp3)) << player.Error();
    EXPECT_NEAR(static_cast<double>(player.DurationMs()), 5000, 60);
    ASSERT_TRUE(player.Play()) << player.Error();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(player.IsPlaying());
    const std::uint64_t start = sys::TickCountMs();
    player.Stop();
    EXPECT_LT(sys::TickCountMs() - start, 500u);
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
}

TEST_F(MusicPlayerTest, RefusesWhatDoesNotDecode) {
    media::MusicPlayer player;
    EXPECT_FALSE(player.Open(m_files / "missing.mp3"));
    EXPECT_FALSE(player.Error().empty());
    EXPECT_FALSE(player.Open(m_files.Write("picture.mp3", test::BmpPictureBytes())));
    EXPECT_EQ(player.DurationMs(), 0);
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
}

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

}  // namespace
