/*
 * Reveals through one rectangle that grows from a frame edge. The constructor picks the starting
 * edge and a signed growth per frame, and Grow applies one planned sub-step with that sign.
 */
#include "render/transition_sweep.h"

#include <cmath>

#include "render/transition_renderers.h"

SweepReveal::SweepReveal(int direction, int edgeWidth, int W, int H, int T) : m_direction(direction) {
    const float w = static_cast<float>(W), h = static_cast<float>(H), t = static_cast<float>(T);
    // The growth includes the edge width, so the front runs past the far side: W = 400, an edge of
    // 100 and T = 50 give 10 a frame and 500 in all.
    float g = 0.0f;
    switch (direction) {
        case 0:
            m_rect = {0, 0, 0, h};
            g = static_cast<float>(W + edgeWidth) / t;
            break;
        case 1:
            m_rect = {w, 0, 0, h};
            g = -static_cast<float>(W + edgeWidth) / t;
            break;
        case 2:
            m_rect = {0, h, w, 0};
            g = -static_cast<float>(H + edgeWidth) / t;
            break;
        default:
            m_rect = {0, 0, w, 0};
            g = static_cast<float>(H + edgeWidth) / t;
            break;
    }
    m_plan = PlanSubSteps(g);
    // Directions 1 and 2 have a negative step, but the fade factor needs its length.
    m_plan.factor = FadeFactor(std::fabs(m_plan.size), edgeWidth);
}

void SweepReveal::Grow() {
    const float s = m_plan.size;
    switch (m_direction) {
        case 0:
            m_rect.width += s;
            break;
        case 1:
            // With a negative s the near side moves left and the width grows by the same amount,
            // which keeps the right edge in place.
            m_rect.x += s;
            m_rect.width -= s;
            break;
        case 2:
            m_rect.y += s;
            m_rect.height -= s;
            break;
        default:
            m_rect.height += s;
            break;
    }
}

void SweepReveal::AddTo(draw::ShapeMask& mask) const {
    mask.AddRect(m_rect);
}

int RenderSweepTransition(RenderContext* ctx) {
    return RenderFeatheredReveal(ctx,
                                 [](TransitionParams p, int W, int H, int T) -> std::unique_ptr<RevealShape> {
                                     return std::make_unique<SweepReveal>(p.first, p.second, W, H, T);
                                 });
}
