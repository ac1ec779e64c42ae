/*
 * Loads the built encoder module with dlopen and has it make whole movies, which are then opened
 * again and measured. The calls follow a fixed order: an optional display aspect, one init with
 * the settings as text, one encode per raw frame, and a close that gives the movie its name.
 * Profiles describe what is asked, and the case structs around them hold what must be found in the
 * file or the log. The module keeps the state of one movie between calls, so a failed frame or a
 * movie left open affects the calls that follow.
 */
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <thread>

#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "platform/sys/files.h"
#include "support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

/// The module loaded from a folder, as the program loads it.
class EncoderModule {
public:
    // RTLD_NOW makes a symbol that cannot be resolved fail the load itself, and RTLD_LOCAL keeps
    // the module's symbols from being used by libraries loaded later. After a failed load the
    // function pointers stay null and Loaded says so; dlerror then has the reason.
    explicit EncoderModule(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!m_handle) return;
        init = reinterpret_cast<InitEncoderFunction>(dlsym(m_handle, "initEncoder"));
        encode = reinterpret_cast<EncOneFrameFunction>(dlsym(m_handle, "EncOneFrame"));
        close = reinterpret_cast<CloseEncoderFunction>(dlsym(m_handle, "closeEncoder"));
        setAspect = reinterpret_cast<SetDisplayAspectFunction>(dlsym(m_handle, "setDisplayAspect"));
        setLogFile = reinterpret_cast<int (*)(const char*)>(dlsym(m_handle, "setLogFile"));
        abandon = reinterpret_cast<AbandonEncoderFunction>(dlsym(m_handle, "abandonEncoder"));
    }
    // The function pointers lead into the module's code and are dead after this. Copying is ruled
    // out because two objects would each release a handle that was obtained once.
    ~EncoderModule() {
        if (m_handle) dlclose(m_handle);
    }
    EncoderModule(const EncoderModule&) = delete;
    EncoderModule& operator=(const EncoderModule&) = delete;

    // Asks for the three calls without which no movie can be made. The other pointers may be null
    // in a module that counts as loaded, so a test that needs one checks it first.
    bool Loaded() const { return m_handle && init && encode && close; }

    InitEncoderFunction init = nullptr;
    EncOneFrameFunction encode = nullptr;
    CloseEncoderFunction close = nullptr;
    SetDisplayAspectFunction setAspect = nullptr;  ///< optional
    int (*setLogFile)(const char*) = nullptr;      ///< optional
    AbandonEncoderFunction abandon = nullptr;      ///< optional

private:
    void* m_handle;
};

const std::string kBuiltModule = ENCODER_MODULE_PATH;

/// The output settings of one movie, as the export passes them.
struct Profile {
    const char* name;
    const char* ext;
    int width, height;
    const char* videoCodec;
    const char* videoRate;
    const char* frameRate;
    const char* audioCodec;
    const char* audioRate;
    const char* sampleRate;
    const char* channels;
};

struct Colour {
    uint8_t y, u, v;
};

/// A different flat colour for every frame, so that a frame kept by reference shows.
Colour FrameColour(int i) {
    // Frame 0 is (40, 90, 200) and frame 1 is (77, 120, 175). Luma wraps within 40 to 209, as at
    // frame 5 with 40 + 185 % 170 = 55, so the bytes do not overflow and neighbouring frames
    // differ by far more than the tolerance of 4 used when reading back.
    return {static_cast<uint8_t>(40 + (i * 37) % 170), static_cast<uint8_t>(90 + (i % 3) * 30),
            static_cast<uint8_t>(200 - (i % 4) * 25)};
}

/// Colours close enough from frame to frame that the encoder sees no change of scene.
Colour GentleColour(int i) {
    // Luma rises by 3 and the chroma values move by 1 per frame. Luma fits a byte up to frame 65,
    // where it is 255; the disc tests send at most 31 frames, the last at 150.
    return {static_cast<uint8_t>(60 + 3 * i), static_cast<uint8_t>(110 + i), static_cast<uint8_t>(150 - i)};
}

using ColourOfFrame = Colour (*)(int);

/// Passes `count` frames, each from a buffer freed as soon as the call returns.
int SendFrames(EncoderModule& module, int width, int height, int count, int first = 0,
               ColourOfFrame colourOf = FrameColour) {
    // The frame is planar 4:2:0: full-size luma, then U and V at a quarter of that size. For
    // 320x240 luma takes 76800 bytes, U starts there, V starts at 96000, and the whole is 115200
    // bytes.
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    for (int i = first; i < first + count; ++i) {
        auto frame = std::make_unique<unsigned char[]>(luma * 3 / 2);
        const Colour c = colourOf(i);
        std::memset(frame.get(), c.y, luma);
        std::memset(frame.get() + luma, c.u, luma / 4);
        std::memset(frame.get() + luma * 5 / 4, c.v, luma / 4);
        if (int rc = module.encode(frame.get()); rc != 0) return rc;
    }
    return 0;
}

// The fourth argument is a path that does not exist; movies succeed all the same, so the module
// does not depend on that file. The frame size goes in twice, as numbers and as text such as
// 720x480, both from the same profile.
int InitWith(EncoderModule& module, const Profile& p, const std::string& movie,
             const std::string& soundtrack) {
    const std::string sizeName = std::to_string(p.width) + "x" + std::to_string(p.height);
    return module.init(p.width, p.height, movie.c_str(), "/nowhere/menu_pic/in.yuv", soundtrack.c_str(),
                       p.audioCodec, p.audioRate, p.sampleRate, p.channels, p.videoCodec, p.videoRate,
                       sizeName.c_str(), p.frameRate);
}

// Holds the request in profile and the expected result in the other fields, because the two may
// differ: DvdPal asks for 44100 Hz and must get 48000, and libxvid is asked for where the file has
// to hold MPEG-4 video.
struct ExportCase {
    Profile profile;
    const char* needs;  ///< an optional encoder the case needs, or null
    const char* container;
    AVCodecID video;
    AVCodecID audio;
    AVRational frameRate;
    int sampleRate;  ///< what the movie's audio must have
    int channels;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.profile.name;
}

