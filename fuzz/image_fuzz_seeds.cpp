// Writes the seed corpus of image_load_fuzz into the folder given: one small picture per
// format the kit writes, each after its type byte.
#include <cstdio>
#include <string>

#include "platform/image/image_file.h"
#include "platform/sys/files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    image::Raster alpha = image::Raster::Create(9, 7, image::PixelFormat::kBgra32);
    for (int y = 0; y < alpha.Height(); ++y)
        for (int x = 0; x < alpha.Width(); ++x) {
            std::uint8_t* p = alpha.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 28);
            p[1] = static_cast<std::uint8_t>(y * 36);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 30);
            p[3] = static_cast<std::uint8_t>(255 - x * 10);
        }
    image::Raster opaque = alpha.ConvertedTo(image::PixelFormat::kBgr24);
    int written = 0;
    for (int type = 1; type <= image::kImageTypeLast; ++type) {
        if (!image::CanWriteImageType(type)) continue;
        for (const image::Raster* picture : {&alpha, &opaque}) {
            std::string bytes;
            if (!image::EncodeImage(*picture, type, bytes)) continue;
            const std::string name =
                folder + "/" + image::ImageTypeName(type) + (picture == &alpha ? "-alpha" : "");
            // Type byte with the cover bit set for JPEG, so DCT scaling is explored too.
            const char selector = static_cast<char>(type | (type == image::kImageTypeJpeg ? 0x30 : 0));
            if (sys::ReplaceFileContents(name, std::string(1, selector) + bytes)) ++written;
        }
    }
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
