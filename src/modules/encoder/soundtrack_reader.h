#pragma once

#include <string>

#include "platform/media/av_handles.h"

namespace encoder {

/// Reads a soundtrack file (any audio libav decodes; the program hands over mp2) as
/// samples in the encoder's format, rate and layout. After the soundtrack's end it gives
/// silence, so a short soundtrack never cuts a movie short.
class SoundtrackReader {
public:
    SoundtrackReader() = default;
    ~SoundtrackReader();
    SoundtrackReader(const SoundtrackReader&) = delete;
    SoundtrackReader& operator=(const SoundtrackReader&) = delete;

    /// Opens the file and decodes its first samples, so that a file holding no audio fails
    /// here. False with the reason in Error().
    bool Open(const std::string& path, const AVChannelLayout& layout, AVSampleFormat format, int sampleRate);

    /// Fills the first `samples` samples of `frame` (already allocated in the output format
    /// with room for them) and sets its nb_samples. False on a read error.
    bool Read(AVFrame* frame, int samples);

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& what, int code);
    bool DecodeMore();
    bool Convert(const AVFrame* input);
    bool ConfigureResampler(const AVFrame* input);

    std::string m_path;
    std::string m_error;
    media::InputFormatPtr m_input;
    media::CodecContextPtr m_decoder;
    media::ResamplerPtr m_resampler;
    media::AudioFifoPtr m_fifo;
    media::PacketPtr m_packet;
    media::FramePtr m_decoded;
    media::FramePtr m_converted;  ///< resampler output, grown when a decoded frame needs more room
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    AVChannelLayout m_layout{};
    int m_sampleRate = 0;
    AVSampleFormat m_inputFormat = AV_SAMPLE_FMT_NONE;  ///< what the resampler was set up for
    int m_inputRate = 0;
    int m_inputChannels = 0;
    int m_stream = -1;
    bool m_ended = false;
};

}  // namespace encoder
