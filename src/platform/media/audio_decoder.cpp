/*
 * Decodes the best audio stream of a file through libav into interleaved 16-bit samples of one
 * format, and measures how long a file plays. Next takes frames from the decoder and passes them
 * to Resample, calling FeedDecoder when the decoder wants another packet; at the end the decoder
 * is drained first and the resampler after it. The counting methods read on from the same file
 * position as Next, so going back takes another Open. MeasureAudioLengthMs does just that when a
 * packet count gives no usable length.
 */
#include "platform/media/audio_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/media/av_handles.h"
#include "platform/sys/files.h"

namespace media {

// Open replaces the whole object, so no flag, count or error of an earlier file carries over.
// `draining` means no more packets are read; `ended` means no more frames are asked of the
// decoder, though the resampler may still hold samples.
struct AudioDecoder::State {
    InputFormatPtr format;
    CodecContextPtr codec;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    ResamplerPtr resampler;
    ChannelLayout outLayout;
    PcmFormat out;
    int streamIndex = -1;
    bool draining = false;
    bool ended = false;
    // Decides how trouble is reported: once samples were delivered, a read error counts as the end
    // of the file, and skipped packets are not mentioned.
    bool producedAny = false;
    int lastDecodeError = 0;
    std::string error;

    // The durations of the stream's packets read so far, in the stream's time base.
    std::int64_t packetTicks = 0;
    // One such packet makes the sum too short, so CountPacketDurationsMs then answers -1.
    bool packetWithoutDuration = false;

    void CountPacket(const AVPacket& p) {
        if (p.duration > 0) {
            packetTicks += p.duration;
        } else {
            packetWithoutDuration = true;
        }
    }

    // Resampler input of the frames converted so far; a change mid-stream rebuilds it.
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};

    // A channel layout can own a heap-allocated channel map, which only the uninit call releases.
    ~State() { av_channel_layout_uninit(&inLayout); }

    bool Fail(const std::string& what, int code) {
        error = what + ": " + AvErrorText(code);
        return false;
    }

    bool SameInput(const AVFrame& f) const {
        // Without a resampler this is false, so the first frame, and a frame after a failed setup,
        // builds one.
        return resampler && f.sample_rate == inRate && f.format == inFormat &&
               av_channel_layout_compare(&f.ch_layout, &inLayout) == 0;
    }

    // A mono file plays at full level on every output channel, not panned to the centre
    // at -3 dB as libswresample would mix it.
    int SpreadMono() {
        // One weight per output channel for the single input channel, hence the stride of 1 below;
        // stereo output gets {1.0, 1.0}.
        std::vector<double> matrix(static_cast<std::size_t>(out.channels), 1.0);
        return swr_set_matrix(resampler.get(), matrix.data(), 1);
    }

    // Drains what the resampler still holds into `samples` (appending).
    bool FlushResampler(std::vector<std::int16_t>& samples) {
        if (!resampler) return true;
        for (;;) {
            // With no new input, this is an upper bound on what is still buffered, so the vector
            // is grown to it and then cut to the count really written.
            int room = swr_get_out_samples(resampler.get(), 0);
            if (room <= 0) return true;
            std::size_t at = samples.size();
            samples.resize(at + static_cast<std::size_t>(room) * out.channels);
            auto* dst = reinterpret_cast<std::uint8_t*>(samples.data() + at);
            // Null input tells libswresample that the input is over, which makes it release the
            // tail its filter holds back.
            int n = swr_convert(resampler.get(), &dst, room, nullptr, 0);
            if (n < 0) return Fail("cannot resample", n);
            samples.resize(at + static_cast<std::size_t>(n) * out.channels);
            if (n == 0) return true;
        }
    }

