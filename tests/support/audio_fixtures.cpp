#include "support/audio_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "platform/media/audio_decoder.h"
#include "platform/media/audio_file_writer.h"

namespace test {
namespace {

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

}  // namespace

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
    if (!decoder.Open(path, {48000, 2})) return result;
    result.codec = decoder.SourceCodec();
    result.sampleRate = decoder.SourceSampleRate();
    result.channels = decoder.SourceChannels();
    std::vector<std::int16_t> samples;
    double sumSquares = 0;
    std::size_t values = 0;
    for (;;) {
        auto r = decoder.Next(samples);
        if (r == media::AudioDecoder::Result::kError) return result;
        if (r == media::AudioDecoder::Result::kEnd) break;
        for (std::int16_t s : samples) sumSquares += static_cast<double>(s) * s;
        values += samples.size();
    }
    result.ok = true;
    result.seconds = static_cast<double>(values) / 2 / 48000;
    result.rms = values ? std::sqrt(sumSquares / static_cast<double>(values)) : 0;
    return result;
}

}  // namespace test
