/*
 * Paints gradients, pictures, icons, shadows, tiles and pen lines onto 24- or 32-bit rasters.
 * Pictures and icons are first brought to their final size, then MakeImageEffect derives a
 * recoloured picture and a mask from them; a shadow, if wanted, goes down first and the picture
 * over it, by alpha or through the mask. That choice hangs on m_alphaSeen, which MakeImageEffect
 * only ever raises, so the drawing methods clear it at the start and read it right after the
 * passes that count. A shadow is a table of darkening factors, made from a mask and multiplied
 * into the target.
 */
#include "platform/draw/effect_painter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/draw/fill.h"

namespace draw {

namespace {

/// A copy of width x height pixels from (sx, sy) to (x, y), cut to both pictures.
struct Span {
    int x, y, sx, sy, width, height;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

Span ClipToBoth(int x, int y, int width, int height, int sx, int sy, const image::Raster& target,
                const image::Raster& source) {
    Span s{x, y, sx, sy, width, height};
    // Moves both starts by the larger shortfall, so that each source pixel still meets the same
    // target pixel: x = -3, sx = 0, width 10 becomes x = 0, sx = 3, width 7.
    const auto cutStart = [&](int& a, int& b) {
        const int shift = std::max(0 - a, 0 - b);
        if (shift > 0) {
            a += shift;
            b += shift;
            return shift;
        }
        return 0;
    };
    s.width -= cutStart(s.x, s.sx);
    s.height -= cutStart(s.y, s.sy);
    // Runs after the starts are cut, because the room left is measured from them. The result may
    // be zero or negative when nothing overlaps, which callers test with IsEmpty.
    s.width = std::min({s.width, target.Width() - s.x, source.Width() - s.sx});
    s.height = std::min({s.height, target.Height() - s.y, source.Height() - s.sy});
    return s;
}

// Clips against the target only; sx and sy return how many columns and rows were cut at the left
// and top, for indexing a table laid out at the full size. x = -4 with width 10 gives x = 0, sx =
// 4, width 6. A width or height of zero or less means nothing is visible.
Span ClipToTarget(int x, int y, int width, int height, const image::Raster& target) {
    Span s{x, y, 0, 0, width, height};
    if (s.x < 0) {
        s.sx = -s.x;
        s.width += s.x;
        s.x = 0;
    }
    if (s.y < 0) {
        s.sy = -s.y;
        s.height += s.y;
        s.y = 0;
    }
    s.width = std::min(s.width, target.Width() - s.x);
    s.height = std::min(s.height, target.Height() - s.y);
    return s;
}

bool IsDrawable(const image::Raster& r) {
    return !r.IsEmpty() && (r.BytesPerPixel() == 3 || r.BytesPerPixel() == 4);
}

/// The pixel as a ColourRef-ordered value with alpha on top: B, G, R, A bytes read as one
/// little-endian word (a ColourRef used as a pixel has red and blue swapped).
std::uint32_t PixelWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The top byte stays 0, so compared with PixelWord the colour can equal only a pixel whose alpha
// is 0.
std::uint32_t ColourRefAsPixel(ColourRef c) {
    return BlueOf(c) | (GreenOf(c) << 8) | (RedOf(c) << 16);
}

/// The and-combination of the mask picture, then the or-combination of the effect
/// picture, on the colour channels (the target keeps its alpha).
void MaskedCopy(image::Raster& target, int x, int y, const image::Raster& mask, const image::Raster& effect) {
    // Only the effect picture is clipped against, so the mask must be at least as large. Both must
    // be 32-bit, as the loop steps through them four bytes at a time.
    const Span s = ClipToBoth(x, y, effect.Width(), effect.Height(), 0, 0, target, effect);
    if (s.IsEmpty()) return;
    const int tb = target.BytesPerPixel();
    for (int row = 0; row < s.height; ++row) {
        std::uint8_t* d = target.Pixel(s.x, s.y + row);
        const std::uint8_t* m = mask.Pixel(s.sx, s.sy + row);
        const std::uint8_t* e = effect.Pixel(s.sx, s.sy + row);
        for (int col = 0; col < s.width; ++col, d += tb, m += 4, e += 4)
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((d[c] & m[c]) | e[c]);
    }
}

/// A prepared picture onto the target: by its alpha when it has any, else through its mask.
void PutPicture(image::Raster& target, int x, int y, const image::Raster& mask, const image::Raster& effect,
                bool alpha) {
    if (alpha)
        CEffectPainter::AlphaChannelBlit(target, x, y, effect.Width(), effect.Height(), effect, 0, 0);
    else
        MaskedCopy(target, x, y, mask, effect);
}

/// Dash patterns, on and off lengths in pen widths.
const std::vector<int>& DashPattern(int style) {
    // An empty pattern stands for an unbroken line and is also the answer for unknown styles. The
    // vectors are static, so the returned reference outlives the call.
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
        case kPenDash:
            return dash;
        case kPenDot:
            return dot;
        case kPenDashDot:
            return dashDot;
        case kPenDashDotDot:
            return dashDotDot;
        default:
            return solid;
    }
}

/// A pen line from (x1, y1) to (x2, y2), end point excluded, each point a square of the pen
/// width centred on it.
void PenLine(image::Raster& target, int x1, int y1, int x2, int y2, ColourRef colour, int style, int width) {
    const std::vector<int>& pattern = DashPattern(style);
    int period = 0;
    for (int len : pattern) period += len * width;
    const std::uint32_t argb = ToArgb(colour);
    // The line is stepped with integer error terms; dy is kept negative so that one error value
    // serves both axes.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1, y = y1;
    // The loop stops on reaching the end point without drawing it, so equal ends draw nothing. n
    // counts steps along the line, not its geometric length, and drives the dash pattern.
    for (int n = 0; x != x2 || y != y2; ++n) {
        bool on = true;
        if (period > 0) {
            int at = n % period;
            // Walks the pattern until the remainder falls within an entry; even entries are on,
            // odd ones off. For a dash at width 2 the entries are 36 and 12: step 40 passes the
            // first with 4 left, which lies in the second, so it is off.
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                const int len = pattern[i] * width;
                if (at < len) {
                    on = i % 2 == 0;
                    break;
                }
                at -= len;
            }
        }
        // For an even width the extra pixel lies to the right and below: width 4 covers x - 1 to x
        // + 2.
        if (on)
            FillRect(target, IRect{x - (width - 1) / 2, y - (width - 1) / 2, width, width}, argb,
                     Composite::kSourceCopy);
        // Taken once before either step, since both tests must judge the same error; when both
        // hold, the point moves diagonally.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

}  // namespace

// Each output pixel takes the source pixel at its index scaled and rounded down: four columns made
// into two pick 0 and 2, two made into four pick 0, 0, 1, 1. The index stays below the source size
// because x is below width, and the products are formed in 64 bits.
image::Raster StretchNearest(const image::Raster& source, int width, int height) {
    image::Raster out = image::Raster::Create(width, height, source.Format());
    if (out.IsEmpty() || source.IsEmpty()) return out;
    const int bpp = source.BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * source.Height() / height);
        std::uint8_t* d = out.Row(y);
        for (int x = 0; x < width; ++x, d += bpp) {
            const int sx = static_cast<int>(static_cast<long long>(x) * source.Width() / width);
            std::copy_n(source.Pixel(sx, sy), bpp, d);
        }
    }
    return out;
}

