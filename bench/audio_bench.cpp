// Converts a generated three-minute stereo MP3 (a typical music track) with the audio
// converter module and prints how many times faster than real time the conversion, a plain
// decode of the same file and the length query run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "modules/audio/audio_module.h"
#include "platform/media/loaded_module.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

namespace {

// Times each run on the steady clock and keeps the shortest, so a round slowed by other work on
// the machine does not count.
template <class F>
double BestSeconds(int rounds, F run) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    constexpr double kTrackSeconds = 180;
    test::TempFolder folder;
    // This overload of copy_file throws on failure, so a missing module ends the bench here,
    // before Load. The module object is declared after the folder and is therefore destroyed
    // before it.
    std::filesystem::copy_file(AUDIO_MODULE_PATH, folder / AUDIO_MODULE_FILE_NAME);
    media::LoadedModule module;
    if (!module.Load(folder / AUDIO_MODULE_FILE_NAME)) {
        std::fprintf(stderr, "audio_bench: %s\n", module.Error().c_str());
        return 1;
    }
    auto* convert = module.Function<XToMp2Function>("xToMp2");
    auto* length = module.Function<GetFileTimeLengthFunction>("GetFileTimeLength");
    const std::string mp3 = test::WriteMp3(folder / "track.mp3", 44100, 2, kTrackSeconds);
    const std::string mp2 = folder / "track.mp2";

    // Each round overwrites the result, so the code printed below is that of the last round, not
    // of the fastest.
    int result = 0;
    const double conversion = BestSeconds(3, [&] { result = convert(mp3.c_str(), mp2.c_str(), nullptr); });
    const double decode = BestSeconds(3, [&] { test::DecodeWholeFile(mp3); });
    int seconds = 0;
    const double query = BestSeconds(5, [&] { seconds = length(mp3.c_str()); });

    // The speed is track length over time taken: a conversion in 1.5 s prints as 120x.
    std::printf("xToMp2, %.0f s mp3 44.1 kHz stereo to mp2: %.3f s, %.0fx real time (result %d)\n",
                kTrackSeconds, conversion, kTrackSeconds / conversion, result);
    // The last ratio sets the conversion against the decode alone: 3 s over 2 s prints 1.50x.
    std::printf(
        "decode only, same file to 48 kHz stereo: %.3f s, %.0fx real time; conversion = %.2fx decode\n",
        decode, kTrackSeconds / decode, conversion / decode);
    std::printf("GetFileTimeLength: %.2f ms (%d s)\n", query * 1000, seconds);
    return 0;
}