    bool Resample(const AVFrame& f, std::vector<std::int16_t>& samples) {
        if (!SameInput(f)) {
            // The old resampler's tail must come out before the new one is built; otherwise those
            // samples would be lost at the change of format.
            if (!FlushResampler(samples)) return false;
            av_channel_layout_uninit(&inLayout);
            // An unspecified order carries only a channel count, so the resampler is given libav's
            // default layout for that count, such as stereo for 2.
            if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
                av_channel_layout_default(&inLayout, f.ch_layout.nb_channels);
            } else {
                av_channel_layout_copy(&inLayout, &f.ch_layout);
            }
            inRate = f.sample_rate;
            inFormat = f.format;
            SwrContext* raw = nullptr;
            int rc = swr_alloc_set_opts2(&raw, outLayout.get(), AV_SAMPLE_FMT_S16, out.sampleRate, &inLayout,
                                         static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
            resampler.reset(raw);
            // The matrix has to be set between allocation and swr_init, because libswresample
            // takes a custom matrix only before it is initialised.
            if (rc >= 0 && inLayout.nb_channels == 1) rc = SpreadMono();
            if (rc >= 0) rc = swr_init(resampler.get());
            if (rc < 0) {
                resampler.reset();
                return Fail("cannot set up the resampler", rc);
            }
            // SameInput compares with the frame's own layout, and an unspecified layout does not
            // equal the default one. Without this copy the resampler would be rebuilt for each
            // such frame.
            if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_copy(&inLayout, &f.ch_layout);
        }
        // The bound covers samples buffered by earlier calls as well as this frame. From 44100 to
        // 48000 Hz, 1152 samples become about 1254.
        int room = swr_get_out_samples(resampler.get(), f.nb_samples);
        if (room < 0) return Fail("cannot resample", room);
        std::size_t at = samples.size();
        samples.resize(at + static_cast<std::size_t>(room) * out.channels);
        auto* dst = reinterpret_cast<std::uint8_t*>(samples.data() + at);
        int n = swr_convert(resampler.get(), &dst, room, const_cast<const std::uint8_t**>(f.extended_data),
                            f.nb_samples);
        if (n < 0) return Fail("cannot resample", n);
        // This may cut back to nothing when the resampler keeps a short frame to itself; Next then
        // goes on to another frame.
        samples.resize(at + static_cast<std::size_t>(n) * out.channels);
        return true;
    }

    // Feeds the decoder one packet of our stream, or the flush request at the end.
    bool FeedDecoder() {
        // Goes round again for packets of other streams and for packets the decoder refuses, until
        // one is accepted or the reading ends.
        for (;;) {
            int rc = av_read_frame(format.get(), packet.get());
            if (rc < 0) {
                // A read error after good audio (a cut-off file) ends the stream there.
                if (rc != AVERROR_EOF && !producedAny) return Fail("cannot read the file", rc);
                draining = true;
                // A null packet starts draining: the decoder hands out its delayed frames and then
                // reports end of file. AVERROR_EOF here means it was flushed already, which is no
                // failure.
                rc = avcodec_send_packet(codec.get(), nullptr);
                return rc >= 0 || rc == AVERROR_EOF || Fail("cannot flush the decoder", rc);
            }
            if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            }
            // Counted before decoding, so a packet the decoder refuses still adds to the length.
            CountPacket(*packet);
            rc = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            if (rc >= 0) return true;
            if (rc == AVERROR(ENOMEM)) return Fail("cannot decode", rc);
            // The refused packet is dropped and the error kept, for Next to report if the whole
            // file yields no samples.
            lastDecodeError = rc;
        }
    }
};

bool OpenAudioInput(const std::string& path, InputFormatPtr& input, std::string& error,
                    const std::string& what) {
    // Released first, so the caller holds no earlier file after a failure.
    input.reset();
    const std::string cannotOpen = "cannot open ";
    // libav's file reader would block on a FIFO and read a device for ever.
    if (!sys::CheckRegularFile(path, &error)) {
        // Puts `what` behind the opening words, so "cannot open 'a.mp3'" becomes "cannot open the
        // soundtrack 'a.mp3'".
        if (error.compare(0, cannotOpen.size(), cannotOpen) == 0) error.insert(cannotOpen.size(), what);
        return false;
    }
    Dictionary options;
    options.Set("protocol_whitelist", "file");
    options.Set("format_whitelist", kAudioDemuxers);
    AVFormatContext* raw = nullptr;
    const int rc = avformat_open_input(&raw, FileUrl(path).c_str(), nullptr, options.Address());
    if (rc < 0) {
        error = cannotOpen + what + "'" + path + "': " + AvErrorText(rc);
        return false;
    }
    // avformat_open_input frees its context on failure, so ownership is taken only here.
    input.reset(raw);
    return true;
}

