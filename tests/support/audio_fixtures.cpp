/*
 * Makes small media fixtures for tests and decodes audio files back into figures a test can
 * compare. The plain WAV, MP3 and MP2 files share one path, in which Tone makes the samples and
 * WriteTone encodes them through the project's writer. The variable-rate MP3 drives libav
 * directly, because it needs its own encoder and muxer options. A fixture that cannot be written
 * ends the process with a message, while DecodeWholeFile reports failure through its ok flag.
 */
#include "support/audio_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "platform/media/audio_decoder.h"
#include "platform/media/audio_file_writer.h"
#include "platform/media/av_handles.h"

namespace test {
namespace {

// The steps are joined by ||, so the first to fail skips the rest and its error is printed. The
// count passed to Write is sample frames, hence the division by the channels.
std::string WriteTone(const std::string& path, const media::AudioFileFormat& format, double seconds) {
    media::AudioFileWriter writer;
    auto pcm = Tone(format.sampleRate, format.channels, seconds);
    if (!writer.Open(path, format) || !writer.Write(pcm.data(), pcm.size() / format.channels) ||
        !writer.Finish()) {
        std::fprintf(stderr, "cannot write the fixture %s: %s\n", path.c_str(), writer.Error().c_str());
        std::abort();
    }
    return path;
}

// Being noreturn, it lets callers use a pointer or handle right after the check without another
// branch.
[[noreturn]] void FixtureFailed(const std::string& path, const char* what, int code) {
    std::fprintf(stderr, "cannot write the fixture %s: %s: %s\n", path.c_str(), what,
                 media::AvErrorText(code).c_str());
    std::abort();
}

// Full-scale noise from a hash of the sample index: the same on every run.
std::int16_t Noise(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7FEB352Du;
    i ^= i >> 15;
    i *= 0x846CA68Bu;
    i ^= i >> 16;
    // Keeps the low 16 bits as a signed value, -32768 .. 32767. The multiplications above wrap by
    // definition, since the type is unsigned.
    return static_cast<std::int16_t>(i & 0xFFFF);
}

}  // namespace

std::string WriteVbrMp3WithoutFrameCount(const std::string& path, double quietSeconds, double loudSeconds) {
    constexpr int kRate = 44100;
    const AVCodec* lame = avcodec_find_encoder_by_name("libmp3lame");
    if (!lame) FixtureFailed(path, "no libmp3lame encoder", AVERROR_ENCODER_NOT_FOUND);
    media::CodecContextPtr codec(avcodec_alloc_context3(lame));
    AVCodecContext& c = *codec;
    c.sample_rate = kRate;
    av_channel_layout_default(&c.ch_layout, 2);
    // Planar samples: each channel has its own data plane, which the fill loop below relies on.
    c.sample_fmt = AV_SAMPLE_FMT_S16P;
    // One tick is one sample, so a frame's pts is simply the index of its first sample.
    c.time_base = AVRational{1, kRate};
    c.flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // The QSCALE flag makes the encoder read this as a quality instead of aiming at a bit rate;
    // libav expects it in lambda units.
    c.global_quality = FF_QP2LAMBDA * 2;
    if (int rc = avcodec_open2(&c, lame, nullptr); rc < 0) FixtureFailed(path, "cannot open libmp3lame", rc);

    AVFormatContext* raw = nullptr;
    const std::string url = media::FileUrl(path);
    if (int rc = avformat_alloc_output_context2(&raw, nullptr, "mp3", url.c_str()); rc < 0)
        FixtureFailed(path, "no mp3 muxer", rc);
    media::OutputFormatPtr format(raw);
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream) FixtureFailed(path, "cannot add a stream", AVERROR(ENOMEM));
    stream->time_base = c.time_base;
    // Must come after the encoder is opened, which completes its parameters, and before the header
    // is written from them.
    avcodec_parameters_from_context(stream->codecpar, &c);
    if (int rc = avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE); rc < 0)
        FixtureFailed(path, "cannot create", rc);
    media::Dictionary options;
    options.Set("write_xing", "0");
    options.Set("id3v2_version", "0");
    if (int rc = avformat_write_header(raw, options.Address()); rc < 0)
        FixtureFailed(path, "cannot write the header", rc);

    media::FramePtr frame(av_frame_alloc());
    media::PacketPtr packet(av_packet_alloc());
    frame->format = c.sample_fmt;
    frame->sample_rate = kRate;
    // The encoder sets frame_size when it is opened. Format, sample count and layout must all be
    // in place before the buffer is allocated.
    frame->nb_samples = c.frame_size;
    av_channel_layout_copy(&frame->ch_layout, &c.ch_layout);
    if (int rc = av_frame_get_buffer(frame.get(), 0); rc < 0)
        FixtureFailed(path, "cannot allocate a frame", rc);
    const auto quiet = static_cast<std::int64_t>(quietSeconds * kRate);
    const auto total = quiet + static_cast<std::int64_t>(loudSeconds * kRate);
    auto drain = [&](const AVFrame* f) {
        if (int rc = avcodec_send_frame(&c, f); rc < 0) FixtureFailed(path, "cannot encode", rc);
        // A frame sent may yield no packet yet, or several, so this takes whatever is ready. A
        // null frame starts the flush of what the encoder still holds.
        while (avcodec_receive_packet(&c, packet.get()) == 0) {
            // Writing the header may change the stream's time base, so the encoder's ticks are
            // converted.
            av_packet_rescale_ts(packet.get(), c.time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (int rc = av_interleaved_write_frame(raw, packet.get()); rc < 0)
                FixtureFailed(path, "cannot write", rc);
        }
    };
    for (std::int64_t at = 0; at < total; at += c.frame_size) {
        // The encoder may still hold a reference to the last buffer; this gives the frame one of
        // its own before it is overwritten.
        av_frame_make_writable(frame.get());
        // Only the last block can be short: with 1152 samples a frame, a total of 2000 gives 1152
        // and then 848.
        frame->nb_samples = static_cast<int>(std::min<std::int64_t>(c.frame_size, total - at));
        for (int ch = 0; ch < 2; ++ch) {
            auto* samples = reinterpret_cast<std::int16_t*>(frame->data[ch]);
            for (int i = 0; i < frame->nb_samples; ++i) {
                const std::int64_t n = at + i;
                // Sample 5 hashes index 10 on the left and 11 on the right, so the two channels
                // carry different noise.
                samples[i] = n < quiet ? 0 : Noise(static_cast<std::uint32_t>(n * 2 + ch));
            }
        }
        frame->pts = at;
        drain(frame.get());
    }
    // Has to precede the trailer, or the last packets would be missing from the file.
    drain(nullptr);
    if (int rc = av_write_trailer(raw); rc < 0) FixtureFailed(path, "cannot finish", rc);
    return path;
}

