#pragma once

#include <memory>

#include "model/transition.h"
#include "platform/draw/shape_mask.h"

struct RenderContext;

/// How a feathered reveal divides one frame's growth of its shape: `count` sub-steps of
/// `size` (pixels, or degrees for Clock), each multiplying the outgoing picture's alpha
/// inside the shape by `factor`.
struct SubStepPlan {
    int count = 1;
    float size = 0.0f;
    float factor = 0.0f;
};

/// count = trunc(|g| + 1) when |g| > 1, else 1; size = g / count in single precision
/// (factor left 0), so that no sub-step grows the shape by more than a pixel.
SubStepPlan PlanSubSteps(float growthPerFrame);

/// 0.2^(distance / fadeDistance), 0.2 being the single-precision value taken in double
/// precision: the alpha factor that fades a pixel to 0.2 over fadeDistance of growth.
float FadeFactor(double distance, double fadeDistance);

/// The growing shape of one feathered reveal type over a W x H frame and T frames.
class RevealShape {
public:
    virtual ~RevealShape() = default;

    const SubStepPlan& Plan() const { return m_plan; }
    /// Grows the shape by one sub-step.
    virtual void Grow() = 0;
    /// Adds the shape's outline to `mask` (of the frame's size).
    virtual void AddTo(draw::ShapeMask& mask) const = 0;

protected:
    SubStepPlan m_plan;
};

/// Makes a type's shape for a segment from its parameters (within their ranges).
using RevealShapeMaker = std::unique_ptr<RevealShape> (*)(TransitionParams params, int W, int H, int T);

/// Renders the context's segment as a feathered reveal of the shape `make` gives: the
/// incoming picture moves; every transition frame grows the shape by the plan's sub-steps,
/// each wearing the outgoing picture's alpha down by the factor inside the shape, and shows
/// the canvas under what is left of the outgoing picture. Results as RenderTransitionSegment.
int RenderFeatheredReveal(RenderContext* ctx, RevealShapeMaker make);
