/*
 * Decodes a whole movie and boils it down to values a test can compare: stream parameters, plane
 * averages and picture type per frame, the last luma picture and short-term audio levels.
 * ProbeMovie opens the input, opens one video and one audio decoder, feeds them packets in file
 * order and finally flushes both. The other two functions support such tests by reporting an
 * encoder's padding and by writing an MP2 tone.
 */
#include "movie_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/media/av_handles.h"

namespace test {
namespace {

using namespace media;

// Averages the middle half of the plane in each direction, which keeps picture edges out of the
// result: for 720x576 that is columns 180 to 539 and rows 144 to 431. Rows are stepped by linesize
// because libav may pad them beyond the visible width. Samples are read as single bytes. A plane
// too small to have a middle gives 0.
double PlaneMean(const AVFrame* f, int plane, int w, int h) {
    double sum = 0;
    int64_t count = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y) {
        const uint8_t* row = f->data[plane] + static_cast<std::ptrdiff_t>(y) * f->linesize[plane];
        for (int x = w / 4; x < w * 3 / 4; ++x, ++count) sum += row[x];
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

/// One sample of the first channel as -1..1, for the sample formats libav's decoders give.
double FirstChannelSample(const AVFrame* f, int i) {
    const int channels = f->ch_layout.nb_channels;
    // Packed formats interleave the channels in data[0], so sample i of the first channel sits at
    // i * channels; planar formats give that channel its own plane. Integers are divided by their
    // full scale, while floats already have the wanted range. Any other format reads as silence.
    switch (f->format) {
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const int16_t*>(f->data[0])[i * channels] / 32768.0;
        case AV_SAMPLE_FMT_S16P:
            return reinterpret_cast<const int16_t*>(f->data[0])[i] / 32768.0;
        case AV_SAMPLE_FMT_S32:
            return reinterpret_cast<const int32_t*>(f->data[0])[i * channels] / 2147483648.0;
        case AV_SAMPLE_FMT_S32P:
            return reinterpret_cast<const int32_t*>(f->data[0])[i] / 2147483648.0;
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float*>(f->data[0])[i * channels];
        case AV_SAMPLE_FMT_FLTP:
            return reinterpret_cast<const float*>(f->data[0])[i];
        default:
            return 0.0;
    }
}

struct Decoder {
    CodecContextPtr context;
    int stream = -1;
};

bool OpenDecoder(AVFormatContext* input, AVMediaType type, Decoder& d) {
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(input, type, -1, -1, &codec, 0);
    // A negative result also covers a stream that exists but has no decoder, so codec is valid
    // past this point.
    if (d.stream < 0) return false;
    d.context.reset(avcodec_alloc_context3(codec));
    // The stream's parameters must be in the context before it is opened, since decoders read
    // their setup data while opening.
    return avcodec_parameters_to_context(d.context.get(), input->streams[d.stream]->codecpar) >= 0 &&
           avcodec_open2(d.context.get(), codec, nullptr) >= 0;
}

}  // namespace

MovieProbe ProbeMovie(const std::string& path) {
    MovieProbe probe;
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        probe.error = AvErrorText(rc);
        return probe;
    }
    // Ownership starts only here because avformat_open_input frees the context itself when it
    // fails.
    InputFormatPtr input(raw);
    if ((rc = avformat_find_stream_info(raw, nullptr)) < 0) {
        probe.error = AvErrorText(rc);
        return probe;
    }
    probe.container = raw->iformat->name;
    Decoder video, audio;
    if (!OpenDecoder(raw, AVMEDIA_TYPE_VIDEO, video) || !OpenDecoder(raw, AVMEDIA_TYPE_AUDIO, audio)) {
        probe.error = "a stream is missing or cannot be decoded";
        return probe;
    }
    const AVStream* vs = raw->streams[video.stream];
    const AVStream* as = raw->streams[audio.stream];
    probe.videoCodec = vs->codecpar->codec_id;
    probe.audioCodec = as->codecpar->codec_id;
    probe.width = vs->codecpar->width;
    probe.height = vs->codecpar->height;
    probe.frameRate = vs->r_frame_rate;
    probe.sampleAspect = vs->codecpar->sample_aspect_ratio;
    probe.containerSampleAspect = vs->sample_aspect_ratio;
    probe.sampleRate = as->codecpar->sample_rate;
    probe.channels = as->codecpar->ch_layout.nb_channels;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // One level covers a hundredth of a second, 480 samples at 48000 Hz. The lower bound of 1
    // keeps the block length from being zero at very low rates.
    const int block = std::max(1, probe.sampleRate / 100);
    // The sum and fill count outlive a single frame, so levels do not depend on the codec's frame
    // size: a 1152-sample frame completes two blocks of 480 and carries 192 samples into the next.
    // A partial block at the end of the stream adds no level.
    double blockSum = 0;
    int blockFill = 0;
    // One packet may yield no frame or several, so this reads until the decoder wants more input
    // or reports its end. The address of the decoder tells video from audio.
    auto drain = [&](Decoder& d) {
        while (avcodec_receive_frame(d.context.get(), frame.get()) >= 0) {
            if (&d == &video) {
                const int w = frame->width, h = frame->height;
                probe.frames.push_back(
                    {PlaneMean(frame.get(), 0, w, h), PlaneMean(frame.get(), 1, w / 2, h / 2),
                     PlaneMean(frame.get(), 2, w / 2, h / 2), av_get_picture_type_char(frame->pict_type)});
                // Each picture overwrites the one before, leaving the last one decoded. Rows are
                // packed without libav's padding, so pixel x of row y is at y * w + x.
                probe.lastLuma.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                for (int y = 0; y < h; ++y)
                    std::copy_n(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0], w,
                                probe.lastLuma.begin() + static_cast<std::ptrdiff_t>(y) * w);
                probe.frameSampleAspect = frame->sample_aspect_ratio;
            } else {
                probe.audioSamples += frame->nb_samples;
                probe.audioFrameSize = std::max(probe.audioFrameSize, frame->nb_samples);
                for (int i = 0; i < frame->nb_samples; ++i) {
                    const double v = FirstChannelSample(frame.get(), i);
                    blockSum += v * v;
                    if (++blockFill == block) {
                        probe.audioLevels.push_back(std::sqrt(blockSum / block));
                        blockSum = 0;
                        blockFill = 0;
                    }
                }
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        Decoder* d = packet->stream_index == video.stream   ? &video
                     : packet->stream_index == audio.stream ? &audio
                                                            : nullptr;
        // Packets of other streams are skipped, but they still reach the unref below, which
        // releases their data before the next read.
        if (d && avcodec_send_packet(d->context.get(), packet.get()) >= 0) drain(*d);
        av_packet_unref(packet.get());
    }
    // Decoders hold frames back, for example to reorder B-frames. The null packet makes them give
    // up the rest; without it the final pictures would be missing and lastLuma would show an
    // earlier one.
    for (Decoder* d : {&video, &audio}) {
        avcodec_send_packet(d->context.get(), nullptr);
        drain(*d);
    }
    if (const auto* cpb = reinterpret_cast<const AVCPBProperties*>(
            av_stream_get_side_data(vs, AV_PKT_DATA_CPB_PROPERTIES, nullptr))) {
        probe.videoMaxRate = cpb->max_bitrate;
        probe.videoBufferBits = static_cast<int>(cpb->buffer_size);
    }
    // Set only after everything has been decoded; the early returns above leave error text
    // instead.
    probe.opened = true;
    return probe;
}

// Opens a throwaway encoder, because initial_padding is filled in during opening. A missing
// encoder or a failed open gives 0, the same as an encoder without padding.
int EncoderDelay(AVCodecID id, int sampleRate, int channels) {
    const AVCodec* codec = avcodec_find_encoder(id);
    CodecContextPtr c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!c) return 0;
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = sampleRate;
    c->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&c->ch_layout, channels);
    return avcodec_open2(c.get(), codec, nullptr) < 0 ? 0 : c->initial_padding;
}

