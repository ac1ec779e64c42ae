#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "modules/encoder/encoder_module.h"
#include "modules/encoder/encoder_settings.h"
#include "modules/encoder/segment_encoder.h"
#include "modules/encoder/soundtrack_reader.h"
#include "platform/media/av_handles.h"
#include "platform/media/unfinished_file.h"

namespace encoder {

/// The workers a DVD's video is encoded on in segments when the settings do not say, for the
/// processors the calling thread may run on; 0: a single encoder.
int DvdSegmentWorkers();

/// One movie file being written: planar YUV 4:2:0 frames in, encoded video interleaved
/// with the soundtrack's audio out. Every call after a failure fails; the reason stays in
/// Error(). Not thread-safe: the module's entry points serialise the calls.
///
/// MPEG-1/2 video of a variable rate in an MPEG stream can be encoded in segments of closed
/// groups of pictures side by side and joined (MovieSettings::segmentWorkers); every other
/// movie has a single video encoder.
class MovieEncoder {
public:
    MovieEncoder() = default;
    /// An unfinished movie is removed.
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    /// Creates the movie's file new under a working name of the program's own beside the
    /// movie (media::UnfinishedFile), always a local file whatever its name looks like, and opens the
    /// encoders and the soundtrack (a soundtrack still being written, MovieSettings::soundtrackWait, is
    /// opened once it is complete: the video encoded until then, a movie's finished segments or a single
    /// encoder's packets, is kept within MovieSettings::heldVideoBytes and written as it would have been at
    /// once). On failure no file is left behind.
    bool Open(const MovieSettings& settings);

    /// Encodes one frame (width x height luma bytes, then the quarter-size Cb and Cr planes),
    /// copied in so the caller may reuse its buffer at once, and the audio up to its end.
    bool AddFrame(const uint8_t* yuv420);

    /// Writes the audio up to the video's end, flushes the encoders, finishes the file and
    /// gives it the movie's name, replacing a file of that name. A movie that failed, here
    /// or before, is removed: no partial file is left.
    bool Finish();

    const std::string& Error() const { return m_error; }
    const std::string& MoviePath() const { return m_settings.moviePath; }
    int64_t FrameCount() const { return m_frames; }
    /// Whether the video is encoded in segments side by side, and how many segments were
    /// encoded again to keep the video buffer's rules.
    bool EncodesInSegments() const { return m_segmented; }
    int SegmentReencodes() const { return m_reencodes; }

private:
    bool Fail(const std::string& what, int code = 0);
    bool OpenVideo();
    /// A video encoder of the movie's settings, opened; null with the reason in `error`.
    /// Safe on any thread once the movie is open.
    media::CodecContextPtr MakeVideoEncoder(int threads, int64_t firstFrame, int initialBits,
                                            double minQuantiser, std::string& error) const;
    bool JoinsSegments() const;
    void StartSegments(const AVCodecContext* described);
    /// Takes a finished segment (or a single encoder's packets of its frames up to
    /// `framesDone`): written with the audio up to its end, or kept, after those kept before
    /// it, while the soundtrack is not complete.
    bool WriteSegment(std::vector<media::PacketPtr>& packets, int64_t framesDone);
    bool WriteSegmentNow(std::vector<media::PacketPtr>& packets, int64_t framesDone);
    /// Writes the segments kept, in order; the soundtrack is open.
    bool WriteHeldSegments();
    bool OpenAudio();
    /// Opens the soundtrack for reading, waiting first for one still being written; with
    /// `block` false it only asks. False when it is not open: it failed (Error() says why) or,
    /// asked without waiting, is not complete yet.
    bool OpenSoundtrack(bool block = true);
    bool NextVideoFrame();
    /// Sends a frame (null: the end) to an encoder and writes the packets it gives into the
    /// movie, or, given `kept`, keeps them there in the encoder's time base.
    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
                std::vector<media::PacketPtr>* kept = nullptr);
    bool EncodeAudioUntil(int64_t samples, bool videoEnded);
    int64_t AudioSamplesAt(int64_t frames) const;
    void Abandon();

    MovieSettings m_settings;
    media::UnfinishedFile m_file;  ///< before the muxer that writes through it, so it outlives it
    media::OutputFormatPtr m_output;
    media::CodecContextPtr m_video;
    media::CodecContextPtr m_audio;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    media::FramePtr m_videoFrame;
    media::BufferPoolPtr m_framePool;  ///< frame buffers, reused once the encoder lets them go
    media::FramePtr m_audioFrame;
    media::PacketPtr m_packet;
    SoundtrackReader m_soundtrack;
    bool m_soundtrackOpen = false;
    int m_audioFrameSize = 0;
    bool m_shortLastFrame = false;  ///< the audio encoder takes a short final frame
    int64_t m_frames = 0;
    int64_t m_audioSamples = 0;
    bool m_open = false;
    bool m_failed = false;
    std::string m_error;
    AVRational m_videoTimeBase{1, 25};
    bool m_segmented = false;
    int m_reencodes = 0;
    /// A finished segment, or a single encoder's packets of one frame, kept while the
    /// soundtrack is being written.
    struct HeldSegment {
        std::vector<media::PacketPtr> packets;
        int64_t framesDone = 0;
    };
    std::deque<HeldSegment> m_held;  ///< in stream order; empty once the soundtrack is open
    std::size_t m_heldBytes = 0;
    std::unique_ptr<SegmentEncoder> m_segments;  ///< last: its workers stop before the rest goes
};

}  // namespace encoder
