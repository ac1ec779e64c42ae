// The catalogue the build copies into the program folder: its groups in order, every
// profile consistent, and every value one that FFmpeg here encodes and muxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "model/profile_group_list.h"
#include "platform/sys/log.h"
#include "platform/sys/text.h"
#include "support/temp_folder.h"

namespace {

// The names of the frame-size table, in row order.
const std::set<std::string> kFrameSizeNames = {
    "720x480", "720x576", "480x480", "480x576", "352x240", "352x288", "160x120", "240x180",
    "320x240", "400x300", "480x360", "512x384", "640x480", "720x540", "768x576", "800x600",
    "320x180", "640x360", "960x540", "176x144", "368x208", "160x112"};

using P = ProfileOption;

// Loads the catalogue once and shares it through static members, so tests must treat it as
// read-only. Each test first asserts s_loaded, because after a failed load ForEachProfile might
// visit nothing and the test would pass without checking a profile.
class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // FFmpeg would otherwise print its own messages for the many encoders opened here;
        // failures are reported through return codes and the why texts instead.
        av_log_set_level(AV_LOG_QUIET);
        s_catalogue = new CProfileGroupList;
        // The result is kept instead of asserted, so that each test reports a failed load itself.
        s_loaded = s_catalogue->Load(PROGRAM_DIR);
    }
    static void TearDownTestSuite() {
        delete s_catalogue;
        s_catalogue = nullptr;
    }

    template <class F>
    static void ForEachProfile(F f) {
        // Calls f with the group, the profile and its position within the group, in catalogue
        // order.
        for (int g = 0; g < s_catalogue->GetGroupCount(); ++g) {
            const CProfileGroup* group = s_catalogue->GetGroup(g);
            for (int p = 0; p < group->GetProfileCount(); ++p) {
                // Adds the group and profile to the message of a failure inside f. An ASSERT in f
                // leaves only that call, so the remaining profiles are still checked.
                SCOPED_TRACE(group->desc() + " / " + group->GetProfile(p)->desc_l());
                f(*group, *group->GetProfile(p), p);
            }
        }
    }

    static CProfileGroupList* s_catalogue;
    static bool s_loaded;
};
CProfileGroupList* ShippedCatalogue::s_catalogue = nullptr;
bool ShippedCatalogue::s_loaded = false;

// Nothing changes the catalogue's current group, so the first group holds every profile the
// program ships, DVD first.
TEST_F(ShippedCatalogue, TheCurrentGroupHoldsEveryShippedProfileWithDvdNtscFirst) {
    ASSERT_TRUE(s_loaded);
    int files = 0;
    // Counts the profile files on disk, leaving out the group lists. Comparing this with the
    // loaded count catches a file that was added to the folder but is not listed in a group, or
    // was skipped on loading.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PROGRAM_DIR "/profile/avoutput"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml" &&
            entry.path().filename() != "profile_group.xml")
            ++files;
    ASSERT_EQ(s_catalogue->GetGroupCount(), 1);
    const CProfileGroup* group = s_catalogue->GetCurrentGroup();
    ASSERT_EQ(group, s_catalogue->GetGroup(0));
    EXPECT_EQ(group->id(), 0);
    ASSERT_EQ(group->GetProfileCount(), files);
    const std::vector<std::string> expected = {
        "DVD NTSC",       "DVD PAL",        "VCD NTSC",      "VCD PAL",       "SVCD NTSC",   "SVCD PAL",
        "MPEG-4 640x480", "MPEG-4 320x240", "Flash 400x300", "Flash 640x360", "3GP 176x144", "WMV 640x480",
        "WMV 320x240",    "H.264 960x540",  "H.264 640x480", "H.264 320x240"};
    ASSERT_EQ(group->GetProfileCount(), static_cast<int>(expected.size()));
    // The order matters as well as the content, since profiles are addressed by their index:
    // position 0 is the current profile at the start and position 1 is DVD PAL, whose rate of 25
    // is checked at the end.
    for (int p = 0; p < group->GetProfileCount(); ++p)
        EXPECT_EQ(group->GetProfile(p)->desc_s(), expected[static_cast<std::size_t>(p)]);
    const COutputProfile* first = s_catalogue->GetCurrentProfile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->desc_s(), "DVD NTSC");
    EXPECT_EQ(first->CurrentText(P::kVideoSize), "720x480");
    EXPECT_EQ(first->CurrentText(P::kFrameRate), "29.97");
    EXPECT_EQ(s_catalogue->GetGroup(0)->GetProfile(1)->CurrentText(P::kFrameRate), "25");
}

