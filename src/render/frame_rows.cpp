/*
 * Copies tightly packed 24-bit pixel rows in reverse order, either between two caller buffers or
 * from a picture decoded at its file's own size into a newly allocated one.
 */
#include "render/frame_rows.h"

#include <cstring>
#include <new>

#include "render/picture_loader.h"

void FlipRows24(std::uint8_t* dst, const std::uint8_t* src, int width, int height) {
    if (!dst || !src || width <= 0 || height <= 0) return;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // With height 3, source rows 0, 1 and 2 land in rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::size_t>(height - 1 - y) * row,
                    src + static_cast<std::size_t>(y) * row, row);
}

int LoadImageRgb24(const std::string& path, std::unique_ptr<std::uint8_t[]>& buffer, int& width,
                   int& height) {
    ImageKitPictureLoader loader;
    const image::Raster picture = loader.Load(path, [](draw::ISize file) { return file; });
    if (picture.IsEmpty()) return 1;
    const int w = picture.Width(), h = picture.Height();
    // The rows are packed at 3 bytes a pixel from the start, so the last w * h bytes stay unset. A
    // failed allocation gives null here, not an exception.
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow)
                                               std::uint8_t[static_cast<std::size_t>(w) * h * 4]);
    if (!pixels) return 1;
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.get() + static_cast<std::size_t>(h - 1 - y) * row, picture.Row(y), row);
    buffer = std::move(pixels);
    width = w;
    height = h;
    return 0;
}
