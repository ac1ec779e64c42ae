/*
 * Loads an image file for the storyboard cells and brings it to 24 bits; a failure is logged and
 * gives an empty raster instead of an error.
 */
#include "app/storyboard/cell_art.h"

#include "platform/image/image_file.h"
#include "platform/sys/log.h"

image::Raster LoadCellDefaultImage(const std::string& path) {
    image::LoadedImage loaded = image::LoadImage(path);
    if (!loaded.Ok()) {
        WriteLog("Default image " + path + " not loaded: " + loaded.error);
        return {};
    }
    if (loaded.raster.Format() == image::PixelFormat::kBgr24) return std::move(loaded.raster);
    return loaded.raster.ConvertedTo(image::PixelFormat::kBgr24);
}
