#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/audio_duration.h"
#include "model/project_manager.h"
#include "modules/audio/audio_module.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "project_fixtures.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMp2FrameSeconds = 1152.0 / AUDIO_MODULE_SAMPLE_RATE;

// A PAL project in a program folder of its own with one slideshow, "Trip", and the audio
// converter module of the test's choice (the fake one unless a test installs another).
class SoundtrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCatalogue(dir);
        InstallModule(FAKE_AUDIO_MODULE_PATH);
        pm.Init(dir.Path());
        ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
        trip = pm.GetSlideshow(0);
    }
    void TearDown() override {
        SetAudioDurationProvider({});
        SetLogFilePath("");
    }

    // A new file, never one rewritten in place: a module once loaded may still be mapped.
    void InstallModule(const std::string& module) {
        fs::remove(dir / AUDIO_MODULE_FILE_NAME);
        fs::copy_file(module, dir / AUDIO_MODULE_FILE_NAME);
    }
    // A music file for the fake converter (see fake_audio_module.cpp), added to a slideshow.
    std::string AddTrack(CSlideshow& slideshow, const std::string& name, const std::string& words) {
        const std::string path = music.Write(name, words);
        EXPECT_EQ(slideshow.AddAudio(path, pm.GetWorkingFolder()), 0);
        return path;
    }
    // Pictures that make the project last `seconds`: a second's fade, then the rest.
    void SetProjectSeconds(int seconds) {
        pm.GetDefaults().GetEffect().SetPictureSeconds(0);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(1);
        ASSERT_EQ(trip->AddPicture(test::WritePicture(pictures, "first.bmp"), pm.GetDefaults()), 0);
        pm.GetDefaults().GetEffect().SetPictureSeconds(seconds - 3);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(2);
        ASSERT_EQ(trip->AddPicture(test::WritePicture(pictures, "second.bmp"), pm.GetDefaults()), 0);
        pm.UpdateProjectSize();
        ASSERT_EQ(pm.GetTotalSeconds(), seconds);
    }
    // The export's steps before the movies: piece names, the shared path, the soundtrack.
    // What failed is kept in `failure`.
    int Prepare(sys::AutoResetEvent* stop = nullptr) {
        trip->SetAudioPieceNames("mp2", Temp());
        pm.ShareSoundtrackPath();
        failure.clear();
        return pm.PrepareSoundtrack(pm.NewSoundtrackJob(stop), &failure);
    }
    std::string Temp() const { return pm.GetDefaults().GetTempFolder(); }
    std::string Joined() const { return test::ReadFile(trip->GetJoinedAudioFile()); }
    std::vector<std::string> Pieces() const {
        std::vector<std::string> pieces;
        for (const CAudioTrack& track : trip->GetAudioTracks()) pieces.push_back(track.GetPiecePath());
        return pieces;
    }
    std::string Log() const { return test::ReadFile(dir / "log.txt"); }

    test::TempFolder dir;
    test::TempFolder music;
    test::TempFolder pictures;
    test::RecordingUi ui;
    CProjectManager pm;
    std::shared_ptr<CSlideshow> trip;
    std::string failure;
};

TEST_F(SoundtrackTest, LoopingRepeatsTheTracksInOrderToCoverTheProject) {
    struct Case {
        bool loop;
        int projectSeconds;
        int passes;
    };
    // 150 / (30 + 40) + 1 = 3; a project that the music covers exactly still gets one more.
    const Case cases[] = {{true, 150, 3}, {true, 140, 3}, {true, 69, 1}, {false, 150, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.projectSeconds);
        pm.DeleteAllSlideshows();
        ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
        trip = pm.GetSlideshow(0);
        const std::string one = "[one seconds=30]", two = "[two seconds=40]";
        AddTrack(*trip, "one.mp3", one);
        AddTrack(*trip, "two.wav", two);
        SetProjectSeconds(c.projectSeconds);
        pm.GetPreferences().m_loopAudio = c.loop;

        ASSERT_EQ(Prepare(), 0);
        std::string expected;
        for (int pass = 0; pass < c.passes; ++pass) expected += one + two;
        EXPECT_EQ(Joined(), expected);
        for (const std::string& piece : Pieces()) EXPECT_FALSE(fs::exists(piece)) << piece;
        EXPECT_EQ(pm.GetSoundtrackPath(), trip->GetJoinedAudioFile());
    }
}

