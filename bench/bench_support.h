#pragma once

// What several benchmarks share: a made-up photo and the best (and median) of a few timed rounds.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/image/raster.h"

namespace bench {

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
