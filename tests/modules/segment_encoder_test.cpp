/*
 * Checks that video encoded as separate closed groups on several workers comes out as one valid
 * stream. The first half runs whole movies through MovieEncoder: synthetic frames go in, the
 * finished file is demuxed and decoded again by ReadVideo, and picture sizes, time codes and
 * buffer levels are compared with what was asked. The second half drives SegmentEncoder directly
 * with tiny MPEG-2 encoders built by a factory callback, and a sink notes the packets handed over.
 * Frame content is seeded, so two runs over the same frames can be compared packet by packet or
 * byte by byte.
 */
#include "modules/encoder/segment_encoder.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "modules/encoder/encoder_module.h"
#include "modules/encoder/movie_encoder.h"
#include "movie_probe.h"
#include "platform/sys/random15.h"
#include "support/temp_folder.h"

namespace {

using namespace media;
using encoder::SegmentEncoder;
using encoder::SegmentPlan;
using encoder::VideoBufferModel;

/// A movie's frames: gentle colours, then from `noisyFrom` on fresh noise in every frame,
/// the hardest picture for the video buffer.
class FrameMaker {
public:
    // All the noise is drawn here, right after a fixed seed, so makers of the same size and
    // `noisyFrom` yield identical frames, and later draws from the shared generator change
    // nothing. Tests that compare two encodings rely on this. The noise lies between 96 and 159
    // and fills twice a frame's bytes, which leaves room for a window starting anywhere in the
    // first half.
    FrameMaker(int width, int height, int noisyFrom)
        : m_bytes(static_cast<std::size_t>(width) * height * 3 / 2),
          m_luma(static_cast<std::size_t>(width) * height),
          m_noisyFrom(noisyFrom),
          m_noise(m_bytes * 2),
          m_frame(m_bytes) {
        sys::SeedRandom15(2024);
        for (uint8_t& v : m_noise) v = static_cast<uint8_t>(96 + sys::Random15() % 64);
    }
    // The picture depends only on `i` and the constructor's arguments, not on earlier calls. The
    // pointer leads into the one frame buffer that the next call overwrites, so a receiver must be
    // done with the bytes, or have copied them, before another frame is asked for.
    const uint8_t* Frame(int i) {
        if (i >= m_noisyFrom) {
            // Far-apart windows of one noise field: no motion search finds one in the next.
            const std::size_t offset = (static_cast<std::size_t>(i) * 104729u) % m_bytes;
            // The offset is below m_bytes and the field is twice that long, so the window never
            // runs past the end. At 64x48 a frame has 4608 bytes: frame 1 starts at 104729 % 4608
            // = 3353 and ends at 7961 of 9216.
            std::copy_n(m_noise.begin() + static_cast<std::ptrdiff_t>(offset), m_bytes, m_frame.begin());
        } else {
            // A flat picture whose brightness moves by one step per frame, from 60 up to 159 and
            // then round again. It costs the encoder very little, so the video buffer stays well
            // filled until the noise begins.
            std::fill_n(m_frame.begin(), m_luma, static_cast<uint8_t>(60 + i % 100));
            // Both chroma planes follow the luma in one run and get the same value, 110 to 129.
            std::fill(m_frame.begin() + static_cast<std::ptrdiff_t>(m_luma), m_frame.end(),
                      static_cast<uint8_t>(110 + i % 20));
        }
        return m_frame.data();
    }
    std::size_t Bytes() const { return m_bytes; }

private:
    // The order matters: members are initialised as declared, and m_noise and m_frame take their
    // sizes from m_bytes.
    std::size_t m_bytes, m_luma;
    int m_noisyFrom;
    std::vector<uint8_t> m_noise, m_frame;
};

/// The decoder's video buffer over a stream's pictures as the rate control of a variable
/// rate models it: the buffer starts at the encoder's initial level, each picture is taken
/// out whole, then the buffer fills by the peak rate's share of a frame, or up to full.
/// The index of the first picture that finds too little, or -1.
int FirstUnderflow(const std::vector<int64_t>& pictureBits, double initial, double size, double maxRate,
                   double fps) {
    // With a size and initial level of 100 and a refill of 40 per frame, a picture of 70 leaves 30
    // and the refill brings 70. A following picture of 80 leaves -10, so the answer is index 1.
    // Emptying the buffer to exactly 0 still passes.
    double level = initial;
    for (std::size_t i = 0; i < pictureBits.size(); ++i) {
        level -= static_cast<double>(pictureBits[i]);
        if (level < 0) return static_cast<int>(i);
        // The refill stops one bit short of `size`, so the highest level is size - 1. The inner
        // max keeps a buffer that is already full from being drained by a negative refill.
        level += std::min(maxRate / fps, std::max(0.0, size - level - 1));
    }
    return -1;
}

/// What the video of a movie file holds, read back picture by picture.
struct VideoReadBack {
    std::string error;
    std::vector<int64_t> pictureBits;  ///< in stream order
    // Counts frames as the decoder gives them out, in display order, so its value before the
    // increment is the display index stored in keyFrames.
    int decoded = 0;
    int decodeErrors = 0;
    std::vector<int> keyFrames;  ///< display index of each I frame
    struct Group {
        bool closed;
        int64_t timeCode;  ///< in frames
    };
    // One entry per group header found in the raw bytes, in stream order. It comes from scanning
    // the packets, not from the decoder, so it shows what was really written.
    std::vector<Group> groups;
    int sequenceEnds = 0;
    bool sequenceEndLast = true;
};

// Each video packet is used twice: its bytes are scanned for start codes, then it goes to a strict
// decoder. Failures before decoding begins come back in `error` with the other fields at their
// defaults, so callers check that first. Later faults are only counted in decodeErrors and reading
// goes on. `timeCodeFps` is the whole number of pictures a time code counts per second, 30 for a
// 29.97 movie.
VideoReadBack ReadVideo(const std::string& path, int timeCodeFps) {
    VideoReadBack got;
    AVFormatContext* raw = nullptr;
    if (int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
        got.error = AvErrorText(rc);
        return got;
    }
    // Handed over before the first of the later returns, as the function has no close call of its
    // own. `raw` goes on serving as the plain handle.
    InputFormatPtr input(raw);
    avformat_find_stream_info(raw, nullptr);
    const AVCodec* codec = nullptr;
    // Also picks the decoder for the stream. A negative result covers both a file without video
    // and one whose video has no decoder here.
    const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0) {
        got.error = "no video";
        return got;
    }
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), raw->streams[stream]->codecpar);
    // By default libavcodec conceals much damage and carries on. These flags make it check the
    // bitstream and report faults as errors, so that a bad join shows up in decodeErrors instead
    // of passing as a slightly wrong picture.
    decoder->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_COMPLIANT;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        got.error = "cannot decode the video";
        return got;
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Takes out every frame that is ready. EAGAIN means the decoder wants another packet and EOF
    // that it is flushed, and neither is a fault. Any other negative code is counted once and ends
    // this round, since asking again at once could repeat it forever.
    auto drain = [&] {
        for (;;) {
            const int rc = avcodec_receive_frame(decoder.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) {
                ++got.decodeErrors;
                return;
            }
            if (frame->decode_error_flags) ++got.decodeErrors;
            if (frame->pict_type == AV_PICTURE_TYPE_I) got.keyFrames.push_back(got.decoded);
            ++got.decoded;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            // One packet is taken as one coded picture. The sizes are thus in stream order, the
            // order in which the buffer model removes pictures, and not in display order.
            got.pictureBits.push_back(int64_t{packet->size} * 8);
            const uint8_t* d = packet->data;
            // Eight bytes are looked at from each position, the start code and the four after it,
            // so the bound keeps the group header's fields inside the packet.
            for (int i = 0; i + 7 < packet->size; ++i) {
                if (d[i] || d[i + 1] || d[i + 2] != 1) continue;
                if (d[i + 3] == 0xB8) {
                    // time_code: drop flag, 5 bits hours, 6 minutes, marker, 6 seconds, 6 pictures;
                    // then closed_gop.
                    const uint32_t bits = (uint32_t{d[i + 4]} << 24) | (uint32_t{d[i + 5]} << 16) |
                                          (uint32_t{d[i + 6]} << 8) | d[i + 7];
                    const int64_t hours = (bits >> 26) & 31, minutes = (bits >> 20) & 63,
                                  seconds = (bits >> 13) & 63, pictures = (bits >> 7) & 63;
                    // The time code is turned into a plain frame count: 0:00:02:15 at 30 frames
                    // per second gives 2 * 30 + 15 = 75. This lets the test compare it directly
                    // with the index of the group's first frame. The drop flag is not taken into
                    // account.
                    got.groups.push_back({((bits >> 6) & 1) != 0,
                                          ((hours * 60 + minutes) * 60 + seconds) * timeCodeFps + pictures});
                }
                if (d[i + 3] == 0xB7) {
                    ++got.sequenceEnds;
                    got.sequenceEndLast = false;
                }
            }
            if (packet->size >= 4 && d[packet->size - 4] == 0 && d[packet->size - 3] == 0 &&
                d[packet->size - 2] == 1 && d[packet->size - 1] == 0xB7)
                got.sequenceEndLast = true;
            // The decoder is drained after each packet, so no finished frames pile up to make it
            // refuse the next one. A refusal here is therefore counted as an error.
            if (avcodec_send_packet(decoder.get(), packet.get()) < 0) ++got.decodeErrors;
            drain();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts the flush. Decoders hold back frames for reordering, and without this
    // the last ones would be missing from `decoded`.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return got;
}

// One movie format to be tried. The strings are passed to the settings parser as they are. `fps`,
// `bufferBits` and `maxRate` never reach the encoder: they are the yardstick against which the
// file read back is measured.
struct MovieCase {
    const char* name;
    const char* ext;
    int width, height;
    const char* videoCodec;
    const char* videoRate;
    const char* frameRate;
    int gop;
    int fps;          ///< the time codes' frames per second
    int bufferBits;   ///< the disc's video buffer, 0 for none
    int64_t maxRate;  ///< the disc's peak video rate
};

// Builds settings through the same text parser as a caller's arguments, with a fixed mp2
// soundtrack format. The arguments hold bare pointers into `movie` and `soundtrack`, so both
// strings must live until the parser has returned. A parse failure marks the test as failed but
// still returns the settings as far as they were filled.
encoder::MovieSettings SettingsOf(const MovieCase& c, const std::string& movie,
                                  const std::string& soundtrack) {
    encoder::MovieArguments args;
    args.width = c.width;
    args.height = c.height;
    args.moviePath = movie.c_str();
    args.soundtrackPath = soundtrack.c_str();
    args.audioCodec = "mp2";
    args.audioBitRate = "192kb";
    args.sampleRate = "48000";
    args.channels = "2";
    args.videoCodec = c.videoCodec;
    args.videoBitRate = c.videoRate;
    args.frameRate = c.frameRate;
    encoder::MovieSettings settings;
    std::string error;
    EXPECT_TRUE(encoder::ParseMovieSettings(args, settings, error)) << error;
    return settings;
}

// The buffer is 224 * 1024 * 8 = 1835008 bits. At 30000/1001 frames per second the peak rate of
// 9000000 brings in 300300 bits per frame.
const MovieCase kDvdNtsc{"DvdNtsc", "mpg",          720,    480, "mpeg2video", "6000kb", "29.97", 15,
                         30,        224 * 1024 * 8, 9000000};

// Gives each test its own temporary folder with a six second tone at 48000 Hz, the rate that
// SettingsOf asks for. The assertion in SetUp keeps a test body from running without its
// soundtrack.
class JoinedSegments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::WriteToneMp2(m_dir / "tone.mp2", 6.0, 48000)); }

    /// Writes `frames` frames, noisy from `noisyFrom`, in segments of one group on three workers.
    /// `workers` -1: a single encoder.
    bool Write(const MovieCase& c, const std::string& movie, int frames, int noisyFrom,
               int* reencodes = nullptr, int workers = 3) {
        // Opens, feeds and finishes one movie, recording a failure with the encoder's reason at
        // whichever step stops it. The re-encode count is read after Finish, because segments can
        // still be outstanding when the last frame has been added.
        encoder::MovieSettings settings = SettingsOf(c, movie, m_dir / "tone.mp2");
        settings.segmentWorkers = workers;
        encoder::MovieEncoder encoder;
        if (!encoder.Open(settings)) {
            ADD_FAILURE() << encoder.Error();
            return false;
        }
        EXPECT_EQ(encoder.EncodesInSegments(), workers > 0);
        FrameMaker maker(c.width, c.height, noisyFrom);
        for (int i = 0; i < frames; ++i)
            if (!encoder.AddFrame(maker.Frame(i))) {
                ADD_FAILURE() << encoder.Error();
                return false;
            }
        const bool finished = encoder.Finish();
        EXPECT_TRUE(finished) << encoder.Error();
        if (reencodes) *reencodes = encoder.SegmentReencodes();
        return finished;
    }
    test::TempFolder m_dir;
};