void FillGradient(image::Raster& target, const IRect& rect, ColourRef from, ColourRef to, bool horizontal) {
    const int side = horizontal ? rect.width : rect.height;
    if (side <= 0 || rect.IsEmpty()) return;
    // The side is cut into 64 bands, each ending where the next begins, so no pixel is missed or
    // filled twice. A side shorter than 64 leaves some bands empty, and these are skipped.
    for (int i = 0; i < 64; ++i) {
        const int start = i * side / 64, end = (i + 1) * side / 64;
        if (end <= start) continue;
        // Band 0 has the pure start colour, but the last band is still one part in 64 short of the
        // end colour: from 0 to 255 it reaches 255 * 63 / 64 = 251.
        const auto channel = [i](unsigned a, unsigned b) {
            return (a * static_cast<unsigned>(64 - i) + b * static_cast<unsigned>(i)) / 64;
        };
        const ColourRef c =
            MakeColourRef(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
                          channel(BlueOf(from), BlueOf(to)));
        const IRect band = horizontal ? IRect{rect.x + start, rect.y, end - start, rect.height}
                                      : IRect{rect.x, rect.y + start, rect.width, end - start};
        FillRect(target, band, ToArgb(c), Composite::kSourceCopy);
    }
}

// The random source is kept for the shade patterns, the only fills here that draw on it.
CEffectPainter::CEffectPainter(Random15Source random) : m_random(std::move(random)) {}

