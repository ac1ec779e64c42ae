#pragma once

// What several benchmarks share: a made-up photo, the best (and median) of a few timed rounds,
// and a case run in a child process of its own.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/image/raster.h"

namespace bench {

/// Runs `body` in a child process and hands back what it filled in (a plain struct, copied
/// back through a pipe), so that no case inherits another's heap; false when the child failed.
template <class Result>
bool InChild(const std::function<bool(Result&)>& body, Result& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Result result{};
        if (!body(result)) _exit(1);
        ssize_t ignored = write(fds[1], &result, sizeof result);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    const bool got = read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A 24-bit picture of smooth gradients with a fine pattern, compressible like a photo.
inline image::Raster MakePhoto(int width, int height) {
    image::Raster r = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    }
    return r;
}

/// A photo-like picture: smooth light and colour with fine texture of the given strength,
/// so the JPEG is of a realistic size (a flat picture would compress to nothing).
inline image::Raster MakeGrainyPhoto(int w, int h, int grain = 32) {
    image::Raster r = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(grain)) - grain / 2;
            const double fx = x / static_cast<double>(w), fy = y / static_cast<double>(h);
            const double wave = std::sin(fx * 40.0 + std::cos(fy * 13.0) * 3.0) * 40.0;
            p[0] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(60 + fy * 120 + wave) + noise, 0, 255));
            p[1] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(90 + fx * 100 - wave) + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp(static_cast<int>(200 - fx * 90 + fy * 30) + noise, 0, 255));
        }
    }
    return r;
}

/// The fastest of `rounds` runs of `f`, in milliseconds.
template <class F>
double BestMs(int rounds, F f) {
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        const auto b = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(b - a).count());
    }
    return best;
}

/// The fastest and the median of a few timed runs, in milliseconds.
struct Timing {
    double bestMs = 0.0;
    double medianMs = 0.0;
};

/// Times `rounds` runs of `f` (at least one).
template <class F>
Timing TimeMs(int rounds, F f) {
    std::vector<double> ms;
    for (int i = 0; i < std::max(rounds, 1); ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        const auto b = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

}  // namespace bench
