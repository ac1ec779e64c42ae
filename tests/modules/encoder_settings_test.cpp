/*
 * Checks how the text of a movie request becomes numbers, encoders, containers and disc limits.
 * The tests climb from single parsers for rates and channel counts, through encoder lookup and
 * container choice, to ParseMovieSettings, which gets a whole argument set built by Arguments.
 * They share no state, so order does not matter. Some expected encoder names depend on how the
 * linked libav was built, and Have asks libav about that at run time.
 */
#include <gtest/gtest.h>

#include <string>

#include "modules/encoder/encoder_settings.h"

namespace {

using encoder::ParseBitRate;
using encoder::ParseChannelCount;
using encoder::ParseFrameRate;
using encoder::ParseSampleRate;

// A bare number counts as kilobits, so "128" and "128kb" both give 128000, while "64000bps" is
// taken as it stands. Fractions are scaled before they become whole bits: "4.75k" is 4750. Case
// and surrounding blanks make no difference.
TEST(EncoderSettings, BitRatesInTheirTexts) {
    const struct {
        const char* text;
        int64_t bits;
    } cases[] = {
        {"6000kb", 6000000}, {"12.2k", 12200},       {"128", 128000},   {"128kb", 128000},
        {" 192kb ", 192000}, {"1500KB", 1500000},    {"1.5M", 1500000}, {"64000bps", 64000},
        {"4.75k", 4750},     {"224 kbit/s", 224000},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseBitRate(c.text), c.bits) << c.text;
    // Zero and negative rates are refused like text without digits. The last entry has twenty
    // digits and exceeds int64_t, whose maximum is about 9.2e18, so it must fail rather than wrap.
    for (const char* bad : {"", "kb", "fast", "-5kb", "12.2.2k", "0", "128kbx", "99999999999999999999"})
        EXPECT_FALSE(ParseBitRate(bad).has_value()) << bad;
}

// Broadcast decimals must land on their 1001 fractions: "29.97" is 30000/1001, not 2997/100. Other
// values come back in lowest terms, "12.5" as 25/2 and "50/2" as 25/1. Numerator and denominator
// are compared separately, so an equal but unreduced fraction fails.
TEST(EncoderSettings, FrameRatesAreExactRationals) {
    const struct {
        const char* text;
        int num, den;
    } cases[] = {
        {"29.97", 30000, 1001}, {"23.976", 24000, 1001},
        {"59.94", 60000, 1001}, {"29.970", 30000, 1001},
        {"25", 25, 1},          {"30", 30, 1},
        {"24", 24, 1},          {"12.5", 25, 2},
        {"15", 15, 1},          {"30000/1001", 30000, 1001},
        {"50/2", 25, 1},        {" 25 ", 25, 1},
    };
    for (const auto& c : cases) {
        const std::optional<AVRational> rate = ParseFrameRate(c.text);
        // The lines below dereference the optional, so the test has to stop here when it is empty.
        ASSERT_TRUE(rate.has_value()) << c.text;
        EXPECT_EQ(rate->num, c.num) << c.text;
        EXPECT_EQ(rate->den, c.den) << c.text;
    }
    // "500" is well formed but beyond the accepted range, and "2.5/1" shows that a fraction needs
    // whole numbers on both sides.
    for (const char* bad : {"", "0", "abc", "29.97fps", "1/0", "500", "25/", "2.5/1"})
        EXPECT_FALSE(ParseFrameRate(bad).has_value()) << bad;
}

// A bare sample rate is in hertz, unlike a bare bit rate, which is in kilobits.
TEST(EncoderSettings, SampleRatesAndChannels) {
    EXPECT_EQ(ParseSampleRate("48000"), 48000);
    EXPECT_EQ(ParseSampleRate("44.1k"), 44100);
    EXPECT_EQ(ParseSampleRate("22050Hz"), 22050);
    EXPECT_EQ(ParseSampleRate("8000"), 8000);
    // "100" is refused for its size alone, while 8000 passes above, so the lower limit lies
    // between them.
    for (const char* bad : {"", "0", "48000x", "100", "fast"})
        EXPECT_FALSE(ParseSampleRate(bad).has_value()) << bad;
    EXPECT_EQ(ParseChannelCount("1"), 1);
    EXPECT_EQ(ParseChannelCount("2"), 2);
    for (const char* bad : {"", "0", "9", "S", "12"}) EXPECT_FALSE(ParseChannelCount(bad).has_value()) << bad;
}

// A missing encoder becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string EncoderName(const char* name, AVMediaType type) {
    const AVCodec* codec = encoder::FindEncoder(name, type);
    return codec ? codec->name : "";
}

