#include "render/picture_loader.h"

#include <string_view>

#include "model/file_helpers.h"
#include "platform/draw/copy_area.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/sys/text.h"

namespace {

// The format the extension promises (the kit trusts the content when it says otherwise).
int TypeFromExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return image::kImageTypeUnknown;
    return GetImageTypeFromExtension(sys::AsciiLower(std::string_view(path).substr(dot + 1)));
}

image::Raster ToOpaque24(image::Raster raster) {
    if (raster.IsEmpty() || !raster.HasAlpha()) return raster;
    return draw::CloneArea(raster, {0, 0, raster.Width(), raster.Height()}, image::PixelFormat::kBgr24);
}

}  // namespace

image::Raster ImageKitPictureLoader::Load(const std::string& path, const SizeChooser& choose) {
    const int type = TypeFromExtension(path);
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