void CEffectPainter::FillEffect(image::Raster& target, int effect, const IRect& rect, ColourRef c1,
                                ColourRef c2, ColourRef c3, int grain, int blend) {
    if (!IsDrawable(target) || rect.IsEmpty()) return;
    // An odd side gives its spare pixel to the second half: width 101 splits into 50 and 51. At
    // width 1 the first half is empty and FillGradient passes over it.
    const int midX = rect.width / 2, midY = rect.height / 2;
    const IRect left{rect.x, rect.y, midX, rect.height},
        right{rect.x + midX, rect.y, rect.width - midX, rect.height};
    const IRect upper{rect.x, rect.y, rect.width, midY},
        lower{rect.x, rect.y + midY, rect.width, rect.height - midY};
    switch (effect) {
        case 1:
            FillGradient(target, rect, c1, c3, true);
            break;
        case 2:
            FillGradient(target, rect, c1, c3, false);
            break;
        case 3:
            FillGradient(target, left, c1, c3, true);
            FillGradient(target, right, c3, c1, true);
            break;
        case 4:
            FillGradient(target, upper, c1, c3, false);
            FillGradient(target, lower, c3, c1, false);
            break;
        case 5:
            FillGradient(target, left, c1, c2, true);
            FillGradient(target, right, c2, c3, true);
            break;
        case 6:
            FillGradient(target, upper, c1, c2, false);
            FillGradient(target, lower, c2, c3, false);
            break;
        default:
            // Effects 7 to 15 select patterns 0 to 8, built in m_dib at the size of the rectangle.
            // If the pattern cannot be made, control falls through to the plain fill with c1, as
            // for an unknown effect number.
            if (effect >= 7 && effect <= 15 &&
                MakeShadePattern(m_dib, rect.width, rect.height, effect - 7, grain, blend, c1, c2, c3,
                                 m_random)) {
                m_dib.Draw(target, rect.x, rect.y);
                break;
            }
            FillRect(target, rect, ToArgb(c1), Composite::kSourceCopy);
            break;
    }
}

// Mixes with one weight for the whole picture, truncating: at 25 percent, source 200 over target
// 100 gives (5000 + 7500) / 100 = 125. At 100 or more it is a plain copy that carries the source's
// alpha along, which the shadow and tile methods rely on; below that, a 32-bit target gets alpha 0
// in the pixels covered.
void CEffectPainter::AlphaBlit(image::Raster& target, int x, int y, int width, int height,
                               const image::Raster& source, int sx, int sy, int percent) {
    if (!IsDrawable(target) || !IsDrawable(source)) return;
    const Span s = ClipToBoth(x, y, width, height, sx, sy, target, source);
    if (s.IsEmpty()) return;
    const int tb = target.BytesPerPixel(), sb = source.BytesPerPixel();
    const unsigned p = static_cast<unsigned>(std::clamp(percent, 0, 100)), q = 100u - p;
    for (int row = 0; row < s.height; ++row) {
        std::uint8_t* d = target.Pixel(s.x, s.y + row);
        const std::uint8_t* src = source.Pixel(s.sx, s.sy + row);
        for (int col = 0; col < s.width; ++col, d += tb, src += sb) {
            if (percent >= 100) {
                std::copy_n(src, 3, d);
                if (tb == 4) d[3] = sb == 4 ? src[3] : 255;
                continue;
            }
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((src[c] * p + d[c] * q) / 100);
            if (tb == 4) d[3] = 0;
        }
    }
}

// Weighs each source pixel by its own straight alpha: 200 at alpha 128 over 100 gives (25600 +
// 12700) / 255 = 150. A 24-bit source counts as opaque, and the target's alpha byte is left as it
// was.
void CEffectPainter::AlphaChannelBlit(image::Raster& target, int x, int y, int width, int height,
                                      const image::Raster& source, int sx, int sy) {
    if (!IsDrawable(target) || !IsDrawable(source)) return;
    const Span s = ClipToBoth(x, y, width, height, sx, sy, target, source);
    if (s.IsEmpty()) return;
    const int tb = target.BytesPerPixel(), sb = source.BytesPerPixel();
    for (int row = 0; row < s.height; ++row) {
        std::uint8_t* d = target.Pixel(s.x, s.y + row);
        const std::uint8_t* src = source.Pixel(s.sx, s.sy + row);
        for (int col = 0; col < s.width; ++col, d += tb, src += sb) {
            const unsigned a = sb == 4 ? src[3] : 255u;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((src[c] * a + d[c] * (255u - a)) / 255u);
        }
    }
}

