/*
 * Encodes interleaved 16-bit samples into an audio file through libav, using a file that is
 * committed only at the end. Write cuts the input into frames of the encoder's size and keeps the
 * remainder in `pending`; EncodeFrame converts, timestamps and sends a frame, and WritePackets
 * passes the resulting packets to the muxer. The order of calls is Open, Write as often as needed,
 * then Finish, which encodes the remainder, flushes the encoder, writes the trailer and commits.
 */
#include "platform/media/audio_file_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/media/av_handles.h"
#include "platform/media/unfinished_file.h"

namespace media {

struct AudioFileWriter::State {
    UnfinishedFile file;  // before the muxer that writes through it, so it outlives it
    OutputFormatPtr format;
    CodecContextPtr codec;
    ResamplerPtr converter;  // S16 interleaved to the encoder's sample format, when they differ
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    // Owned by `format`, so Finish clears it together with the muxer; Write and Finish refuse to
    // work while it is null.
    AVStream* stream = nullptr;
    int channels = 0;
    int frameSize = 0;
    bool variableLastFrame = false;
    bool finished = false;
    // Counts sample frames sent so far, which is also the timestamp because the codec's time base
    // is one tick per sample.
    std::int64_t nextPts = 0;
    // Between calls this holds less than one frame: under frameSize * channels values.
    std::vector<std::int16_t> pending;
    std::string error;

    bool Fail(const std::string& what, int code) {
        error = what + ": " + AvErrorText(code);
        return false;
    }

    bool WritePackets() {
        for (;;) {
            int rc = avcodec_receive_packet(codec.get(), packet.get());
            // The encoder wants more input, or has been flushed to its end; either way no packet
            // is waiting.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return Fail("cannot encode", rc);
            packet->stream_index = stream->index;
            // The muxer may choose another time base when the header is written: 48000 ticks of
            // 1/48000 s become 1000 in milliseconds.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            // Takes over the packet's data and leaves the packet blank, so it can be reused
            // without an unref.
            rc = av_interleaved_write_frame(format.get(), packet.get());
            if (rc < 0) return Fail("cannot write", rc);
        }
    }

    bool EncodeFrame(const std::int16_t* samples, int count) {
        // The encoder may still hold the previous frame's buffer; this call then switches to a new
        // one, so queued audio is not overwritten.
        int rc = av_frame_make_writable(frame.get());
        if (rc < 0) return Fail("cannot encode", rc);
        frame->nb_samples = count;
        if (converter) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
            // Both sides have the same rate, so `count` samples in give `count` out.
            rc = swr_convert(converter.get(), frame->data, count, &in, count);
            if (rc < 0) return Fail("cannot convert samples", rc);
        } else {
            // Interleaved samples lie in the first plane: 1152 stereo frames take 1152 * 2 * 2 =
            // 4608 bytes.
            std::memcpy(frame->data[0], samples,
                        static_cast<std::size_t>(count) * channels * sizeof(std::int16_t));
        }
        frame->pts = nextPts;
        nextPts += count;
        rc = avcodec_send_frame(codec.get(), frame.get());
        if (rc < 0) return Fail("cannot encode", rc);
        return WritePackets();
    }
};

AudioFileWriter::AudioFileWriter() : m(std::make_unique<State>()) {}
AudioFileWriter::~AudioFileWriter() = default;

int AudioFileWriter::FrameSize() const {
    return m->frameSize;
}
const std::string& AudioFileWriter::Error() const {
    return m->error;
}