TEST(EncoderModuleFile, IsRIRadidirInTheProgramFolderBesideTheAudioModule) {
    const std::filesystem::path module = kBuiltModule, audio = AUDIO_MODULE_PATH;
    EXPECT_EQ(module.filename().string(), "RIRadidir.so");
    EXPECT_EQ(module.filename().string(), kEncoderModuleFileName);
    EXPECT_EQ(audio.filename().string(), "libxToMp2.so");
    EXPECT_EQ(module.parent_path(), audio.parent_path());
}

class EncoderModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two seconds of tone outlast the videos made with this fixture, the longest being 31 NTSC
        // frames or 1.03 s.
        ASSERT_TRUE(test::WriteToneMp2(m_dir / "soundtrack.mp2", 2.0));
        ASSERT_TRUE(m_module.Loaded()) << dlerror();
    }
    test::TempFolder m_dir;
    EncoderModule m_module{kBuiltModule};
};

class EncoderModuleExport : public EncoderModuleTest, public ::testing::WithParamInterface<ExportCase> {};

void ExpectColoursOfFrames(const test::MovieProbe& movie, int first = 0,
                           ColourOfFrame colourOf = FrameColour) {
    // Goes by the frames that were read back, so their number has to be checked by the caller. The
    // parameter first is the position in the colour sequence at which this movie's frames began.
    for (std::size_t i = 0; i < movie.frames.size(); ++i) {
        const Colour c = colourOf(first + static_cast<int>(i));
        EXPECT_NEAR(movie.frames[i].y, c.y, 4.0) << "frame " << i;
        EXPECT_NEAR(movie.frames[i].u, c.u, 4.0) << "frame " << i;
        EXPECT_NEAR(movie.frames[i].v, c.v, 4.0) << "frame " << i;
    }
}

/// The audio lasts as long as the video, give or take one audio frame. Containers that
/// cannot say how many priming samples the encoder put first (mp3 in AVI and FLV) decode
/// those too, so they may add up to the encoder's delay.
void ExpectAudioAsLongAsVideo(const test::MovieProbe& movie, int frames, AVRational rate) {
    ASSERT_GT(movie.sampleRate, 0);
    // Frames x sample rate / frame rate, rounded: 10 NTSC frames at 48 kHz last 10 x 48000 x 1001
    // / 30000 = 16016 samples. With mp2 frames of 1152 samples the audio may then run from 14864
    // to 17168 samples, plus any priming.
    const int64_t video = av_rescale(frames, int64_t{movie.sampleRate} * rate.den, rate.num);
    const int64_t priming = test::EncoderDelay(movie.audioCodec, movie.sampleRate, movie.channels);
    EXPECT_GE(movie.audioSamples, video - movie.audioFrameSize);
    EXPECT_LE(movie.audioSamples, video + movie.audioFrameSize + priming)
        << movie.audioFrameSize << "-sample frames, " << priming << " priming samples";
}

/// The RMS level of the audio from `from` to `to` seconds (10 ms blocks).
double AudioLevel(const test::MovieProbe& movie, double from, double to) {
    // Turns seconds into block numbers, so 0.1 to 0.3 s averages blocks 10 to 29. A range that is
    // empty or reaches past the end gives -1, a level no RMS can have, so it cannot pass for the
    // tone.
    const std::size_t first = static_cast<std::size_t>(from * 100), last = static_cast<std::size_t>(to * 100);
    if (last > movie.audioLevels.size() || first >= last) return -1.0;
    return std::accumulate(movie.audioLevels.begin() + first, movie.audioLevels.begin() + last, 0.0) /
           static_cast<double>(last - first);
}

// The soundtrack's tone has an RMS level of 0.17.
constexpr double kToneLevel = 0.17;

TEST_P(EncoderModuleExport, WritesAMovieThatReadsBackAsSent) {
    const ExportCase& c = GetParam();
    // The name is looked up in the libav this test is linked with. Where that lacks an optional
    // encoder, the case is skipped with a message and not failed.
    if (c.needs && !avcodec_find_encoder_by_name(c.needs))
        GTEST_SKIP() << "no " << c.needs << " encoder in this libav: the " << c.profile.name
                     << " movie is not made";
    const std::string movie = m_dir / (std::string("show.") + c.profile.ext);
    const int frames = 10;
    ASSERT_EQ(InitWith(m_module, c.profile, movie, m_dir / "soundtrack.mp2"), 0);
    ASSERT_EQ(SendFrames(m_module, c.profile.width, c.profile.height, frames), 0);
    ASSERT_EQ(m_module.close(), 0);

    const test::MovieProbe got = test::ProbeMovie(movie);
    ASSERT_TRUE(got.opened) << got.error;
    EXPECT_EQ(got.container, c.container);
    EXPECT_EQ(got.videoCodec, c.video) << avcodec_get_name(got.videoCodec);
    EXPECT_EQ(got.audioCodec, c.audio) << avcodec_get_name(got.audioCodec);
    EXPECT_EQ(got.width, c.profile.width);
    EXPECT_EQ(got.height, c.profile.height);
    EXPECT_EQ(av_cmp_q(got.frameRate, c.frameRate), 0) << got.frameRate.num << "/" << got.frameRate.den;
    EXPECT_EQ(got.sampleRate, c.sampleRate);
    EXPECT_EQ(got.channels, c.channels);
    EXPECT_EQ(got.frames.size(), static_cast<std::size_t>(frames));
    ExpectColoursOfFrames(got);
    ExpectAudioAsLongAsVideo(got, frames, c.frameRate);
    // Ten frames last 0.33 s at the NTSC rate and 0.4 s at the PAL rate, so a window ending at 0.3
    // s lies inside both. Starting at 0.1 s leaves out any priming samples at the front.
    EXPECT_NEAR(AudioLevel(got, 0.1, 0.3), kToneLevel, 0.06) << "the soundtrack's tone is heard";
}