image::Raster CEffectPainter::MakeImageEffect(const image::Raster& bitmap, int width, int height,
                                              unsigned flags, bool useMask, ColourRef maskColour,
                                              ColourRef colour) {
    image::Raster out = image::Raster::Create(width, height, image::PixelFormat::kBgra32);
    if (out.IsEmpty()) return out;
    // Zeroed first, so that whatever the bitmap does not cover counts as black with alpha 0.
    std::fill_n(out.Data(), out.SizeBytes(), std::uint8_t{0});
    if (IsDrawable(bitmap)) {
        const int sb = bitmap.BytesPerPixel();
        const int w = std::min(width, bitmap.Width()), h = std::min(height, bitmap.Height());
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* s = bitmap.Row(y);
            std::uint8_t* d = out.Row(y);
            for (int x = 0; x < w; ++x, s += sb, d += 4) {
                std::copy_n(s, 3, d);
                d[3] = sb == 4 ? s[3] : 0;  // no alpha channel: alpha 0, the mask path
            }
        }
    }
    const std::uint32_t maskPixel = ColourRefAsPixel(maskColour);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = out.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Tested before the pixel is altered, since masking and inverting clear the alpha. The
            // flag is never lowered here, so it sums up all passes since the caller reset it.
            if (p[3] != 0) m_alphaSeen = true;
            // The whole word is compared, alpha included, so a pixel of the mask colour with
            // nonzero alpha is not masked out.
            if (useMask && PixelWord(p) == maskPixel) {
                std::fill_n(p, 4, std::uint8_t{0});
            } else {
                // The effects build on each other in this order: darker and lighter work on the
                // grey value if grey is set too, and the flat colour replaces what the earlier
                // ones made.
                if (flags & kEffectGrey) std::fill_n(p, 3, GreyLevel(p[2], p[1], p[0]));
                if (flags & kEffectDarker)
                    for (int c = 0; c < 3; ++c) p[c] = DarkerChannel(p[c], 0.75);
                if (flags & kEffectLighter)
                    for (int c = 0; c < 3; ++c) p[c] = LighterChannel(p[c], 0.25);
                if (flags & kEffectColour) {
                    p[0] = static_cast<std::uint8_t>(BlueOf(colour));
                    p[1] = static_cast<std::uint8_t>(GreenOf(colour));
                    p[2] = static_cast<std::uint8_t>(RedOf(colour));
                }
            }
            // Outside the mask test on purpose of the result: masked pixels, just set to 0, turn
            // to 255, while pixels coloured white turn to 0. Colour and invert together thus yield
            // the kind of mask MaskedCopy expects.
            if (flags & kEffectInvert) {
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(255 - p[c]);
                p[3] = 0;
            }
        }
    }
    return out;
}

void CEffectPainter::DrawBitmap(image::Raster& target, int x, int y, int width, int height,
                                const image::Raster& bitmap, bool useMask, ColourRef maskColour,
                                unsigned flags, bool shadow, int dx, int dy, int blurWidth, int blurHeight,
                                ColourRef colour) {
    // Cleared before the early return, so that neither this drawing nor a later reader sees the
    // flag of an earlier picture.
    m_alphaSeen = false;
    if (!IsDrawable(target) || !IsDrawable(bitmap) || width <= 0 || height <= 0) return;
    const image::Raster sized = (bitmap.Width() == width && bitmap.Height() == height)
                                    ? bitmap.Clone()
                                    : StretchNearest(bitmap, width, height);
    if (sized.IsEmpty()) return;
    const image::Raster mask =
        MakeImageEffect(sized, width, height, kEffectMask, useMask, maskColour, 0xFFFFFF);
    const image::Raster effect = MakeImageEffect(sized, width, height, flags, useMask, maskColour, colour);
    // Both passes have scanned the picture by now, so the flag tells whether it has an alpha
    // channel in use.
    const bool alpha = m_alphaSeen;
    if (shadow) {
        if (flags & (kEffectShadow | kEffectGradientShadow)) {
            const image::Raster shadowMask =
                MakeImageEffect(sized, width, height, kEffectMask, useMask, maskColour, ~colour & 0xFFFFFF);
            DrawShadow(target, x + dx, y + dy, width, height, shadowMask,
                       (flags & kEffectGradientShadow) != 0, blurWidth, blurHeight);
        } else {
            // Without a shadow style the shadow is simply the prepared picture once more at the
            // offset. It has to come first, so that the picture proper covers it.
            PutPicture(target, x + dx, y + dy, mask, effect, alpha);
        }
    }
    PutPicture(target, x, y, mask, effect, alpha);
    m_alphaSeen = alpha;
}

