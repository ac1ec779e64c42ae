/*
 * Sweeps a slanted front across the frame and wears the outgoing picture away behind it. The
 * constructor sets the signed sub-step and a polygon without area; Grow then pulls two of its
 * corners along, and AddTo hands the polygon to the mask. With W = 640, e = 40 and T = 30 the
 * front moves 44 pixels a frame in 45 sub-steps.
 */
#include "render/transition_diagonal_sweep.h"

#include <cmath>

#include "render/transition_renderers.h"

DiagonalSweepReveal::DiagonalSweepReveal(int direction, int edgeWidth, int W, int H, int T) {
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float g = static_cast<float>(2 * W + edgeWidth) / static_cast<float>(T);
    m_plan = PlanSubSteps(direction == 0 ? g : -g);
    // The size is negative from right to left; without the absolute value the factor would exceed
    // 1.
    m_plan.factor = FadeFactor(std::fabs(m_plan.size), 3.0 * edgeWidth);
    if (direction == 0)
        m_corners = {{{0, 0}, {0, 0}, {-w, h}, {-w, h}}};
    else
        m_corners = {{{w, 0}, {w, 0}, {2.0f * w, h}, {2.0f * w, h}}};
}

// Corners 1 and 2 stay behind as the trailing side. After T frames from the left, P0 is at 2 W + e
// and P3 at W + e, past the frame's right edge.
void DiagonalSweepReveal::Grow() {
    m_corners[0].x += m_plan.size;
    m_corners[3].x += m_plan.size;
}

void DiagonalSweepReveal::AddTo(draw::ShapeMask& mask) const {
    mask.AddPolygon(m_corners);
}

int RenderDiagonalSweepTransition(RenderContext* ctx) {
    return RenderFeatheredReveal(ctx,
                                 [](TransitionParams p, int W, int H, int T) -> std::unique_ptr<RevealShape> {
                                     return std::make_unique<DiagonalSweepReveal>(p.first, p.second, W, H, T);
                                 });
}
