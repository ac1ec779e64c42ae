/*
 * Turns, mirrors and crops a raster. A quarter turn copies into a second raster with the sides
 * swapped and moves it over the original once the copy is complete, so a failed allocation leaves
 * the original as it was. The half turn, flip and mirror swap pixels within the picture's own
 * memory, the half turn being a flip followed by a mirror.
 */
#include "platform/image/transform.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace image {
namespace {

// Tiles keep both the rows read and the rows written in cache while turning.
constexpr int kTile = 64;

// dst(x', y') = src(map(x', y')) for a quarter turn, tile by tile.
template <int C, bool kLeft>
void Turn(const Raster& src, Raster& dst) {
    const int sw = src.Width(), sh = src.Height();
    for (int ty = 0; ty < sh; ty += kTile) {
        const int yEnd = std::min(sh, ty + kTile);
        for (int tx = 0; tx < sw; tx += kTile) {
            const int xEnd = std::min(sw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint8_t* s = src.Row(y) + static_cast<std::ptrdiff_t>(tx) * C;
                // In a source 3 wide and 2 high, the left turn sends (2, 0) to (0, 0), and the
                // right turn sends (0, 1) there.
                for (int x = tx; x < xEnd; ++x, s += C) {
                    // Left: src (x, y) lands at (y, sw-1-x). Right: at (sh-1-y, x).
                    std::uint8_t* d = kLeft ? dst.Pixel(y, sw - 1 - x) : dst.Pixel(sh - 1 - y, x);
                    for (int c = 0; c < C; ++c) d[c] = s[c];
                }
            }
        }
    }
}

template <bool kLeft>
bool QuarterTurn(Raster& raster) {
    if (raster.IsEmpty()) return false;
    Raster turned = Raster::Create(raster.Height(), raster.Width(), raster.Format());
    if (turned.IsEmpty()) return false;
    if (raster.HasAlpha())
        Turn<4, kLeft>(raster, turned);
    else
        Turn<3, kLeft>(raster, turned);
    raster = std::move(turned);
    return true;
}

template <int C>
void ReverseRow(std::uint8_t* row, int width) {
    std::uint8_t* a = row;
    std::uint8_t* b = row + static_cast<std::ptrdiff_t>(width - 1) * C;
    // The ends walk towards each other and stop when they meet, so an odd width keeps its middle
    // pixel: width 5 swaps 0 with 4 and 1 with 3.
    for (; a < b; a += C, b -= C)
        for (int c = 0; c < C; ++c) std::swap(a[c], b[c]);
}

void ReverseRows(Raster& raster) {
    if (raster.IsEmpty()) return;
    const std::size_t bytes =
        static_cast<std::size_t>(raster.Width()) * static_cast<std::size_t>(raster.BytesPerPixel());
    for (int top = 0, bottom = raster.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(raster.Row(top), raster.Row(top) + bytes, raster.Row(bottom));
}

}  // namespace

bool RotateLeft(Raster& raster) {
    return QuarterTurn<true>(raster);
}

bool RotateRight(Raster& raster) {
    return QuarterTurn<false>(raster);
}

void Rotate180(Raster& raster) {
    ReverseRows(raster);
    Mirror(raster);
}

void Flip(Raster& raster) {
    ReverseRows(raster);
}

void Mirror(Raster& raster) {
    if (raster.IsEmpty()) return;
    for (int y = 0; y < raster.Height(); ++y) {
        if (raster.HasAlpha())
            ReverseRow<4>(raster.Row(y), raster.Width());
        else
            ReverseRow<3>(raster.Row(y), raster.Width());
    }
}

bool Crop(Raster& raster, int left, int top, int right, int bottom) {
    if (raster.IsEmpty()) return false;
    // Right and bottom are exclusive, so they may equal the width and height. With width 100, left
    // 120 and right -5 become 100 and 0, then 0 and 100 once swapped.
    left = std::clamp(left, 0, raster.Width());
    right = std::clamp(right, 0, raster.Width());
    top = std::clamp(top, 0, raster.Height());
    bottom = std::clamp(bottom, 0, raster.Height());
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Edges that lie beyond the same side meet here: 120 and 150 both clamp to 100.
    if (left == right || top == bottom) return false;
    return raster.CropInPlace(left, top, right, bottom);
}

}  // namespace image