// Gives an empty size unless both parts are drawable and equally large.
ISize CEffectPainter::GetIconSize(const PainterIcon& icon) {
    if (!IsDrawable(icon.colour) || !IsDrawable(icon.mask) || icon.mask.Width() != icon.colour.Width() ||
        icon.mask.Height() != icon.colour.Height())
        return {};
    return {icon.colour.Width(), icon.colour.Height()};
}

ISize CEffectPainter::GetBitmapSize(const image::Raster& bitmap) {
    if (!IsDrawable(bitmap)) return {};
    return {bitmap.Width(), bitmap.Height()};
}

void CEffectPainter::DrawIcon(image::Raster& target, int x, int y, int width, int height,
                              const PainterIcon& icon, unsigned flags, bool shadow, int dx, int dy,
                              int blurWidth, int blurHeight, ColourRef colour) {
    m_alphaSeen = false;
    if (!IsDrawable(target) || !IsDrawable(icon.colour) || !IsDrawable(icon.mask) || width <= 0 ||
        height <= 0)
        return;
    const image::Raster colourPart = StretchNearest(icon.colour, width, height);
    const image::Raster maskPart = StretchNearest(icon.mask, width, height);
    // A flat colour needs only the icon's outline, so it is taken from the mask, where white is
    // outside and becomes 0. Otherwise the colour picture is used, with black as the colour to
    // blank out.
    const bool fromMask = (flags & kEffectColour) != 0;
    const image::Raster effect =
        fromMask ? MakeImageEffect(maskPart, width, height, flags, true, 0xFFFFFF, colour)
                 : MakeImageEffect(colourPart, width, height, flags, true, 0x000000, colour);
    // Read before the passes below, which scan the mask picture: alpha bytes there would raise the
    // flag and send the icon down the alpha route. The value is put back at the end for the same
    // reason.
    const bool alpha = m_alphaSeen;
    // No flags and no mask colour: this pass only turns the mask into the 32-bit form that
    // MaskedCopy steps through.
    const image::Raster mask = MakeImageEffect(maskPart, width, height, 0, false, 0, 0);
    if (shadow) {
        if (flags & (kEffectShadow | kEffectGradientShadow)) {
            const image::Raster shadowMask =
                MakeImageEffect(maskPart, width, height, kEffectMask, true, 0xFFFFFF, ~colour & 0xFFFFFF);
            DrawShadow(target, x + dx, y + dy, width, height, shadowMask,
                       (flags & kEffectGradientShadow) != 0, blurWidth, blurHeight);
        } else {
            MaskedCopy(target, x + dx, y + dy, mask, effect);
        }
    }
    PutPicture(target, x, y, mask, effect, alpha);
    m_alphaSeen = alpha;
}

