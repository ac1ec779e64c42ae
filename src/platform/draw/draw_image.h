#pragma once

#include <memory>

#include "platform/draw/geometry.h"
#include "platform/draw/paint.h"
#include "platform/image/raster.h"

namespace draw {

// Scaled and affine drawing of one raster onto another (24- or 32-bit each, in any mix).
//
// Placement: a source rectangle is mapped onto a destination parallelogram (a rectangle
// unless the paint's transform turns or shears it); then the paint's transform applies.
// A destination pixel is drawn when its centre falls inside the mapped shape; an
// axis-aligned rectangle from x to x + width (x + width in single precision) covers the
// columns whose centres c satisfy x <= c < x + width, rows alike, so two rectangles that
// share an edge value tile without a gap or an overlap. A negative width or height mirrors
// the picture; a zero one draws nothing. Edges are hard (not anti-aliased).
//
// Sampling: bilinear between texel centres in 8-bit fractions, clamped at the edges of
// the source rectangle (so its border pixels are never mixed with what lies outside it).
// A 32-bit source is interpolated with premultiplied alpha. A drawing at whole-pixel
// offsets and its own size copies its pixels exactly.
//
// Blending: the paint's constant alpha k (0..1, held in 1/256 steps) times the source's
// alpha. A 24-bit source over any opaque pixel gives (s * K + d * (256 - K) + 128) >> 8
// with K = round(256 k), so k = 1 copies and k = 0 leaves the destination as it was.
// See Paint and Composite for the rest.

/// Draws src unscaled with its top-left corner at `at`.
void DrawImage(image::Raster& dst, const image::Raster& src, PointF at, const Paint& paint = {});

/// Draws the whole of src scaled into `rect`.
void DrawImageRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const Paint& paint = {});

/// Draws the part `source` of src (in source pixels, clipped to src) scaled into `rect`.
void DrawImageRectRect(image::Raster& dst, const image::Raster& src, const RectF& rect, const RectF& source,
                       const Paint& paint = {});

/// The columns of a scaled drawing worked out ahead. A drawing cut into bands of rows, drawn
/// on several threads, would work out the same columns in every band: PlanImageRect works
/// them out once, before the bands are handed out, and each band takes them through
/// Paint::columns. Read only while the bands draw; a drawing they were not made for works
/// out its own, so they change no pixel.
class ColumnPlans {
public:
    struct Plan;

    ColumnPlans();
    ~ColumnPlans();
    ColumnPlans(ColumnPlans&&) noexcept;
    ColumnPlans& operator=(ColumnPlans&&) noexcept;

    /// What PlanImageRect made last; null before it made any.
    const Plan* Get() const { return m_plan.get(); }

private:
    friend void PlanImageRect(ColumnPlans& plans, const image::Raster& dst, const image::Raster& src,
                              const RectF& rect, const Paint& paint);
    std::unique_ptr<Plan> m_plan;
};

/// Works out into `plans` the columns of DrawImageRect(dst, src, rect, paint) for every
/// drawing of the same placement whose clip has the same columns (a band of rows of it).
void PlanImageRect(ColumnPlans& plans, const image::Raster& dst, const image::Raster& src, const RectF& rect,
                   const Paint& paint = {});

/// Draws the whole of src onto the parallelogram whose upper-left, upper-right and
/// lower-left corners go to the three points; the fourth corner is
/// upperRight + lowerLeft - upperLeft. A degenerate parallelogram draws nothing.
void DrawImagePoints(image::Raster& dst, const image::Raster& src, PointF upperLeft, PointF upperRight,
                     PointF lowerLeft, const Paint& paint = {});

}  // namespace draw
