/*
 * Loads a built copy of the audio module at run time and checks its four functions by what they
 * return, write and log. The suite loads the module once and keeps the function pointers in static
 * members, while a test's files go into a folder of its own, m_files. A typical test writes a
 * source there, converts it, decodes the result and compares length, level and format with what
 * went in. Counting the folder's entries then shows whether a working file was left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "modules/audio/audio_module.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/events.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "support/audio_fixtures.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

namespace {

constexpr std::size_t kMp2FrameBytes = 672;  // 144 x 224000 / 48000, no padding at 48 kHz
constexpr double kMp2FrameSeconds = 1152.0 / 48000;

// Loads a copy of the module from a program folder of its own, as the program does, with
// the program's log in a data folder elsewhere.
class AudioModuleTest : public testing::Test {
protected:
    // Runs once before the first test. The folder must exist before the copy, and the copy before
    // the load. A failed load returns here through ASSERT_TRUE with the four function pointers
    // still null, which SetUp turns into a test failure instead of a call through a null pointer.
    static void SetUpTestSuite() {
        s_folder = new test::TempFolder;
        s_data = new test::TempFolder;
        std::filesystem::copy_file(AUDIO_MODULE_PATH, *s_folder / AUDIO_MODULE_FILE_NAME);
        SetLogFilePath(*s_data / "log.txt");
        s_module = new media::LoadedModule;
        ASSERT_TRUE(s_module->Load(*s_folder / AUDIO_MODULE_FILE_NAME)) << s_module->Error();
        s_convert = s_module->Function<XToMp2Function>("xToMp2");
        s_length = s_module->Function<GetFileTimeLengthFunction>("GetFileTimeLength");
        s_convertUpTo = s_module->Function<XToMp2UpToFunction>("xToMp2UpTo");
        s_lastError = s_module->Function<XToMp2LastErrorFunction>("xToMp2LastError");
    }
    static void TearDownTestSuite() {
        delete s_module;
        delete s_folder;
        delete s_data;
        SetLogFilePath("");
    }
    void SetUp() override {
        ASSERT_NE(s_convert, nullptr);
        ASSERT_NE(s_length, nullptr);
        ASSERT_NE(s_convertUpTo, nullptr);
        ASSERT_NE(s_lastError, nullptr);
    }

    static std::string Log() { return test::ReadFile(*s_data / "log.txt"); }
    static int Convert(const std::string& from, const std::string& to, sys::AutoResetEvent* stop = nullptr) {
        return s_convert(from.c_str(), to.c_str(), stop);
    }

    // Walks from the first entry to the default-constructed end iterator. Links, FIFOs and
    // subfolders count as one entry each, and subfolders are not entered.
    long FileCount() const { return std::distance(std::filesystem::directory_iterator(m_files.Path()), {}); }

    test::TempFolder m_files;
    static inline test::TempFolder* s_folder = nullptr;
    static inline test::TempFolder* s_data = nullptr;
    static inline media::LoadedModule* s_module = nullptr;
    static inline XToMp2Function* s_convert = nullptr;
    static inline GetFileTimeLengthFunction* s_length = nullptr;
    static inline XToMp2UpToFunction* s_convertUpTo = nullptr;
    static inline XToMp2LastErrorFunction* s_lastError = nullptr;

    /// Why the last conversion of this thread failed.
    static std::string LastError() {
        // The length returned is that of the whole reason, even where the buffer is shorter, so
        // comparing it with the copied text also shows that 511 characters were enough. The call
        // has to come from the thread that converted.
        char reason[512];
        const int length = s_lastError(reason, sizeof reason);
        EXPECT_EQ(static_cast<std::size_t>(length), std::string(reason).size());
        return reason;
    }
};

TEST_F(AudioModuleTest, ConvertsWavAndMp3ToPiecesThatJoinIntoOneStream) {
    const std::string wav = test::WriteWav(m_files / "tone.wav", 22050, 1, 1.0);
    const std::string mp3 = test::WriteMp3(m_files / "tone.mp3", 44100, 2, 1.5);
    ASSERT_EQ(Convert(wav, m_files / "a.mp2"), XTOMP2_DONE);
    ASSERT_EQ(Convert(mp3, m_files / "b.mp2"), XTOMP2_DONE);

    std::string joined;
    for (const char* piece : {"a.mp2", "b.mp2"}) {
        const std::string bytes = test::ReadFile(m_files / piece);
        ASSERT_FALSE(bytes.empty());
        // Raw constant-rate Layer II frames from the first byte: sync word, MPEG-1, Layer II.
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
        // The mask drops the lowest bit, which says whether a checksum follows, so 0xFC and 0xFD
        // both pass. The other bits are the last four of the sync word, the MPEG-1 bit and the
        // layer bits 10 for Layer II.
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]) & 0xFE, 0xFC);
        EXPECT_EQ(bytes.size() % kMp2FrameBytes, 0u) << piece;
        const test::DecodedAudio decoded = test::DecodeWholeFile(m_files / piece);
        EXPECT_EQ(decoded.codec, "mp2");
        EXPECT_EQ(decoded.sampleRate, AUDIO_MODULE_SAMPLE_RATE);
        EXPECT_EQ(decoded.channels, AUDIO_MODULE_CHANNELS);
        // The tone keeps its level, mono spread to both channels alike: a half-scale sine
        // has an RMS of 11585.
        EXPECT_NEAR(decoded.rms, 11585, 1000) << piece;
        joined += bytes;
    }
    const std::string joinedPath = m_files.Write("joined.mp2", joined);
    const test::DecodedAudio decoded = test::DecodeWholeFile(joinedPath);
    ASSERT_TRUE(decoded.ok);
    // Rounded up to whole frames, 1.0 s takes 42 frames and 1.5 s takes 63, together 105 frames or
    // 2.52 s. The tolerance is one frame per piece and 0.03 s more, 0.078 s in all.
    EXPECT_NEAR(decoded.seconds, 2.5, 2 * kMp2FrameSeconds + 0.03);
    EXPECT_NEAR(static_cast<double>(joined.size() / kMp2FrameBytes) * kMp2FrameSeconds, 2.5,
                2 * kMp2FrameSeconds + 0.03);
    EXPECT_EQ(s_length(joinedPath.c_str()), 2);
}

// Only the music's start is converted when no more is asked for: up to the first frame that
// reaches the time asked, or all of a shorter music, and all of it for 0.
TEST_F(AudioModuleTest, ConvertsOnlyTheStartAskedFor) {
    const std::string mp3 = test::WriteMp3(m_files / "tone.mp3", 44100, 2, 3.0);
    // For 1000 ms, 41 frames reach 0.984 s and fall short, so the 42nd is the last and the piece
    // lasts 1.008 s; for 2500 ms it is the 105th, at 2.52 s. A negative time counts as 0, and
    // 60000 ms asks for more than the 3 s there are.
    const struct {
        int milliseconds;
        double seconds;
    } cases[] = {{1000, 1.0}, {2500, 2.5}, {0, 3.0}, {-5, 3.0}, {60000, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.milliseconds) + " ms");
        const std::string piece = m_files / "piece.mp2";
        ASSERT_EQ(s_convertUpTo(mp3.c_str(), piece.c_str(), nullptr, c.milliseconds), XTOMP2_DONE);
        const test::DecodedAudio decoded = test::DecodeWholeFile(piece);
        ASSERT_TRUE(decoded.ok);
        // The bounds are not symmetric: a piece may run over by one frame but may not stop short,
        // with 0.03 s allowed on both sides. For 1000 ms that gives 0.97 to 1.054 s.
        EXPECT_GE(decoded.seconds, c.seconds - 0.03);
        EXPECT_LE(decoded.seconds, c.seconds + kMp2FrameSeconds + 0.03);
        EXPECT_NEAR(decoded.rms, 11585, 1000);
    }
}

// Source and target are one path, so the source must not be overwritten while it is still being
// read. It starts at 44.1 kHz, so finding the module's rate afterwards shows that the file was
// replaced, and the count of 1 that no working file stayed.
TEST_F(AudioModuleTest, ConvertsAFileOntoItself) {
    const std::string path = test::WriteMp2(m_files / "song.mp2", 44100, 1, 1.2);
    ASSERT_EQ(Convert(path, path), XTOMP2_DONE);
    const test::DecodedAudio decoded = test::DecodeWholeFile(path);
    EXPECT_EQ(decoded.sampleRate, AUDIO_MODULE_SAMPLE_RATE);
    EXPECT_NEAR(decoded.seconds, 1.2, 2 * kMp2FrameSeconds + 0.03);
    EXPECT_EQ(FileCount(), 1);
}

TEST_F(AudioModuleTest, AFailedConversionWritesNothingAndLogsAndKeepsTheReason) {
    const std::string garbage = m_files.Write("noise.mp3", std::string(4096, 'x'));
    const std::string target = m_files.Write("old.mp2", "the piece of an earlier run");
    EXPECT_EQ(Convert(garbage, target), XTOMP2_FAILED);
    const std::string noise = LastError();
    EXPECT_NE(noise.find("'" + garbage + "': "), std::string::npos)
        << "the file and libav's reason: " << noise;
    // The 4 stands for the two quotes, the colon and the space around the path, so a longer text
    // means that a reason follows them.
    EXPECT_GT(noise.size(), garbage.size() + 4) << noise;
    EXPECT_EQ(Convert(m_files / "missing.wav", m_files / "new.mp2"), XTOMP2_FAILED);
    EXPECT_NE(LastError().find("No such file or directory"), std::string::npos) << LastError();
    // The reason belongs to the thread that converted, and a conversion that works clears it.
    std::string elsewhere = "unset";
    std::thread([&] { elsewhere = LastError(); }).join();
    EXPECT_EQ(elsewhere, "");
    // Room for 7 characters and the terminator. The value returned is still the full length, over
    // 7, so a caller can tell that the text was cut. With a null buffer of size 0 the call asks
    // for the length alone.
    char cut[8];
    EXPECT_GT(s_lastError(cut, sizeof cut), 7);
    EXPECT_EQ(std::string(cut).size(), 7u) << "a short buffer takes what fits";
    EXPECT_GT(s_lastError(nullptr, 0), 0);
    const std::string wav = test::WriteWav(m_files / "tone.wav", 44100, 1, 0.2);
    ASSERT_EQ(Convert(wav, m_files / "tone.mp2"), XTOMP2_DONE);
    EXPECT_EQ(LastError(), "");
    // The files of the successful conversion are taken away again, so the count below covers what
    // the failures left: noise.mp3 and old.mp2.
    std::filesystem::remove(wav);
    std::filesystem::remove(m_files / "tone.mp2");
    EXPECT_EQ(s_convert(nullptr, target.c_str(), nullptr), XTOMP2_FAILED);

    EXPECT_EQ(test::ReadFile(target), "the piece of an earlier run");
    EXPECT_FALSE(std::filesystem::exists(m_files / "new.mp2"));
    EXPECT_EQ(FileCount(), 2);
    const std::string log = Log();
    EXPECT_NE(log.find("xToMp2 failed to convert " + garbage), std::string::npos) << log;
    EXPECT_NE(log.find("No such file or directory"), std::string::npos) << log;
}

// Names beside the piece that can be guessed, the working name an earlier version used among
// them, planted as a link to a file of the user's or as a FIFO, are never written through.
TEST_F(AudioModuleTest, APlantedWorkingNameIsNeverWrittenThrough) {
    const std::string wav = test::WriteWav(m_files / "tone.wav", 44100, 2, 1.0);
    const std::string victim = m_files.Write("victim.txt", "the user's own text");
    const std::string piece = m_files / "piece.mp2";
    // The module runs inside this process, so a working name built from the process id would be
    // exactly this one.
    const std::string link = piece + ".part" + std::to_string(::getpid());
    const std::string fifo = piece + ".part";
    std::filesystem::create_symlink(victim, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(Convert(wav, piece), XTOMP2_DONE) << Log();
    EXPECT_GT(test::DecodeWholeFile(piece).seconds, 0.9);
    EXPECT_EQ(test::ReadFile(victim), "the user's own text");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(test::UnfinishedFiles(m_files.Path()).empty());
}

// A conversion killed part-way leaves no piece under the piece's name, only its unfinished
// file of the program's own form, which the program's sweeps take.
TEST_F(AudioModuleTest, AKilledConversionLeavesOnlyItsUnfinishedPiece) {
    const std::string wav = test::WriteWav(m_files / "long.wav", 22050, 1, 600.0);
    const std::string piece = m_files / "long.mp2";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child uses the module already loaded in the parent. It ends with _exit, which runs no
    // destructors or exit handlers, so it does not delete the folders the parent still works with.
    if (child == 0) {
        Convert(wav, piece);
        ::_exit(0);
    }
    // Killed once the unfinished piece is there, or after two minutes at most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (test::UnfinishedFiles(m_files.Path()).empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child before looking at the folder makes sure that it writes no more. A
    // child that had already finished, or failed early, shows up as a normal exit and stops the
    // test at the next check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion ended before it was killed";
    EXPECT_FALSE(std::filesystem::exists(piece));
    const std::vector<std::string> left = test::UnfinishedFiles(m_files.Path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(sys::IsReplacementName(left[0], "long.mp2")) << left[0];
    EXPECT_EQ(FileCount(), 2);
    EXPECT_EQ(sys::RemoveUnfinishedFiles(m_files.Path()), 1);
    EXPECT_EQ(FileCount(), 1);
}

// An auto-reset event is cleared by a successful wait, so a module that simply waited on it would
// use up the request and the caller would not see it. The first conversion gets the event unset
// and shows that passing one stops nothing by itself.
TEST_F(AudioModuleTest, AStopRequestEndsTheConversionAndStaysSetForTheCaller) {
    const std::string wav = test::WriteWav(m_files / "tone.wav", 44100, 2, 2.0);
    sys::AutoResetEvent stop;
    ASSERT_EQ(Convert(wav, m_files / "a.mp2", &stop), XTOMP2_DONE);
    stop.Set();
    EXPECT_EQ(Convert(wav, m_files / "b.mp2", &stop), XTOMP2_STOPPED);
    EXPECT_TRUE(stop.IsSet());
    EXPECT_FALSE(std::filesystem::exists(m_files / "b.mp2"));
    EXPECT_EQ(FileCount(), 2);
}

TEST_F(AudioModuleTest, AStopRequestDuringTheConversionIsSeen) {
    const std::string wav = test::WriteWav(m_files / "long.wav", 22050, 1, 60.0);
    sys::AutoResetEvent stop;
    // Ends the stopper's loop if the conversion returns before a second file was seen. It is set
    // before the join, which would otherwise wait for ever.
    std::atomic<bool> done = false;
    // Asks for the stop once the conversion has begun writing its partial file.
    std::thread stopper([&] {
        while (!done && FileCount() < 2) std::this_thread::yield();
        stop.Set();
    });
    const int result = Convert(wav, m_files / "long.mp2", &stop);
    done = true;
    stopper.join();
    EXPECT_EQ(result, XTOMP2_STOPPED);
    EXPECT_TRUE(stop.IsSet());
    EXPECT_FALSE(std::filesystem::exists(m_files / "long.mp2"));
    EXPECT_EQ(FileCount(), 1);
}

TEST_F(AudioModuleTest, CountsTheAudioOfVariableRateAndCutOffMp3s) {
    // 8 s of silence at the lowest rate, then 4 s of noise at a high one: a length guessed
    // from the bit rate of the start is several times too long.
    const std::string vbr = test::WriteVbrMp3WithoutFrameCount(m_files / "vbr.mp3", 8.0, 4.0);
    // A constant-rate file whose header states the frame count of the whole, cut in half.
    const std::string whole = test::ReadFile(test::WriteMp3(m_files / "whole.mp3", 44100, 2, 6.0));
    const std::string half = m_files.Write("half.mp3", whole.substr(0, whole.size() / 2));
    struct Case {
        const char* what;
        std::string path;
        int seconds;
    } cases[] = {{"variable rate, no frame count", vbr, 12}, {"cut in half", half, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_NEAR(s_length(c.path.c_str()), c.seconds, 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "libav's messages go to the log";
        EXPECT_NEAR(test::DecodeWholeFile(c.path).seconds, c.seconds, 0.5) << "the fixture itself";
    }
    // This is a message of libav's own. Finding it in the log shows that the terminal stayed
    // silent because messages were sent elsewhere, not because libav had nothing to say.
    EXPECT_NE(Log().find("Estimating duration from bitrate"), std::string::npos) << Log();
}

TEST_F(AudioModuleTest, ReportsWholeSecondsAndZeroForWhatItCannotRead) {
    const std::string wav = test::WriteWav(m_files / "a.wav", 44100, 2, 3.7);
    const std::string mp3 = test::WriteMp3(m_files / "a.mp3", 44100, 2, 2.6);
    const std::string mp2 = test::WriteMp2(m_files / "a.mp2", 48000, 2, 4.4);
    const std::string wavBytes = test::ReadFile(wav);
    const std::string mp3Bytes = test::ReadFile(mp3);
    // Two of the cut WAV files keep a header that states the full length, yet the answer follows
    // the audio present: 44 bytes are the header alone and give 0, and half the file holds about
    // 1.85 s and gives 1. At 30 bytes even the header is incomplete.
    struct Case {
        const char* what;
        std::string path;
        int seconds;
    } cases[] = {
        {"wav", wav, 3},
        {"mp3", mp3, 2},
        {"mp2", mp2, 4},
        {"text named .mp3", m_files.Write("text.mp3", std::string(3000, 'a')), 0},
        {"wav cut inside its header", m_files.Write("cut.wav", wavBytes.substr(0, 30)), 0},
        {"wav cut after its header", m_files.Write("header.wav", wavBytes.substr(0, 44)), 0},
        {"wav cut in half", m_files.Write("half.wav", wavBytes.substr(0, wavBytes.size() / 2)), 1},
        {"mp3 cut before its audio", m_files.Write("cut.mp3", mp3Bytes.substr(0, 300)), 0},
        {"picture named .mp3", m_files.Write("picture.mp3", test::BmpPictureBytes()), 0},
        {"missing", m_files / "missing.mp3", 0},
        {"empty", m_files.Write("empty.wav", ""), 0},
        {"folder", m_files.Path(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(s_length(c.path.c_str()), c.seconds) << c.what;
    EXPECT_EQ(s_length(nullptr), 0);
    EXPECT_EQ(s_length(""), 0);
}

TEST_F(AudioModuleTest, AFifoOrADeviceHasNoLengthAndConvertsToNothing) {
    const std::string fifo = test::MakeFifo(m_files / "song.mp3");
    const std::string zero = test::MakeZeroDeviceLink(m_files / "zero.wav");
    // Opening a FIFO for reading blocks while no one writes to it, so both functions have to look
    // at the kind of file before they read. The calls run under a guard that is given the FIFO's
    // path.
    for (const std::string& path : {fifo, zero}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::CallGuardedAgainstFifo(fifo, [&] { return s_length(path.c_str()); }), 0);
        EXPECT_EQ(test::CallGuardedAgainstFifo(fifo, [&] { return Convert(path, m_files / "piece.mp2"); }),
                  XTOMP2_FAILED);
        EXPECT_FALSE(std::filesystem::exists(m_files / "piece.mp2"));
    }
    const std::string log = Log();
    EXPECT_NE(log.find("'" + fifo + "' is not a regular file (a FIFO)"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(*s_folder / "log.txt")) << "the reasons go to the program's log";
}

TEST_F(AudioModuleTest, APlaylistUnderAMusicNameIsRefusedNotFollowed) {
    // One naming a FIFO would block the reader for good; one naming a readable file would
    // pull that file's audio in.
    test::MakeFifo(m_files / "fifo.mp2");
    test::WriteMp2(m_files / "tone.mp2", 48000, 2, 3.0);
    // The two targets would go wrong in different ways: following the first hangs, while following
    // the second succeeds and yields a length of 3 s or a piece.
    for (const char* target : {"fifo.mp2", "tone.mp2"}) {
        for (const std::string& list : test::WritePlaylistsNaming(m_files, target)) {
            SCOPED_TRACE(list + " naming " + target);
            const std::string fifo = m_files / "fifo.mp2";
            EXPECT_EQ(test::CallGuardedAgainstFifo(fifo, [&] { return s_length(list.c_str()); }), 0);
            EXPECT_EQ(
                test::CallGuardedAgainstFifo(fifo, [&] { return Convert(list, m_files / "piece.mp2"); }),
                XTOMP2_FAILED);
            EXPECT_FALSE(std::filesystem::exists(m_files / "piece.mp2"));
        }
    }
    // The / binds tighter than the +, so m_files / "hls.mp3" is the full path of one playlist,
    // appended to the message.
    EXPECT_NE(Log().find("GetFileTimeLength cannot read " + m_files / "hls.mp3"), std::string::npos) << Log();
}

}  // namespace
