/*
 * Copies a raster pixel by pixel into a new wxImage, and from there into a bitmap. Convert does
 * the work for all four public functions, with a null key when no colour is to be transparent. An
 * empty raster or a failed allocation gives an invalid image, which the bitmap functions turn into
 * wxNullBitmap.
 */
#include "controls/wx_raster.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A wxImage takes its buffers with malloc's ownership.
unsigned char* Allocate(std::size_t bytes) {
    return static_cast<unsigned char*>(std::malloc(bytes));
}

wxImage Convert(const image::Raster& raster, const wxColour* key) {
    if (raster.IsEmpty()) return wxImage();
    const int width = raster.Width(), height = raster.Height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    unsigned char* rgb = Allocate(pixels * 3);
    const bool alpha = raster.HasAlpha();
    unsigned char* a = alpha ? Allocate(pixels) : nullptr;
    if (!rgb || (alpha && !a)) {
        // One of the two may have been obtained; free accepts the null one.
        std::free(rgb);
        std::free(a);
        return wxImage();
    }
    const bool keyed = key != nullptr && alpha;
    const std::uint8_t keyRed = key ? key->Red() : 0, keyGreen = key ? key->Green() : 0,
                       keyBlue = key ? key->Blue() : 0;
    const int step = raster.BytesPerPixel();
    unsigned char* out = rgb;
    unsigned char* outAlpha = a;
    for (int y = 0; y < height; ++y) {
        // Taken afresh for each row, so padding at the end of a row is passed over.
        const std::uint8_t* in = raster.Row(y);
        for (int x = 0; x < width; ++x, in += step, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alpha) {
                const bool isKey = keyed && in[2] == keyRed && in[1] == keyGreen && in[0] == keyBlue;
                *outAlpha++ = isKey ? 0 : in[3];
            }
        }
    }
    // The false hands both buffers to the wxImage, which frees them, so they must not be freed
    // here. A null alpha buffer leaves the image without alpha.
    wxImage converted(width, height, rgb, a, false);
    if (key && !alpha) converted.SetMaskColour(keyRed, keyGreen, keyBlue);
    return converted;
}

}  // namespace

wxImage ToWxImage(const image::Raster& raster) {
    return Convert(raster, nullptr);
}

wxImage ToKeyedWxImage(const image::Raster& raster, const wxColour& key) {
    return Convert(raster, &key);
}

wxBitmap ToWxBitmap(const image::Raster& raster) {
    const wxImage converted = ToWxImage(raster);
    if (!converted.IsOk()) return wxNullBitmap;
    return wxBitmap(converted, raster.HasAlpha() ? 32 : 24);
}

wxBitmap ToKeyedWxBitmap(const image::Raster& raster, const wxColour& key) {
    const wxImage converted = ToKeyedWxImage(raster, key);
    if (!converted.IsOk()) return wxNullBitmap;
    return wxBitmap(converted, raster.HasAlpha() ? 32 : 24);
}
