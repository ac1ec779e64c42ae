/*
 * Turns a category number into a folder path, lists the PNG files in such a folder and draws small
 * framed previews. The functions keep no state between calls, and bad input gives an empty result
 * instead of an exception of their own. MakeThumbnail takes an already decoded raster and relies
 * on FitThumbnail for the size and offset of the picture inside the square.
 */
#include "editor/decoration_listing.h"

#include <algorithm>
#include <filesystem>

#include "platform/image/resample.h"

namespace decorations {

namespace fs = std::filesystem;

std::string CategoryFolder(const std::string& programFolder, int category) {
    if (category < 0 || category >= static_cast<int>(kCategories.size())) return {};
    fs::path folder = fs::path(programFolder) / "decorate_pics" / kCategories[category];
    return folder.generic_string();
}

std::vector<std::string> ListDecorationFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;  // name, path
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The first dot counts, not the last: "cat.png" passes, while "cat.v2.png" leaves "v2.png"
        // and is skipped, as is "cat.PNG".
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "png") != 0) continue;
        // A separate error code, because a failed type check stored in ec would end the whole
        // listing.
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        found.emplace_back(name, (fs::path(folder) / name).generic_string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& entry : found) paths.push_back(std::move(entry.second));
    return paths;
}

draw::IRect FitThumbnail(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    draw::IRect r;
    if (height > width) {
        r.height = kThumbnailSide;
        // For 300 x 400 the ratio is 1.333, so the width is 52 and x is 9. The minimum of 1 keeps
        // very narrow pictures from vanishing.
        r.width = std::max(1, static_cast<int>(static_cast<float>(kThumbnailSide) / ratio));
        r.x = (kThumbnailSide - r.width) / 2;
    } else {
        r.width = kThumbnailSide;
        r.height = std::max(1, static_cast<int>(static_cast<float>(kThumbnailSide) * ratio));
        r.y = (kThumbnailSide - r.height) / 2;
    }
    return r;
}

image::Raster MakeThumbnail(const image::Raster& picture) {
    if (picture.IsEmpty()) return {};
    image::Raster out = image::Raster::Create(kThumbnailSide, kThumbnailSide, image::PixelFormat::kBgr24);
    if (out.IsEmpty()) return out;
    for (int y = 0; y < kThumbnailSide; ++y) std::fill_n(out.Row(y), kThumbnailSide * 3, std::uint8_t{255});
    const draw::IRect place = FitThumbnail(picture.Width(), picture.Height());
    const image::Raster sized =
        image::Resample(picture, place.width, place.height, image::ResampleMode::kBilinear);
    if (!sized.IsEmpty()) {
        const int bpp = sized.BytesPerPixel();
        for (int y = 0; y < sized.Height(); ++y)
            for (int x = 0; x < sized.Width(); ++x) {
                const std::uint8_t* s = sized.Row(y) + x * bpp;
                std::uint8_t* d = out.Pixel(place.x + x, place.y + y);
                const int a = sized.HasAlpha() ? s[3] : 255;
                // Adding 127 rounds to nearest: a value of 100 at alpha 128 over white gives 45312
                // / 255 = 177.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>((s[c] * a + 255 * (255 - a) + 127) / 255);
            }
    }
    // Drawn last, so the frame covers the picture's outermost pixels.
    for (int i = 0; i < kThumbnailSide; ++i)
        for (auto [x, y] : {std::pair{i, 0}, std::pair{i, kThumbnailSide - 1}, std::pair{0, i},
                            std::pair{kThumbnailSide - 1, i}}) {
            std::uint8_t* d = out.Pixel(x, y);
            d[0] = d[1] = d[2] = 0xC0;
        }
    return out;
}

}  // namespace decorations
