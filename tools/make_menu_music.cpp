// Writes the program folder's menu_pic music at build time:
//   silent.mp2   ten seconds of silence in the audio converter's mp2 format, the soundtrack
//                of a project whose first slideshow has no music;
//   default.mp3  a short tune of our own, the music every new slideshow starts with.
// Usage: make_menu_music <menu_pic folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "modules/audio/audio_module.h"
#include "platform/media/audio_file_writer.h"

namespace {

constexpr int kSilentSeconds = 10;
constexpr int kTuneRate = 44100;
constexpr double kBeat = 0.4;  // seconds: 150 beats a minute, four to a bar

struct Note {
    int midi;      // 0: rest
    double beats;  // length
};

// One bar per chord; the melody fills each bar with four beats.
constexpr int kChordRoots[8] = {48, 45, 41, 43, 48, 45, 43, 48};  // C Am F G C Am G C
constexpr int kChordThirds[8] = {4, 3, 4, 4, 4, 3, 4, 4};
const std::vector<Note> kMelody = {
    {76, 1}, {79, 1},  {76, 1},   {74, 1},   // C
    {72, 1}, {76, 1},  {81, 1.5}, {79, .5},  // Am
    {81, 1}, {79, 1},  {77, 1},   {76, 1},   // F
    {74, 1}, {76, .5}, {74, .5},  {71, 2},   // G
    {76, 1}, {79, 1},  {84, 1.5}, {79, .5},  // C
    {81, 1}, {79, 1},  {76, 1},   {72, 1},   // Am
    {71, 1}, {74, 1},  {79, 1},   {77, 1},   // G
    {76, 4},                                 // C
};

double Frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds one note to the stereo mix: `shape` gives the voice's waveform at a phase, `decay`
// how fast it fades, `pan` 0 left .. 1 right.
template <class Shape>
void AddNote(std::vector<double>& mix, double start, double length, int midi, double gain, double decay,
             double pan, Shape shape) {
    const double f = Frequency(midi);
    const double release = 0.08;
    const auto first = static_cast<std::size_t>(start * kTuneRate);
    const auto count = static_cast<std::size_t>((length + release) * kTuneRate);
    const double left = gain * std::cos(pan * std::numbers::pi / 2);
    const double right = gain * std::sin(pan * std::numbers::pi / 2);
    for (std::size_t i = 0; i < count && (first + i) * 2 + 1 < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kTuneRate;
        double envelope = std::min(1.0, t / 0.01) * std::exp(-decay * t);
        if (t > length) envelope *= std::max(0.0, 1.0 - (t - length) / release);
        const double v = envelope * shape(2 * std::numbers::pi * f * t);
        mix[(first + i) * 2] += v * left;
        mix[(first + i) * 2 + 1] += v * right;
    }
}

std::vector<std::int16_t> ComposeTune() {
    const double bars = 8;
    const double seconds = bars * 4 * kBeat + 1.5;
    std::vector<double> mix(static_cast<std::size_t>(seconds * kTuneRate) * 2, 0.0);
    auto soft = [](double p) { return std::sin(p) + 0.25 * std::sin(2 * p) + 0.08 * std::sin(3 * p); };
    auto pluck = [](double p) { return std::sin(p) + 0.5 * std::sin(2 * p) + 0.2 * std::sin(4 * p); };
    auto round = [](double p) { return std::sin(p) + 0.15 * std::sin(2 * p); };

    double at = 0;
    for (const Note& n : kMelody) {
        if (n.midi) AddNote(mix, at, n.beats * kBeat * 0.95, n.midi, 0.30, 0.9, 0.62, soft);
        at += n.beats * kBeat;
    }
    for (int bar = 0; bar < 8; ++bar) {
        const double barStart = bar * 4 * kBeat;
        const int root = kChordRoots[bar];
        const int tones[4] = {root + 12, root + 12 + kChordThirds[bar], root + 19, root + 24};
        const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            AddNote(mix, barStart + step * kBeat / 2, kBeat / 2, tones[pattern[step]], 0.14, 4.0, 0.35,
                    pluck);
        }
        const double bassLength = bar == 7 ? 4 * kBeat : 2 * kBeat;
        for (double half = 0; half < 4 * kBeat - 1e-9; half += bassLength) {
            AddNote(mix, barStart + half, bassLength * 0.9, root, 0.28, 1.2, 0.5, round);
        }
    }

    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? 0.7 * 32767 / peak : 0;
    const std::size_t frames = mix.size() / 2;
    const std::size_t fadeFrames = kTuneRate;  // the last second fades out
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const double fade = i + fadeFrames > frames ? static_cast<double>(frames - i) / fadeFrames : 1.0;
        for (int c = 0; c < 2; ++c) {
            pcm[i * 2 + c] = static_cast<std::int16_t>(std::lround(mix[i * 2 + c] * scale * fade));
        }
    }
    return pcm;
}

// Writes a file that takes its name only once complete (AudioFileWriter), so an interrupted
// build leaves no half file.
bool WriteMusic(const std::filesystem::path& path, const media::AudioFileFormat& format,
                const std::vector<std::int16_t>& pcm) {
    media::AudioFileWriter writer;
    if (writer.Open(path.string(), format) && writer.Write(pcm.data(), pcm.size() / format.channels) &&
        writer.Finish())
        return true;
    std::fprintf(stderr, "make_menu_music: cannot write %s: %s\n", path.c_str(), writer.Error().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_music <menu_pic folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    const std::vector<std::int16_t> silence(
        static_cast<std::size_t>(kSilentSeconds) * AUDIO_MODULE_SAMPLE_RATE * AUDIO_MODULE_CHANNELS, 0);
    const media::AudioFileFormat mp2{"mp2", "mp2", AUDIO_MODULE_SAMPLE_RATE, AUDIO_MODULE_CHANNELS,
                                     AUDIO_MODULE_BIT_RATE};
    const media::AudioFileFormat mp3{"mp3", "libmp3lame", kTuneRate, 2, 160000};
    const bool ok = WriteMusic(folder / "silent.mp2", mp2, silence) &&
                    WriteMusic(folder / "default.mp3", mp3, ComposeTune());
    return ok ? 0 : 1;
}