void CEffectPainter::DrawImageListCell(image::Raster& target, int x, int y, int width, int height,
                                       const image::Raster& strip, int index, int cellWidth, int cellHeight,
                                       bool useMask, ColourRef maskColour, unsigned flags, bool shadow,
                                       int dx, int dy, int blurWidth, int blurHeight, ColourRef colour) {
    if (!IsDrawable(strip) || cellWidth <= 0 || cellHeight <= 0) return;
    // Only whole cells count: a strip 100 wide with cells of 16 has 6 columns and leaves 4 pixels
    // unused. Index 8 is then column 2 of row 1, at sx = 32.
    const int columns = strip.Width() / cellWidth, rows = strip.Height() / cellHeight;
    if (columns == 0 || rows == 0 || index < 0 || index >= columns * rows) return;
    // The cell keeps the strip's format, so a 32-bit strip passes its alpha on to DrawBitmap.
    image::Raster cell = image::Raster::Create(cellWidth, cellHeight, strip.Format());
    if (cell.IsEmpty()) return;
    const int sx = index % columns * cellWidth, sy = index / columns * cellHeight;
    for (int row = 0; row < cellHeight; ++row)
        std::copy_n(strip.Pixel(sx, sy + row), static_cast<std::size_t>(cellWidth) * strip.BytesPerPixel(),
                    cell.Row(row));
    DrawBitmap(target, x, y, width, height, cell, useMask, maskColour, flags, shadow, dx, dy, blurWidth,
               blurHeight, colour);
}

std::vector<double> CEffectPainter::MakeShadowFactors(const image::Raster& mask, bool gradient, int blurWidth,
                                                      int blurHeight) {
    std::vector<double> factors;
    if (!IsDrawable(mask)) return factors;
    const int w = mask.Width(), h = mask.Height(), mb = mask.BytesPerPixel();
    factors.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!gradient) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                factors[static_cast<std::size_t>(y) * w + x] = mask.Pixel(x, y)[0] / 255.0;
        return factors;
    }
    // Box sums over the blur window, pixels outside the mask counting as 255: running sums
    // along the rows, then along the columns.
    const int bw = std::max(1, blurWidth), bh = std::max(1, blurHeight);
    // The window spans 2 rx + 1 columns, which equals bw only when bw is odd. DrawShadow therefore
    // makes both blur sizes odd before calling.
    const int rx = bw / 2, ry = bh / 2;
    std::vector<long> rowSums(factors.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = mask.Row(y);
        const auto at = [&](int x) -> long { return (x < 0 || x >= w) ? 255 : row[x * mb]; };
        long sum = 0;
        for (int x = -rx; x <= rx; ++x) sum += at(x);
        for (int x = 0; x < w; ++x) {
            rowSums[static_cast<std::size_t>(y) * w + x] = sum;
            // Slides the window one pixel on by adding the column that enters and dropping the one
            // that leaves, so the cost per pixel does not grow with the blur width.
            sum += at(x + rx + 1) - at(x - rx);
        }
    }
    // The largest sum the window can hold, so factors end at 1.0: for 3 x 3 it is 2295, and a
    // single 0 among white pixels gives 2040 / 2295, about 0.89.
    const double area = static_cast<double>(bw) * bh * 255.0;
    for (int x = 0; x < w; ++x) {
        const auto at = [&](int y) -> long {
            // A row outside the mask counts as bw white pixels, matching what the first pass
            // stores for a fully white stretch.
            return (y < 0 || y >= h) ? 255L * bw : rowSums[static_cast<std::size_t>(y) * w + x];
        };
        long sum = 0;
        for (int y = -ry; y <= ry; ++y) sum += at(y);
        for (int y = 0; y < h; ++y) {
            factors[static_cast<std::size_t>(y) * w + x] = sum / area;
            sum += at(y + ry + 1) - at(y - ry);
        }
    }
    return factors;
}

void CEffectPainter::ApplyShadowFactors(image::Raster& target, int x, int y, int width, int height,
                                        const std::vector<double>& factors) {
    if (!IsDrawable(target)) return;
    const Span s = ClipToTarget(x, y, width, height, target);
    const int tb = target.BytesPerPixel();
    for (int row = 0; row < s.height; ++row) {
        std::uint8_t* d = target.Pixel(s.x, s.y + row);
        for (int col = 0; col < s.width; ++col, d += tb) {
            // The row stride is the full width, not the clipped one, and sx, sy skip the part cut
            // off at the left and top. Entries beyond the table count as 1.0.
            const std::size_t i = static_cast<std::size_t>(s.sy + row) * width + (s.sx + col);
            const double f = i < factors.size() ? factors[i] : 1.0;
            for (int c = 0; c < 3; ++c) d[c] = DarkerChannel(d[c], f);
        }
    }
}