std::vector<std::int16_t> Tone(int sampleRate, int channels, double seconds, double frequency) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    std::vector<std::int16_t> pcm(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v =
            16384 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c) pcm[i * channels + c] = static_cast<std::int16_t>(v);
    }
    return pcm;
}

std::string WriteWav(const std::string& path, int sampleRate, int channels, double seconds) {
    return WriteTone(path, {"wav", "pcm_s16le", sampleRate, channels, 0}, seconds);
}

std::string WriteMp3(const std::string& path, int sampleRate, int channels, double seconds) {
    return WriteTone(path, {"mp3", "libmp3lame", sampleRate, channels, 128000}, seconds);
}

std::string WriteMp2(const std::string& path, int sampleRate, int channels, double seconds) {
    return WriteTone(path, {"mp2", "mp2", sampleRate, channels, 192000}, seconds);
}

std::string BmpPictureBytes() {
    auto le32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    // A row takes 4 * 3 = 12 bytes, already a multiple of four, so it needs no padding. With
    // headers of 14 + 40 = 54 bytes the file has 102.
    const std::uint32_t pixels = 4 * 4 * 3;
    std::string bmp = "BM";
    le32(bmp, 54 + pixels);
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, 4);
    le32(bmp, 4);
    le16(bmp, 1);
    le16(bmp, 24);
    le32(bmp, 0);
    le32(bmp, pixels);
    le32(bmp, 2835);
    le32(bmp, 2835);
    le32(bmp, 0);
    le32(bmp, 0);
    for (std::uint32_t i = 0; i < pixels; ++i) bmp += static_cast<char>(i * 13);
    return bmp;
}

DecodedAudio DecodeWholeFile(const std::string& path) {
    DecodedAudio result;
    media::AudioDecoder decoder;
    // The decoder converts to 48 kHz stereo whatever the source is, while the rate and channels
    // reported below are the source's own.
    if (!decoder.Open(path, {48000, 2})) return result;
    result.codec = decoder.SourceCodec();
    result.sampleRate = decoder.SourceSampleRate();
    result.channels = decoder.SourceChannels();
    std::vector<std::int16_t> samples;
    double sumSquares = 0;
    std::size_t values = 0;
    for (;;) {
        auto r = decoder.Next(samples);
        // An error midway leaves ok false and the length at 0, though the codec, rate and channels
        // are already filled in.
        if (r == media::AudioDecoder::Result::kError) return result;
        if (r == media::AudioDecoder::Result::kEnd) break;
        for (std::int16_t s : samples) sumSquares += static_cast<double>(s) * s;
        values += samples.size();
    }
    result.ok = true;
    // The count covers both channels: 96000 values are 96000 / 2 / 48000 = 1 second.
    result.seconds = static_cast<double>(values) / 2 / 48000;
    result.rms = values ? std::sqrt(sumSquares / static_cast<double>(values)) : 0;
    return result;
}

}  // namespace test
