// Feeds arbitrary bytes to the picture loaders and, when a picture comes out, through the
// pixel operations. The first byte picks the expected format (as a file's extension
// would) and the DCT-scaling cover size; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <magick/api.h>

#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/image/transform.h"
#include "scratch_folder.h"

namespace {

std::string g_probePath;
volatile int g_seen = 0;

// Looks at every byte of a picture the loader gave, so that memcheck names one it never wrote
// (image_load_replay under valgrind).
void LookAtEveryByte(const image::Raster& r) {
    std::uint32_t sum = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int i = 0; i < r.Width() * r.BytesPerPixel(); ++i) sum = sum * 31 + r.Row(y)[i];
    if (sum == 0x5EED5EEDu) g_seen = g_seen + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The kit sets up GraphicsMagick on its first load; then the pixel limit comes down, so
    // that valid but enormous pictures do not slow every run.
    image::LoadOptions bmp;
    bmp.type = image::kImageTypeBmp;
    image::LoadImageFromMemory("BM", bmp);
    SetMagickResourceLimit(PixelsResource, 1 << 22);
    g_probePath = fuzz::ScratchFolder() + "/probe-" + std::to_string(getpid());
    std::atexit([] { std::remove(g_probePath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int selector = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    image::LoadOptions options;
    options.type = selector % (image::kImageTypeLast + 1);
    if (selector & 0x10) {
        options.coverWidth = 1 + (selector >> 5) * 9;
        options.coverHeight = 1 + (selector >> 5) * 5;
    }
    image::LoadedImage loaded = image::LoadImageFromMemory(bytes, options);
    if (loaded.Ok()) {
        LookAtEveryByte(loaded.raster);
        image::Raster& r = loaded.raster;
        if (std::int64_t{r.Width()} * r.Height() <= (1 << 20)) {
            image::Resample(r, r.Width() / 3 + 1, r.Height() / 2 + 1, image::ResampleMode::kBicubic);
            image::RotateLeft(r);
            image::Mirror(r);
            image::Crop(r, 1, 1, r.Width() - 1, r.Height() / 2);
            image::FillRect(r, -1, -1, 3, 3, 0x80FF8040u, image::BlendMode::kSourceOver);
            std::string encoded;
            image::EncodeImage(r, image::kImageTypePng, encoded);
        }
    }

    if (std::FILE* f = std::fopen(g_probePath.c_str(), "wb")) {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) == 0 && written) image::ProbeImage(g_probePath, options.type);
    }
    return 0;
}
