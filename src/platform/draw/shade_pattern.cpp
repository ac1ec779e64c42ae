/*
 * Paints a gradient or texture as an 8-bit image: the palette holds a ramp through three colours,
 * and a pixel is a position on that ramp. The palette is set and blended first, then one case of
 * the switch works out positions from column and row and adds random grain. Several patterns hold
 * their values g entries away from both ends of the ramp so that the grain has room. The order of
 * the random draws is part of the result, since the same sequence then gives the same picture.
 */
#include "platform/draw/shade_pattern.h"

#include <algorithm>
#include <cstdint>

namespace draw {

namespace {

/// (a - 127)^3 / 16384, truncated toward zero.
int Cube(int a) {
    // For a in 0..255 the result runs from -125 to 128 and is flat in the middle: 102 to 152 all
    // give 0.
    const int d = a - 127;
    return d * d * d / 16384;
}

void SetRamp(CDibBuffer& dib, ColourRef top, ColourRef middle, ColourRef bottom) {
    // The weights add up to 128, so k = 0 gives from and k = 128 gives to. Halfway from 10 to 200,
    // k = 64 gives 13440 / 128 = 105.
    const auto mix = [](unsigned from, unsigned to, int k) {
        return static_cast<std::uint8_t>(
            (from * static_cast<unsigned>(128 - k) + to * static_cast<unsigned>(k)) / 128);
    };
    for (int k = 0; k <= 128; ++k)
        dib.SetPaletteEntry(k, mix(RedOf(bottom), RedOf(middle), k), mix(GreenOf(bottom), GreenOf(middle), k),
                            mix(BlueOf(bottom), BlueOf(middle), k));
    // Starts at entry 128, replacing the plain middle colour the first loop left there with a mix
    // one step toward top.
    for (int l = 1; l <= 128; ++l)
        dib.SetPaletteEntry(127 + l, mix(RedOf(middle), RedOf(top), l), mix(GreenOf(middle), GreenOf(top), l),
                            mix(BlueOf(middle), BlueOf(top), l));
}

}  // namespace

bool MakeShadePattern(CDibBuffer& dib, int width, int height, int pattern, int grain, int blend,
                      ColourRef top, ColourRef middle, ColourRef bottom, const Random15Source& random) {
    if (!dib.Create(width, height, 8)) return false;
    SetRamp(dib, top, middle, bottom);
    // Must follow SetRamp, because it blends the entries already set.
    dib.BlendPalette(top, blend);

    const int W = width, H = height;
    const int g = grain & 0xFF;
    const int m = g == 0 ? 1 : 2 * g;
    const int r = 255 - 2 * g;
    const int grainStep = 32767 / m;
    // For g = 10 the step is 32767 / 20 = 1638, so a draw gives 0..20 and the noise -10..10.
    const auto noise = [&] { return random() / grainStep - g; };
    std::uint8_t* bits = dib.GetBits();
    const int stride = dib.GetStride();
    // Stored rows are bottom-up, so stored row y is row y counted from the bottom.
    const auto at = [&](int x, int y) -> std::uint8_t& {
        return bits[static_cast<std::ptrdiff_t>(y) * stride + x];
    };
    const auto fill = [&](auto value) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) at(x, y) = static_cast<std::uint8_t>(value(x, y) + noise());
    };
    // The swing around 128 shrinks as the grain grows: g = 64 and a = 0 give -62 + 128 = 66, which
    // leaves room for noise of -64.
    const auto bump = [&](int a) { return Cube(a) * (128 - g) / 128 + 128; };

    switch (pattern) {
        case kShadeDiagonal:
            fill([&](int x, int y) { return g + y * (r / 2) / H + (W - x) * (r / 2) / W; });
            break;
        case kShadeHorizontal:
            fill([&](int, int y) { return g + y * r / H; });
            break;
        case kShadeVertical:
            fill([&](int x, int) { return g + (W - x) * r / W; });
            break;
        case kShadeHorizontalBump:
            fill([&](int, int y) { return bump(y * 255 / H); });
            break;
        case kShadeVerticalBump:
            fill([&](int x, int) { return bump((W - x) * 255 / W); });
            break;
        case kShadeSoftBump:
            fill([&](int x, int y) {
                int v = (Cube(y * 255 / H) + Cube((W - x) * 255 / W)) * (128 - g) / 128 + 128;
                // The two cubes can add up to twice the swing of one, so the sum is clamped to
                // leave the noise its room.
                if (v < g) v = g;
                if (v > 255 - g) v = 255 - g;
                return v;
            });
            break;
        case kShadeHardBump: {
            fill([&](int, int y) { return Cube(y * 255 / H) * (64 - g) * 2 / 128 + 128; });
            // The edge bands: a narrow picture or a one-row fill would divide by zero.
            const int b = std::max(1, std::min(W / 6, 16));
            const int n = std::max(1, H * H / 4);
            for (int y = 0; y < H; ++y) {
                const int s = -H / 2 + y;
                // Y grows with the square of the distance from the middle row, so the side bands
                // are widest there and vanish toward the ends. With W = 120 and H = 100, b is 16;
                // row 50 gives Y = 0 and row 0 gives 40000 / 2500 = 16.
                const int Y = s * (s * b) / n;
                const int a = Y + W / 2 - b;
                for (int x = 0; x < W; ++x) {
                    int v = at(x, y);
                    // In row 50 of that example this covers x = 105..119, falling from g + 120 to
                    // g + 8.
                    if (a < x - W / 2) v = g + (W - x) * 128 / b;
                    if (Y + x - b < 0) v = (255 - g) - x * 128 / b;
                    at(x, y) = static_cast<std::uint8_t>(v + noise());
                }
            }
            break;
        }
        case kShadeMetal: {
            dib.Clear(0);
            const int shortSide = std::min(W, H);
            for (int stroke = 0; stroke < 200; ++stroke) {
                // The truncated divisor lets a draw pass the edge: W = 200 gives 32767 / 163 =
                // 201, hence the clipping below.
                const int X = random() / (32767 / W);
                const int R = random() / (32767 / H);
                const int L = random() / (32767 / shortSide);
                const auto shade = static_cast<std::uint8_t>(random() / 819);
                // Strokes run from the top here; both are clipped to the picture.
                for (int i = 0; i < L / 2; ++i) {
                    if (X - i > 0 && X - i < W && R + i < H) dib.SetPixelIndex(X - i, R + i, shade);
                    if (X + i < W && R - i > 0 && R - i < H && W - X + i < W)
                        dib.SetPixelIndex(W - X + i, R - i, shade);
                }
            }
            // Shares between the two axes what the strokes (up to 40) and the grain leave. For g =
            // 10, q is 97, and 40 + 97 + 97 + 20 = 254 still fits a byte.
            const int q = (r - 40) / 2;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    at(x, y) = static_cast<std::uint8_t>(at(x, y) + y * q / H + (W - x) * q / W +
                                                         random() / grainStep);
            break;
        }
        default:
            fill([](int, int) { return 128; });
            break;
    }
    return true;
}

}  // namespace draw