TEST_F(ShippedCatalogue, EveryProfileIsConsistent) {
    ASSERT_TRUE(s_loaded);
    // Lives outside the lambda, so a long description must be unique across the whole catalogue
    // and not just within one profile's group.
    std::set<std::string> seenDescriptions;
    ForEachProfile([&](const CProfileGroup&, const COutputProfile& profile, int position) {
        // The index stored in the profile has to agree with its place in the group, or a selection
        // by that index would reach another profile.
        EXPECT_EQ(profile.list_index(), position);
        EXPECT_FALSE(profile.format().empty());
        EXPECT_FALSE(profile.desc_s().empty());
        EXPECT_TRUE(seenDescriptions.insert(profile.desc_l()).second) << "long description twice";
        EXPECT_FALSE(profile.ext().empty());
        // Lowercase is required because the extension goes into the name of the movie file.
        EXPECT_EQ(profile.ext(), sys::AsciiLower(profile.ext()));
        for (int o = 0; o < kProfileOptionCount; ++o) {
            const CProfileValueList& option = profile.Option(static_cast<P>(o));
            SCOPED_TRACE("option " + std::to_string(o));
            // These assertions come in order: the list must have an entry and the current index
            // must lie within it before values() is subscripted below.
            ASSERT_GE(option.count(), 1);
            const CProfileValue& current = option.CurrentValue();
            ASSERT_GE(current.index, 0);
            ASSERT_LT(current.index, option.count());
            // The current value carries its own copy of the entry; this makes sure that it equals
            // the list entry its index points to.
            EXPECT_EQ(option.values()[static_cast<std::size_t>(current.index)], current);
            // A text that occurs twice would give two entries that cannot be told apart by their
            // text.
            std::set<std::string> texts;
            for (const CProfileValue& v : option.values()) EXPECT_TRUE(texts.insert(v.text).second) << v.text;
        }
        // AMR-NB has the one bit rate that is not a whole number, 12.2 kbit/s, so the whole-number
        // rule below needs an exception for it.
        const bool amr = profile.CurrentText(P::kAudioCodec) == "amr_nb";
        for (const CProfileValue& v : profile.Option(P::kVideoSize).values())
            EXPECT_TRUE(kFrameSizeNames.count(v.text)) << v.text;
        for (const CProfileValue& v : profile.Option(P::kFrameRate).values())
            EXPECT_TRUE(v.text == "29.97" || v.text == "25") << v.text;
        for (P o : {P::kVideoBitrate, P::kAudioBitrate, P::kSampleRate}) {
            for (const CProfileValue& v : profile.Option(o).values()) {
                const bool amrRate = amr && o == P::kAudioBitrate && v.text == "12.2";
                // Converting to a number and back must give the same text. That rejects zero,
                // negative numbers, leading zeros as in "064" and trailing units as in "128k",
                // which parsing alone could let through.
                EXPECT_TRUE(amrRate || (sys::ParseInt32(v.text) > 0 &&
                                        std::to_string(sys::ParseInt32(v.text)) == v.text))
                    << v.text;
            }
        }
        for (const CProfileValue& v : profile.Option(P::kChannels).values())
            EXPECT_TRUE(v.text == "1" || v.text == "2") << v.text;
    });
}

// --- What FFmpeg makes of the profiles -------------------------------------------------

