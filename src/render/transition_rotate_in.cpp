/*
 * Opens the incoming picture like a door from the frame's centre line over the still outgoing
 * picture. The motion keeps six edge coordinates and adds a constant step to them per frame; the
 * composer stores the resulting placement in Advance, and the bands read it while drawing.
 */
#include "render/transition_rotate_in.h"

#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

RotateInMotion::RotateInMotion(int sense, int W, int H, int T)
    : m_anticlockwise(sense == 1), m_width(W), m_height(H) {
    const float w = static_cast<float>(W), h = static_cast<float>(H), t = static_cast<float>(T);
    const float open = 0.5f * w / t, tilt = 0.2f * h / t;
    if (!m_anticlockwise) {
        // Here the left edge stays at 0 to H while the right one grows from 0.6 H. With W = H =
        // 100 and T = 10 the first step gives columns 45 to 55 and a right edge from 22 to 78; the
        // tenth gives the full frame.
        m_values = {0.5f * w, 0.5f * w, 0, h, 0.2f * h, 0.8f * h};
        m_steps = {-open, open, 0, 0, -tilt, tilt};
    } else {
        m_values = {0.5f * w, 0.5f * w, -0.2f * h, 1.2f * h, 0, h};
        m_steps = {-open, open, tilt, -tilt, 0, 0};
    }
}

FacePlacement RotateInMotion::Step() {
    // The values move before they are read, so the first frame already has some width and step T
    // reaches the full frame.
    for (std::size_t i = 0; i < m_values.size(); ++i) m_values[i] += m_steps[i];
    const Values& v = m_values;
    const float left = v[3] - v[2], right = v[5] - v[4];
    // The rectangle takes its top and height from the edge that stays at 0 to H; the moving edge
    // enters only through the inset step.
    const float top = m_anticlockwise ? v[4] : v[2];
    return {{v[0], top, v[1] - v[0], m_anticlockwise ? right : left},
            {draw::SliceAxis::kColumns, KeystoneInsetStep(left, right, m_height, m_width),
             m_anticlockwise ? draw::Narrowing::kTowardFirst : draw::Narrowing::kTowardLast}};
}

namespace {

class RotateInComposer final : public TransitionComposer {
public:
    explicit RotateInComposer(int sense) : m_sense(sense) {}

    bool HoldsIncoming() const override { return true; }

    void SetUp(const TransitionScene& s) override {
        m_motion = RotateInMotion(m_sense, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int) override { m_placement = m_motion.Step(); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        draw::DrawImage(s.frame, s.outgoing, {0, 0}, InRows(rows));
        draw::DrawKeystone(s.frame, s.canvas, m_placement.rect, m_placement.keystone, rows);
    }

private:
    int m_sense;
    FacePlacement m_placement{};
    RotateInMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderRotateInTransition(RenderContext* ctx) {
    RotateInComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
