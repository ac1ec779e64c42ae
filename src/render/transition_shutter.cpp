/*
 * Reveals through two bands that grow inward from opposite edges until they meet. The constructor
 * plans the sub-step and its fade factor, Grow widens both bands by one sub-step, and AddTo puts
 * the current shape into a mask.
 */
#include "render/transition_shutter.h"

#include "render/transition_renderers.h"

ShutterReveal::ShutterReveal(int direction, int edgeWidth, int W, int H, int T)
    : m_direction(direction), m_width(static_cast<float>(W)), m_height(static_cast<float>(H)) {
    const float q = 0.00875f * static_cast<float>(edgeWidth) + 0.5f;
    const float t = static_cast<float>(T);
    m_plan = PlanSubSteps(direction == 0 ? 0.5f * m_width * q / t : 0.5f * m_height * q / t);
    // The factor depends on the sub-step size, so the plan has to come first.
    m_plan.factor = FadeFactor(m_plan.size, edgeWidth);
    if (direction == 0) {
        m_a = {0, 0, 0, m_height};
        m_b = {m_width, 0, 0, m_height};
    } else {
        m_a = {0, 0, m_width, 0};
        m_b = {0, m_height, m_width, 0};
    }
}

void ShutterReveal::Grow() {
    // The plan was made from half of a band's growth per frame, hence the doubling.
    const float s2 = 2.0f * m_plan.size;
    if (m_direction == 0) {
        m_a.width += s2;
        m_b.x -= s2;
        m_b.width += s2;
    } else {
        m_a.height += s2;
        m_b.y -= s2;
        m_b.height += s2;
    }
}

void ShutterReveal::AddTo(draw::ShapeMask& mask) const {
    // At W = 400, bands 199 wide are still two rectangles; from 200 on a single full rectangle
    // replaces them.
    const bool apart = m_direction == 0 ? 0.5f * m_width > m_a.width : 0.5f * m_height > m_a.height;
    if (apart) {
        mask.AddRect(m_a);
        mask.AddRect(m_b);
    } else {
        mask.AddRect({0, 0, m_width, m_height});
    }
}

int RenderShutterTransition(RenderContext* ctx) {
    return RenderFeatheredReveal(ctx,
                                 [](TransitionParams p, int W, int H, int T) -> std::unique_ptr<RevealShape> {
                                     return std::make_unique<ShutterReveal>(p.first, p.second, W, H, T);
                                 });
}
