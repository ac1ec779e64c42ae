#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

/// The module loaded from a folder, as the program loads it.
class EncoderModule {
public:
    explicit EncoderModule(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!m_handle) return;
        init = reinterpret_cast<InitEncoderFunction>(dlsym(m_handle, "initEncoder"));
        encode = reinterpret_cast<EncOneFrameFunction>(dlsym(m_handle, "EncOneFrame"));
        close = reinterpret_cast<CloseEncoderFunction>(dlsym(m_handle, "closeEncoder"));
    }
    ~EncoderModule() {
        if (m_handle) dlclose(m_handle);
    }
    EncoderModule(const EncoderModule&) = delete;
    EncoderModule& operator=(const EncoderModule&) = delete;

    bool Loaded() const { return m_handle && init && encode && close; }

    InitEncoderFunction init = nullptr;
    EncOneFrameFunction encode = nullptr;
    CloseEncoderFunction close = nullptr;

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
    return {static_cast<uint8_t>(40 + (i * 37) % 170), static_cast<uint8_t>(90 + (i % 3) * 30),
            static_cast<uint8_t>(200 - (i % 4) * 25)};
}

/// Passes `count` frames, each from a buffer freed as soon as the call returns.
int SendFrames(EncoderModule& module, int width, int height, int count, int first = 0) {
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    for (int i = first; i < first + count; ++i) {
        auto frame = std::make_unique<unsigned char[]>(luma * 3 / 2);
        const Colour c = FrameColour(i);
        std::memset(frame.get(), c.y, luma);
        std::memset(frame.get() + luma, c.u, luma / 4);
        std::memset(frame.get() + luma * 5 / 4, c.v, luma / 4);
        if (int rc = module.encode(frame.get()); rc != 0) return rc;
    }
    return 0;
}

int InitWith(EncoderModule& module, const Profile& p, const std::string& movie,
             const std::string& soundtrack) {
    const std::string sizeName = std::to_string(p.width) + "x" + std::to_string(p.height);
    return module.init(p.width, p.height, movie.c_str(), "/nowhere/menu_pic/in.yuv", soundtrack.c_str(),
                       p.audioCodec, p.audioRate, p.sampleRate, p.channels, p.videoCodec, p.videoRate,
                       sizeName.c_str(), p.frameRate);
}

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

class EncoderModuleExport : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::WriteToneMp2(m_dir / "soundtrack.mp2", 2.0));
        ASSERT_TRUE(m_module.Loaded()) << dlerror();
    }
    test::TempFolder m_dir;
    EncoderModule m_module{kBuiltModule};
};

void ExpectColoursOfFrames(const test::MovieProbe& movie, int first = 0) {
    for (std::size_t i = 0; i < movie.frames.size(); ++i) {
        const Colour c = FrameColour(first + static_cast<int>(i));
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
    const int64_t video = av_rescale(frames, int64_t{movie.sampleRate} * rate.den, rate.num);
    const int64_t priming = test::EncoderDelay(movie.audioCodec, movie.sampleRate, movie.channels);
    EXPECT_GE(movie.audioSamples, video - movie.audioFrameSize);
    EXPECT_LE(movie.audioSamples, video + movie.audioFrameSize + priming)
        << movie.audioFrameSize << "-sample frames, " << priming << " priming samples";
}

TEST_P(EncoderModuleExport, WritesAMovieThatReadsBackAsSent) {
    const ExportCase& c = GetParam();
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

}  // namespace
