#include "render/picture_loader.h"

#include "model/file_helpers.h"
#include "platform/draw/copy_area.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"

namespace {

image::Raster ToOpaque24(image::Raster raster) {
    if (raster.IsEmpty() || !raster.HasAlpha()) return raster;
    return draw::CloneArea(raster, {0, 0, raster.Width(), raster.Height()}, image::PixelFormat::kBgr24);
}

}  // namespace

image::Raster ImageKitPictureLoader::Load(const std::string& path, const SizeChooser& choose) {
    // The format the extension promises (the kit trusts the content when it says otherwise).
    const int type = GetImageTypeOfPath(path);
    const image::ImageInfo info = image::ProbeImage(path, type);
    if (info.Ok() && info.width > 0 && info.height > 0) {
        const PictureSize size = choose({info.width, info.height});
        if (size.width <= 0 || size.height <= 0) return {};
        image::LoadedImage loaded =
            image::LoadImageAtSize(path, size.width, size.height, image::ResampleMode::kBilinear, type);
        return ToOpaque24(std::move(loaded.raster));
    }
    image::LoadedImage full = image::LoadImage(path, {type, 0, 0, std::nullopt});
    if (!full.Ok()) return {};
    const PictureSize size = choose({full.fileWidth, full.fileHeight});
    if (size.width <= 0 || size.height <= 0) return {};
    image::Raster raster = ToOpaque24(std::move(full.raster));
    if (raster.Width() == size.width && raster.Height() == size.height) return raster;
    return image::Resample(raster, size.width, size.height, image::ResampleMode::kBilinear);
}
