/*
 * Draws pictures, contained and centred, into small white 24-bit boxes. The render functions share
 * one path: make the white box, get the fitted rectangle from FitIntoBox or the caller, bring the
 * picture to that size, and lay it on the box. They differ in where the pixels come from: a file,
 * a raster already decoded to size, or a raster of another size. An empty raster reports failure,
 * while an unreadable file still gives a box.
 */
#include "model/picture_thumbnail.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "model/file_helpers.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"

namespace {

image::Raster WhiteBox(int width, int height) {
    image::Raster box = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    if (!box.IsEmpty()) std::memset(box.Data(), 0xFF, box.SizeBytes());
    return box;
}

// A broken-picture mark in the middle of the box: a grey square crossed out in red.
void DrawBrokenPictureMark(image::Raster& box) {
    // Half the shorter side, so the mark stays inside the box and put needs no bounds check: 80x60
    // gives a side of 30 at (25, 15).
    const int side = std::min(box.Width(), box.Height()) / 2;
    if (side < 3) return;
    const int left = (box.Width() - side) / 2, top = (box.Height() - side) / 2;
    const auto put = [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::uint8_t* p = box.Pixel(x, y);
        p[0] = b, p[1] = g, p[2] = r;
    };
    for (int i = 0; i < side; ++i) {
        put(left + i, top, 128, 128, 128);
        put(left + i, top + side - 1, 128, 128, 128);
        put(left, top + i, 128, 128, 128);
        put(left + side - 1, top + i, 128, 128, 128);
    }
    // Starts and stops one pixel inside the square so that the red diagonals leave its grey
    // corners intact.
    for (int i = 1; i < side - 1; ++i) {
        put(left + i, top + i, 0, 0, 255);
        put(left + side - 1 - i, top + i, 0, 0, 255);
    }
}

// Only the position of `fit` is used; the picture must already have its size. Alpha is flattened
// first, so the drawing call gets opaque pixels and no key colour.
void DrawOnWhite(image::Raster& box, const image::Raster& picture, const draw::IRect& fit) {
    if (picture.HasAlpha()) {
        const image::Raster flat = FlattenOntoWhite(picture);
        image::DrawKeyed(box, flat, fit.x, fit.y, std::nullopt);
    } else {
        image::DrawKeyed(box, picture, fit.x, fit.y, std::nullopt);
    }
}

}  // namespace

draw::IRect FitIntoBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
    const double w = pictureWidth, h = pictureHeight, W = boxWidth, H = boxHeight;
    // The float rounding decides pixels: 80 / 4000 as a float lies just under 0.02, so 4000 wide
    // becomes 79, where a double would give 80.
    const double sx = static_cast<float>(W / w);
    const double sy = static_cast<float>(H / h);
    draw::IRect fit;
    // The height limits here. 100x200 into 80x60 has sx 0.8 and sy 0.3; the float 0.3 is slightly
    // high, so the result is 30x60 at x 24, not 25.
    if (sy < sx) {
        fit.x = static_cast<int>((W - w * sy) * 0.5);
        fit.width = static_cast<int>(w * sy);
        fit.height = static_cast<int>(h * sy);
    } else {
        fit.y = static_cast<int>((H - h * sx) * 0.5);
        fit.width = static_cast<int>(w * sx);
        fit.height = static_cast<int>(h * sx);
    }
    // A picture far wider than tall (or taller than wide) still shows as a line.
    fit.width = std::max(1, fit.width);
    // 1000x1 into 80x60 has a scaled height of 0.08, which truncates to 0 and is raised to 1.
    fit.height = std::max(1, fit.height);
    return fit;
}

image::Raster FlattenOntoWhite(const image::Raster& source) {
    if (!source.HasAlpha()) return source.Clone();
    image::Raster out = image::Raster::Create(source.Width(), source.Height(), image::PixelFormat::kBgr24);
    if (out.IsEmpty()) return out;
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint8_t* p = source.Row(y);
        std::uint8_t* q = out.Row(y);
        for (int x = 0; x < source.Width(); ++x, p += 4, q += 3) {
            const unsigned a = p[3];
            // Blends straight alpha with white; the 127 rounds to nearest. A value of 10 at alpha
            // 100 is 158.92 and gives 159. Alpha 255 returns the colour unchanged and alpha 0
            // gives 255.
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

image::Raster RenderFittedOnWhite(const std::string& path, int boxWidth, int boxHeight,
                                  UnreadablePicture unreadable) {
    image::Raster box = WhiteBox(boxWidth, boxHeight);
    if (box.IsEmpty()) return box;
    // The probe supplies the size, so the fit is known before decoding and the picture can be
    // loaded at its final size.
    const image::ImageInfo info = ProbePictureFile(path);
    if (!info.Ok()) {
        if (unreadable == UnreadablePicture::kBrokenMark) DrawBrokenPictureMark(box);
        return box;
    }
    const draw::IRect fit = FitIntoBox(info.width, info.height, boxWidth, boxHeight);
    if (fit.width <= 0 || fit.height <= 0) return box;
    image::LoadedImage loaded = LoadPictureAtSize(path, fit.width, fit.height, image::ResampleMode::kBicubic);
    // A file can pass the probe and still fail to decode. Nothing has been drawn yet, so the box
    // is still plain white for the mark.
    if (!loaded.Ok()) {
        if (unreadable == UnreadablePicture::kBrokenMark) DrawBrokenPictureMark(box);
        return box;
    }
    DrawOnWhite(box, loaded.raster, fit);
    return box;
}

image::Raster RenderDecodedOnWhite(const image::Raster& fitted, const draw::IRect& fit, int boxWidth,
                                   int boxHeight) {
    // A picture of another size would sit off centre or overrun its rectangle, so it is rejected
    // before a box is made.
    if (fitted.Width() != fit.width || fitted.Height() != fit.height) return {};
    image::Raster box = WhiteBox(boxWidth, boxHeight);
    if (!box.IsEmpty()) DrawOnWhite(box, fitted, fit);
    return box;
}

image::Raster RenderRasterFittedOnWhite(const image::Raster& picture, int boxWidth, int boxHeight) {
    image::Raster box = WhiteBox(boxWidth, boxHeight);
    if (box.IsEmpty()) return box;
    const draw::IRect fit = FitIntoBox(picture.Width(), picture.Height(), boxWidth, boxHeight);
    if (fit.width <= 0 || fit.height <= 0) return box;
    // Already at its fitted size, so the resampling pass and its extra raster are skipped.
    if (picture.Width() == fit.width && picture.Height() == fit.height) {
        DrawOnWhite(box, picture, fit);
        return box;
    }
    const image::Raster sized =
        image::Resample(picture, fit.width, fit.height, image::ResampleMode::kBicubic);
    // Returns an empty raster instead of the white box, so the caller can tell a failed resampling
    // from a blank picture.
    if (sized.IsEmpty()) return {};
    DrawOnWhite(box, sized, fit);
    return box;
}