AudioDecoder::AudioDecoder() : m(std::make_unique<State>()) {}
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::Open(const std::string& path, PcmFormat out) {
    m = std::make_unique<State>();
    // The channel count later divides sample counts and sizes buffers, so zero must not get past
    // this point.
    if (out.sampleRate <= 0 || out.channels <= 0) {
        m->error = "bad output format";
        return false;
    }
    m->out = out;
    av_channel_layout_default(m->outLayout.get(), out.channels);
    if (!m->packet || !m->frame) return m->Fail("cannot allocate", AVERROR(ENOMEM));

    if (!OpenAudioInput(path, m->format, m->error)) return false;
    int rc = avformat_find_stream_info(m->format.get(), nullptr);
    if (rc < 0) return m->Fail("cannot read the streams of '" + path + "'", rc);
    const AVCodec* decoder = nullptr;
    // Also picks the matching decoder; a stream without one is passed over, and the result is
    // negative when none is left.
    rc = av_find_best_stream(m->format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (rc < 0) return m->Fail("no audio in '" + path + "'", rc);
    m->streamIndex = rc;
    AVStream* stream = m->format->streams[rc];
    m->codec.reset(avcodec_alloc_context3(decoder));
    if (!m->codec) return m->Fail("cannot allocate the decoder", AVERROR(ENOMEM));
    rc = avcodec_parameters_to_context(m->codec.get(), stream->codecpar);
    if (rc >= 0) {
        // Gives the decoder the unit of the packet timestamps, and has to be set before it is
        // opened.
        m->codec->pkt_timebase = stream->time_base;
        rc = avcodec_open2(m->codec.get(), decoder, nullptr);
    }
    if (rc < 0) return m->Fail("cannot open the " + std::string(decoder->name) + " decoder", rc);
    // Lets the demuxer skip the other streams, such as a cover picture. FeedDecoder still checks
    // the index, as a demuxer may deliver them anyway.
    for (unsigned i = 0; i < m->format->nb_streams; ++i) {
        if (static_cast<int>(i) != m->streamIndex) m->format->streams[i]->discard = AVDISCARD_ALL;
    }
    return true;
}

std::int64_t AudioDecoder::DurationMs() const {
    if (!m->format) return 0;
    if (m->format->duration != AV_NOPTS_VALUE && m->format->duration > 0) {
        // The container's duration is in microseconds: 2500000 gives 2500.
        return av_rescale(m->format->duration, 1000, AV_TIME_BASE);
    }
    const AVStream* stream = m->format->streams[m->streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // The stream's duration is in its own time base: 441000 ticks of 1/44100 s give 10000.
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    }
    return 0;
}

bool AudioDecoder::DurationIsGuessed() const {
    return m->format && m->format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
}

bool AudioDecoder::PacketsTellDuration() const {
    if (!m->codec) return false;
    // Goes by the codec, not the container, so MPEG audio inside a WAV file counts too.
    const AVCodecID id = m->codec->codec_id;
    return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

std::string AudioDecoder::SourceCodec() const {
    return m->codec ? m->codec->codec->name : "";
}
int AudioDecoder::SourceSampleRate() const {
    return m->codec ? m->codec->sample_rate : 0;
}
int AudioDecoder::SourceChannels() const {
    return m->codec ? m->codec->ch_layout.nb_channels : 0;
}
PcmFormat AudioDecoder::OutputFormat() const {
    return m->out;
}
const std::string& AudioDecoder::Error() const {
    return m->error;
}

AudioDecoder::Result AudioDecoder::Next(std::vector<std::int16_t>& samples) {
    samples.clear();
    if (!m->codec) {
        if (m->error.empty()) m->error = "no file is open";
        return Result::kError;
    }
    // A decoder reports a bad packet once and goes on; one that never does is broken.
    constexpr int kMaxErrorsInARow = 1000;
    int errorsInARow = 0;
    while (!m->ended) {
        // Frames are asked for before packets are fed, since one packet may yield several frames.
        int rc = avcodec_receive_frame(m->codec.get(), m->frame.get());
        if (rc == 0) {
            bool ok = m->Resample(*m->frame, samples);
            av_frame_unref(m->frame.get());
            if (!ok) return Result::kError;
            if (!samples.empty()) {
                m->producedAny = true;
                return Result::kData;
            }
        } else if (rc == AVERROR(EAGAIN)) {
            // A draining decoder can be given nothing more, so a request for input ends the stream
            // instead of looping.
            if (m->draining) {
                m->ended = true;
            } else if (!m->FeedDecoder()) {
                return Result::kError;
            }
        } else if (rc == AVERROR_EOF) {
            m->ended = true;
        } else if (rc == AVERROR(ENOMEM)) {
            m->Fail("cannot decode", rc);
            return Result::kError;
        } else if (++errorsInARow > kMaxErrorsInARow) {
            m->Fail("the decoder keeps failing", rc);
            return Result::kError;
        } else {
            // The `continue` skips the reset below, so failures add up until a frame or an
            // accepted packet comes between them; the 1001st in a row gives up.
            m->lastDecodeError = rc;
            continue;
        }
        errorsInARow = 0;
    }
    // Reached again by the call after the last data: `ended` skips the loop, the resampler is
    // empty by then, and the result is kEnd.
    if (!m->FlushResampler(samples)) return Result::kError;
    if (!samples.empty()) {
        m->producedAny = true;
        return Result::kData;
    }
    if (!m->producedAny && m->lastDecodeError != 0) {
        m->Fail("the audio does not decode", m->lastDecodeError);
        return Result::kError;
    }
    return Result::kEnd;
}

std::int64_t AudioDecoder::CountRemainingFrames() {
    std::vector<std::int16_t> samples;
    std::int64_t frames = 0;
    for (;;) {
        switch (Next(samples)) {
            case Result::kData:
                // Values become sample frames: 2304 values in stereo are 1152 frames. Samples
                // handed out by earlier Next calls are not included.
                frames += static_cast<std::int64_t>(samples.size()) / m->out.channels;
                break;
            case Result::kEnd:
                return frames;
            case Result::kError:
                return -1;
        }
    }
}

std::int64_t AudioDecoder::CountPacketDurationsMs() {
    if (!m->format) return -1;
    m->ended = true;
    // When already draining, FeedDecoder has read the file to its end and the sum is complete.
    if (!m->draining) {
        // A read error after good packets (a cut-off file) ends the stream there.
        while (av_read_frame(m->format.get(), m->packet.get()) >= 0) {
            if (m->packet->stream_index == m->streamIndex) m->CountPacket(*m->packet);
            av_packet_unref(m->packet.get());
        }
        m->draining = true;
    }
    if (m->packetWithoutDuration) return -1;
    // Converting the sum rounds once. A hundred packets of 1152 samples at 44100 Hz give 2612 ms,
    // where rounding each to 26 would give 2600.
    return av_rescale_q(m->packetTicks, m->format->streams[m->streamIndex]->time_base, AVRational{1, 1000});
}

std::int64_t MeasureAudioLengthMs(const std::string& path, std::string& error) {
    constexpr PcmFormat kPcm{48000, 2};
    AudioDecoder decoder;
    std::vector<std::int16_t> first;
    if (!decoder.Open(path, kPcm)) {
        error = decoder.Error();
        return -1;
    }
    const auto result = decoder.Next(first);
    // One decoded block is required before a stated length is believed, so a file with a good
    // header but no decodable audio is an error.
    if (result != AudioDecoder::Result::kData) {
        error = result == AudioDecoder::Result::kEnd ? "no audio frame decodes" : decoder.Error();
        return -1;
    }
    // A length guessed from the bit rate is wrong for variable-rate files, and a frame count
    // in a file's header is wrong once the file was cut: MPEG audio is counted by its packets.
    const std::int64_t stated = decoder.DurationIsGuessed() ? 0 : decoder.DurationMs();
    if (decoder.PacketsTellDuration()) {
        const std::int64_t counted = decoder.CountPacketDurationsMs();
        // The count includes the packets read for `first`. For a file cut after a minute, a stated
        // 180000 and a counted 60000 give 60000.
        if (counted > 0) return stated > 0 ? std::min(stated, counted) : counted;
        // Counting has used up the packets, so decoding needs the file opened afresh.
        if (!decoder.Open(path, kPcm)) {
            error = decoder.Error();
            return -1;
        }
        // The new pass decodes from the start, so keeping these samples would count them twice.
        first.clear();
    } else if (stated > 0) {
        return stated;
    }
    const std::int64_t rest = decoder.CountRemainingFrames();
    if (rest < 0) {
        error = decoder.Error();
        return -1;
    }
    // With 2304 values in `first` and 46848 frames after it, 1152 + 46848 = 48000 frames give 1000
    // ms.
    return (rest + static_cast<std::int64_t>(first.size()) / kPcm.channels) * 1000 / kPcm.sampleRate;
}

}  // namespace media