// Only the music the movies play is converted: the project's length and a second and a
// fiftieth more. A track that the ones before it cover is not converted, and the one that
// reaches the end stops there; looping still covers the project.
TEST_F(SoundtrackTest, OnlyTheMusicTheMoviesPlayIsConverted) {
    struct Case {
        bool loop;
        int projectSeconds;
        std::string joined;
    };
    const std::string one = "[one seconds=30]", two = "[two seconds=40]";
    const Case cases[] = {
        {true, 20, one + "<first 21400 ms>"},
        {false, 40, one + two + "<first 11800 ms>"},
        {false, 200, one + two},
        {true, 69, one + two},
        {true, 100, one + two + one + two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.projectSeconds);
        pm.DeleteAllSlideshows();
        ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
        trip = pm.GetSlideshow(0);
        AddTrack(*trip, "one.mp3", one);
        AddTrack(*trip, "two.wav", two);
        SetProjectSeconds(c.projectSeconds);
        pm.GetPreferences().m_loopAudio = c.loop;
        ASSERT_EQ(Prepare(), 0);
        EXPECT_EQ(Joined(), c.joined);
        for (const std::string& piece : Pieces()) EXPECT_FALSE(fs::exists(piece)) << piece;
    }
}

TEST_F(SoundtrackTest, EverySlideshowTakesTheFirstOnesSoundtrack) {
    AddTrack(*trip, "one.mp3", "seconds=3");
    ASSERT_EQ(pm.AddSlideshow("Home"), 0);
    const std::shared_ptr<CSlideshow> home = pm.GetSlideshow(1);
    AddTrack(*home, "two.mp3", "seconds=3");
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(home->GetJoinedAudioPath(), trip->GetJoinedAudioPath());
    EXPECT_EQ(pm.GetSoundtrackPath(), Temp() + "/Trip.mp2");
}

TEST_F(SoundtrackTest, WithoutMusicTheSoundtrackIsTheSilentTrack) {
    SetProjectSeconds(60);
    EXPECT_EQ(Prepare(), 0);
    EXPECT_TRUE(fs::exists(trip->GetJoinedAudioFile()));
    EXPECT_EQ(Joined(), "");
    EXPECT_EQ(pm.GetSoundtrackPath(), dir / "menu_pic/silent.mp2");
    EXPECT_EQ(Log().find("convering"), std::string::npos);

    pm.DeleteAllSlideshows();
    EXPECT_EQ(pm.GetSoundtrackPath(), "");
}

TEST_F(SoundtrackTest, TheConvertersOwnFailureEndsItAndThePiecesStay) {
    AddTrack(*trip, "one.mp3", "first seconds=3");
    const std::string second = AddTrack(*trip, "two.mp3", "result=5 seconds=3");
    AddTrack(*trip, "three.mp3", "third seconds=3");
    EXPECT_EQ(Prepare(), 5);
    EXPECT_EQ(failure, "the music file " + second + " could not be converted (the converter gave 5)")
        << "a converter without reasons";
    const std::vector<std::string> pieces = Pieces();
    EXPECT_EQ(test::ReadFile(pieces[0]), "first seconds=3");
    EXPECT_FALSE(fs::exists(pieces[1]));
    EXPECT_FALSE(fs::exists(pieces[2]));
    EXPECT_FALSE(fs::exists(trip->GetJoinedAudioFile()));
    EXPECT_NE(Log().find("converted mp3 file resault: 5"), std::string::npos);
}

TEST_F(SoundtrackTest, AStopDuringAConversionEndsItRightAfterThatTrack) {
    AddTrack(*trip, "one.mp3", "stop seconds=3");
    AddTrack(*trip, "two.mp3", "seconds=3");
    AddTrack(*trip, "three.mp3", "seconds=3");
    sys::AutoResetEvent stop;
    EXPECT_EQ(Prepare(&stop), 2);
    EXPECT_TRUE(stop.IsSet()) << "the stop stays signalled for the export to see";
    const std::vector<std::string> pieces = Pieces();
    EXPECT_FALSE(fs::exists(pieces[0])) << "a stopped soundtrack leaves no piece in the temp folder";
    EXPECT_FALSE(fs::exists(pieces[1])) << "and converts no later track";
    EXPECT_FALSE(fs::exists(trip->GetJoinedAudioFile()));
}

TEST_F(SoundtrackTest, MissingModulesAndFilesFail) {
    AddTrack(*trip, "one.mp3", "seconds=3");
    const std::string joined = Temp() + "/Trip.mp2";

    fs::create_directory(joined);  // the finished soundtrack cannot take its name
    EXPECT_EQ(Prepare(), 1);
    EXPECT_EQ(failure, "the soundtrack file could not be written: " + joined + ": Is a directory");
    fs::remove(joined);

    fs::remove(dir / AUDIO_MODULE_FILE_NAME);
    EXPECT_EQ(Prepare(), 1);
    EXPECT_NE(Log().find("Load audio converter module error"), std::string::npos);
    EXPECT_EQ(failure.rfind("the audio converter module could not be loaded: ", 0), 0u) << failure;
    EXPECT_FALSE(fs::exists(joined));
}

