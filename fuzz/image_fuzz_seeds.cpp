// Writes the seed corpus of image_load_fuzz into the folder given: one small picture per
// format the kit writes, and a BMP of the header most writers use, each after its type byte.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/image/image_file.h"
#include "platform/sys/files.h"
#include "support/bmp_writer.h"

namespace {

// The picture as a 24-bit BMP with the 124-byte header most writers use today, which carries
// an alpha mask that 24 bits have no room for.
std::string Bmp24WithV5Header(const image::Raster& r) {
    const int rowBytes = (r.Width() * 3 + 3) / 4 * 4;
    std::string pixels;
    for (int y = r.Height() - 1; y >= 0; --y) {
        std::string row(reinterpret_cast<const char*>(r.Row(y)), static_cast<std::size_t>(r.Width()) * 3);
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        pixels += row;
    }
    return test::MakeBmp(124, r.Width(), r.Height(), 24, 0,
                         {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}, pixels);
}

}  // namespace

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
    const std::string v5 =
        std::string(1, static_cast<char>(image::kImageTypeBmp)) + Bmp24WithV5Header(opaque);
    if (sys::ReplaceFileContents(folder + "/BMP-v5", v5)) ++written;
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