// Asks libav directly instead of going through FindEncoder, so the expectation does not lean on
// the code under test.
bool Have(const char* encoder) {
    return avcodec_find_encoder_by_name(encoder) != nullptr;
}

TEST(EncoderSettings, CodecNamesThisLibavLacksFindTheirCurrentEncoders) {
    EXPECT_EQ(EncoderName("libfaac", AVMEDIA_TYPE_AUDIO), "aac");
    EXPECT_EQ(EncoderName("mp2", AVMEDIA_TYPE_AUDIO), "mp2");
    EXPECT_EQ(EncoderName("wmav2", AVMEDIA_TYPE_AUDIO), "wmav2");
    EXPECT_EQ(EncoderName("mpeg2video", AVMEDIA_TYPE_VIDEO), "mpeg2video");
    EXPECT_EQ(EncoderName("h263p", AVMEDIA_TYPE_VIDEO), "h263p");
    // Without the external Xvid library the request must still succeed, through libav's own mpeg4
    // encoder.
    EXPECT_EQ(EncoderName("libxvid", AVMEDIA_TYPE_VIDEO), Have("libxvid") ? "libxvid" : "mpeg4");
    if (Have("libopencore_amrnb")) {
        EXPECT_EQ(EncoderName("libamr_nb", AVMEDIA_TYPE_AUDIO), "libopencore_amrnb");
        EXPECT_EQ(EncoderName("amr_nb", AVMEDIA_TYPE_AUDIO), "libopencore_amrnb");
    }
    if (Have("libmp3lame")) {
        EXPECT_EQ(EncoderName("mp3", AVMEDIA_TYPE_AUDIO), "libmp3lame");
    }
    if (Have("libx264")) {
        EXPECT_EQ(EncoderName("h264", AVMEDIA_TYPE_VIDEO), "libx264");
    }
    // A known name with the wrong media type finds nothing: mp2 is audio and mpeg2video is video.
    EXPECT_EQ(EncoderName("mp2", AVMEDIA_TYPE_VIDEO), "");
    EXPECT_EQ(EncoderName("mpeg2video", AVMEDIA_TYPE_AUDIO), "");
    EXPECT_EQ(EncoderName("no_such_codec", AVMEDIA_TYPE_VIDEO), "");
    EXPECT_EQ(EncoderName("", AVMEDIA_TYPE_VIDEO), "");
}