void CEffectPainter::DrawShadow(image::Raster& target, int x, int y, int width, int height,
                                const image::Raster& mask, bool gradient, int blurWidth, int blurHeight) {
    if (!IsDrawable(target) || !IsDrawable(mask) || width <= 0 || height <= 0) return;
    image::Raster section = image::Raster::Create(width, height, image::PixelFormat::kBgra32);
    if (section.IsEmpty()) return;
    if (gradient) {
        // The sizes are the method's own copies, so the same odd values serve both the margins
        // here and MakeShadowFactors below.
        if (blurWidth % 2 == 0) ++blurWidth;
        if (blurHeight % 2 == 0) ++blurHeight;
        std::fill_n(section.Data(), section.SizeBytes(), std::uint8_t{255});
        // The mask is shrunk and centred to leave the blur room to fade out inside the section.
        // Width 100 with blur 9 gives 91 columns from 4 to 94, and the blur reaches from 0 to 98.
        // If the blur is as large as the picture, the section stays white and casts no shade.
        const int innerW = width - blurWidth, innerH = height - blurHeight;
        if (innerW > 0 && innerH > 0) {
            const image::Raster shrunk = StretchNearest(mask, innerW, innerH);
            AlphaBlit(section, blurWidth / 2, blurHeight / 2, innerW, innerH, shrunk, 0, 0, 100);
        }
    } else {
        std::fill_n(section.Data(), section.SizeBytes(), std::uint8_t{255});
        AlphaBlit(section, 0, 0, width, height, mask, 0, 0, 100);
    }
    ApplyShadowFactors(target, x, y, width, height,
                       MakeShadowFactors(section, gradient, blurWidth, blurHeight));
}

void CEffectPainter::TileCopy(image::Raster& target, int x, int y, int width, int height,
                              const image::Raster& source, int sx, int sy, int tileWidth, int tileHeight) {
    if (tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0) return;
    // Each tile starts from the same source corner, and the last column and row are cut to fit:
    // width 25 with tiles of 10 is drawn as 10, 10 and 5.
    for (int ty = 0; ty < height; ty += tileHeight)
        for (int tx = 0; tx < width; tx += tileWidth)
            AlphaBlit(target, x + tx, y + ty, std::min(tileWidth, width - tx),
                      std::min(tileHeight, height - ty), source, sx, sy, 100);
}

void CEffectPainter::DrawRectangle(image::Raster& target, int left, int top, int right, int bottom,
                                   ColourRef topLeft, ColourRef bottomRight, int penStyle, int penWidth) {
    if (penStyle == kPenNone || penWidth <= 0 || !IsDrawable(target)) return;
    const int style = penStyle == kPenDouble ? kPenSolid : penStyle;
    const auto frame = [&](int inset) {
        // Half the pen width is taken off each side to hold the stroke inside: width 3 puts the
        // left side's centre at left + 1, covering left to left + 2.
        const int h = penWidth / 2 + inset;
        const int l = left + h, t = top + h, r = right - h, b = bottom - h;
        // The sides run round the rectangle, each starting where the one before stopped. As
        // PenLine leaves out its end point, each corner is supplied by the side that starts there.
        PenLine(target, l, b, l, t, topLeft, style, penWidth);
        PenLine(target, l, t, r, t, topLeft, style, penWidth);
        PenLine(target, r, t, r, b, bottomRight, style, penWidth);
        PenLine(target, r, b, l, b, bottomRight, style, penWidth);
    };
    frame(0);
    // Two pen widths further in, which leaves a gap of one pen width between the frames.
    if (penStyle == kPenDouble) frame(2 * penWidth);
}

void CEffectPainter::DrawLine(image::Raster& target, int x1, int y1, int x2, int y2, ColourRef colour,
                              int penStyle, int penWidth) {
    if (penStyle == kPenNone || penWidth <= 0 || !IsDrawable(target)) return;
    const int style = penStyle == kPenDouble ? kPenSolid : penStyle;
    PenLine(target, x1, y1, x2, y2, colour, style, penWidth);
    if (penStyle != kPenDouble) return;
    const int gap = 2 * penWidth;
    // The second line moves down for a horizontal line, right for a vertical one and both ways for
    // a slanted one. With pen width 3 a horizontal line is repeated 6 rows lower, with 3 rows free
    // between.
    const int ox = y1 == y2 ? 0 : gap, oy = x1 == x2 ? 0 : gap;
    PenLine(target, x1 + ox, y1 + oy, x2 + ox, y2 + oy, colour, style, penWidth);
}

}  // namespace draw