// The names the export hands to the encoder module for a profile's codec texts...
std::string ExportedVideoCodec(const std::string& text) {
    // Texts without an entry pass through unchanged, here and in the two functions that follow, so
    // a codec whose names agree needs no line.
    if (text == "xvid") return "libxvid";
    if (text == "h263") return "h263p";
    return text;
}
std::string ExportedAudioCodec(const std::string& text) {
    if (text == "aac") return "libfaac";
    if (text == "mp3") return "libmp3lame";
    if (text == "amr_nb") return "libamr_nb";
    return text;
}
// ...and the encoder of this FFmpeg the module must use for each name: the names of
// encoders FFmpeg no longer has map to their successors, and "h263p" is encoded as baseline
// H.263, the only kind a 3GP file takes (the 3GP sizes are baseline sizes).
std::string CurrentEncoderName(const std::string& name) {
    // Applied to the exported name and not to the profile's text. The full path for AMR is
    // "amr_nb", "libamr_nb", "libopencore_amrnb"; for 3GP video it is "h263", "h263p", "h263".
    if (name == "libfaac") return "aac";
    if (name == "libamr_nb") return "libopencore_amrnb";
    if (name == "h263p") return "h263";
    return name;
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct CodecContextDeleter {
    // Closes the encoder and frees the context. FFmpeg wants the address of the pointer so it can
    // clear it; here that clears only the local copy, which is enough as unique_ptr is giving it
    // up.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// One choice from every profile option, kept as text. Tests copy the profile's current choices and
// replace some fields, so a failure can be described by the exact combination.
struct Settings {
    std::string videoCodec, size, videoRate, frameRate, audioCodec, audioRate, sampleRate, channels;

    static Settings Current(const COutputProfile& p) {
        // Aggregate initialisation goes by position. As the fields are all strings, a changed
        // order here or in the declaration would compile and quietly mix up the values.
        return {p.CurrentText(P::kVideoCodec), p.CurrentText(P::kVideoSize),  p.CurrentText(P::kVideoBitrate),
                p.CurrentText(P::kFrameRate),  p.CurrentText(P::kAudioCodec), p.CurrentText(P::kAudioBitrate),
                p.CurrentText(P::kSampleRate), p.CurrentText(P::kChannels)};
    }
    std::string Describe() const {
        return videoCodec + " " + size + " " + videoRate + "k " + frameRate + " / " + audioCodec + " " +
               audioRate + "k " + sampleRate + " " + channels;
    }
};

// Returns an opened encoder, or null with the reason in why. On success why is left as it was.
CodecContext OpenVideo(const Settings& s, std::string& why) {
    const std::string name = CurrentEncoderName(ExportedVideoCodec(s.videoCodec));
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        why = "no encoder " + name;
        return nullptr;
    }
    CodecContext c(avcodec_alloc_context3(codec));
    // The number is read up to the x: "720x480" gives 720 here, and the part after the x gives 480
    // on the next line.
    c->width = sys::ParseInt32(s.size);
    c->height = sys::ParseInt32(s.size.substr(s.size.find('x') + 1));
    // 29.97 stands for exactly 30000/1001 frames per second, so one tick is 1001/30000 s. Whole
    // rates such as 25 give 1/25. Parsing "29.97" as an integer would lose the fraction.
    c->time_base =
        s.frameRate == "29.97" ? AVRational{1001, 30000} : AVRational{1, sys::ParseInt32(s.frameRate)};
    c->framerate = av_inv_q(c->time_base);
    // Profiles give kbit/s and FFmpeg takes bit/s; the LL constant makes the product 64 bits wide.
    c->bit_rate = 1000LL * sys::ParseInt32(s.videoRate);
    c->gop_size = 12;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Puts the codec headers into the context's extradata, where MuxesInto copies them to the
    // stream. Containers such as MP4 need them there and not in the packets.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->thread_count = 1;
    // The preset is a private option of x264, hence priv_data and the test of the name. The
    // fastest one will do, as picture quality is not examined.
    if (name == "libx264") av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    // This is the actual check: the encoder refuses here any size, rate or bit rate it does not
    // support.
    if (const int r = avcodec_open2(c.get(), codec, nullptr); r < 0) {
        why = "cannot open " + name + ": " + ErrorText(r);
        return nullptr;
    }
    return c;
}

CodecContext OpenAudio(const Settings& s, std::string& why) {
    const std::string exported = ExportedAudioCodec(s.audioCodec);
    const std::string name = CurrentEncoderName(exported);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        why = "no encoder " + name;
        return nullptr;
    }
    // AMR-NB is always sent at 12.2 kbit/s, 8000 Hz, mono, whatever the profile says.
    const bool amr = exported == "libamr_nb";
    CodecContext c(avcodec_alloc_context3(codec));
    c->sample_rate = amr ? 8000 : sys::ParseInt32(s.sampleRate);
    // Takes the channel count from the first digit, so "2" gives 2. The consistency test admits
    // just "1" and "2", which keeps this sound.
    av_channel_layout_default(&c->ch_layout, amr ? 1 : s.channels[0] - '0');
    c->bit_rate = amr ? 12200 : 1000LL * sys::ParseInt32(s.audioRate);
    // Uses the first sample format the encoder lists, for example planar float for AAC, and 16-bit
    // samples if it lists none. MuxesInto builds its frames from the same field.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // One tick is one sample, so timestamps of audio frames can simply count samples.
    c->time_base = {1, c->sample_rate};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The list ends with a zero; a null list means that the encoder states no restriction. Looking
    // here first gives a clearer reason than the general error from opening.
    if (codec->supported_samplerates) {
        bool listed = false;
        for (const int* r = codec->supported_samplerates; *r; ++r) listed |= *r == c->sample_rate;
        if (!listed) {
            why = name + " does not take " + std::to_string(c->sample_rate) + " Hz";
            return nullptr;
        }
    }
    if (const int r = avcodec_open2(c.get(), codec, nullptr); r < 0) {
        why = "cannot open " + name + ": " + ErrorText(r);
        return nullptr;
    }
    return c;
}

