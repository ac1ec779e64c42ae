#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/image/image_file.h"

// Every format but JPEG, through GraphicsMagick's C API.
namespace image::detail {

/// Sets GraphicsMagick up for the process, once; later calls return at once. Its limits:
/// at most 128 Mpixel a picture, 2 GiB of memory for all loads at once, no disk cache;
/// a picture past them fails as too large.
void InitMagickOnce();

bool DecodeWithMagick(std::string_view bytes, int type, LoadedImage& out);
/// Every frame of an animation, coalesced (each frame whole, as it is shown), 32-bit.
bool DecodeFramesWithMagick(std::string_view bytes, int type, LoadedFrames& out);
bool ProbeWithMagick(std::FILE* file, int type, ImageInfo& info);
bool EncodeWithMagick(const Raster& raster, int type, std::string& bytes, std::string& error);

}  // namespace image::detail
