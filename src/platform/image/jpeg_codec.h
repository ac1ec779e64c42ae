#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/image/image_file.h"

// The JPEG path of the image kit, straight over libjpeg-turbo.
namespace image::detail {

bool DecodeJpeg(std::string_view bytes, int coverWidth, int coverHeight, LoadedImage& out);
bool ProbeJpeg(std::FILE* file, ImageInfo& info);
bool EncodeJpeg(const Raster& raster, int quality, std::string& bytes, std::string& error);

}  // namespace image::detail
