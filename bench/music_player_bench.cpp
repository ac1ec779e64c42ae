// Plays a generated five-second stereo MP3 with the music player and stops it 100 ms in,
// ten times; prints how long Stop takes (best, median, worst) against the goal of 500 ms.
// SDL plays to its dummy driver unless SDL_AUDIODRIVER names another.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/media/music_player.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::TempFolder folder;
    const std::string mp3 = test::WriteMp3(folder / "long.mp3", 44100, 2, 5.0);
    media::MusicPlayer player;
    if (!player.Open(mp3)) {
        std::fprintf(stderr, "music_player_bench: %s\n", player.Error().c_str());
        return 1;
    }
    std::vector<double> stops;
    for (int round = 0; round < 10; ++round) {
        if (!player.Play()) {
            std::fprintf(stderr, "music_player_bench: %s\n", player.Error().c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        player.Stop();
        stops.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (player.IsPlaying()) return 1;
    }
    std::sort(stops.begin(), stops.end());
    std::printf("Stop while playing: best %.2f ms, median %.2f ms, worst %.2f ms (goal 500 ms)\n",
                stops.front(), stops[stops.size() / 2], stops.back());
    return 0;
}