// Easy groups first, then noise from a junction on: the buffer the noisy segments find is
// what the easy ones left, and after the first noisy one lower than the next one assumed.
TEST_F(JoinedSegments, ReadBackAsOneStreamOfClosedGroupsWithinTheBufferRules) {
    const MovieCase cases[] = {
        kDvdNtsc,
        {"DvdPal", "mpg", 720, 576, "mpeg2video", "8000kb", "25", 12, 25, 224 * 1024 * 8, 9000000},
        {"Svcd", "mpg", 480, 576, "mpeg2video", "2040kb", "25", 12, 25, 224 * 1024 * 8, 2516000},
        {"Mpeg1", "mpg", 320, 240, "mpeg1video", "1000kb", "25", 12, 25, 0, 0},
    };
    for (const MovieCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = m_dir / (std::string(c.name) + ".mpg");
        // For the NTSC disc this is 79 frames in groups starting at 0, 15, 30, 45, 60 and 75, with
        // noise from frame 30. The last group has only 4 frames, so a short final segment is
        // covered as well, and the noise begins exactly at a join.
        const int frames = c.gop * 5 + 4, noisyFrom = c.gop * 2;
        int reencodes = 0;
        ASSERT_TRUE(Write(c, movie, frames, noisyFrom, &reencodes));
        const VideoReadBack got = ReadVideo(movie, c.fps);
        ASSERT_EQ(got.error, "");
        EXPECT_EQ(got.decoded, frames);
        EXPECT_EQ(got.decodeErrors, 0);
        ASSERT_EQ(got.pictureBits.size(), static_cast<std::size_t>(frames));

        // Whole groups of pictures, each closed, with time codes that run on across the joins.
        std::vector<int> starts;
        for (int i = 0; i < frames; i += c.gop) starts.push_back(i);
        EXPECT_EQ(got.keyFrames, starts);
        ASSERT_EQ(got.groups.size(), starts.size());
        for (std::size_t g = 0; g < got.groups.size(); ++g) {
            EXPECT_TRUE(got.groups[g].closed) << "group " << g;
            EXPECT_EQ(got.groups[g].timeCode, starts[g]) << "group " << g;
        }
        EXPECT_LE(got.sequenceEnds, 1);
        EXPECT_TRUE(got.sequenceEndLast) << "a sequence end inside the stream";

        // The MPEG-1 case has no buffer figures and skips this. For the others the model starts
        // three quarters full, at 1376256 bits, and runs over the whole stream. A segment encoded
        // on too high an assumed level would then show up as an underflow at or after its join.
        if (c.bufferBits) {
            EXPECT_EQ(FirstUnderflow(got.pictureBits, c.bufferBits * 3.0 / 4.0, c.bufferBits,
                                     static_cast<double>(c.maxRate), c.fps == 30 ? 30000.0 / 1001.0 : c.fps),
                      -1);
            EXPECT_GT(reencodes, 0) << "noisy segments after noisy ones start lower than assumed";
        }
    }
}

