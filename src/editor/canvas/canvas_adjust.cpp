// The canvas's brightness, contrast, soften and sharpen steps, on both copies of the picture.

#include <algorithm>
#include <vector>

#include "editor/canvas/picture_canvas.h"

namespace editor {
namespace {

std::uint8_t ClampByte(long long v) {
    return static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
}

// Brightness adds to every channel; contrast stretches about the middle grey by
// (100 + contrast) percent.
void LightRaster(image::Raster& raster, int brightness, int contrast) {
    if (raster.IsEmpty()) return;
    std::uint8_t table[256];
    // Not below 0, so contrast can flatten a picture to grey but not invert it. With contrast 20
    // and brightness 5, 200 becomes 72 * 120 / 100 + 128 + 5 = 219.
    const long long c = 100 + std::clamp(contrast, -100, 1000);
    for (int v = 0; v < 256; ++v)
        table[v] = ClampByte(((v - 128) * c) / 100 + 128 + std::clamp(brightness, -255, 255));
    const int bytes = raster.BytesPerPixel();
    for (int y = 0; y < raster.Height(); ++y) {
        // Only the first three bytes of a pixel go through the table, so an alpha byte stays.
        std::uint8_t* p = raster.Row(y);
        for (int x = 0; x < raster.Width(); ++x, p += bytes)
            for (int ch = 0; ch < 3; ++ch) p[ch] = table[p[ch]];
    }
}

// A 3 by 3 convolution divided by `divisor`; the outermost rows and columns stay.
void ConvolveRaster(image::Raster& raster, const int (&kernel)[9], int divisor) {
    const int w = raster.Width(), h = raster.Height();
    if (w < 3 || h < 3 || divisor == 0) return;
    const int bytes = raster.BytesPerPixel();
    // Copies of the unfiltered rows y - 1, y and y + 1. Results overwrite the raster in place, so
    // reading neighbours from it would feed filtered pixels into the sum.
    std::vector<std::uint8_t> rows[3];
    for (auto& row : rows) row.resize(static_cast<std::size_t>(w) * bytes);
    std::copy_n(raster.Row(0), rows[0].size(), rows[0].begin());
    std::copy_n(raster.Row(1), rows[1].size(), rows[1].begin());
    for (int y = 1; y < h - 1; ++y) {
        std::copy_n(raster.Row(y + 1), rows[2].size(), rows[2].begin());
        std::uint8_t* out = raster.Row(y);
        for (int x = 1; x < w - 1; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                long long sum = 0;
                for (int ky = 0; ky < 3; ++ky)
                    for (int kx = 0; kx < 3; ++kx)
                        sum +=
                            kernel[ky * 3 + kx] * rows[ky][static_cast<std::size_t>(x - 1 + kx) * bytes + ch];
                out[static_cast<std::size_t>(x) * bytes + ch] = ClampByte(sum / divisor);
            }
        // Moves the rows up by one; the spent upper row ends in rows[2], to be refilled next
        // round.
        std::swap(rows[0], rows[1]);
        std::swap(rows[1], rows[2]);
    }
}

}  // namespace

// Changes pixels in place, so steps add up and clipping is not undone: 250 raised by 20 stops at
// 255, and lowered by 20 again ends at 235.
void CPictureCanvas::Light(int brightness, int contrast) {
    LightRaster(m_displayCopy.Image(), brightness, contrast);
    LightRaster(m_fullSizeCopy.Image(), brightness, contrast);
    Render();
}

void CPictureCanvas::Convolve(const int (&kernel)[9], int divisor) {
    ConvolveRaster(m_displayCopy.Image(), kernel, divisor);
    ConvolveRaster(m_fullSizeCopy.Image(), kernel, divisor);
    Render();
}

void CPictureCanvas::BrightnessStep(bool up) {
    m_adjustments.brightness += up ? 5 : -5;
    Light(up ? 5 : -5, 0);
}

void CPictureCanvas::ContrastStep(bool up) {
    m_adjustments.contrast += up ? 5 : -5;
    Light(0, up ? 5 : -5);
}

// The pixels get value, the change since the last step; position is only stored, replacing the old
// figure.
void CPictureCanvas::SetBrightness(int value, int position) {
    m_adjustments.brightness = position;
    Light(value, 0);
}

void CPictureCanvas::SetContrast(int value, int position) {
    m_adjustments.contrast = position;
    Light(0, value);
}

void CPictureCanvas::Soften() {
    // The weights add up to the divisor 16, so even areas keep their value; 100 among eight 90s
    // becomes 1520 / 16 = 95.
    static constexpr int kSoften[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
    ++m_adjustments.soften;
    Convolve(kSoften, 16);
}

void CPictureCanvas::Sharpen() {
    // 15 - 8 gives the divisor 7, so even areas stay; 100 among eight 90s becomes 780 / 7 = 111.
    static constexpr int kSharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    ++m_adjustments.sharpen;
    Convolve(kSharpen, 7);
}

}  // namespace editor
