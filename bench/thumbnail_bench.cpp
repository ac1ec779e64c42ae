// Makes 80x60 thumbnails of a generated 6000x4000 JPEG the way the thumbnail loader does
// (decode to size, then bicubic) and compares with a full decode followed by a bicubic
// downscale of the whole picture. Prints milliseconds per thumbnail and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/picture_item.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"

namespace {

image::Raster MakePhoto(int width, int height) {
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

}  // namespace

int main() {
    const std::string path = (std::filesystem::temp_directory_path() / "thumbnail_bench.jpg").string();
    if (!image::SaveImage(MakePhoto(6000, 4000), path, image::kImageTypeJpeg)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    auto item = CPictureItem::Open(path);
    if (!item) return 1;
    const int rounds = 5;
    const double thumbnail = BestMs(rounds, [&] { item->MakeThumbnail(1, true); });
    const double full = BestMs(rounds, [&] {
        image::LoadedImage loaded = image::LoadImage(path);
        image::Raster small = image::Resample(loaded.raster, 80, 53, image::ResampleMode::kBicubic);
        if (small.IsEmpty()) std::fprintf(stderr, "resample failed\n");
    });
    std::printf("thumbnail 80x60 of a 6000x4000 JPEG: %.1f ms (best of %d)\n", thumbnail, rounds);
    std::printf("full decode + bicubic downscale:     %.1f ms\n", full);
    std::printf("ratio: %.1fx faster\n", full / thumbnail);
    std::filesystem::remove(path);
    return 0;
}