bool AudioFileWriter::Open(const std::string& path, const AudioFileFormat& format) {
    m = std::make_unique<State>();
    if (!m->frame || !m->packet) return m->Fail("cannot allocate", AVERROR(ENOMEM));
    const AVCodec* encoder = avcodec_find_encoder_by_name(format.encoder.c_str());
    if (!encoder || encoder->type != AVMEDIA_TYPE_AUDIO) {
        m->error = "this libav has no audio encoder '" + format.encoder + "'";
        return false;
    }
    m->codec.reset(avcodec_alloc_context3(encoder));
    if (!m->codec) return m->Fail("cannot allocate the encoder", AVERROR(ENOMEM));
    AVCodecContext& c = *m->codec;
    c.sample_rate = format.sampleRate;
    av_channel_layout_default(&c.ch_layout, format.channels);
    c.bit_rate = format.bitRate;
    c.time_base = AVRational{1, format.sampleRate};
    c.flags |= AV_CODEC_FLAG_BITEXACT;
    c.sample_fmt = AV_SAMPLE_FMT_S16;
    if (encoder->sample_fmts) {
        const AVSampleFormat* f = encoder->sample_fmts;
        while (*f != AV_SAMPLE_FMT_NONE && *f != AV_SAMPLE_FMT_S16) ++f;
        // Takes S16 when the encoder lists it, which avoids a conversion, and otherwise the
        // encoder's first format, for which a converter is set up below.
        c.sample_fmt = *f == AV_SAMPLE_FMT_S16 ? AV_SAMPLE_FMT_S16 : encoder->sample_fmts[0];
    }
    m->channels = format.channels;

    const std::string url = FileUrl(path);
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, format.muxer.c_str(), url.c_str());
    if (rc < 0 || !raw)
        return m->Fail("no container '" + format.muxer + "'", rc < 0 ? rc : AVERROR_MUXER_NOT_FOUND);
    m->format.reset(raw);
    // Has to be set before the encoder is opened, since that is when it decides where its global
    // headers go.
    if (m->format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    rc = avcodec_open2(m->codec.get(), encoder, nullptr);
    if (rc < 0) return m->Fail("cannot open the " + format.encoder + " encoder", rc);
    m->variableLastFrame =
        encoder->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
    // A frame size of 0 means the encoder accepts any count, so 1024 is just the size of the
    // pieces, and the last one may be shorter.
    m->frameSize = c.frame_size > 0 ? c.frame_size : 1024;
    if (c.frame_size <= 0) m->variableLastFrame = true;

    if (c.sample_fmt != AV_SAMPLE_FMT_S16) {
        SwrContext* swr = nullptr;
        rc = swr_alloc_set_opts2(&swr, &c.ch_layout, c.sample_fmt, c.sample_rate, &c.ch_layout,
                                 AV_SAMPLE_FMT_S16, c.sample_rate, 0, nullptr);
        m->converter.reset(swr);
        if (rc >= 0) rc = swr_init(m->converter.get());
        if (rc < 0) return m->Fail("cannot set up the sample converter", rc);
    }
    m->frame->format = c.sample_fmt;
    m->frame->sample_rate = c.sample_rate;
    // av_frame_get_buffer sizes the buffer from the format, the layout and this count, so they
    // must be filled in first.
    m->frame->nb_samples = m->frameSize;
    rc = av_channel_layout_copy(&m->frame->ch_layout, &c.ch_layout);
    if (rc >= 0) rc = av_frame_get_buffer(m->frame.get(), 0);
    if (rc < 0) return m->Fail("cannot allocate a frame", rc);

    m->stream = avformat_new_stream(m->format.get(), nullptr);
    if (!m->stream) return m->Fail("cannot add a stream", AVERROR(ENOMEM));
    m->stream->time_base = c.time_base;
    // Copied after the encoder was opened, so that the header data it produced reaches the muxer.
    rc = avcodec_parameters_from_context(m->stream->codecpar, m->codec.get());
    if (rc < 0) return m->Fail("cannot set up the stream", rc);
    std::string what;
    // Created this late so that an unknown encoder or container fails before a file is made.
    if (!m->file.Create(path, what, rc)) return m->Fail(what, rc);
    m->file.AttachTo(m->format.get());
    rc = avformat_write_header(m->format.get(), nullptr);
    if (rc < 0) return m->Fail("cannot write the header of '" + path + "'", rc);
    m->pending.reserve(static_cast<std::size_t>(m->frameSize) * m->channels * 2);
    return true;
}

bool AudioFileWriter::Write(const std::int16_t* samples, std::size_t frames) {
    if (!m->stream || m->finished) {
        if (m->error.empty()) m->error = "the file is not open";
        return false;
    }
    const std::size_t frameValues = static_cast<std::size_t>(m->frameSize) * m->channels;
    std::size_t values = frames * m->channels;
    // Top up a started frame first, then encode whole frames straight from the input.
    if (!m->pending.empty()) {
        // With frames of 2304 values, 2000 pending and 1000 new, 304 complete the frame and 696
        // become the new remainder.
        std::size_t take = std::min(values, frameValues - m->pending.size());
        m->pending.insert(m->pending.end(), samples, samples + take);
        samples += take;
        values -= take;
        if (m->pending.size() < frameValues) return true;
        if (!m->EncodeFrame(m->pending.data(), m->frameSize)) return false;
        m->pending.clear();
    }
    while (values >= frameValues) {
        if (!m->EncodeFrame(samples, m->frameSize)) return false;
        samples += frameValues;
        values -= frameValues;
    }
    m->pending.assign(samples, samples + values);
    return true;
}

bool AudioFileWriter::Finish() {
    if (!m->stream || m->finished) {
        if (m->error.empty()) m->error = "the file is not open";
        return false;
    }
    // Set before the work, so after a failed Finish neither Write nor Finish can be tried again on
    // this file.
    m->finished = true;
    if (!m->pending.empty()) {
        int count = static_cast<int>(m->pending.size()) / m->channels;
        // An encoder that insists on full frames gets the last one filled up with silence, which
        // makes the file slightly longer than its input.
        if (!m->variableLastFrame) {
            m->pending.resize(static_cast<std::size_t>(m->frameSize) * m->channels, 0);
            count = m->frameSize;
        }
        if (!m->EncodeFrame(m->pending.data(), count)) return false;
        m->pending.clear();
    }
    // A null frame makes the encoder give up the packets it has delayed; they must be written
    // before the trailer.
    int rc = avcodec_send_frame(m->codec.get(), nullptr);
    if (rc < 0 && rc != AVERROR_EOF) return m->Fail("cannot flush the encoder", rc);
    if (!m->WritePackets()) return false;
    rc = av_write_trailer(m->format.get());
    if (rc < 0) return m->Fail("cannot finish the file", rc);
    // The muxer writes through `file`, so it is closed before the commit.
    m->format.reset();
    m->stream = nullptr;
    std::string what;
    // Reached only when the steps before it succeeded; an earlier failure returns with the file
    // uncommitted.
    if (!m->file.Commit(what, rc)) return m->Fail(what, rc);
    return true;
}

}  // namespace media
