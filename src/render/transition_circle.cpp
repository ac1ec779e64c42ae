/*
 * Builds the outline that wears the outgoing picture away: a disc growing from the centre, or the
 * ring between a fixed outer circle and a shrinking inner one. The constructor fixes the sub-step
 * plan and the starting boxes; the feathered reveal then calls Grow and AddTo in turn. With W =
 * 640, e = 40 and T = 30, d is about 16.03, which gives 17 sub-steps of about 0.943 pixels.
 */
#include "render/transition_circle.h"

#include <cmath>

#include "render/transition_renderers.h"

CircleReveal::CircleReveal(int direction, int edgeWidth, int W, int H, int T)
    : m_direction(direction), m_halfWidth(static_cast<float>(W / 2)) {
    const float d = std::sqrt(2.0f) * static_cast<float>(W + edgeWidth) / (2.0f * static_cast<float>(T));
    m_plan = PlanSubSteps(d);
    m_plan.factor = FadeFactor(m_plan.size, edgeWidth);
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    if (direction == 0) {
        m_box = {0.5f * w, 0.5f * h, 0.0f, 0.0f};
    } else {
        const float L = std::sqrt(w * w + h * h);
        m_outer = {m_halfWidth - L / 2.0f, static_cast<float>(H / 2) - L / 2.0f, L, L};
        m_box = m_outer;
    }
}

void CircleReveal::Grow() {
    const float s = m_plan.size;
    if (m_direction == 0) {
        m_box.x -= s;
        m_box.y -= s;
        m_box.width += 2.0f * s;
        m_box.height += 2.0f * s;
        return;
    }
    m_box.x += s;
    m_box.y += s;
    m_box.width -= 2.0f * s;
    m_box.height -= 2.0f * s;
    // Past the centre the width would turn negative. Putting x back on the centre makes the next
    // Grow land here again, so the hole stays empty.
    if (m_box.x > m_halfWidth) {
        m_box.width = 0.0f;
        m_box.height = 0.0f;
        m_box.x = m_halfWidth;
    }
}

void CircleReveal::AddTo(draw::ShapeMask& mask) const {
    if (m_direction == 0)
        mask.AddEllipse(m_box);
    else
        mask.AddRing(m_outer, m_box);
}

int RenderCircleTransition(RenderContext* ctx) {
    return RenderFeatheredReveal(ctx,
                                 [](TransitionParams p, int W, int H, int T) -> std::unique_ptr<RevealShape> {
                                     return std::make_unique<CircleReveal>(p.first, p.second, W, H, T);
                                 });
}
