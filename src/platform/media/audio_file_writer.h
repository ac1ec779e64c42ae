#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

/// How an audio file is written: libav's names for the container and the encoder.
struct AudioFileFormat {
    std::string muxer;    ///< "mp2" (raw MPEG audio frames), "mp3", "wav", ...
    std::string encoder;  ///< "mp2", "libmp3lame", "pcm_s16le", ...
    int sampleRate = 48000;
    int channels = 2;
    std::int64_t bitRate = 0;  ///< bits a second; 0 leaves the encoder's default
};

/// Encodes interleaved signed 16-bit samples into an audio file. The encoder runs
/// bit-exact, so the same samples give the same audio on every machine.
class AudioFileWriter {
public:
    AudioFileWriter();
    /// A writer not finished removes its unfinished file; the path keeps what it had.
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    /// Readies the encoder and creates the file new under an unfinished name beside `path`
    /// (UnfinishedFile): whatever is at `path`, or anywhere else in its folder, is never
    /// opened. False with the reason in Error().
    bool Open(const std::string& path, const AudioFileFormat& format);
    /// Encodes `frames` sample frames (frames x channels values).
    bool Write(const std::int16_t* samples, std::size_t frames);
    /// Encodes what is left (a short last frame padded with silence where the codec needs
    /// whole frames), writes the trailer, closes the file and renames it to its path.
    bool Finish();

    /// Sample frames in one encoded frame (1152 for MPEG audio).
    int FrameSize() const;
    const std::string& Error() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace media
