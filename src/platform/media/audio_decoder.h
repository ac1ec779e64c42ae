#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

/// Interleaved signed 16-bit samples at one rate and channel count.
struct PcmFormat {
    int sampleRate = 48000;
    int channels = 2;
};

/// Decodes the best audio stream of any file libav reads (mp3, mp2, wav, wma, ...) to
/// interleaved signed 16-bit samples in one fixed format, resampling and remixing as the
/// file needs. Packets that do not decode are skipped; a file whose audio never decodes is
/// an error.
class AudioDecoder {
public:
    enum class Result { kData, kEnd, kError };

    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    /// Opens the file and readies the decoder of its audio stream. False with the reason
    /// in Error() when the file is not a regular file (sys::CheckRegularFile: a FIFO or a
    /// device is never opened), cannot be opened or holds no audio stream libav decodes.
    bool Open(const std::string& path, PcmFormat out);

    /// The stream's length in milliseconds as the file states it (0 when it does not).
    std::int64_t DurationMs() const;
    /// True when libav guessed DurationMs from the bit rate (a VBR MP3 without its frame
    /// count, a raw stream): then it may be far from the audio's real length.
    bool DurationIsGuessed() const;
    /// True for MPEG audio (Layer I, II, III): every packet is one frame whose duration the
    /// demuxer knows, so CountPacketDurationsMs is the audio's real length.
    bool PacketsTellDuration() const;
    /// What the file holds: codec name ("mp3", "mp2", "pcm_s16le", ...), rate, channels.
    std::string SourceCodec() const;
    int SourceSampleRate() const;
    int SourceChannels() const;
    PcmFormat OutputFormat() const;

    /// Decodes on until some samples are ready and puts them in `samples` (replacing its
    /// content; a whole number of sample frames). kEnd once everything was delivered;
    /// kError with the reason in Error().
    Result Next(std::vector<std::int16_t>& samples);

    /// Decodes the rest of the file and returns how many sample frames it held, or -1
    /// on an error.
    std::int64_t CountRemainingFrames();

    /// Reads the rest of the file without decoding it and returns the summed durations of
    /// all the stream's packets, those read so far included, in milliseconds; a cut-off
    /// file ends where its packets end. -1 when a packet states no duration. Decoding is
    /// over afterwards: Next gives kEnd.
    std::int64_t CountPacketDurationsMs();

    const std::string& Error() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace media
