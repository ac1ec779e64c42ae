/*
 * Builds a paired cairo surface and context, and turns a surface into PNG or BMP bytes held in a
 * std::string. Cairo does the PNG encoding and hands over its output in chunks, while the BMP
 * headers and rows are put together here byte by byte.
 */
#include "canvas.h"

#include <cstdint>

namespace res_tool {

namespace {

// Cairo may call this several times for one picture, so each chunk is appended; closure must point
// to a std::string.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void PutLe16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

}  // namespace

// Members are initialised in declaration order, so surface must stay declared before cr, which is
// created from it.
Canvas::Canvas(int w, int h)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)),
      cr(cairo_create(surface.get())),
      width(w),
      height(h) {}

std::string EncodePng(cairo_surface_t* surface) {
    std::string bytes;
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return {};
    return bytes;
}

std::string EncodeBmp(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of colour,
    // stored as 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    constexpr std::uint32_t kHeaders = 14 + 40;

    std::string out;
    out.reserve(kHeaders + imageBytes);
    out += "BM";
    PutLe32(out, kHeaders + imageBytes);
    PutLe32(out, 0);
    PutLe32(out, kHeaders);
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(width));
    PutLe32(out, static_cast<std::uint32_t>(height));
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);  // no compression
    PutLe32(out, imageBytes);
    PutLe32(out, 2835);  // 72 dpi
    PutLe32(out, 2835);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // A positive height in the header means the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint32_t written = 0;
        for (int x = 0; x < width; ++x, written += 3) {
            const std::uint32_t p = row[x];
            // Taking the low byte first gives blue, green, red, the order BMP stores.
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
        }
        for (; written < rowBytes; ++written) out.push_back('\0');
    }
    return out;
}

}  // namespace res_tool
