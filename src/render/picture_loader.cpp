/*
 * Reads a picture's header, lets the caller choose a size from it, then decodes at that size and
 * flattens any transparency to 24 bits. Each failed step gives an empty raster.
 */
#include "render/picture_loader.h"

#include "model/file_helpers.h"
#include "platform/draw/copy_area.h"
#include "platform/image/image_file.h"

namespace {

// An empty raster, or one without alpha, passes through uncopied.
image::Raster ToOpaque24(image::Raster raster) {
    if (raster.IsEmpty() || !raster.HasAlpha()) return raster;
    return draw::CloneArea(raster, {0, 0, raster.Width(), raster.Height()}, image::PixelFormat::kBgr24);
}

}  // namespace

image::Raster ImageKitPictureLoader::Load(const std::string& path, const SizeChooser& choose) {
    // What the add admitted, and nothing else: the program's formats, with a readable header.
    const image::ImageInfo info = ProbePictureFile(path);
    if (!info.Ok()) return {};
    const draw::ISize size = choose({info.width, info.height});
    // A size chosen as zero or negative ends here, before the costlier decode.
    if (size.width <= 0 || size.height <= 0) return {};
    image::LoadedImage loaded =
        LoadPictureAtSize(path, size.width, size.height, image::ResampleMode::kBilinear);
    return ToOpaque24(std::move(loaded.raster));
}
