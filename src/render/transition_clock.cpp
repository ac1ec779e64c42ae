/*
 * Wears the outgoing picture away inside one, two or four pies that share a single growing sweep.
 * The constructor picks the row for the number of hands and derives the plan from it. Grow then
 * widens the sweep and AddTo draws a pie per hand, while the start angles and the circle stay
 * fixed.
 */
#include "render/transition_clock.h"

#include <algorithm>
#include <cmath>

#include "render/transition_renderers.h"

namespace {

struct HandsRow {
    int count;
    std::array<float, 4> starts;
    float smoothSweep;  // the single-precision numbers just below 378, 189 and 94.5
    float sweep;
    double smoothFadeSteps;  // the smooth factor is 0.2^(1 / smoothFadeSteps)
};

constexpr HandsRow kHands[3] = {
    {1, {-90.0f}, 377.99997f, 360.0f, 15.0},
    {2, {-90.0f, 90.0f}, 188.99998f, 180.0f, 15.0},
    {4, {-90.0f, 0.0f, 90.0f, 180.0f}, 94.49999f, 90.0f, 30.0},
};

constexpr int kSmoothSubSteps = 5;

}  // namespace

ClockReveal::ClockReveal(int hands, bool smooth, int W, int H, int T) {
    const HandsRow& row = kHands[std::clamp(hands, 0, 2)];
    m_handCount = row.count;
    m_starts = row.starts;
    const float t = static_cast<float>(T);
    if (smooth) {
        m_plan.count = kSmoothSubSteps;
        // Over 30 frames one smooth hand turns 12.6 degrees a frame, 2.52 a sub-step. The extra
        // twentieth gives the area uncovered last a few more sub-steps to fade.
        m_plan.size = row.smoothSweep / t / static_cast<float>(kSmoothSubSteps);
        // Distance is counted in sub-steps here: a pixel is down to 0.2 after 15 of them, or three
        // frames; with four hands after 30, or six frames.
        m_plan.factor = FadeFactor(1.0, row.smoothFadeSteps);
    } else {
        m_plan.count = 1;
        m_plan.size = row.sweep / t;
        m_plan.factor = 0.0f;
    }
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float r = std::sqrt(w * w + h * h) / 2.0f;
    m_box = {0.5f * w - r, 0.5f * h - r, 2.0f * r, 2.0f * r};
}

void ClockReveal::Grow() {
    m_sweep += m_plan.size;
}

void ClockReveal::AddTo(draw::ShapeMask& mask) const {
    for (int i = 0; i < m_handCount; ++i) mask.AddPie(m_box, m_starts[static_cast<std::size_t>(i)], m_sweep);
}

int RenderClockTransition(RenderContext* ctx) {
    return RenderFeatheredReveal(ctx,
                                 [](TransitionParams p, int W, int H, int T) -> std::unique_ptr<RevealShape> {
                                     return std::make_unique<ClockReveal>(p.first, p.second != 0, W, H, T);
                                 });
}