bool WriteToneMp2(const std::string& path, double seconds, int sampleRate, int channels) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    CodecContextPtr c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!c) return false;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = sampleRate;
    c->bit_rate = 192000;
    av_channel_layout_default(&c->ch_layout, channels);
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return false;
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    frame->format = c->sample_fmt;
    frame->sample_rate = sampleRate;
    // The frame size is known only once the encoder is open, so the buffer has to be set up after
    // that.
    frame->nb_samples = c->frame_size;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const int64_t total = static_cast<int64_t>(seconds * sampleRate);
    bool ok = true;
    // Whole frames are written until the requested length is covered, so the tone can run slightly
    // over: one second at 44100 Hz takes 39 frames of 1152 samples, 44928 in all.
    for (int64_t at = 0; ok; at += c->frame_size) {
        const bool end = at >= total;
        if (!end) {
            // The encoder may still hold a reference to the previous buffer; this gives the frame
            // its own copy before it is overwritten.
            av_frame_make_writable(frame.get());
            auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
            // The phase comes from the absolute position at + i, so the sine runs on across frame
            // borders without a jump. Every channel gets the same value.
            for (int i = 0; i < c->frame_size; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    samples[i * channels + ch] =
                        static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * double(at + i) / sampleRate));
            frame->pts = at;
        }
        // Past the end a null frame starts the flush, and the loop below then collects the packets
        // still held inside the encoder.
        ok = avcodec_send_frame(c.get(), end ? nullptr : frame.get()) >= 0;
        while (ok && avcodec_receive_packet(c.get(), packet.get()) >= 0) {
            ok = std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), out) ==
                 static_cast<size_t>(packet->size);
            av_packet_unref(packet.get());
        }
        if (end) break;
    }
    // Closing comes first in the expression so that the file is closed even after an error, and a
    // failed final flush also counts as failure.
    return std::fclose(out) == 0 && ok;
}

}  // namespace test
