#pragma once

#include <optional>

#include "platform/draw/affine.h"
#include "platform/draw/geometry.h"

namespace draw {

class ColumnPlans;

/// How a drawing meets the pixels under it.
enum class Composite {
    /// The source over the destination, weighted by the source's alpha times the paint's.
    kSourceOver,
    /// The source replaces the destination, alpha included (its alpha times the paint's).
    /// A 24-bit destination keeps the source's colour.
    kSourceCopy,
};

/// The settings of one drawing operation. Plain data: every call takes its own, so drawing
/// keeps no state between calls.
struct Paint {
    /// Constant alpha applied to the whole drawing, 0..1 (values outside are clamped; 0
    /// draws nothing).
    float alpha = 1.0f;
    Composite composite = Composite::kSourceOver;
    /// The world transform applied after the drawing's own placement (identity: none).
    Affine transform;
    /// When set, only pixels inside this rectangle change.
    std::optional<IRect> clip;
    /// Columns of a scaled drawing worked out ahead (PlanImageRect), the caller's; none:
    /// the drawing works out its own.
    const ColumnPlans* columns = nullptr;
};

}  // namespace draw