// Encodes a few frames of each stream into a file of the given container and checks that
// the muxer takes them.
bool MuxesInto(const Settings& s, const std::string& path, const char* formatName, std::string& why) {
    CodecContext video = OpenVideo(s, why);
    // The audio encoder is tried only after the video encoder has opened, so why keeps the first
    // failure.
    CodecContext audio = video ? OpenAudio(s, why) : nullptr;
    if (!audio) return false;
    AVFormatContext* raw = nullptr;
    // A null format name makes FFmpeg guess the container from the extension of the path; a given
    // name takes precedence over it.
    if (avformat_alloc_output_context2(&raw, nullptr, formatName, path.c_str()) < 0 || !raw) {
        why = "no muxer for " + path + " / " + (formatName ? formatName : "");
        return false;
    }
    // The file has to be closed separately, because freeing the format context does not do it. On
    // an early return before avio_open, pb is still null and is skipped.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> oc(raw, [](AVFormatContext* f) {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    });
    AVStream* vs = avformat_new_stream(oc.get(), nullptr);
    AVStream* as = avformat_new_stream(oc.get(), nullptr);
    // Done after opening, since the extradata that the encoder produces then is part of what is
    // copied.
    avcodec_parameters_from_context(vs->codecpar, video.get());
    avcodec_parameters_from_context(as->codecpar, audio.get());
    // A mere wish: avformat_write_header may choose another time base for the stream, which is why
    // drain rescales the packets instead of passing them on.
    vs->time_base = video->time_base;
    as->time_base = audio->time_base;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        why = "cannot write " + path;
        return false;
    }
    if (const int r = avformat_write_header(oc.get(), nullptr); r < 0) {
        why = std::string(oc->oformat->name) + " refuses the streams: " + ErrorText(r);
        return false;
    }

    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                       [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    bool ok = true;
    auto drain = [&](AVCodecContext* c, AVStream* st) {
        // Collects packets until the encoder wants more input or has reached its end. One packet
        // object serves for all of them, as av_interleaved_write_frame takes over its contents and
        // leaves it blank.
        while (avcodec_receive_packet(c, packet.get()) == 0) {
            av_packet_rescale_ts(packet.get(), c->time_base, st->time_base);
            packet->stream_index = st->index;
            if (av_interleaved_write_frame(oc.get(), packet.get()) < 0) ok = false;
        }
    };
    // Three frames are enough to make the muxer accept packets. The loop ends at the first
    // refusal.
    for (int i = 0; i < 3 && ok; ++i) {
        // Releases the buffer and resets the fields of the previous round, so format and size must
        // be set again before a new buffer is requested.
        av_frame_unref(frame.get());
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        av_frame_get_buffer(frame.get(), 0);
        // Plane 0 holds brightness at full height, planes 1 and 2 colour at half height, as YUV
        // 4:2:0 has it: for 480 lines that is 480, 240 and 240. The value 128 everywhere makes a
        // plain grey picture.
        for (int p = 0; p < 3; ++p)
            std::fill_n(frame->data[p], frame->linesize[p] * (p ? video->height / 2 : video->height), 128);
        frame->pts = i;
        if (avcodec_send_frame(video.get(), frame.get()) < 0) ok = false;
        drain(video.get(), vs);
    }
    // Most audio codecs demand a fixed number of samples per frame. Zero means that the encoder
    // takes any number, and then 1024 is used.
    const int samples = audio->frame_size > 0 ? audio->frame_size : 1024;
    for (int i = 0; i < 4 && ok; ++i) {
        av_frame_unref(frame.get());
        frame->format = audio->sample_fmt;
        frame->nb_samples = samples;
        av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
        frame->sample_rate = audio->sample_rate;
        av_frame_get_buffer(frame.get(), 0);
        av_samples_set_silence(frame->extended_data, 0, samples, audio->ch_layout.nb_channels,
                               audio->sample_fmt);
        // Counts samples, matching the encoder's time base: with 1152 samples per frame the fourth
        // frame starts at 3456.
        frame->pts = static_cast<std::int64_t>(i) * samples;
        if (avcodec_send_frame(audio.get(), frame.get()) < 0) ok = false;
        drain(audio.get(), as);
    }
    // A null frame tells the encoder that the input is over, so that it hands out the frames it
    // has held back. Without this and the drain after it, an encoder with delay might never have
    // delivered a packet to the muxer.
    avcodec_send_frame(video.get(), nullptr);
    drain(video.get(), vs);
    avcodec_send_frame(audio.get(), nullptr);
    drain(audio.get(), as);
    // Writes out packets still queued for interleaving and completes the file, so it must come
    // after both encoders are drained and before the deleter closes the file.
    if (av_write_trailer(oc.get()) < 0) ok = false;
    if (!ok) why = std::string(oc->oformat->name) + " refuses the packets";
    return ok;
}

