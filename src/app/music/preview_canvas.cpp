/*
 * Builds a still picture in steps: create the canvas, read the picture's size, fit it, decode it
 * at the fitted size and draw it. A step that fails returns at once with its reason in `error`, so
 * the caller still gets the canvas as it is by then. `placed` is set last and so tells that the
 * drawing was reached.
 */
#include "app/music/preview_canvas.h"

#include <optional>

#include "model/file_helpers.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "render/fit_rect.h"

namespace music {

PreviewCanvas MakePreviewCanvas(const std::string& picturePath, int width, int height) {
    PreviewCanvas result;
    result.canvas = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    if (result.canvas.IsEmpty()) {
        result.error = "no memory for the canvas";
        return result;
    }
    if (picturePath.empty()) {
        result.error = "no picture";
        return result;
    }
    const image::ImageInfo info = ProbePictureFile(picturePath);
    if (!info.Ok()) {
        result.error = info.error;
        return result;
    }
    const draw::RectF fit = FitRect(width, height, info.width, info.height);
    const draw::IRect place{static_cast<int>(fit.x), static_cast<int>(fit.y), static_cast<int>(fit.width),
                            static_cast<int>(fit.height)};
    // Truncation can leave nothing of a very thin picture: 1000 x 1 fitted to a width of 224 is
    // 0.224 high, which becomes 0.
    if (place.width <= 0 || place.height <= 0) {
        result.error = "the picture has no pixels";
        return result;
    }
    image::LoadedImage picture =
        LoadPictureAtSize(picturePath, place.width, place.height, image::ResampleMode::kBilinear);
    if (!picture.Ok()) {
        result.error = picture.error;
        return result;
    }
    image::DrawKeyed(result.canvas, picture.raster, place.x, place.y, std::nullopt);
    result.placed = place;
    return result;
}

}  // namespace music
