#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Rows of 24-bit pixels (blue, green, red) as the encoder's side of the frame pipeline keeps
// them: 3 * width bytes a row, without padding.

/// Copies `height` rows of 3 * `width` bytes from `src` to `dst` in reverse row order (the
/// last row of `src` becomes the first of `dst`). The two must not overlap.
void FlipRows24(std::uint8_t* dst, const std::uint8_t* src, int width, int height);

/// Loads a picture file into a new buffer of width * height * 4 bytes holding the picture as
/// 24-bit rows of 3 * width bytes, bottom row first (a picture with transparency lies over
/// black). 0 with `buffer`, `width` and `height` set; 1 when the file cannot be read or
/// decoded, or the buffer cannot be made (the outputs are then untouched).
int LoadImageRgb24(const std::string& path, std::unique_ptr<std::uint8_t[]>& buffer, int& width, int& height);