// For .mpg the codec and picture size decide the muxer: MPEG-2 at 720x480 gives dvd, at 480x480
// svcd, and at 640x480, which is no disc size, plain mpeg without disc rules. The .avi row has a
// DVD codec and size yet stays avi.
TEST(EncoderSettings, ContainerFromTheExtensionAndDiscStreamsFromCodecAndSize) {
    const struct {
        const char* path;
        AVCodecID codec;
        int width, height;
        const char* muxer;
        const char* disc;
    } cases[] = {
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 720, 480, "dvd", "DVD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 720, 576, "dvd", "DVD"},
        {"/out/show.MPG", AV_CODEC_ID_MPEG2VIDEO, 352, 576, "dvd", "DVD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 352, 240, "dvd", "DVD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 352, 288, "dvd", "DVD"},
        {"/out/show.vob", AV_CODEC_ID_MPEG2VIDEO, 720, 480, "dvd", "DVD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 480, 480, "svcd", "SVCD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG1VIDEO, 352, 288, "vcd", "VCD"},
        {"/out/show.mpg", AV_CODEC_ID_MPEG1VIDEO, 320, 240, "mpeg", nullptr},
        {"/out/show.mpg", AV_CODEC_ID_MPEG2VIDEO, 640, 480, "mpeg", nullptr},
        {"/out/show.avi", AV_CODEC_ID_MPEG2VIDEO, 720, 480, "avi", nullptr},
        {"/out/show.mp4", AV_CODEC_ID_H264, 640, 360, "mp4", nullptr},
        {"/out/show.3gp", AV_CODEC_ID_H263, 176, 144, "3gp", nullptr},
        {"/out/show.wmv", AV_CODEC_ID_WMV2, 320, 240, "asf", nullptr},
        {"/out/show.flv", AV_CODEC_ID_FLV1, 320, 240, "flv", nullptr},
    };
    for (const auto& c : cases) {
        // Both pointers start null for each row, so a result left from the previous row cannot
        // satisfy this one.
        const AVOutputFormat* container = nullptr;
        const encoder::DiscRules* disc = nullptr;
        ASSERT_TRUE(encoder::ChooseContainer(c.path, c.codec, c.width, c.height, container, disc)) << c.path;
        EXPECT_STREQ(container->name, c.muxer) << c.path << " " << c.width << "x" << c.height;
        // EXPECT_STREQ treats two null pointers as equal, so a nullptr in the table demands that
        // no disc rules were chosen.
        EXPECT_STREQ(disc ? disc->name : nullptr, c.disc) << c.path << " " << c.width << "x" << c.height;
    }
    const AVOutputFormat* container = nullptr;
    const encoder::DiscRules* disc = nullptr;
    // In "/out.d/show" the dot belongs to the directory and must not be read as an extension.
    for (const char* bad : {"/out/show.xyz", "/out/show", "/out.d/show", ""})
        EXPECT_FALSE(encoder::ChooseContainer(bad, AV_CODEC_ID_MPEG4, 320, 240, container, disc)) << bad;
}

encoder::MovieArguments Arguments(const char* movie, int width, int height, const char* videoCodec,
                                  const char* videoRate, const char* frameRate, const char* audioCodec,
                                  const char* sampleRate) {
    encoder::MovieArguments a;
    a.width = width;
    a.height = height;
    a.moviePath = movie;
    a.soundtrackPath = "/music/soundtrack.mp2";
    a.audioCodec = audioCodec;
    a.audioBitRate = "128kb";
    a.sampleRate = sampleRate;
    a.channels = "2";
    a.videoCodec = videoCodec;
    a.videoBitRate = videoRate;
    a.frameSizeName = "";
    a.frameRate = frameRate;
    return a;
}

// The same request is parsed for two containers. As .mpg at 720x576 it becomes a DVD stream, so
// 44100 Hz turns into 48000 and 12000000 bits are cut to 9000000. As .avi both values stay as
// asked.
TEST(EncoderSettings, ADiscStreamKeepsToTheDiscsRates) {
    encoder::MovieSettings s;
    std::string error;
    ASSERT_TRUE(encoder::ParseMovieSettings(
        Arguments("/out/a.mpg", 720, 576, "mpeg2video", "12000kb", "25", "mp2", "44100"), s, error))
        << error;
    EXPECT_STREQ(s.container->name, "dvd");
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.videoBitRate, 9000000);
    EXPECT_EQ(s.frameRate.num, 25);

    // The settings object is reused, so this call must also replace the 48000 and 9000000 left by
    // the first.
    ASSERT_TRUE(encoder::ParseMovieSettings(
        Arguments("/out/a.avi", 720, 576, "mpeg2video", "12000kb", "25", "mp2", "44100"), s, error))
        << error;
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.videoBitRate, 12000000);
}

// A request for h263p yields the plain h263 encoder in .3gp, while .avi keeps h263p.
TEST(EncoderSettings, TheMp4FamilyTakesBaselineH263) {
    encoder::MovieSettings s;
    std::string error;
    ASSERT_TRUE(encoder::ParseMovieSettings(
        Arguments("/out/a.3gp", 176, 144, "h263p", "128kb", "29.97", "aac", "44100"), s, error))
        << error;
    EXPECT_STREQ(s.videoEncoder->name, "h263");
    ASSERT_TRUE(encoder::ParseMovieSettings(
        Arguments("/out/a.avi", 176, 144, "h263p", "128kb", "29.97", "mp2", "44100"), s, error))
        << error;
    EXPECT_STREQ(s.videoEncoder->name, "h263p");
}

}  // namespace
