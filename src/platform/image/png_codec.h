#pragma once

#include <cstdio>
#include <string_view>

#include "platform/image/image_file.h"

// The PNG path of the image kit, straight over libpng.
namespace image::detail {

/// Decodes a PNG: 24-bit, or 32-bit (straight alpha) when the file has an alpha channel or
/// a transparent colour; 16-bit samples are rounded to 8 bits, palettes and grey expanded,
/// gamma left as stored. With a cover size and a resampling mode in `options`, the rows
/// are resampled to exactly that size as they are decoded, so only a few rows are held;
/// an interlaced file is decoded whole first. False with the reason in out.error.
bool DecodePng(std::string_view bytes, const LoadOptions& options, LoadedImage& out);

/// Reads a PNG's size from its header. False with the reason in info.error.
bool ProbePng(std::FILE* file, ImageInfo& info);

}  // namespace image::detail