// Asks the shell whether the name resolves to a command, with the output discarded. `name` goes
// into the command line unquoted, so it has to be a plain word.
bool HasProgram(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(JoinedSegments, DvdAuthoringTakesTheJoinedMovie) {
    if (!HasProgram("dvdauthor"))
        GTEST_SKIP() << "dvdauthor is not installed: the DVD authoring check of the joined movie is not made";
    const std::string movie = m_dir / "joined.mpg";
    // 97 frames in seven groups, noisy from the fourth on, so the authoring tool meets easy
    // groups, hard groups and a short last one in the same file.
    ASSERT_TRUE(Write(kDvdNtsc, movie, 15 * 6 + 7, 15 * 3));
    const std::string xml = m_dir.Write("dvd.xml", "<dvdauthor dest=\"" + (m_dir / "dvd") +
                                                       "\">\n"
                                                       "  <vmgm />\n"
                                                       "  <titleset>\n"
                                                       "    <titles>\n"
                                                       "      <video format=\"ntsc\" aspect=\"4:3\" />\n"
                                                       "      <pgc>\n"
                                                       "        <vob file=\"" +
                                                       movie +
                                                       "\" />\n"
                                                       "      </pgc>\n"
                                                       "    </titles>\n"
                                                       "  </titleset>\n"
                                                       "</dvdauthor>\n");
    const std::string report = m_dir / "dvdauthor.txt";
    // Standard output and errors both go to the report file, which is then quoted in the failure
    // message. The single quotes keep a temporary path with spaces in one piece.
    const std::string command = "VIDEO_FORMAT=NTSC dvdauthor -x '" + xml + "' >'" + report + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(report);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "dvd/VIDEO_TS/VTS_01_1.VOB")) << test::ReadFile(report);
}

/// A slow zoom into a picture, as a slideshow's zoom looks to the encoder: `detail` sets how
/// strong its texture is (fine noise over blocks and a gradient), from easy to hard to code.
class ZoomMaker {
public:
    // The source picture has twice the frame's width and height, so zooming in has real detail to
    // draw on. A pixel is a left to right gradient, plus `detail` on alternate 37x23 blocks, plus
    // noise from -detail to +detail. With detail 30 the values run from 20 to 229, inside the
    // clamp's video range of 16 to 235. The seed is fixed, so equal arguments give equal pictures.
    ZoomMaker(int width, int height, int detail)
        : m_width(width), m_height(height), m_pictureWidth(width * 2), m_pictureHeight(height * 2) {
        m_picture.resize(static_cast<std::size_t>(m_pictureWidth) * m_pictureHeight);
        sys::SeedRandom15(77);
        for (int y = 0; y < m_pictureHeight; ++y)
            for (int x = 0; x < m_pictureWidth; ++x) {
                const int noise = static_cast<int>(sys::Random15() % (2 * detail + 1)) - detail;
                const int v = 50 + (x * 120) / m_pictureWidth + ((x / 37 + y / 23) % 2) * detail + noise;
                m_picture[static_cast<std::size_t>(y) * m_pictureWidth + x] =
                    static_cast<uint8_t>(std::clamp(v, 16, 235));
            }
        m_frame.resize(static_cast<std::size_t>(width) * height * 3 / 2);
    }
    const uint8_t* Frame(int i) {
        // Frame 0 shows the middle half of the picture at one source pixel per output pixel, and
        // later frames narrow in on the centre. For a 720 wide frame the left edge reads source
        // column 720 - 360 = 360 at frame 0 and 720 - 360 / 1.25 = 432 at frame 250. With the zoom
        // at 1 or more, the lookups stay inside the picture.
        const double zoom = 1.0 + 0.001 * i;
        for (int y = 0; y < m_height; ++y) {
            const int py = static_cast<int>(m_pictureHeight / 2 + (y - m_height / 2) / zoom);
            for (int x = 0; x < m_width; ++x) {
                const int px = static_cast<int>(m_pictureWidth / 2 + (x - m_width / 2) / zoom);
                m_frame[static_cast<std::size_t>(y) * m_width + x] =
                    m_picture[static_cast<std::size_t>(py) * m_pictureWidth + px];
            }
        }
        const std::size_t luma = static_cast<std::size_t>(m_width) * m_height;
        // Neutral chroma, so nearly the whole bit budget goes to the luma texture that `detail`
        // controls. As with FrameMaker, the returned buffer is reused by the next call.
        std::fill(m_frame.begin() + static_cast<std::ptrdiff_t>(luma), m_frame.end(), uint8_t{128});
        return m_frame.data();
    }

private:
    int m_width, m_height, m_pictureWidth, m_pictureHeight;
    std::vector<uint8_t> m_picture, m_frame;
};

