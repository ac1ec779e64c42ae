/*
 * Pulls packets from one audio stream, decodes them, converts the samples to the caller's format,
 * rate and layout, and queues them in a FIFO that Read drains. Open has to succeed first, since it
 * sets up the handles the other methods use. After that, packets are decoded only on demand, one
 * DecodeMore call at a time.
 */
#include "modules/encoder/soundtrack_reader.h"

#include <algorithm>

#include "platform/media/audio_decoder.h"

namespace encoder {

// The layout is a plain libav struct that may own a heap-allocated channel map, so it is freed by
// hand.
SoundtrackReader::~SoundtrackReader() {
    av_channel_layout_uninit(&m_layout);
}

bool SoundtrackReader::Fail(const std::string& what, int code) {
    m_error = what + " '" + m_path + "'";
    if (code < 0) m_error += ": " + AvErrorText(code);
    return false;
}

bool SoundtrackReader::Open(const std::string& path, const AVChannelLayout& layout, AVSampleFormat format,
                            int sampleRate) {
    m_path = path;
    m_format = format;
    m_sampleRate = sampleRate;
    int rc = av_channel_layout_copy(&m_layout, &layout);
    if (rc < 0) return Fail("cannot set up the soundtrack", rc);

    // A playlist named like a soundtrack is refused, never followed to the files it names.
    if (!OpenAudioInput(path, m_input, m_error, "the soundtrack ")) return false;
    AVFormatContext* input = m_input.get();
    rc = avformat_find_stream_info(input, nullptr);
    if (rc < 0) return Fail("cannot read the soundtrack", rc);
    const AVCodec* decoder = nullptr;
    m_stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (m_stream < 0) return Fail("no audio in the soundtrack", m_stream);

    m_decoder.reset(avcodec_alloc_context3(decoder));
    m_packet.reset(av_packet_alloc());
    m_decoded.reset(av_frame_alloc());
    m_converted.reset(av_frame_alloc());
    // 4096 is only the starting room: av_audio_fifo_write enlarges the queue when a write needs
    // more.
    m_fifo.reset(av_audio_fifo_alloc(format, layout.nb_channels, 4096));
    if (!m_decoder || !m_packet || !m_decoded || !m_converted || !m_fifo)
        return Fail("out of memory for the soundtrack", AVERROR(ENOMEM));
    rc = avcodec_parameters_to_context(m_decoder.get(), input->streams[m_stream]->codecpar);
    if (rc >= 0) rc = avcodec_open2(m_decoder.get(), decoder, nullptr);
    if (rc < 0) return Fail("cannot decode the soundtrack", rc);

    // One packet may yield nothing, being from another stream or held back by the decoder, so this
    // goes on until samples arrive or the file ends.
    while (av_audio_fifo_size(m_fifo.get()) == 0 && !m_ended)
        if (!DecodeMore()) return false;
    if (av_audio_fifo_size(m_fifo.get()) == 0) return Fail("no audio samples in the soundtrack", 0);
    return true;
}

bool SoundtrackReader::ConfigureResampler(const AVFrame* input) {
    AVChannelLayout inputLayout{};
    // The resampler needs a definite layout: a frame that gives only a channel count gets the
    // default for that count, and a count of 0 is taken as mono.
    if (input->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || input->ch_layout.nb_channels == 0)
        av_channel_layout_default(&inputLayout, std::max(1, input->ch_layout.nb_channels));
    else if (av_channel_layout_copy(&inputLayout, &input->ch_layout) < 0)
        return Fail("cannot read the soundtrack's channels", AVERROR(ENOMEM));
    SwrContext* swr = nullptr;
    int rc = swr_alloc_set_opts2(&swr, &m_layout, m_format, m_sampleRate, &inputLayout,
                                 static_cast<AVSampleFormat>(input->format), input->sample_rate, 0, nullptr);
    // Read before the uninit, which clears the layout.
    const bool mono = inputLayout.nb_channels == 1;
    av_channel_layout_uninit(&inputLayout);
    m_resampler.reset(swr);
    // A mono soundtrack plays at its own loudness on both channels of a stereo movie.
    if (rc >= 0 && mono && m_layout.nb_channels == 2) {
        const double both[2] = {1.0, 1.0};
        // The matrix has to be set before swr_init, as an initialised context refuses it.
        rc = swr_set_matrix(swr, both, 1);
    }
    if (rc >= 0) rc = swr_init(swr);
    if (rc < 0) return Fail("cannot resample the soundtrack", rc);
    m_inputFormat = static_cast<AVSampleFormat>(input->format);
    m_inputRate = input->sample_rate;
    m_inputChannels = input->ch_layout.nb_channels;
    return true;
}

// A null input drains the samples the resampler still holds. It also skips the format check, so
// the nested call below goes no deeper.
bool SoundtrackReader::Convert(const AVFrame* input) {
    if (input && (!m_resampler || input->format != m_inputFormat || input->sample_rate != m_inputRate ||
                  input->ch_layout.nb_channels != m_inputChannels)) {
        // A change of format mid-file: finish what the old set-up holds, then start afresh.
        if (m_resampler && !Convert(nullptr)) return false;
        if (!ConfigureResampler(input)) return false;
    }
    // Only a flush with no frame ever decoded gets here without a resampler, and then there is
    // nothing to drain.
    if (!m_resampler) return true;
    const int inputSamples = input ? input->nb_samples : 0;
    const int room = swr_get_out_samples(m_resampler.get(), inputSamples);
    if (room < 0) return Fail("cannot resample the soundtrack", room);
    // Here nb_samples is the buffer's capacity, not the count last converted: after a room of
    // 1200, a frame needing 1160 reuses the buffer. The unref clears the format and layout too, so
    // both are set again before allocating.
    if (room > m_converted->nb_samples) {
        av_frame_unref(m_converted.get());
        m_converted->format = m_format;
        m_converted->nb_samples = room;
        int rc = av_channel_layout_copy(&m_converted->ch_layout, &m_layout);
        if (rc >= 0) rc = av_frame_get_buffer(m_converted.get(), 0);
        if (rc < 0) return Fail("out of memory for the soundtrack", rc);
    }
    const int got =
        swr_convert(m_resampler.get(), m_converted->data, m_converted->nb_samples,
                    input ? const_cast<const uint8_t**>(input->extended_data) : nullptr, inputSamples);
    if (got < 0) return Fail("cannot resample the soundtrack", got);
    if (got > 0 && av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_converted->data), got) < got)
        return Fail("out of memory for the soundtrack", AVERROR(ENOMEM));
    return true;
}

