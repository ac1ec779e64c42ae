// Encode-only figures for the encoder module: 10 s of DVD NTSC frames (a textured picture
// panning across the frame) with an mp2 soundtrack, through the module as the program
// loads it. Prints wall time, frames per second and peak memory. This is the floor of a
// whole export: rendering can only add to it.
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 720, kHeight = 480, kFrames = 300;
constexpr int kPictureWidth = 1400, kPictureHeight = 900;

/// A picture with detail at every scale, so that the encoder has real work to do.
std::vector<unsigned char> MakePicture() {
    std::vector<unsigned char> luma(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    unsigned seed = 12345;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 31) - 16;
            const int v = 40 + (x * 150) / kPictureWidth + ((x / 37 + y / 23) % 2) * 30 + noise;
            luma[static_cast<std::size_t>(y) * kPictureWidth + x] =
                static_cast<unsigned char>(v < 16 ? 16 : v);
        }
    return luma;
}

void CutFrame(const std::vector<unsigned char>& picture, int frame, unsigned char* yuv) {
    const int left = (frame * 2) % (kPictureWidth - kWidth), top = frame % (kPictureHeight - kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(yuv + static_cast<std::size_t>(y) * kWidth,
                    picture.data() + static_cast<std::size_t>(top + y) * kPictureWidth + left, kWidth);
    const std::size_t luma = static_cast<std::size_t>(kWidth) * kHeight;
    for (std::size_t i = 0; i < luma / 4; ++i) {
        yuv[luma + i] = static_cast<unsigned char>(110 + (i + frame) % 20);
        yuv[luma * 5 / 4 + i] = static_cast<unsigned char>(140 - (i / kWidth) % 20);
    }
}

}  // namespace

int main() {
    test::TempFolder dir;
    const std::string soundtrack = dir / "soundtrack.mp2", movie = dir / "bench.mpg";
    if (!test::WriteToneMp2(soundtrack, kFrames / 29.97 + 1.0)) return 1;
    void* module = dlopen(ENCODER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<InitEncoderFunction>(dlsym(module, "initEncoder"));
    auto encode = reinterpret_cast<EncOneFrameFunction>(dlsym(module, "EncOneFrame"));
    auto close = reinterpret_cast<CloseEncoderFunction>(dlsym(module, "closeEncoder"));

    const std::vector<unsigned char> picture = MakePicture();
    std::vector<unsigned char> frame(static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
    double cutSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    int rc = init(kWidth, kHeight, movie.c_str(), "", soundtrack.c_str(), "mp2", "192kb", "48000", "2",
                  "mpeg2video", "6000kb", "720x480", "29.97");
    for (int i = 0; rc == 0 && i < kFrames; ++i) {
        const auto cutStart = std::chrono::steady_clock::now();
        CutFrame(picture, i, frame.data());
        cutSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - cutStart).count();
        rc = encode(frame.data());
    }
    if (rc == 0) rc = close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    dlclose(module);
    if (rc != 0) {
        std::fprintf(stderr, "encoding failed (%d)\n", rc);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double encodeSeconds = seconds - cutSeconds;
    std::printf("DVD NTSC 720x480 mpeg2video 6000kb + mp2 48 kHz, %d frames (%.1f s of movie)\n", kFrames,
                kFrames / 29.97);
    std::printf("  encode only: %.2f s, %.0f frames/s, %.1fx real time\n", encodeSeconds,
                kFrames / encodeSeconds, kFrames / 29.97 / encodeSeconds);
    std::printf("  movie: %.1f MB; peak memory: %.0f MB\n",
                static_cast<double>(test::ReadFile(movie).size()) / (1024.0 * 1024.0),
                usage.ru_maxrss / 1024.0);
    return 0;
}