// Bits per second over the whole stream: the total size divided by the playing time. 50 pictures
// of 4000000 bits in all at 25 frames per second last two seconds and give 2000000. An empty
// stream gives 0 instead of dividing by zero.
double AverageRate(const std::vector<int64_t>& pictureBits, double fps) {
    int64_t bits = 0;
    for (int64_t b : pictureBits) bits += b;
    return pictureBits.empty() ? 0.0
                               : static_cast<double>(bits) * fps / static_cast<double>(pictureBits.size());
}

// Each segment's encoder starts its rate control afresh; the segments' quantiser floors carry
// the asked average across the joins, on detailed pictures (where a fresh encoder spends up
// to the peak rate) and on easy ones alike.
TEST_F(JoinedSegments, KeepTheAskedAverageVideoRateOnDetailedAndEasyPictures) {
    const MovieCase svcd{"Svcd", "mpg",          480,    576, "mpeg2video", "2040kb", "25", 12,
                         25,     224 * 1024 * 8, 2516000};
    const struct {
        const char* name;
        int detail;
    } contents[] = {{"detailed", 30}, {"easy", 6}};
    for (const MovieCase& c : {kDvdNtsc, svcd})
        for (const auto& content : contents) {
            SCOPED_TRACE(std::string(c.name) + ", " + content.name);
            const std::string movie = m_dir / "rate.mpg";
            encoder::MovieSettings settings = SettingsOf(c, movie, m_dir / "tone.mp2");
            settings.segmentWorkers = 3;
            encoder::MovieEncoder encoder;
            ASSERT_TRUE(encoder.Open(settings)) << encoder.Error();
            ASSERT_TRUE(encoder.EncodesInSegments());
            ZoomMaker maker(c.width, c.height, content.detail);
            // Twenty groups, 300 frames on the DVD and 240 on the SVCD. The average needs a run of
            // many segments, since a correction can only act on segments that start after the
            // spending is known.
            const int frames = c.gop * 20;
            for (int i = 0; i < frames; ++i) ASSERT_TRUE(encoder.AddFrame(maker.Frame(i))) << encoder.Error();
            ASSERT_TRUE(encoder.Finish()) << encoder.Error();
            const VideoReadBack got = ReadVideo(movie, c.fps);
            ASSERT_EQ(got.error, "");
            ASSERT_EQ(got.decoded, frames);
            // Time codes count 30 whole frames, but the film plays at 30000/1001 per second. Using
            // 30 here would shift the measured rate by a tenth of a percent and refill the
            // modelled buffer too slowly.
            const double fps = c.fps == 30 ? 30000.0 / 1001.0 : c.fps;
            const double asked = static_cast<double>(settings.videoBitRate);
            // The tolerance works both ways: overspending on the detailed pictures fails, and so
            // does starving the easy ones.
            EXPECT_NEAR(AverageRate(got.pictureBits, fps), asked, asked * 0.1);
            EXPECT_EQ(FirstUnderflow(got.pictureBits, c.bufferBits * 3.0 / 4.0, c.bufferBits,
                                     static_cast<double>(c.maxRate), fps),
                      -1);
            // A fresh rate control in every segment re-encoded nearly all of them. The disc
            // joined by default re-encodes few; an SVCD's peak rate leaves less room.
            if (c.bufferBits == kDvdNtsc.bufferBits && c.maxRate == kDvdNtsc.maxRate)
                EXPECT_LE(encoder.SegmentReencodes(), frames / c.gop / 4);
            else
                EXPECT_LT(encoder.SegmentReencodes(), frames / c.gop);
        }
}

// A single encoder stays where a segment's encoder could not keep the stream's rules, or the
// container's joins are not known to be safe.
TEST_F(JoinedSegments, OnlyVariableRateMpegVideoInMpegStreamsIsJoined) {
    // Each row pairs a format with the choice Open must make. Codec alone does not decide it: the
    // 320x240 MPEG-1 movie of the first test is joined, while the VCD row here, also MPEG-1, is
    // not. `needs` names an encoder that a build of libavcodec may lack, and the row is passed
    // over then. The buffer figures are 0 because this test does not model the buffer.
    const struct {
        MovieCase movie;
        const char* needs;
        bool joined;
    } cases[] = {
        {kDvdNtsc, nullptr, true},
        {{"Svcd", "mpg", 480, 576, "mpeg2video", "2040kb", "25", 12, 25, 0, 0}, nullptr, true},
        {{"Mpeg2Hd", "mpg", 1280, 720, "mpeg2video", "8000kb", "25", 12, 25, 0, 0}, nullptr, true},
        {{"Vcd", "mpg", 352, 240, "mpeg1video", "1150kb", "29.97", 15, 30, 0, 0}, nullptr, false},
        {{"Mpeg2Avi", "avi", 720, 480, "mpeg2video", "6000kb", "25", 12, 25, 0, 0}, nullptr, false},
        {{"Mpeg4Avi", "avi", 640, 480, "mpeg4", "1500kb", "25", 12, 25, 0, 0}, nullptr, false},
        {{"Wmv", "wmv", 320, 240, "wmv2", "1000kb", "25", 12, 25, 0, 0}, nullptr, false},
        {{"Mp4", "mp4", 640, 360, "h264", "1500kb", "29.97", 12, 30, 0, 0}, "libx264", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie.name);
        if (c.needs && !avcodec_find_encoder_by_name(c.needs)) continue;
        const std::string movie = m_dir / (std::string("which.") + c.movie.ext);
        encoder::MovieSettings settings = SettingsOf(c.movie, movie, m_dir / "tone.mp2");
        // Workers are asked for in every row, so a `false` shows the format being turned down and
        // not merely a setting left off.
        settings.segmentWorkers = 2;
        encoder::MovieEncoder encoder;
        ASSERT_TRUE(encoder.Open(settings)) << encoder.Error();
        EXPECT_EQ(encoder.EncodesInSegments(), c.joined);
        FrameMaker maker(c.movie.width, c.movie.height, 1000);
        // Three frames are fewer than one group in every row, so the joined formats also have to
        // finish a first segment that never fills. With noise set to begin at frame 1000, all
        // three are flat.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(encoder.AddFrame(maker.Frame(i))) << encoder.Error();
        ASSERT_TRUE(encoder.Finish()) << encoder.Error();
        EXPECT_EQ(test::ProbeMovie(movie).frames.size(), 3u);
    }
}