// Takes in one packet, which may add no samples, so callers loop on the FIFO's size and m_ended.
// At the end of the file a null packet makes the decoder give up its delayed frames.
bool SoundtrackReader::DecodeMore() {
    int rc = av_read_frame(m_input.get(), m_packet.get());
    const bool atEnd = rc == AVERROR_EOF;
    if (rc < 0 && !atEnd) return Fail("cannot read the soundtrack", rc);
    if (!atEnd && m_packet->stream_index != m_stream) {
        av_packet_unref(m_packet.get());
        return true;
    }
    rc = avcodec_send_packet(m_decoder.get(), atEnd ? nullptr : m_packet.get());
    av_packet_unref(m_packet.get());
    // A damaged frame inside the file is passed over, as players do.
    if (rc == AVERROR_INVALIDDATA) return true;
    if (rc < 0) return Fail("cannot decode the soundtrack", rc);
    // One packet can hold several frames; taking them until EAGAIN leaves the decoder ready for
    // the next send.
    for (;;) {
        rc = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || rc == AVERROR_INVALIDDATA) break;
        if (rc < 0) return Fail("cannot decode the soundtrack", rc);
        const bool ok = Convert(m_decoded.get());
        av_frame_unref(m_decoded.get());
        if (!ok) return false;
    }
    if (atEnd) {
        // The flush below brings out the resampler's delayed tail, the last sound to reach the
        // FIFO.
        m_ended = true;
        return Convert(nullptr);
    }
    return true;
}

// With 1152 samples asked and 400 left at the end, 400 are copied and 752 silent ones follow from
// offset 400; later calls give silence alone. Samples beyond the request stay queued for the next
// call.
bool SoundtrackReader::Read(AVFrame* frame, int samples) {
    while (av_audio_fifo_size(m_fifo.get()) < samples && !m_ended)
        if (!DecodeMore()) return false;
    const int have = std::min(samples, av_audio_fifo_size(m_fifo.get()));
    if (have > 0 && av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), have) < have)
        return Fail("cannot read the soundtrack", AVERROR_BUG);
    if (have < samples)
        av_samples_set_silence(frame->data, have, samples - have, m_layout.nb_channels, m_format);
    frame->nb_samples = samples;
    return true;
}

}  // namespace encoder
