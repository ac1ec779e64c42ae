/*
 * Moves a picture between a point at the frame's centre and the full frame, passing through a low,
 * tilted pose halfway. FlyMotion keeps the top and bottom edges as six numbers, adds a step per
 * frame and changes steps at the switch frame. Advance stores the resulting face, and DrawRows
 * draws it over the other picture.
 */
#include "render/transition_fly.h"

#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

FlyMotion::FlyMotion(int mode, int W, int H, int T)
    : m_out(mode == 1), m_switch(static_cast<int>(0.5f * static_cast<float>(T))), m_width(W), m_height(H) {
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float first = static_cast<float>(m_switch), rest = static_cast<float>(T - m_switch);
    if (!m_out) {
        // The order is the top edge's left x, right x and y, then the same for the bottom edge. At
        // the switch the bottom spans the frame at y = h and the top half the width at 0.75 h;
        // after that the top alone moves, up to y = 0.
        m_values = {0.5f * w, 0.5f * w, 0.5f * h, 0.5f * w, 0.5f * w, 0.5f * h};
        if (m_switch > 0)
            m_steps = {-0.25f * w / first, 0.25f * w / first, 0.25f * h / first,
                       -0.5f * w / first,  0.5f * w / first,  0.5f * h / first};
        m_secondSteps = {-0.25f * w / rest, 0.25f * w / rest, -0.75f * h / rest, 0, 0, 0};
    } else {
        m_values = {0, w, 0, 0, w, h};
        if (m_switch > 0) m_steps = {0.25f * w / first, -0.25f * w / first, 0.75f * h / first, 0, 0, 0};
        m_secondSteps = {-0.25f * w / rest, 0.25f * w / rest, -0.25f * h / rest,
                         0.5f * w / rest,   -0.5f * w / rest, -0.5f * h / rest};
    }
}

FacePlacement FlyMotion::Step(int f) {
    if (f == m_switch) m_steps = m_secondSteps;
    for (std::size_t i = 0; i < m_values.size(); ++i) m_values[i] += m_steps[i];
    const Values& v = m_values;
    const float top = v[1] - v[0], bottom = v[4] - v[3];
    // Flying out, the second half shrinks the bottom edge to nothing while the top values widen
    // back to w, so the two lengths no longer describe the card. The keystone from the last frame
    // of the first half is kept instead.
    if (!m_out || f < m_switch)
        m_keystone = {draw::SliceAxis::kRows, KeystoneInsetStep(bottom, top, m_width, m_height),
                      draw::Narrowing::kTowardFirst};
    return {{v[3], v[2], bottom, v[5] - v[2]}, m_keystone};
}

namespace {

class FlyComposer final : public TransitionComposer {
public:
    explicit FlyComposer(int mode) : m_mode(mode) {}

    // The canvas is held when it is the flying card, and not when it is the backdrop.
    bool HoldsIncoming() const override { return m_mode != 1; }

    void SetUp(const TransitionScene& s) override {
        m_motion = FlyMotion(m_mode, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int f) override { m_face = m_motion.Step(f); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const bool in = m_mode != 1;
        draw::DrawImage(s.frame, in ? s.outgoing : s.canvas, {0, 0}, InRows(rows));
        draw::DrawKeystone(s.frame, in ? s.canvas : s.outgoing, m_face.rect, m_face.keystone, rows);
    }

private:
    int m_mode;
    FacePlacement m_face{};
    FlyMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderFlyTransition(RenderContext* ctx) {
    FlyComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