// Unless the settings say, a DVD is encoded in segments from two processors on: a single
// encoder's slices wait on each other at every picture. One processor keeps one encoder.
// The processors are those the calling thread may run on.
TEST_F(JoinedSegments, ADvdIsEncodedInSegmentsFromTwoProcessorsOn) {
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    if (CPU_COUNT(&own) < 2) GTEST_SKIP() << "needs two processors";
    // The first two processors this thread is allowed, which need not be 0 and 1: in a container
    // confined to 4 and 5 those numbers would make sched_setaffinity fail.
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &own)) cpus.push_back(cpu);
    for (const int processors : {1, 2}) {
        SCOPED_TRACE(processors);
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int i = 0; i < processors; ++i) CPU_SET(cpus[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        // segmentWorkers is deliberately left alone here, because the default is what is being
        // tested.
        encoder::MovieSettings settings = SettingsOf(kDvdNtsc, m_dir / "policy.mpg", m_dir / "tone.mp2");
        encoder::MovieEncoder encoder;
        // Results are only stored while the affinity is narrowed, and asserted after it is
        // restored. A failing assertion returns from the test at once and would otherwise leave
        // this thread, and threads it starts later, confined for the tests that follow. Finishing
        // with no frames added also has to succeed.
        const bool opened = encoder.Open(settings);
        const bool segmented = encoder.EncodesInSegments();
        const bool finished = opened && encoder.Finish();
        ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
        ASSERT_TRUE(finished) << encoder.Error();
        EXPECT_EQ(segmented, processors >= 2);
    }
}

TEST_F(JoinedSegments, AWriteThatFailsFailsWithItsReasonAndAnUnfinishedMovieCanBeDropped) {
    encoder::MovieSettings settings = SettingsOf(kDvdNtsc, m_dir / "full.mpg", m_dir / "tone.mp2");
    settings.segmentWorkers = 3;
    {
        // The movie's file may not grow past a few blocks, as on a disk that is full.
        const test::FileSizeLimit limit(16 << 10);
        // Declared after the limit, so the encoder is destroyed while the limit still applies, and
        // the dropped movie below is written without one.
        encoder::MovieEncoder encoder;
        bool ok = encoder.Open(settings);
        FrameMaker maker(720, 480, 0);
        // Noise from the first frame soon exceeds 16384 bytes. The failure may surface in Open,
        // AddFrame or Finish, as writing need not keep step with the frames, so the loop accepts
        // it at any of them. What counts is that the system's reason is reported and that a later
        // AddFrame is refused.
        for (int i = 0; ok && i < 200; ++i) ok = encoder.AddFrame(maker.Frame(i));
        if (ok) ok = encoder.Finish();
        EXPECT_FALSE(ok);
        EXPECT_NE(encoder.Error().find("File too large"), std::string::npos) << encoder.Error();
        EXPECT_FALSE(encoder.AddFrame(maker.Frame(0)));
    }
    // Dropped halfway, with segments still being encoded: the workers stop and are joined.
    settings.moviePath = m_dir / "dropped.mpg";
    encoder::MovieEncoder encoder;
    ASSERT_TRUE(encoder.Open(settings)) << encoder.Error();
    FrameMaker maker(720, 480, 20);
    // 70 frames make four full groups of 15 and 10 frames of a fifth. Finish is never called, so
    // leaving the test runs the destructor on an encoder with work in hand. A worker that was not
    // stopped would show as a hang or a crash.
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(encoder.AddFrame(maker.Frame(i))) << encoder.Error();
}

// A soundtrack still being written as the movie opens: the video encoded meanwhile (finished
// segments, or a single encoder's packets) is kept and the frames go on; once it is complete
// the video is written as it would have been at once, so the movie has the same bytes whenever
// the soundtrack completes. The encoder waits for it only at the end of the frames, or once
// the video kept reaches its bound.
struct SoundtrackBeingWritten {
    std::string written, path;  ///< the file once complete, and where it then appears
    int completeAt = -1;        ///< frames added before it is complete; -1 only once waited for
    int result = 0;             ///< its answer once it is done
    // Set by the test after each AddFrame returns, so a question put during the call for frame
    // index 90 still sees 90.
    int framesAdded = 0;
    int notYet = 0;
    int waitedAt = -1;  ///< the frames added when the encoder waited for it; -1 never

    // The callback the encoder asks about the soundtrack. A blocking question counts as waited for
    // and is answered as done at once, so the test never really sleeps. A plain one is answered
    // "not yet" until `completeAt` frames are in. Success makes the file appear at `path`. That
    // copy throws if the file already exists, so the encoder must not ask again once it has been
    // told the soundtrack is there.
    static int Ask(void* context, int block) {
        SoundtrackBeingWritten& s = *static_cast<SoundtrackBeingWritten*>(context);
        if (block) {
            s.waitedAt = s.framesAdded;
        } else if (s.completeAt < 0 || s.framesAdded < s.completeAt) {
            ++s.notYet;
            return SOUNDTRACK_NOT_YET;
        }
        if (s.result == 0) std::filesystem::copy_file(s.written, s.path);
        return s.result;
    }
};

