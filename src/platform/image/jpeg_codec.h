#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/image/image_file.h"

// The JPEG path of the image kit, straight over libjpeg-turbo.
namespace image::detail {

bool DecodeJpeg(std::string_view bytes, int coverWidth, int coverHeight, LoadedImage& out);
/// As DecodeJpeg, reading `file` from where it stands as the decode goes, so that the file is
/// never held whole. A read that fails ends the decode with its errno in `readError` (else 0).
bool DecodeJpegFile(std::FILE* file, int coverWidth, int coverHeight, LoadedImage& out, int& readError);
bool ProbeJpeg(std::FILE* file, ImageInfo& info);
bool EncodeJpeg(const Raster& raster, int quality, std::string& bytes, std::string& error);

}  // namespace image::detail
