#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/av_handles.h"

namespace media {

/// The demuxers music and soundtracks are read with: MPEG audio (mp3, and the mp2 the
/// program makes), WAV and WMA (asf). None of them opens a file other than its own.
inline constexpr const char* kAudioDemuxers = "mp3,wav,asf";

/// Opens a music file or soundtrack for reading its streams: only a regular file
/// (sys::CheckRegularFile), only through libav's file protocol and only with the demuxers
/// of kAudioDemuxers, so that a playlist under a music file's name (HLS, ffconcat) is
/// refused rather than followed to the paths it names, a FIFO among them. False with the
/// reason in `error`: "cannot open <what>'<path>': <cause>", or "'<path>' is not a regular
/// file (...)"; `what` names the file for the reader ("the soundtrack ").
bool OpenAudioInput(const std::string& path, InputFormatPtr& input, std::string& error,
                    const std::string& what = "");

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

    /// Opens the file (OpenAudioInput: a FIFO, a device or a playlist is never followed) and
    /// readies the decoder of its audio stream. False with the reason in Error() when it
    /// cannot be opened or holds no audio stream libav decodes.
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

/// The length of a music file's audio in milliseconds, as the soundtrack will hold it: MPEG
/// audio (mp3, mp2) is counted packet by packet, so a variable-rate file and a cut-off file
/// give their real lengths whatever their headers say; another file's stated length is
/// taken unless libav only guessed it from the bit rate, and its audio is decoded and
/// counted otherwise. -1 (reason in `error`) when no audio of it decodes.
std::int64_t MeasureAudioLengthMs(const std::string& path, std::string& error);

}  // namespace media