constexpr AVRational kNtsc{30000, 1001};
constexpr AVRational kPal{25, 1};

// The codec names are those the export passes after its renamings.
INSTANTIATE_TEST_SUITE_P(
    Profiles, EncoderModuleExport,
    ::testing::Values(
        ExportCase{
            {"DvdNtsc", "mpg", 720, 480, "mpeg2video", "6000kb", "29.97", "mp2", "192kb", "48000", "2"},
            nullptr,
            "mpeg",
            AV_CODEC_ID_MPEG2VIDEO,
            AV_CODEC_ID_MP2,
            kNtsc,
            48000,
            2},
        // A DVD's audio is 48 kHz whatever the profile says.
        ExportCase{{"DvdPal", "mpg", 720, 576, "mpeg2video", "6000kb", "25", "mp2", "224kb", "44100", "2"},
                   nullptr,
                   "mpeg",
                   AV_CODEC_ID_MPEG2VIDEO,
                   AV_CODEC_ID_MP2,
                   kPal,
                   48000,
                   2},
        ExportCase{{"Vcd", "mpg", 352, 240, "mpeg1video", "1150kb", "29.97", "mp2", "224kb", "44100", "2"},
                   nullptr,
                   "mpeg",
                   AV_CODEC_ID_MPEG1VIDEO,
                   AV_CODEC_ID_MP2,
                   kNtsc,
                   44100,
                   2},
        ExportCase{{"Svcd", "mpg", 480, 576, "mpeg2video", "2040kb", "25", "mp2", "224kb", "44100", "2"},
                   nullptr,
                   "mpeg",
                   AV_CODEC_ID_MPEG2VIDEO,
                   AV_CODEC_ID_MP2,
                   kPal,
                   44100,
                   2},
        ExportCase{
            {"Mpeg4Avi", "avi", 640, 480, "libxvid", "1500kb", "29.97", "libmp3lame", "128kb", "44100", "2"},
            "libmp3lame",
            "avi",
            AV_CODEC_ID_MPEG4,
            AV_CODEC_ID_MP3,
            kNtsc,
            44100,
            2},
        ExportCase{{"Flv", "flv", 320, 240, "flv", "800kb", "29.97", "libmp3lame", "64kb", "22050", "1"},
                   "libmp3lame",
                   "flv",
                   AV_CODEC_ID_FLV1,
                   AV_CODEC_ID_MP3,
                   kNtsc,
                   22050,
                   1},
        ExportCase{{"ThreeGp", "3gp", 176, 144, "h263p", "128kb", "29.97", "libamr_nb", "12.2k", "8000", "1"},
                   "libopencore_amrnb",
                   "mov,mp4,m4a,3gp,3g2,mj2",
                   AV_CODEC_ID_H263,
                   AV_CODEC_ID_AMR_NB,
                   kNtsc,
                   8000,
                   1},
        ExportCase{{"Wmv", "wmv", 320, 240, "wmv2", "1000kb", "25", "wmav2", "128kb", "44100", "2"},
                   nullptr,
                   "asf",
                   AV_CODEC_ID_WMV2,
                   AV_CODEC_ID_WMAV2,
                   kPal,
                   44100,
                   2},
        ExportCase{{"Mp4", "mp4", 640, 360, "h264", "1500kb", "29.97", "libfaac", "128kb", "48000", "2"},
                   "libx264",
                   "mov,mp4,m4a,3gp,3g2,mj2",
                   AV_CODEC_ID_H264,
                   AV_CODEC_ID_AAC,
                   kNtsc,
                   48000,
                   2}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.profile.name); });

struct DiscCase {
    Profile profile;
    AVRational frameRate;
    // One frame more than two full groups, so the last group is a single frame: 31 = 2 x 15 + 1
    // and 25 = 2 x 12 + 1. This covers a group that the end of the movie cuts short.
    int frames;
    int gop;
    AVRational sampleAspect;  ///< the 4:3 display of the disc's frame
    const char* videoFormat;  ///< the TV standard DVD authoring is told
};

void PrintTo(const DiscCase& c, std::ostream* os) {
    *os << c.profile.name;
}

class EncoderModuleDvd : public EncoderModuleTest, public ::testing::WithParamInterface<DiscCase> {};

// The rate is a 22-bit number across three bytes whose last two bits are markers, in units of 50
// bytes or 400 bits a second. The DVD rate 10080000 gives 25200, stored as 01 89 C3: 1 << 14 plus
// 0x89 << 6 plus 0xC3 >> 2 is 16384 + 8768 + 48.
int ReadMuxRate(const unsigned char* pack) {
    return (pack[10] << 14) | (pack[11] << 6) | (pack[12] >> 2);
}

bool HasBytes(const unsigned char* at, std::initializer_list<unsigned char> bytes) {
    return std::equal(bytes.begin(), bytes.end(), at);
}

