#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/image/image_file.h"

// Every format but JPEG, through GraphicsMagick's C API.
namespace image::detail {

/// Sets GraphicsMagick up for the process, once; later calls return at once.
void InitMagickOnce();

bool DecodeWithMagick(std::string_view bytes, int type, LoadedImage& out);
bool ProbeWithMagick(std::FILE* file, int type, ImageInfo& info);
bool EncodeWithMagick(const Raster& raster, int type, std::string& bytes, std::string& error);

}  // namespace image::detail