// Whatever was put at the soundtrack's name, a link to a file of the user's or a FIFO, is
// replaced by the joined soundtrack once it is complete and never written through.
TEST_F(SoundtrackTest, TheJoinedSoundtrackNeverWritesThroughWhatIsAtItsName) {
    AddTrack(*trip, "one.mp3", "first seconds=3");
    const std::string joined = Temp() + "/Trip.mp2";
    const std::string victim = music.Write("notes.txt", "the user's notes");
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to a file of the user's");
        if (fifo)
            ASSERT_EQ(::mkfifo(joined.c_str(), 0600), 0);
        else
            fs::create_symlink(victim, joined);
        ASSERT_EQ(Prepare(), 0);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(joined)));
        EXPECT_EQ(Joined(), "first seconds=3");
        EXPECT_EQ(test::ReadFile(victim), "the user's notes");
        EXPECT_TRUE(test::UnfinishedFiles(Temp()).empty());
        fs::remove(joined);
    }
}

TEST_F(SoundtrackTest, DurationsComeFromTheModuleAndOneSecondWithoutIt) {
    const std::string song = music.Write("song.mp3", "seconds=42");
    EXPECT_EQ(pm.GetAudioDuration(song), 42);
    EXPECT_EQ(GetAudioDuration(song), 42) << "start-up installs the module as the provider";
    EXPECT_EQ(pm.GetAudioDuration(music / "missing.mp3"), 0);
    AddTrack(*trip, "long.mp3", "seconds=75");
    EXPECT_EQ(trip->GetAudio(0)->GetDurationSeconds(), 75);

    fs::remove(dir / AUDIO_MODULE_FILE_NAME);
    EXPECT_EQ(pm.GetAudioDuration(song), 1);
    EXPECT_EQ(pm.GetAudioDuration(music / "missing.mp3"), 1);
}

TEST_F(SoundtrackTest, RealConversionsOfWavAndMp3JoinIntoOneStreamOfTheirSummedLength) {
    InstallModule(AUDIO_MODULE_PATH);
    const std::string wav = test::WriteWav(music / "tone.wav", 22050, 1, 1.0);
    const std::string mp3 = test::WriteMp3(music / "tone.mp3", 44100, 2, 1.5);
    ASSERT_EQ(trip->AddAudio(wav, pm.GetWorkingFolder()), 0);
    ASSERT_EQ(trip->AddAudio(mp3, pm.GetWorkingFolder()), 0);
    ASSERT_EQ(trip->GetAudioCount(), 2);
    EXPECT_EQ(trip->GetAudio(0)->GetDurationSeconds(), 1);
    EXPECT_EQ(trip->GetAudio(1)->GetDurationSeconds(), 1);
    pm.GetPreferences().m_loopAudio = false;

    ASSERT_EQ(Prepare(), 0);
    const test::DecodedAudio joined = test::DecodeWholeFile(trip->GetJoinedAudioFile());
    ASSERT_TRUE(joined.ok);
    EXPECT_EQ(joined.codec, "mp2");
    EXPECT_EQ(joined.sampleRate, AUDIO_MODULE_SAMPLE_RATE);
    EXPECT_EQ(joined.channels, AUDIO_MODULE_CHANNELS);
    EXPECT_NEAR(joined.seconds, 2.5, 2 * kMp2FrameSeconds + 0.03);
    EXPECT_NEAR(joined.rms, 11585, 1000);

    // Under a short project a long track is converted only as far as the movies play it.
    const std::string long_ = test::WriteWav(music / "long.wav", 8000, 1, 60.0);
    ASSERT_EQ(trip->AddAudio(long_, pm.GetWorkingFolder()), 0);
    SetProjectSeconds(5);
    ASSERT_EQ(Prepare(), 0);
    const test::DecodedAudio cut = test::DecodeWholeFile(trip->GetJoinedAudioFile());
    ASSERT_TRUE(cut.ok);
    // 6.1 s are played: the wav's second, the mp3's 1.5 s (counted as its whole second) and 4.1 s.
    EXPECT_GE(cut.seconds, 6.1 - 0.03);
    EXPECT_LE(cut.seconds, 1.0 + 1.5 + 4.1 + 3 * kMp2FrameSeconds + 0.03);

    const std::string garbage = music.Write("garbage.mp3", std::string(4096, 'x'));
    const std::string picture = music.Write("picture.mp3", test::BmpPictureBytes());
    EXPECT_EQ(pm.GetAudioDuration(garbage), 0);
    EXPECT_EQ(pm.GetAudioDuration(picture), 0);
}

}  // namespace