// What DVD authoring tools check: 2048-byte packs at the DVD mux rate, a navigation pack
// opening every group of pictures, GOPs of 15 (NTSC) or 12 (PAL) frames, 4:3 display,
// the DVD's video buffer and peak rate, 48 kHz audio.
TEST_P(EncoderModuleDvd, StreamIsWhatDvdAuthoringTakes) {
    const DiscCase& c = GetParam();
    const std::string movie = m_dir / "disc.mpg";
    ASSERT_EQ(InitWith(m_module, c.profile, movie, m_dir / "soundtrack.mp2"), 0);
    // The gentle colours matter here: a jump in colour could make the encoder start a group early
    // at a change of scene, and the group length checked below would be off.
    ASSERT_EQ(SendFrames(m_module, c.profile.width, c.profile.height, c.frames, 0, GentleColour), 0);
    ASSERT_EQ(m_module.close(), 0);

    const std::string bytes = test::ReadFile(movie);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.size() % 2048, 0u);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int navigationPacks = 0;
    for (std::size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
        const unsigned char* pack = data + at;
        // An assertion, because once a pack does not start on a 2048-byte step the offsets used
        // below mean nothing.
        ASSERT_TRUE(HasBytes(pack, {0, 0, 1, 0xBA})) << "pack at " << at;
        ASSERT_EQ(pack[4] & 0xC0, 0x40) << "an MPEG-2 pack header at " << at;
        ASSERT_EQ(ReadMuxRate(pack), 10080000 / 400) << "at " << at;
        // Navigation pack: system header, then the PCI and DSI private stream 2 packets.
        if (HasBytes(pack + 14, {0, 0, 1, 0xBB})) {
            // The 16-bit length at bytes 18 and 19 leaves out the start code and itself, hence the
            // 6. For a header of 24 bytes in all, PCI starts at byte 38 of the pack, DSI follows 6
            // + 0x3D4 = 986 bytes later at 1024, and its 6 + 0x3FA bytes end exactly at 2048.
            const int systemHeader = 6 + ((pack[18] << 8) | pack[19]);
            const unsigned char* pci = pack + 14 + systemHeader;
            EXPECT_TRUE(HasBytes(pci, {0, 0, 1, 0xBF, 0x03, 0xD4})) << "PCI at " << at;
            EXPECT_TRUE(HasBytes(pci + 6 + 0x3D4, {0, 0, 1, 0xBF, 0x03, 0xFA})) << "DSI at " << at;
            ++navigationPacks;
        }
    }
    // Rounds up, so a part-filled group counts: (31 + 14) / 15 = 3 and (25 + 11) / 12 = 3.
    const int groups = (c.frames + c.gop - 1) / c.gop;
    EXPECT_EQ(navigationPacks, groups);

    const test::MovieProbe got = test::ProbeMovie(movie);
    ASSERT_TRUE(got.opened) << got.error;
    ASSERT_EQ(got.frames.size(), static_cast<std::size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) EXPECT_EQ(got.frames[i].type == 'I', i % c.gop == 0) << "frame " << i;
    EXPECT_EQ(av_cmp_q(got.sampleAspect, c.sampleAspect), 0)
        << got.sampleAspect.num << ":" << got.sampleAspect.den;
    EXPECT_EQ(got.videoBufferBits, 224 * 1024 * 8);
    EXPECT_EQ(got.videoMaxRate, 9000000);
    EXPECT_EQ(got.sampleRate, 48000);
    ExpectColoursOfFrames(got, 0, GentleColour);
    ExpectAudioAsLongAsVideo(got, c.frames, c.frameRate);
}

bool HasProgram(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// DVD authoring itself takes the movie of every DVD frame size as a title.
TEST_P(EncoderModuleDvd, DvdAuthoringTakesTheMovie) {
    if (!HasProgram("dvdauthor"))
        GTEST_SKIP() << "dvdauthor is not installed: the DVD authoring check is not made";
    const DiscCase& c = GetParam();
    const std::string movie = m_dir / "disc.mpg";
    ASSERT_EQ(InitWith(m_module, c.profile, movie, m_dir / "soundtrack.mp2"), 0);
    ASSERT_EQ(SendFrames(m_module, c.profile.width, c.profile.height, c.frames, 0, GentleColour), 0);
    ASSERT_EQ(m_module.close(), 0);
    const std::string report = m_dir / "dvdauthor.txt";
    // VIDEO_FORMAT is set for this one command and tells dvdauthor the TV standard. Its output
    // goes to a file that is shown if it fails. The single quotes keep a path with spaces in one
    // piece.
    const std::string command = std::string("VIDEO_FORMAT=") + c.videoFormat + " dvdauthor -o '" +
                                (m_dir / "dvd") + "' -t '" + movie + "' >'" + report + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(report);
}

// The pixel shape is 4/3 x height / width: 480/720 gives 8/9, 240/352 gives 10/11, 576/720 gives
// 16/15 and 288/352 gives 12/11. Both tests of the suite run with each of these cases.
INSTANTIATE_TEST_SUITE_P(
    Standards, EncoderModuleDvd,
    ::testing::Values(
        DiscCase{{"Ntsc", "mpg", 720, 480, "mpeg2video", "6000kb", "29.97", "mp2", "192kb", "48000", "2"},
                 kNtsc,
                 31,
                 15,
                 {8, 9},
                 "NTSC"},
        DiscCase{{"NtscHalf", "mpg", 352, 240, "mpeg2video", "2000kb", "29.97", "mp2", "192kb", "48000", "2"},
                 kNtsc,
                 31,
                 15,
                 {10, 11},
                 "NTSC"},
        DiscCase{{"Pal", "mpg", 720, 576, "mpeg2video", "8000kb", "25", "mp2", "224kb", "48000", "2"},
                 kPal,
                 25,
                 12,
                 {16, 15},
                 "PAL"},
        DiscCase{{"PalHalf", "mpg", 352, 288, "mpeg2video", "2000kb", "25", "mp2", "224kb", "48000", "2"},
                 kPal,
                 25,
                 12,
                 {12, 11},
                 "PAL"}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.profile.name); });

