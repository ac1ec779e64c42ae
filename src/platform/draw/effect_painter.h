#pragma once

#include <vector>

#include "platform/draw/colour_ref.h"
#include "platform/draw/dib_buffer.h"
#include "platform/draw/geometry.h"
#include "platform/draw/shade_pattern.h"
#include "platform/image/raster.h"

namespace draw {

/// The looks a picture draw can take, as flags.
enum ImageEffectFlags : unsigned {
    kEffectGrey = 0x1,
    kEffectDarker = 0x2,
    kEffectLighter = 0x4,
    kEffectColour = 0x8,
    kEffectShadow = 0x100,
    kEffectGradientShadow = 0x200,
    kEffectInvert = 0x8000,
    /// Colour, then invert: with white, black where the picture is and white elsewhere.
    kEffectMask = kEffectColour | kEffectInvert,
};

/// Pen styles of frames and lines.
enum PenStyle {
    kPenNone = 0,
    kPenSolid = 1,
    kPenDash = 2,
    kPenDot = 3,
    kPenDashDot = 4,
    kPenDashDotDot = 5,
    kPenDouble = 6
};

/// An icon: its colour picture and its mask (white where transparent, black where opaque),
/// both of the icon's size.
struct PainterIcon {
    image::Raster colour;
    image::Raster mask;
};

/// The drawing routines of the rich tooltips: background fills by effect number, blits with
/// constant or per-pixel alpha, pictures with grey, darker, lighter, single-colour or
/// inverted looks and soft shadows, tiled copies, and framed rectangles and lines.
/// Targets are 24- or 32-bit rasters; every copy clips to both pictures. Colours are
/// ColourRefs; a 32-bit picture keeps its alpha byte beside them.
class CEffectPainter {
public:
    explicit CEffectPainter(Random15Source random);
    virtual ~CEffectPainter() = default;

    /// Fills `rect` of `target`: 1 to 6 gradients (horizontal, vertical, mirrored and
    /// three-colour halves), 7 to 15 the shade patterns with c1 at the top, c2 in the
    /// middle and c3 at the bottom of the ramp, any other effect solid c1.
    void FillEffect(image::Raster& target, int effect, const IRect& rect, ColourRef c1, ColourRef c2,
                    ColourRef c3, int grain, int blend);

    /// Percent 100 or more copies; below it every channel is (source x percent + target x
    /// (100 - percent)) / 100, truncated, and a 32-bit target's alpha becomes 0.
    static void AlphaBlit(image::Raster& target, int x, int y, int width, int height,
                          const image::Raster& source, int sx, int sy, int percent);
    /// Every channel is (source x a + target x (255 - a)) / 255, truncated, a the source
    /// pixel's alpha (a 24-bit source is opaque).
    static void AlphaChannelBlit(image::Raster& target, int x, int y, int width, int height,
                                 const image::Raster& source, int sx, int sy);

    /// A 32-bit copy of `bitmap`'s top-left width x height (a 24-bit bitmap gets alpha 0)
    /// with the looks of `flags`; a pixel equal to `maskColour` (alpha 0) becomes 0 when
    /// `useMask`. Sets the alpha-seen flag when any pixel has alpha.
    image::Raster MakeImageEffect(const image::Raster& bitmap, int width, int height, unsigned flags,
                                  bool useMask, ColourRef maskColour, ColourRef colour);

    /// Draws `bitmap` stretched to width x height at (x, y) with the looks of `flags`,
    /// through its mask, or by its alpha when it has any; with `shadow`, a shadow (or, without
    /// the shadow flags, the picture itself) first at (x + dx, y + dy).
    void DrawBitmap(image::Raster& target, int x, int y, int width, int height, const image::Raster& bitmap,
                    bool useMask, ColourRef maskColour, unsigned flags, bool shadow, int dx, int dy,
                    int blurWidth, int blurHeight, ColourRef colour);
    /// As DrawBitmap for an icon, its own mask giving the transparency.
    void DrawIcon(image::Raster& target, int x, int y, int width, int height, const PainterIcon& icon,
                  unsigned flags, bool shadow, int dx, int dy, int blurWidth, int blurHeight,
                  ColourRef colour);
    /// Draws cell `index` of a strip of cellWidth x cellHeight cells, counted along rows;
    /// nothing for an empty strip or cell size, a strip smaller than a cell or an index
    /// outside 0 .. columns x rows - 1.
    void DrawImageListCell(image::Raster& target, int x, int y, int width, int height,
                           const image::Raster& strip, int index, int cellWidth, int cellHeight, bool useMask,
                           ColourRef maskColour, unsigned flags, bool shadow, int dx, int dy, int blurWidth,
                           int blurHeight, ColourRef colour);

    /// Darkens `target` under `mask` (its blue channel: 0 darkest, 255 unchanged), blurred
    /// over blurWidth x blurHeight with `gradient`.
    static void DrawShadow(image::Raster& target, int x, int y, int width, int height,
                           const image::Raster& mask, bool gradient, int blurWidth, int blurHeight);
    /// The darkening factors DrawShadow uses, row by row from the top; `mask` is width x height.
    static std::vector<double> MakeShadowFactors(const image::Raster& mask, bool gradient, int blurWidth,
                                                 int blurHeight);
    /// Darkens width x height pixels at (x, y) by factors row by row; missing factors are 1.
    static void ApplyShadowFactors(image::Raster& target, int x, int y, int width, int height,
                                   const std::vector<double>& factors);

    /// Repeats source's tile at (sx, sy) over the rectangle from its top-left corner, the
    /// last column and row cut; nothing for an empty tile.
    static void TileCopy(image::Raster& target, int x, int y, int width, int height,
                         const image::Raster& source, int sx, int sy, int tileWidth, int tileHeight);

    /// A frame: left and top edges in `topLeft`, right and bottom in `bottomRight`, each
    /// half the pen width inside the rectangle; kPenDouble adds a second frame 2 x width in.
    static void DrawRectangle(image::Raster& target, int left, int top, int right, int bottom,
                              ColourRef topLeft, ColourRef bottomRight, int penStyle, int penWidth);
    /// A line without its end point; kPenDouble adds a parallel line 2 x width below (a
    /// horizontal line), right (vertical) or both (slanted).
    static void DrawLine(image::Raster& target, int x1, int y1, int x2, int y2, ColourRef colour,
                         int penStyle, int penWidth);

    /// The width and height of an icon or a bitmap; 0 by 0 for one the picture draws cannot
    /// read (empty, or an icon whose mask differs in size from its picture).
    static ISize GetIconSize(const PainterIcon& icon);
    static ISize GetBitmapSize(const image::Raster& bitmap);

    /// Whether the last picture drawn had any alpha.
    bool AlphaSeen() const { return m_alphaSeen; }
    /// The last shade pattern made.
    const CDibBuffer& ShadeBuffer() const { return m_dib; }

private:
    CDibBuffer m_dib;
    Random15Source m_random;
    bool m_alphaSeen = false;
};

/// Fills a band of `rect` (clipped) with a 64-band gradient from `from` to `to`, left to
/// right when `horizontal`, else top to bottom: band i spans (i x d) / 64 .. ((i + 1) x d) / 64
/// of the side d and has channel (from x (64 - i) + to x i) / 64.
void FillGradient(image::Raster& target, const IRect& rect, ColourRef from, ColourRef to, bool horizontal);

/// A nearest-neighbour copy of `source` at width x height, in its own format.
image::Raster StretchNearest(const image::Raster& source, int width, int height);

}  // namespace draw