TEST_F(ShippedCatalogue, EveryVideoValueOpensItsEncoder) {
    ASSERT_TRUE(s_loaded);
    ForEachProfile([](const CProfileGroup&, const COutputProfile& profile, int) {
        const Settings base = Settings::Current(profile);
        std::vector<Settings> cases;
        // Codecs and sizes are tried in every pairing, because the permitted sizes depend on the
        // codec. Bit rates and frame rates vary one at a time around the current choices: 1 codec,
        // 3 sizes, 4 bit rates and 2 frame rates make 3 + 4 + 2 = 9 cases, not 24.
        for (const CProfileValue& codec : profile.Option(P::kVideoCodec).values()) {
            for (const CProfileValue& size : profile.Option(P::kVideoSize).values()) {
                Settings s = base;
                s.videoCodec = codec.text;
                s.size = size.text;
                cases.push_back(s);
            }
        }
        for (const CProfileValue& rate : profile.Option(P::kVideoBitrate).values()) {
            Settings s = base;
            s.videoRate = rate.text;
            cases.push_back(s);
        }
        for (const CProfileValue& rate : profile.Option(P::kFrameRate).values()) {
            Settings s = base;
            s.frameRate = rate.text;
            cases.push_back(s);
        }
        for (const Settings& s : cases) {
            std::string why;
            EXPECT_TRUE(OpenVideo(s, why)) << s.Describe() << ": " << why;
        }
    });
}

// The bit rates an MPEG audio or AC-3 stream may have (kbit/s). FFmpeg's encoders open at
// rates their standard forbids (mono Layer II above 192, stereo Layer II at 32 to 56 and 80),
// so the rule is checked apart from opening. Codecs without a table take any rate.
bool IsStandardAudioBitRate(const std::string& codec, int kbps, int sampleRate, int channels) {
    // The MPEG audio formats have a separate, lower bit rate table for these halved sample rates,
    // ending at 160 kbit/s.
    const bool lowSampleRate = sampleRate == 16000 || sampleRate == 22050 || sampleRate == 24000;
    const std::set<int> lowRates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (codec == "mp2") {
        if (lowSampleRate) return lowRates.count(kbps) > 0;
        const std::set<int> rates = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
        // Membership comes first and the channel rule second: 224 is in the table, yet mono
        // refuses it, while 100 fails for either channel count.
        if (!rates.count(kbps)) return false;
        if (channels == 1) return kbps <= 192;
        return kbps >= 64 && kbps != 80;
    }
    if (codec == "mp3") {
        if (lowSampleRate) return lowRates.count(kbps) > 0;
        return std::set<int>{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}.count(kbps) > 0;
    }
    if (codec == "ac3")
        return std::set<int>{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                             192, 224, 256, 320, 384, 448, 512, 576, 640}
                   .count(kbps) > 0;
    return true;
}