// The shape the movie is shown at becomes the stream's pixel shape; square pixels are left
// unmarked but in MPEG video, which always states them.
TEST_F(EncoderModuleTest, TheDisplayAspectMarksTheStream) {
    ASSERT_NE(m_module.setAspect, nullptr);
    // The expected pixel shape is the display aspect x height / width. For 16:9 on 720x480 that is
    // 16 x 480 / (9 x 720) = 32/27, and 4:3 on 640x480 comes to 1/1, square.
    const struct {
        Profile profile;
        int num, den;
        AVRational sampleAspect;
    } cases[] = {
        {{"DvdWide", "mpg", 720, 480, "mpeg2video", "6000kb", "29.97", "mp2", "192kb", "48000", "2"},
         16,
         9,
         {32, 27}},
        {{"DvdPal", "mpg", 720, 576, "mpeg2video", "6000kb", "25", "mp2", "192kb", "48000", "2"},
         4,
         3,
         {16, 15}},
        {{"AviDisc", "avi", 720, 480, "mpeg4", "2000kb", "25", "mp2", "192kb", "44100", "2"}, 4, 3, {8, 9}},
        {{"AviSquare", "avi", 640, 480, "mpeg4", "2000kb", "25", "mp2", "192kb", "44100", "2"}, 4, 3, {1, 1}},
        {{"MpegSquare", "mpg", 320, 240, "mpeg1video", "1000kb", "25", "mp2", "192kb", "44100", "2"},
         4,
         3,
         {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.name);
        const std::string movie = m_dir / (std::string("shape.") + c.profile.ext);
        // Set before the movie is opened, since the movie of the init that follows has to carry
        // it. It is given anew in each round, as one loaded module serves all the cases.
        ASSERT_EQ(m_module.setAspect(c.num, c.den), 0);
        ASSERT_EQ(InitWith(m_module, c.profile, movie, m_dir / "soundtrack.mp2"), 0);
        ASSERT_EQ(SendFrames(m_module, c.profile.width, c.profile.height, 5), 0);
        ASSERT_EQ(m_module.close(), 0);
        const test::MovieProbe got = test::ProbeMovie(movie);
        ASSERT_TRUE(got.opened) << got.error;
        // An unmarked stream (0:1) has square pixels.
        const AVRational sar = got.sampleAspect.num > 0 ? got.sampleAspect : AVRational{1, 1};
        EXPECT_EQ(av_cmp_q(sar, c.sampleAspect), 0) << sar.num << ":" << sar.den;
    }
    // A zero or negative term gives no shape and is refused with 1. The valid call afterwards
    // shows that a refusal does not block later ones.
    EXPECT_EQ(m_module.setAspect(0, 3), 1);
    EXPECT_EQ(m_module.setAspect(4, -3), 1);
    EXPECT_EQ(m_module.setAspect(4, 3), 0);
}

/// The module copied into a program folder of the test's own, so that its log is the
/// test's to read.
class EncoderModuleFailures : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy has to be in place before the module is opened, which is why the module is held
        // by a pointer filled in here and not as a plain member.
        std::filesystem::copy_file(kBuiltModule, m_dir / kEncoderModuleFileName);
        m_module = std::make_unique<EncoderModule>(m_dir / kEncoderModuleFileName);
        ASSERT_TRUE(m_module->Loaded()) << dlerror();
        ASSERT_TRUE(test::WriteToneMp2(m_dir / "tone.mp2", 1.0));
    }
    std::string Log() const { return test::ReadFile(m_dir / "log.txt"); }
    /// The log's lines that the module's entry points wrote, without libav's own.
    std::string ModuleLines() const {
        std::istringstream log(Log());
        std::string lines;
        for (std::string line; std::getline(log, line);)
            for (const char* entry : {": initEncoder: ", ": EncOneFrame: ", ": closeEncoder: "})
                if (line.find(entry) != std::string::npos) lines += line + '\n';
        return lines;
    }

    // Declared before m_module and so destroyed after it: the module is closed while its file is
    // still there.
    test::TempFolder m_dir;
    std::unique_ptr<EncoderModule> m_module;
};

// The mpeg4 and mp2 encoders are libav's own, so tests built on this profile need no optional
// encoder library.
constexpr Profile kAvi{"Avi", "avi", 320, 240, "mpeg4", "800kb", "25", "mp2", "128kb", "44100", "2"};

struct InitFailure {
    const char* name;
    Profile profile;
    const char* movie;       ///< inside the test's folder
    const char* soundtrack;  ///< inside the test's folder
    // May hold $DIR for the test's folder, whose path is not known yet when the parameters are
    // built.
    const char* logged;      ///< what the log line says after "initEncoder: "
};

// Works on its own copy of the profile and returns it, with the member pointer choosing the text
// field to replace. Calls can be nested to change several fields, as the StereoAmr case does with
// three.
Profile With(Profile p, const char* Profile::*field, const char* value) {
    p.*field = value;
    return p;
}

Profile WithSize(Profile p, int width, int height) {
    p.width = width;
    p.height = height;
    return p;
}

class EncoderModuleInitFailure : public EncoderModuleFailures,
                                 public ::testing::WithParamInterface<InitFailure> {};