TEST_F(JoinedSegments, VideoEncodedWhileTheSoundtrackIsWrittenIsKeptAndWrittenInOrder) {
    constexpr int kFrames = 15 * 8 + 7;
    constexpr int kNoisyFrom = 15 * 4;
    // Segments side by side, and a single encoder, whose packets are kept frame by frame.
    for (const int workers : {3, -1}) {
        SCOPED_TRACE(workers > 0 ? "in segments" : "a single encoder");
        const std::string before = m_dir / "before.mpg";
        // The reference movie, whose soundtrack exists from the start. It is made once per worker
        // setting, because the two kinds of encoding need not give the same bytes as each other.
        ASSERT_TRUE(Write(kDvdNtsc, before, kFrames, kNoisyFrom, nullptr, workers));
        const std::string made = test::ReadFile(before);
        ASSERT_FALSE(made.empty());
        const struct {
            const char* name;
            int completeAt;
            std::size_t heldVideoBytes;  ///< 0 the module's own bound
            int result;
            int waitedAt;  ///< -1 never, 0 as soon as video is kept
        } cases[] = {
            // The segments hold at most 60 frames: one has been handed over before the 61st is added.
            {"complete while the frames come", 90, 0, 0, -1},
            {"complete only when the frames have ended", -1, 0, 0, kFrames},
            {"the video kept reaches its bound", -1, 1, 0, 0},
            {"fails while video is kept", 90, 0, 5, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string movie = m_dir / "late.mpg";
            SoundtrackBeingWritten soundtrack;
            soundtrack.written = m_dir / "tone.mp2";
            soundtrack.path = m_dir / "late.mp2";
            soundtrack.completeAt = c.completeAt;
            soundtrack.result = c.result;
            // Leftovers of the previous case would spoil this one: an old soundtrack makes the
            // callback's copy fail, and an old movie would look like output of the case that must
            // leave none.
            std::filesystem::remove(soundtrack.path);
            std::filesystem::remove(movie);
            encoder::MovieSettings settings = SettingsOf(kDvdNtsc, movie, soundtrack.path);
            settings.segmentWorkers = workers;
            settings.soundtrackWait = &SoundtrackBeingWritten::Ask;
            settings.soundtrackWaitContext = &soundtrack;
            // A bound of one byte is reached by the first video kept, which forces the wait to
            // come as early as it can.
            settings.heldVideoBytes = c.heldVideoBytes;
            bool ok = false;
            {
                // The encoder lives in a block of its own, so its destructor has run before the
                // files are looked at. The check for unfinished files depends on that.
                encoder::MovieEncoder encoder;
                ASSERT_TRUE(encoder.Open(settings)) << encoder.Error();
                ASSERT_EQ(encoder.EncodesInSegments(), workers > 0);
                FrameMaker maker(kDvdNtsc.width, kDvdNtsc.height, kNoisyFrom);
                ok = true;
                for (int i = 0; ok && i < kFrames; ++i) {
                    ok = encoder.AddFrame(maker.Frame(i));
                    soundtrack.framesAdded = i + 1;
                }
                if (ok) ok = encoder.Finish();
                if (c.result != 0) {
                    EXPECT_NE(
                        encoder.Error().find("the soundtrack '" + soundtrack.path + "' was not made (5)"),
                        std::string::npos)
                        << encoder.Error();
                } else {
                    EXPECT_TRUE(ok) << encoder.Error();
                }
            }
            EXPECT_EQ(ok, c.result == 0);
            if (c.waitedAt == 0) {
                // A segment is kept once it is finished. A single encoder's first picture comes
                // out within the few frames its B frames look ahead: it asks without waiting
                // at every frame before.
                if (workers > 0) {
                    EXPECT_EQ(soundtrack.notYet, 0);
                    // The first segment has 15 frames. The last of them is index 14, and while it
                    // is being added framesAdded is still 14, so that is the earliest count at
                    // which a finished segment can cause a wait.
                    EXPECT_GE(soundtrack.waitedAt, 14) << "waited before a segment was finished";
                } else {
                    EXPECT_EQ(soundtrack.notYet, soundtrack.waitedAt);
                    EXPECT_LT(soundtrack.waitedAt, 4) << "waited only after several pictures were kept";
                }
                EXPECT_LT(soundtrack.waitedAt, kFrames);
            } else {
                EXPECT_GT(soundtrack.notYet, 0);
                EXPECT_EQ(soundtrack.waitedAt, c.waitedAt);
            }
            if (c.result == 0) {
                // Compared inside EXPECT_TRUE, not EXPECT_EQ, so a mismatch does not print two
                // binary movies into the test log.
                EXPECT_TRUE(test::ReadFile(movie) == made) << "the movies differ";
            } else {
                EXPECT_FALSE(std::filesystem::exists(movie));
                EXPECT_TRUE(test::UnfinishedFiles(m_dir.Path()).empty());
            }
        }
    }
}

// ---- The segment encoder on its own, over small MPEG-2 encoders.

constexpr int kWidth = 64, kHeight = 48;

/// Small MPEG-2 encoders of one closed group of `gop` frames, as the movie's are made.
CodecContextPtr SmallEncoder(int gop, int64_t firstFrame, const VideoBufferModel& buffer, int initialBits,
                             std::string& error, int width = kWidth, int height = kHeight) {
    // Opens one encoder for one segment, or returns null with the reason in `error`. Both the
    // factories of the tests below and the reference encodings use it, so any difference between
    // the two comes from SegmentEncoder and not from the codec settings.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    CodecContextPtr c(avcodec_alloc_context3(codec));
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = av_inv_q(buffer.frameRate);
    c->framerate = buffer.frameRate;
    // With a buffer model the target lies close under the peak: a maxRate of 1000000 gives 900000,
    // which keeps the buffer under pressure. Without one, 400000 is used and no rate control
    // buffer is set, so `initialBits` has no effect.
    c->bit_rate = buffer.bufferBits ? buffer.maxRate * 9 / 10 : 400000;
    c->gop_size = 2 * gop;
    c->max_b_frames = 2;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (buffer.bufferBits) {
        c->rc_buffer_size = buffer.bufferBits;
        c->rc_max_rate = buffer.maxRate;
        c->rc_initial_buffer_occupancy = initialBits;
    }
    Dictionary options;
    options.Set("sc_threshold", "1000000000");
    (void)firstFrame;
    if (int rc = avcodec_open2(c.get(), codec, options.Address()); rc < 0) {
        error = AvErrorText(rc);
        return nullptr;
    }
    return c;
}

// What the sink saw. The packet vectors run in parallel, with one entry per packet in hand-over
// order, while framesDone has one entry per call of the sink.
struct Collected {
    std::vector<int64_t> pts, dts, bits;
    std::vector<bool> key;
    std::vector<int64_t> framesDone;
};

// The sink keeps a reference to `got`, so `got` has to outlive the encoder. The tests declare it
// first, which makes it the last to be destroyed. Only numbers are noted and the packets are left
// in the vector. Returning true tells the encoder to go on.
SegmentEncoder::PacketSink CollectInto(Collected& got) {
    return [&got](std::vector<PacketPtr>& packets, int64_t framesDone) {
        for (const PacketPtr& p : packets) {
            got.pts.push_back(p->pts);
            got.dts.push_back(p->dts);
            got.bits.push_back(int64_t{p->size} * 8);
            got.key.push_back((p->flags & AV_PKT_FLAG_KEY) != 0);
        }
        got.framesDone.push_back(framesDone);
        return true;
    };
}

TEST(SegmentEncoder, PacketsRunOnAcrossTheJoinsInStreamOrder) {
    // The cases cover a single frame, exactly one full segment, short last segments (53 frames in
    // twelves end with 5) and more workers than usual. Noise starts halfway, which in several
    // cases falls inside a segment.
    const struct {
        int frames, gop, workers;
    } cases[] = {{1, 6, 2}, {6, 6, 2}, {20, 6, 3}, {53, 12, 4}, {70, 15, 2}, {50, 5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, segments of " << c.gop);
        SegmentPlan plan;
        plan.segmentFrames = c.gop;
        plan.workers = c.workers;
        plan.maxFramesHeld = plan.segmentFrames * (c.workers + 2);
        Collected got;
        FrameMaker maker(kWidth, kHeight, c.frames / 2);
        SegmentEncoder segments(
            plan,
            [&](int64_t first, int initialBits, std::string& error) {
                return SmallEncoder(c.gop, first, plan.buffer, initialBits, error);
            },
            maker.Bytes(), CollectInto(got));
        for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(segments.AddFrame(maker.Frame(i))) << segments.Error();
        ASSERT_TRUE(segments.Finish()) << segments.Error();

        ASSERT_EQ(got.pts.size(), static_cast<std::size_t>(c.frames));
        // Strictly rising decoding times across the joins are what a muxer needs. Every segment
        // comes from a fresh encoder with its own reordering delay, so a wrong offset would show
        // up at a segment's first packets.
        for (std::size_t i = 1; i < got.dts.size(); ++i)
            EXPECT_GT(got.dts[i], got.dts[i - 1]) << "packet " << i;
        for (std::size_t i = 0; i < got.dts.size(); ++i) EXPECT_LE(got.dts[i], got.pts[i]) << "packet " << i;
        // With B frames the packets are not in display order. Once sorted, the times must be
        // exactly 0 to frames - 1, which rules out a lost, doubled or misnumbered frame.
        std::vector<int64_t> shown = got.pts;
        std::sort(shown.begin(), shown.end());
        for (int i = 0; i < c.frames; ++i) EXPECT_EQ(shown[i], i);
        // Each handed-over segment opens with its I frame.
        ASSERT_FALSE(got.framesDone.empty());
        // The last count equals the whole movie, so framesDone is a running total and not the size
        // of one segment: 20 frames in sixes end with 20, not 2.
        EXPECT_EQ(got.framesDone.back(), c.frames);
        // Spells out the packet order for the failure message, for example "0K 3 1 2 ", where K
        // marks a key packet.
        std::string order;
        for (std::size_t i = 0; i < got.key.size(); ++i)
            order += std::to_string(got.pts[i]) + (got.key[i] ? "K " : " ");
        for (std::size_t i = 0; i < got.key.size(); ++i)
            EXPECT_EQ(got.key[i], got.pts[i] % c.gop == 0) << "packet " << i << ": " << order;
    }
}

/// The packet sizes of frames first..first + count - 1 encoded by one encoder of their own.
std::vector<int64_t> EncodedAlone(FrameMaker& maker, int gop, int first, int count) {
    // Makes the reference for one segment without SegmentEncoder: one thread, one encoder, a plain
    // send and receive loop. Any failure returns an empty or short list, and the caller's
    // comparison or assertion turns that into a test failure.
    std::string error;
    CodecContextPtr c = SmallEncoder(gop, first, VideoBufferModel{}, 0, error);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    std::vector<int64_t> bits;
    if (!c || !frame || !packet) return bits;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return bits;
    auto drain = [&] {
        while (avcodec_receive_packet(c.get(), packet.get()) == 0) {
            bits.push_back(int64_t{packet->size} * 8);
            av_packet_unref(packet.get());
        }
    };
    for (int i = first; i < first + count; ++i) {
        const uint8_t* yuv = maker.Frame(i);
        // libavutil may pad the lines of a frame, so the planes are copied by their line sizes. At
        // 64x48 the packed input has its luma at 0, the first chroma plane at 3072 and the second
        // at 3840, with 4608 bytes in all.
        av_image_copy_plane(frame->data[0], frame->linesize[0], yuv, kWidth, kWidth, kHeight);
        av_image_copy_plane(frame->data[1], frame->linesize[1], yuv + kWidth * kHeight, kWidth / 2,
                            kWidth / 2, kHeight / 2);
        av_image_copy_plane(frame->data[2], frame->linesize[2], yuv + kWidth * kHeight * 5 / 4, kWidth / 2,
                            kWidth / 2, kHeight / 2);
        frame->pts = i;
        if (avcodec_send_frame(c.get(), frame.get()) < 0) return {};
        drain();
    }
    // The encoder holds back frames for its B pictures. The null frame flushes them, without which
    // a segment would come out short.
    avcodec_send_frame(c.get(), nullptr);
    drain();
    return bits;
}

TEST(SegmentEncoder, EverySegmentIsItsOwnFramesWhicheverWorkerTakesItAndHoweverBuffersAreReused) {
    constexpr int kGop = 6, kFrames = 53;
    FrameMaker reference(kWidth, kHeight, 0);
    std::vector<int64_t> alone;
    // 53 frames in sixes make nine segments, the last one holding frames 48 to 52. Their packet
    // sizes, put end to end, are what every combination of workers must reproduce.
    for (int first = 0; first < kFrames; first += kGop) {
        const std::vector<int64_t> bits =
            EncodedAlone(reference, kGop, first, std::min(kGop, kFrames - first));
        ASSERT_FALSE(bits.empty());
        alone.insert(alone.end(), bits.begin(), bits.end());
    }
    const struct { int workers, drainWorkers; } cases[] = {{1, 0}, {2, 8}, {3, 3}, {4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.drainWorkers << " at the end");
        SegmentPlan plan;
        plan.segmentFrames = kGop;
        plan.workers = c.workers;
        plan.drainWorkers = c.drainWorkers;
        plan.maxFramesHeld = kGop * (c.workers + 1);
        Collected got;
        // Since every frame is different noise, a frame taken from the wrong place or overwritten
        // too soon would most likely change a packet's size. The maker has the same seed as
        // `reference`, so its frames are the same.
        FrameMaker maker(kWidth, kHeight, 0);  // fresh noise in every frame
        SegmentEncoder segments(
            plan,
            [&](int64_t first, int initialBits, std::string& error) {
                return SmallEncoder(kGop, first, plan.buffer, initialBits, error);
            },
            maker.Bytes(), CollectInto(got));
        for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(segments.AddFrame(maker.Frame(i))) << segments.Error();
        ASSERT_TRUE(segments.Finish()) << segments.Error();
        EXPECT_EQ(got.bits, alone);
    }
}

TEST(SegmentEncoder, ASegmentFindingLessBufferThanAssumedIsEncodedAgainFromTheRealLevel) {
    SegmentPlan plan;
    plan.segmentFrames = 6;
    plan.workers = 3;
    plan.maxFramesHeld = 30;
    // At 25 frames per second the peak rate refills 40000 bits per frame, against a buffer of
    // 100000. Noise at 176x144 drains it quickly, so a later segment that counted on 99999 bits
    // finds fewer and has to be encoded again.
    plan.buffer.bufferBits = 100000;
    plan.buffer.maxRate = 1000000;
    plan.buffer.frameRate = {25, 1};
    plan.buffer.initialBits = plan.buffer.bufferBits - 1;  // every segment assumes a full buffer
    Collected got;
    std::mutex mutex;
    std::vector<std::pair<int64_t, int>> starts;
    FrameMaker maker(176, 144, 0);
    SegmentEncoder segments(
        plan,
        [&](int64_t first, int initialBits, std::string& error) {
            {
                // The factory is called from the workers, possibly several at once, so the list
                // needs the lock. It is read without one further down, after Finish.
                std::lock_guard lock(mutex);
                starts.emplace_back(first, initialBits);
            }
            return SmallEncoder(6, first, plan.buffer, initialBits, error, 176, 144);
        },
        maker.Bytes(), CollectInto(got));
    for (int i = 0; i < 36; ++i) ASSERT_TRUE(segments.AddFrame(maker.Frame(i))) << segments.Error();
    ASSERT_TRUE(segments.Finish()) << segments.Error();

    EXPECT_GT(segments.Reencodes(), 0);
    bool lowered = false;
    // Segment 0 is left out: nothing comes before it, so its level is given. A later start with
    // fewer bits than the plan's shows that the second attempt used the level really left over.
    for (const auto& [first, bits] : starts)
        lowered = lowered || (first > 0 && bits < plan.buffer.initialBits);
    EXPECT_TRUE(lowered) << "a segment was encoded again from a lower level";
    ASSERT_EQ(got.bits.size(), 36u);
    // The proof that re-encoding helped: the stream as a whole, modelled from the plan's own
    // starting level, never runs dry.
    EXPECT_EQ(FirstUnderflow(got.bits, plan.buffer.initialBits, plan.buffer.bufferBits, 1000000.0, 25.0), -1);
}

TEST(SegmentEncoder, AddFrameWaitsWhileTheFramesHeldReachTheBound) {
    SegmentPlan plan;
    plan.segmentFrames = 2;
    plan.workers = 1;
    plan.maxFramesHeld = 4;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Collected got;
    FrameMaker maker(kWidth, kHeight, 100);
    SegmentEncoder segments(
        plan,
        [&](int64_t first, int initialBits, std::string& error) {
            // Holds the only worker before it has an encoder, so no frame can be finished and
            // released until the test allows it. The number of frames held is then exactly the
            // number added.
            released.wait();
            return SmallEncoder(2, first, plan.buffer, initialBits, error);
        },
        maker.Bytes(), CollectInto(got));
    std::atomic<int> accepted = 0;
    // AddFrame is expected to block on the fifth frame, so it runs on a thread of its own while
    // the test watches the counter from outside.
    std::thread feeder([&] {
        for (int i = 0; i < 12; ++i) {
            if (!segments.AddFrame(maker.Frame(i))) return;
            ++accepted;
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the four frames that fit, with a limit so that a broken encoder fails the test
    // instead of hanging it. The short sleep after it gives a wrongly accepted fifth frame time to
    // be counted.
    while (accepted < 4 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This must not be an ASSERT: returning here would leave the worker blocked and destroy a
    // thread that has not been joined, which ends the program. The release has to come before the
    // join for the same reason, as the feeder is stuck until then.
    EXPECT_EQ(accepted, 4) << "frames past the bound wait for the encoder";
    release.set_value();
    feeder.join();
    EXPECT_EQ(accepted, 12);
    ASSERT_TRUE(segments.Finish()) << segments.Error();
    EXPECT_EQ(got.pts.size(), 12u);
}

TEST(SegmentEncoder, TheFirstSegmentIsEncodedAsItsFramesComeAndAnUnfinishedOneEnds) {
    // Every other segment waits for the first; a later one goes out once full.
    SegmentPlan plan;
    plan.segmentFrames = 6;
    plan.workers = 2;
    plan.maxFramesHeld = 18;
    std::mutex mutex;
    std::condition_variable started;
    std::vector<int64_t> firsts;
    // Waits until the factory has been called `count` times, or gives up after 30 seconds and
    // returns false. The predicate is checked under the lock, so a call made before the wait began
    // is not missed.
    auto startedWith = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return started.wait_for(lock, std::chrono::seconds(30), [&] { return firsts.size() >= count; });
    };
    auto recording = [&](int64_t first, int initialBits, std::string& error) {
        {
            std::lock_guard lock(mutex);
            firsts.push_back(first);
        }
        started.notify_all();
        return SmallEncoder(6, first, plan.buffer, initialBits, error);
    };
    FrameMaker maker(kWidth, kHeight, 100);
    {
        Collected got;
        SegmentEncoder segments(plan, recording, maker.Bytes(), CollectInto(got));
        // Only three of the segment's six frames are added, yet its encoder must already have been
        // created. Leaving the block then destroys an encoder whose worker is waiting for frames
        // that will not come, and this has to end without hanging.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(segments.AddFrame(maker.Frame(i))) << segments.Error();
        EXPECT_TRUE(startedWith(1)) << "the first segment waited for its last frame";
        // Destroyed unfinished, its worker (given the time) waiting for the fourth frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // No lock is needed: the encoder that used the factory has been destroyed, so nothing else
    // touches the list.
    firsts.clear();
    Collected got;
    SegmentEncoder segments(plan, recording, maker.Bytes(), CollectInto(got));
    // Six frames fill the first segment and three begin the second. Only the first may have
    // started until Finish declares the second complete at its shorter length.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(segments.AddFrame(maker.Frame(i))) << segments.Error();
    ASSERT_TRUE(startedWith(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(firsts, (std::vector<int64_t>{0})) << "the second segment went out before it was full";
    }
    ASSERT_TRUE(segments.Finish()) << segments.Error();
    EXPECT_EQ(got.pts.size(), 9u);
}

TEST(SegmentEncoder, AFailingWorkerOrSinkFailsTheEncodingWithItsReason) {
    SegmentPlan plan;
    plan.segmentFrames = 3;
    plan.workers = 2;
    plan.maxFramesHeld = 12;
    FrameMaker maker(kWidth, kHeight, 100);
    {
        Collected got;
        SegmentEncoder segments(
            plan,
            [&](int64_t first, int initialBits, std::string& error) -> CodecContextPtr {
                // With three frames per segment, frame 6 opens the third one. The lambda states
                // its return type because it returns both nullptr and a CodecContextPtr, which
                // could not be deduced together.
                if (first == 6) {
                    error = "no encoder for the third segment";
                    return nullptr;
                }
                return SmallEncoder(3, first, plan.buffer, initialBits, error);
            },
            maker.Bytes(), CollectInto(got));
        bool ok = true;
        // The failure happens on a worker, so which AddFrame call first notices it depends on
        // timing. The loop stops at the first refusal and leaves Finish to report it otherwise.
        for (int i = 0; ok && i < 30; ++i) ok = segments.AddFrame(maker.Frame(i));
        if (ok) ok = segments.Finish();
        EXPECT_FALSE(ok);
        EXPECT_EQ(segments.Error(), "no encoder for the third segment");
        EXPECT_FALSE(segments.AddFrame(maker.Frame(0)));
        // Frames 0 to 5, the two segments before the failed one. Segments are handed over in
        // order, so nothing after the gap may reach the sink.
        EXPECT_EQ(got.pts.size(), 6u) << "the segments before the failed one were handed over";
    }
    int handed = 0;
    SegmentEncoder segments(
        plan,
        [&](int64_t first, int initialBits, std::string& error) {
            return SmallEncoder(3, first, plan.buffer, initialBits, error);
        },
        maker.Bytes(), [&](std::vector<PacketPtr>&, int64_t) { return ++handed < 2; });
    // The sink accepts the first hand-over (1 < 2) and refuses the second (2 < 2 is false). The
    // count must stay at 2, so the sink is not called again after refusing, and a repeated Finish
    // must go on failing.
    bool ok = true;
    for (int i = 0; ok && i < 30; ++i) ok = segments.AddFrame(maker.Frame(i));
    if (ok) ok = segments.Finish();
    EXPECT_FALSE(ok);
    EXPECT_EQ(handed, 2);
    EXPECT_FALSE(segments.Finish());
}

}  // namespace
