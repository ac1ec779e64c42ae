#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encoder {

/// The texts initEncoder receives, as passed (any of them may be null).
struct MovieArguments {
    int width = 0;
    int height = 0;
    const char* moviePath = nullptr;
    const char* soundtrackPath = nullptr;
    const char* audioCodec = nullptr;
    const char* audioBitRate = nullptr;
    const char* sampleRate = nullptr;
    const char* channels = nullptr;
    const char* videoCodec = nullptr;
    const char* videoBitRate = nullptr;
    const char* frameSizeName = nullptr;
    const char* frameRate = nullptr;
    AVRational displayAspect{4, 3};  ///< the shape the movie is shown at, width:height
};

/// The rules a disc player's program stream follows, for the MPEG containers of the
/// DVD, SVCD and VCD frame sizes.
struct DiscRules {
    const char* name;        ///< "DVD", "SVCD", "VCD"
    const char* muxer;       ///< libavformat muxer name
    int packetSize;          ///< bytes per pack
    int64_t muxRate;         ///< bit/s, 0 to let the muxer work it out
    int64_t maxVideoRate;    ///< bit/s, the decoder's peak
    bool constantVideoRate;  ///< the minimum rate equals the bit rate
    int videoBufferBits;     ///< VBV buffer size
    int sampleRate;          ///< the only sample rate the disc's audio may have
    bool scanOffset;         ///< the disc's players want scan-offset data
};

/// A movie's settings with every text parsed.
struct MovieSettings {
    int width = 0;
    int height = 0;
    std::string moviePath;
    std::string soundtrackPath;
    const AVOutputFormat* container = nullptr;
    const DiscRules* disc = nullptr;  ///< null unless the movie is a disc program stream
    const AVCodec* videoEncoder = nullptr;
    const AVCodec* audioEncoder = nullptr;
    int64_t videoBitRate = 0;  ///< bit/s
    int64_t audioBitRate = 0;  ///< bit/s
    int sampleRate = 0;
    int channels = 0;
    AVRational frameRate{0, 1};
    /// The shape the movie is shown at and the pixel shape that gives (num:den, reduced so
    /// that both fit in 255; 1:1 for square pixels).
    AVRational displayAspect{4, 3};
    AVRational sampleAspect{1, 1};
    /// How the video is encoded, 0 for the module's own rules: the slice threads of a single
    /// MPEG video encoder, and the workers that encode segments side by side where the profile
    /// can be joined (-1: a single encoder).
    int videoThreads = 0;
    int segmentWorkers = 0;
    /// Null when the soundtrack file is complete as the movie opens. Otherwise it is still
    /// being written: the movie opens without it, and the wait (with its context) is asked
    /// before the file is first read, as setSoundtrackWait describes: with `block` 0 it may
    /// answer SOUNDTRACK_NOT_YET, else 0 means the file is complete now, any other value
    /// that it never will be.
    int (*soundtrackWait)(void* context, int block) = nullptr;
    void* soundtrackWaitContext = nullptr;
    /// The encoded video a movie keeps while its soundtrack is not complete, in
    /// bytes, before it waits for it; 0 for the module's own bound.
    std::size_t heldVideoBytes = 0;
};

/// A bit-rate text to bit/s: "6000kb" 6000000, "12.2k" 12200, "1.5M" 1500000, "64000bps";
/// a bare number counts in kbit/s as every rate of the output profiles does ("128" 128000).
std::optional<int64_t> ParseBitRate(std::string_view text);

/// A frame-rate text to an exact rate: "25" 25/1, "29.97" 30000/1001, "23.976" 24000/1001,
/// "12.5" 25/2, "30000/1001". A decimal within 0.005 of an NTSC rate n*1000/1001 is that rate.
std::optional<AVRational> ParseFrameRate(std::string_view text);

/// A sample-rate text to Hz: "48000", "44.1k", "22050Hz".
std::optional<int> ParseSampleRate(std::string_view text);

/// A channel-count text (1 to 8): "2", "1".
std::optional<int> ParseChannelCount(std::string_view text);

/// The encoder for a codec name, through the names this libav lacks: "libfaac" is "aac",
/// "libamr_nb" and "amr_nb" are "libopencore_amrnb", a missing "libxvid" is "mpeg4", and a
/// codec's own name ("h264", "mp3") finds its encoder. Null when there is none of that type.
const AVCodec* FindEncoder(std::string_view name, AVMediaType type);

/// The container for the movie's extension (".vob" is a DVD stream), and the disc rules
/// when an MPEG program stream holds a DVD, SVCD or VCD frame: mpeg2video at 720 or 704 or
/// 352 wide by 480 or 576, or at 352x240 or 352x288 (DVD), mpeg2video at 480x480 or
/// 480x576 (SVCD), mpeg1video at 352x240 or 352x288 (VCD). False when no muxer owns the
/// extension.
bool ChooseContainer(std::string_view moviePath, AVCodecID videoCodec, int width, int height,
                     const AVOutputFormat*& container, const DiscRules*& disc);

/// Checks and parses every argument. False with the reason in `error`.
bool ParseMovieSettings(const MovieArguments& args, MovieSettings& settings, std::string& error);

}  // namespace encoder
