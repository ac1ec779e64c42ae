// Makes 80x60 thumbnails of a generated 6000x4000 JPEG the way the thumbnail loader does
// (decode to size, then bicubic) and compares with a full decode followed by a bicubic
// downscale of the whole picture. Prints milliseconds per thumbnail and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "model/picture_item.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"

namespace {

using bench::BestMs;
using bench::MakePhoto;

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