TEST(StandardAudioBitRates, FollowTheLayerTwoRulesForMonoAndStereo) {
    EXPECT_TRUE(IsStandardAudioBitRate("mp2", 192, 48000, 1));
    EXPECT_FALSE(IsStandardAudioBitRate("mp2", 224, 48000, 1));
    EXPECT_TRUE(IsStandardAudioBitRate("mp2", 384, 48000, 2));
    EXPECT_FALSE(IsStandardAudioBitRate("mp2", 56, 44100, 2));
    // 192 is valid at 48000 Hz but missing from the table for low sample rates, so this fails
    // before the channel count is looked at.
    EXPECT_FALSE(IsStandardAudioBitRate("mp2", 192, 22050, 2));
    EXPECT_TRUE(IsStandardAudioBitRate("mp3", 320, 44100, 1));
    EXPECT_FALSE(IsStandardAudioBitRate("ac3", 384 + 1, 48000, 2));
}

TEST_F(ShippedCatalogue, EveryAudioCombinationOpensItsEncoder) {
    ASSERT_TRUE(s_loaded);
    ForEachProfile([](const CProfileGroup&, const COutputProfile& profile, int) {
        Settings s = Settings::Current(profile);
        // Here the full product is tried, unlike for video, because whether a bit rate is allowed
        // depends on the codec, the sample rate and the channel count together. The four fields
        // are overwritten in each round, so one Settings object can be reused.
        for (const CProfileValue& codec : profile.Option(P::kAudioCodec).values()) {
            for (const CProfileValue& rate : profile.Option(P::kAudioBitrate).values()) {
                for (const CProfileValue& sampleRate : profile.Option(P::kSampleRate).values()) {
                    for (const CProfileValue& channels : profile.Option(P::kChannels).values()) {
                        s.audioCodec = codec.text;
                        s.audioRate = rate.text;
                        s.sampleRate = sampleRate.text;
                        s.channels = channels.text;
                        std::string why;
                        EXPECT_TRUE(OpenAudio(s, why)) << s.Describe() << ": " << why;
                        EXPECT_TRUE(IsStandardAudioBitRate(s.audioCodec, sys::ParseInt32(s.audioRate),
                                                           sys::ParseInt32(s.sampleRate),
                                                           s.channels[0] - '0'))
                            << s.Describe() << ": a bit rate the codec's standard does not allow";
                    }
                }
            }
        }
    });
}

TEST_F(ShippedCatalogue, EveryCodecPairMuxesIntoTheContainer) {
    ASSERT_TRUE(s_loaded);
    test::TempFolder dir;
    ForEachProfile([&](const CProfileGroup&, const COutputProfile& profile, int) {
        Settings s = Settings::Current(profile);
        // The combinations of a profile share this path, and each run overwrites the file of the
        // one before.
        const std::string path = dir / ("movie." + profile.ext());
        // Only the codecs vary; size, rates and channels keep the profile's current values, as
        // acceptance of the codec pair is the question here.
        for (const CProfileValue& video : profile.Option(P::kVideoCodec).values()) {
            for (const CProfileValue& audio : profile.Option(P::kAudioCodec).values()) {
                s.videoCodec = video.text;
                s.audioCodec = audio.text;
                std::string why;
                // The module picks the container by the file's extension; the profile's
                // format names the same kind of file.
                EXPECT_TRUE(MuxesInto(s, path, nullptr, why)) << s.Describe() << ": " << why;
                // The second run forces the container named by the profile instead of the one
                // guessed from the extension, so a format name FFmpeg does not know, or one that
                // refuses the codecs, shows up too.
                EXPECT_TRUE(MuxesInto(s, path, profile.format().c_str(), why))
                    << profile.format() << " " << why;
            }
        }
    });
}

}  // namespace