void PrintTo(const InitFailure& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(EncoderModuleInitFailure, ReturnsOneLogsWhyAndLeavesNoMovie) {
    const InitFailure& c = GetParam();
    // Written for all cases, whichever uses them. A movie path that runs through blocker fails
    // with "Not a directory", while notes.mp2 exists but holds no audio and empty.mp2 has no bytes
    // at all.
    m_dir.Write("blocker", "a file where a folder should be");
    m_dir.Write("notes.mp2", std::string(4096, 'x'));
    m_dir.Write("empty.mp2", "");
    const std::string movie = m_dir / c.movie;
    const std::string soundtrack = *c.soundtrack ? m_dir / c.soundtrack : std::string();
    EXPECT_EQ(InitWith(*m_module, c.profile, movie, soundtrack), 1);
    EXPECT_FALSE(std::filesystem::exists(movie));
    std::string logged = c.logged;
    if (const std::size_t at = logged.find("$DIR"); at != std::string::npos)
        logged.replace(at, 4, m_dir.Path());
    // Read before the frame and the close below, as a refused frame may add a line of its own and
    // the count of one has to cover the init alone.
    const std::string log = ModuleLines();
    EXPECT_NE(log.find(", 20"), std::string::npos) << "a time-stamped line: " << log;
    EXPECT_NE(log.find(": initEncoder: "), std::string::npos) << log;
    EXPECT_NE(log.find(logged), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // A failed init leaves no movie open, so a frame is refused with 1, while close has nothing to
    // finish and returns 0.
    EXPECT_EQ(SendFrames(*m_module, c.profile.width, c.profile.height, 1), 1);
    EXPECT_EQ(m_module->close(), 0);
}

// The settings start from kAvi, so the reason logged can be traced to what the case changes.
// StereoAmr leaves kAvi's two channels in place, which the AMR encoder does not take, and the log
// must name the encoder really used, libopencore_amrnb, not the libamr_nb asked for.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EncoderModuleInitFailure,
    ::testing::Values(
        InitFailure{"UnknownVideoCodec", With(kAvi, &Profile::videoCodec, "no_such_codec"), "a.avi",
                    "tone.mp2", "no video encoder for the codec 'no_such_codec'"},
        InitFailure{"UnknownAudioCodec", With(kAvi, &Profile::audioCodec, "libfoo"), "a.avi", "tone.mp2",
                    "no audio encoder for the codec 'libfoo'"},
        InitFailure{"AudioCodecAsVideo", With(kAvi, &Profile::videoCodec, "mp2"), "a.avi", "tone.mp2",
                    "no video encoder for the codec 'mp2'"},
        InitFailure{"UnknownExtension", kAvi, "a.xyz", "tone.mp2",
                    "no container for the movie file '$DIR/a.xyz'"},
        InitFailure{"NoExtension", kAvi, "movie", "tone.mp2", "no container for the movie file"},
        InitFailure{"CodecTheContainerCannotHold", With(kAvi, &Profile::videoCodec, "mpeg2video"), "a.flv",
                    "tone.mp2", "the container 'flv' cannot hold 'mpeg2video'"},
        InitFailure{"UnwritableFolder", kAvi, "blocker/a.avi", "tone.mp2",
                    "cannot create the movie file '$DIR/blocker/a.avi': Not a directory"},
        InitFailure{"MissingFolder", kAvi, "no/such/folder/a.avi", "tone.mp2",
                    "cannot create the movie file '$DIR/no/such/folder/a.avi': No such file or directory"},
        InitFailure{"MissingSoundtrack", kAvi, "a.avi", "missing.mp2",
                    "cannot open the soundtrack '$DIR/missing.mp2': No such file or directory"},
        InitFailure{"SoundtrackThatIsNoAudio", kAvi, "a.avi", "notes.mp2", "the soundtrack '$DIR/notes.mp2'"},
        InitFailure{"EmptySoundtrack", kAvi, "a.avi", "empty.mp2", "the soundtrack '$DIR/empty.mp2'"},
        InitFailure{"NoSoundtrackPath", kAvi, "a.avi", "", "no soundtrack was given"},
        InitFailure{"FrameRateText", With(kAvi, &Profile::frameRate, "fast"), "a.avi", "tone.mp2",
                    "the frame rate 'fast' is not a rate"},
        InitFailure{"VideoBitRateText", With(kAvi, &Profile::videoRate, "lots"), "a.avi", "tone.mp2",
                    "the video bit rate 'lots' is not a rate"},
        InitFailure{"AudioBitRateText", With(kAvi, &Profile::audioRate, ""), "a.avi", "tone.mp2",
                    "the audio bit rate '' is not a rate"},
        InitFailure{"ChannelText", With(kAvi, &Profile::channels, "S"), "a.avi", "tone.mp2",
                    "the channel count 'S' is not 1 to 8"},
        InitFailure{"SampleRateTheEncoderLacks", With(kAvi, &Profile::sampleRate, "11025"), "a.avi",
                    "tone.mp2", "the audio encoder 'mp2' cannot take 11025 Hz"},
        InitFailure{"StereoAmr",
                    With(With(With(kAvi, &Profile::audioCodec, "libamr_nb"), &Profile::sampleRate, "8000"),
                         &Profile::audioRate, "12.2k"),
                    "a.3gp", "tone.mp2", "cannot open the audio encoder 'libopencore_amrnb'"},
        InitFailure{"OddFrameSize", WithSize(kAvi, 321, 240), "a.avi", "tone.mp2", "the frame size 321x240"}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

TEST_F(EncoderModuleFailures, FramesBeforeAnyMovieFailAndClosingIsAlwaysSafe) {
    EXPECT_EQ(m_module->close(), 0);
    EXPECT_EQ(SendFrames(*m_module, 320, 240, 1), 1);
    EXPECT_NE(Log().find("EncOneFrame: no movie is open"), std::string::npos);
    EXPECT_EQ(m_module->close(), 0);

    const std::string movie = m_dir / "a.avi";
    ASSERT_EQ(InitWith(*m_module, kAvi, movie, m_dir / "tone.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 3), 0);
    EXPECT_EQ(m_module->close(), 0);
    // The first close finishes the movie and this one finds none open, which is no error. The
    // frame after it is refused and, as the count of 3 shows, does not reach the finished file.
    EXPECT_EQ(m_module->close(), 0);
    EXPECT_EQ(SendFrames(*m_module, 320, 240, 1), 1);
    EXPECT_EQ(test::ProbeMovie(movie).frames.size(), 3u);
}

TEST_F(EncoderModuleFailures, AFailedFrameFailsEveryLaterOneUntilTheNextMovie) {
    ASSERT_EQ(InitWith(*m_module, kAvi, m_dir / "a.avi", m_dir / "tone.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 2), 0);
    // The failure sticks to the movie: the valid frame sent next is refused as well, and close
    // returns 1 and removes the file. The log line of close repeats this first reason, so the
    // cause is not lost behind the later refusal.
    EXPECT_EQ(m_module->encode(nullptr), 1);
    EXPECT_NE(Log().find("EncOneFrame: no frame was given"), std::string::npos);
    EXPECT_EQ(SendFrames(*m_module, 320, 240, 1), 1);
    EXPECT_EQ(m_module->close(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "a.avi")) << "no partial movie is left";
    EXPECT_NE(Log().find("closeEncoder: removed the unfinished movie file '" + m_dir / "a.avi" +
                         "': no frame was given"),
              std::string::npos)
        << Log();
    EXPECT_EQ(m_module->close(), 0);

    ASSERT_EQ(InitWith(*m_module, kAvi, m_dir / "b.avi", m_dir / "tone.mp2"), 0);
    EXPECT_EQ(SendFrames(*m_module, 320, 240, 2), 0);
    EXPECT_EQ(m_module->close(), 0);
}

/// A server on a port of the loopback interface that counts who connects and hangs up on
/// them at once.
class CountingListener {
public:
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. If a step fails, the constructor returns with m_port at 0 and no thread running, so a
    // user has to check Port before relying on the server.
    CountingListener() {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_socket, 8) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd wait{m_socket, POLLIN, 0};
                // The 50 ms limit brings the loop back to m_stop even if nobody connects; a
                // blocking accept would keep the destructor waiting.
                if (poll(&wait, 1, 50) <= 0) continue;
                const int client = accept(m_socket, nullptr, nullptr);
                if (client < 0) continue;
                ++m_connections;
                ::close(client);
            }
        });
    }
    ~CountingListener() {
        // The order matters: the thread is told to stop and joined before the socket it polls is
        // closed. Destroying a thread object that is still joinable would end the program.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_socket >= 0) ::close(m_socket);
    }
    CountingListener(const CountingListener&) = delete;
    CountingListener& operator=(const CountingListener&) = delete;

    int Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_connections = 0;
    std::thread m_thread;
};

TEST_F(EncoderModuleFailures, NamesThatLookLikeNetworkAddressesAreLocalFiles) {
    std::signal(SIGPIPE, SIG_IGN);  // a network write to the hung-up server must not end the test
    CountingListener server;
    ASSERT_GT(server.Port(), 0);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::string address = "http://" + host;

    // Within the test's folder, "http://host/a.avi" is the file a.avi of the folder "http:/host".
    const std::filesystem::path before = std::filesystem::current_path();
    // The movie's name has to be taken as a relative path for this, and the current folder belongs
    // to the whole process. The three results are kept and checked after it is restored, since a
    // failed ASSERT in between would return with the folder still changed.
    std::filesystem::current_path(m_dir.Path());
    std::filesystem::create_directories(std::filesystem::path("http:") / host);
    const int made = InitWith(*m_module, kAvi, address + "/a.avi", m_dir / "tone.mp2");
    const int sent = made == 0 ? SendFrames(*m_module, 320, 240, 3) : -1;
    const int closed = m_module->close();
    std::filesystem::current_path(before);
    EXPECT_EQ(made, 0) << Log();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(test::ProbeMovie(m_dir / ("http:/" + host + "/a.avi")).frames.size(), 3u);

    // Elsewhere no such folder exists, and no soundtrack is fetched from a server either.
    EXPECT_EQ(InitWith(*m_module, kAvi, address + "/b.avi", m_dir / "tone.mp2"), 1);
    EXPECT_EQ(InitWith(*m_module, kAvi, m_dir / "c.avi", address + "/tone.mp2"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "c.avi"));
    EXPECT_NE(Log().find("cannot open the soundtrack '" + address + "/tone.mp2': No such file or directory"),
              std::string::npos)
        << Log();
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(EncoderModuleFailures, LibavMessagesGoToTheLogNotTheTerminal) {
    if (!avcodec_find_encoder_by_name("libopencore_amrnb")) GTEST_SKIP() << "no AMR encoder in this libav";
    // libav's AMR encoder explains in its own words that it takes mono only.
    const Profile stereoAmr{"Amr", "3gp", 176, 144, "h263", "128kb", "15", "libamr_nb", "12.2k", "8000", "2"};
    testing::internal::CaptureStderr();
    const int rc = InitWith(*m_module, stereoAmr, m_dir / "a.3gp", m_dir / "tone.mp2");
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(terminal, "");
    EXPECT_NE(Log().find("[libopencore_amrnb @ "), std::string::npos) << Log();
}

TEST_F(EncoderModuleFailures, AWriteThatFailsFailsWithItsReason) {
    int rc = 0, closed = 0;
    {
        // The movie's file may not grow past a few blocks, as on a disk that is full.
        const test::FileSizeLimit limit(16 << 10);
        rc = InitWith(*m_module, kAvi, m_dir / "full.avi", m_dir / "tone.mp2");
        // The failure need not come with the first frame, since output may be buffered, so frames
        // go one at a time until one is refused, 50 at most. The limit of 16 << 10 is 16384 bytes
        // and ends with this block, before the log is read.
        for (int i = 0; rc == 0 && i < 50; ++i) rc = SendFrames(*m_module, 320, 240, 1, i);
        closed = m_module->close();
    }
    EXPECT_EQ(rc, 1) << "a frame fails once the file cannot grow";
    EXPECT_EQ(closed, 1) << "and so does the movie";
    EXPECT_NE(Log().find("File too large"), std::string::npos) << Log();
    EXPECT_EQ(m_module->close(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "full.avi"));
    EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
}

TEST_F(EncoderModuleFailures, AMovieHasItsNameOnlyOnceItIsFinished) {
    const std::string movie = m_dir.Write("a.avi", "the movie of an earlier export");
    ASSERT_EQ(InitWith(*m_module, kAvi, movie, m_dir / "tone.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 3), 0);
    // An export killed now leaves the earlier movie as it was and one unfinished file of the
    // program's own.
    EXPECT_EQ(test::ReadFile(movie), "the movie of an earlier export");
    const std::vector<std::string> unfinished = test::UnfinishedFiles(m_dir.Path());
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_TRUE(sys::IsReplacementName(unfinished[0], "a.avi")) << unfinished[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / unfinished[0]));
    EXPECT_EQ(m_module->close(), 0);
    EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
    EXPECT_EQ(test::ProbeMovie(movie).frames.size(), 3u);

    // A movie left unmade (a stopped export) leaves the earlier one as it was, and no part.
    const std::string earlier = test::ReadFile(movie);
    ASSERT_NE(m_module->abandon, nullptr);
    ASSERT_EQ(InitWith(*m_module, kAvi, movie, m_dir / "tone.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 5), 0);
    // Abandoning differs from a failed frame followed by close: it returns 0, as giving up was
    // what the caller asked for, and drops the working file without touching the finished movie.
    EXPECT_EQ(m_module->abandon(), 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary movies.
    EXPECT_TRUE(test::ReadFile(movie) == earlier) << "the earlier movie changed";
    EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
    EXPECT_EQ(m_module->abandon(), 0) << "without a movie it does nothing";
    EXPECT_EQ(m_module->close(), 0);

    // A failed movie leaves neither.
    ASSERT_EQ(InitWith(*m_module, kAvi, m_dir / "b.avi", m_dir / "tone.mp2"), 0);
    EXPECT_EQ(m_module->encode(nullptr), 1);
    EXPECT_EQ(m_module->close(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "b.avi"));
    EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
}

// Whatever someone put beside the movie under a name that can be guessed, the working name an
// earlier version used among them, as a link to a file of the user's, a FIFO or a file of the
// user's, stays as it was: the movie is made and the planted file keeps every byte.
TEST_F(EncoderModuleFailures, APlantedWorkingNameIsNeverWrittenThrough) {
    const std::string victim = m_dir.Write("victim.txt", "the user's own text");
    // Each plant puts something at the movie's path with .part added, and its check confirms that
    // the same thing is still there. The third writes through m_dir and ignores its argument, so
    // the name spelled there has to match the one built in the loop.
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::function<void(const std::string&)> check;
    } cases[] = {
        {"a link to a file of the user's",
         [&](const std::string& at) { std::filesystem::create_symlink(victim, at); },
         [&](const std::string& at) { EXPECT_TRUE(std::filesystem::is_symlink(at)); }},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         [](const std::string& at) { EXPECT_TRUE(std::filesystem::is_fifo(at)); }},
        {"a file of the user's",
         [this](const std::string&) { m_dir.Write("Trip.avi.part", "the user's part"); },
         [](const std::string& at) { EXPECT_EQ(test::ReadFile(at), "the user's part"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = m_dir / "Trip.avi";
        const std::string planted = movie + ".part";
        c.plant(planted);
        ASSERT_EQ(InitWith(*m_module, kAvi, movie, m_dir / "tone.mp2"), 0) << Log();
        ASSERT_EQ(SendFrames(*m_module, 320, 240, 3), 0);
        ASSERT_EQ(m_module->close(), 0) << Log();
        EXPECT_EQ(test::ProbeMovie(movie).frames.size(), 3u);
        c.check(planted);
        EXPECT_EQ(test::ReadFile(victim), "the user's own text");
        EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
        // Both names are freed for the next round, as creating a link or a FIFO fails where the
        // name is taken. Removing the link leaves the file it points to.
        std::filesystem::remove(planted);
        std::filesystem::remove(movie);
    }
}

TEST_F(EncoderModuleFailures, TheReasonsGoToTheLogTheProgramNamed) {
    // A read-only install: the program keeps its log in a data folder of its own.
    test::TempFolder data;
    ASSERT_NE(m_module->setLogFile, nullptr);
    // Named before the init, so that the reason for its failure already goes there. No log.txt may
    // then appear beside the module, where the other tests of this fixture look for it.
    EXPECT_EQ(m_module->setLogFile((data / "log.txt").c_str()), 0);
    EXPECT_EQ(InitWith(*m_module, kAvi, m_dir / "a.avi", m_dir / "missing.mp2"), 1);
    const std::string log = test::ReadFile(data / "log.txt");
    EXPECT_NE(log.find("cannot open the soundtrack '" + m_dir / "missing.mp2" + "'"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "log.txt"));
}

TEST_F(EncoderModuleFailures, OpeningASecondMovieFinishesTheFirst) {
    const std::string first = m_dir / "first.avi", second = m_dir / "second.avi";
    ASSERT_EQ(InitWith(*m_module, kAvi, first, m_dir / "tone.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 4), 0);
    ASSERT_EQ(InitWith(*m_module, kAvi, second, m_dir / "tone.mp2"), 0);
    // Sends frames 4 to 9 of the colour sequence, so a frame that ended up in the wrong movie
    // would show by its colour as well as by the count. The init before it has already closed the
    // first movie with its 4 frames.
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 6, 4), 0);
    ASSERT_EQ(m_module->close(), 0);
    const test::MovieProbe a = test::ProbeMovie(first), b = test::ProbeMovie(second);
    EXPECT_EQ(a.frames.size(), 4u);
    EXPECT_EQ(b.frames.size(), 6u);
    ExpectColoursOfFrames(a);
    ExpectColoursOfFrames(b, 4);
}

TEST_F(EncoderModuleFailures, ASoundtrackShorterThanTheVideoEndsInSilence) {
    // Mono at 48 kHz for a movie in stereo at 44.1 kHz, so the soundtrack also has to be resampled
    // and spread to two channels.
    ASSERT_TRUE(test::WriteToneMp2(m_dir / "short.mp2", 0.1, 48000, 1));
    const std::string movie = m_dir / "a.avi";
    ASSERT_EQ(InitWith(*m_module, kAvi, movie, m_dir / "short.mp2"), 0);
    ASSERT_EQ(SendFrames(*m_module, 320, 240, 20), 0);
    ASSERT_EQ(m_module->close(), 0);
    const test::MovieProbe got = test::ProbeMovie(movie);
    EXPECT_EQ(got.frames.size(), 20u);
    EXPECT_EQ(got.sampleRate, 44100);
    EXPECT_EQ(got.channels, 2);
    ExpectAudioAsLongAsVideo(got, 20, AVRational{25, 1});
    // Twenty frames at 25 a second last 0.8 s and the tone 0.1 s. The first window lies within the
    // tone and the second, from 0.15 to 0.75 s, in the silence after it.
    EXPECT_NEAR(AudioLevel(got, 0.03, 0.08), kToneLevel, 0.03);
    EXPECT_LT(AudioLevel(got, 0.15, 0.75), 0.001);
    // Running out of soundtrack is not an error, so the module's entry points log nothing about
    // it.
    EXPECT_EQ(ModuleLines(), "");
}

}  // namespace
