// Decodes one picture with the image kit and writes what came out to a file: a line
// "width height bytes-per-pixel", then the rows, top first, without padding; or a line
// "error: reason". Run by the image tests in a process of its own, so that the memory the
// decode is given is fresh, filled with whatever the test's environment asks of malloc.
#include <cstdio>
#include <string>

#include "platform/image/image_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: image_decode_child PICTURE OUTPUT\n");
        return 2;
    }
    const image::LoadedImage loaded = image::LoadImage(argv[1]);
    std::string out;
    if (loaded.Ok()) {
        const image::Raster& r = loaded.raster;
        out = std::to_string(r.Width()) + " " + std::to_string(r.Height()) + " " +
              std::to_string(r.BytesPerPixel()) + "\n";
        for (int y = 0; y < r.Height(); ++y)
            out.append(reinterpret_cast<const char*>(r.Row(y)),
                       static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(r.BytesPerPixel()));
    } else {
        out = "error: " + loaded.error + "\n";
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
