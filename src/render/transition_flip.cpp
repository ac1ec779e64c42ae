/*
 * Turns the frame over like a card: the outgoing picture closes to a line, then the incoming one
 * opens from it. FlipMotion keeps two opposite edges as six numbers, adds steps to them and
 * derives a rectangle and a keystone. Values and steps are replaced at the half, so the frames
 * must come in order. The composer stores the result in Advance for DrawRows to read.
 */
#include "render/transition_flip.h"

#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

FlipMotion::FlipMotion(int axis, int W, int H, int T)
    : m_columns(axis != 1), m_half(T / 2), m_width(W), m_height(H) {
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float half = static_cast<float>(m_half), rest = static_cast<float>(T - m_half);
    if (m_columns) {
        m_values = {0, 0, h, w, 0, h};
        // With T = 1 there is no first half to divide by. For H = 400 and T = 20 the left edge
        // gains 12 and the right loses 28 a frame, so after five frames they are 460 and 260 tall.
        if (m_half > 0)
            m_steps = {0.5f * w / half,  -0.15f * h / half, 0.15f * h / half,
                       -0.5f * w / half, 0.35f * h / half,  -0.35f * h / half};
        // The edges trade heights here. The first half ends with the left 1.3 h and the right 0.3
        // h tall; the second starts the other way round, so the side that receded becomes the near
        // one.
        m_turnValues = {0.5f * w, 0.35f * h, 0.65f * h, 0.5f * w, -0.15f * h, 1.15f * h};
        m_secondSteps = {-0.5f * w / rest, -0.35f * h / rest, 0.35f * h / rest,
                         0.5f * w / rest,  0.15f * h / rest,  -0.15f * h / rest};
    } else {
        m_values = {0, w, 0, 0, w, h};
        if (m_half > 0)
            m_steps = {-0.15f * w / half, 0.15f * w / half,  0.5f * h / half,
                       0.35f * w / half,  -0.35f * w / half, -0.5f * h / half};
        m_turnValues = {0.35f * w, 0.65f * w, 0.5f * h, -0.15f * w, 1.15f * w, 0.5f * h};
        m_secondSteps = {-0.35f * w / rest, 0.35f * w / rest,  -0.5f * h / rest,
                         0.15f * w / rest,  -0.15f * w / rest, 0.5f * h / rest};
    }
}

FlipMotion::Frame FlipMotion::Step(int f) {
    // Setting the values afresh also drops the rounding gathered in the first half. With T = 1
    // this happens in frame 0, before the first move.
    if (f == m_half) {
        m_values = m_turnValues;
        m_steps = m_secondSteps;
    }
    // Moving before reading is what makes frame h - 1 edge-on and frame T - 1 the full frame.
    for (std::size_t i = 0; i < m_values.size(); ++i) m_values[i] += m_steps[i];
    const Values& v = m_values;
    const bool incoming = f >= m_half;
    Frame frame{incoming, {}};
    if (m_columns) {
        const float left = v[2] - v[1], right = v[5] - v[4];
        // The near side is the taller one: the left before the turn, the right after it.
        frame.face.rect = incoming ? draw::RectF{v[0], v[4], v[3] - v[0], right}
                                   : draw::RectF{v[0], v[1], v[3] - v[0], left};
        frame.face.keystone.insetStep = incoming ? KeystoneInsetStep(right, left, m_height, m_width)
                                                 : KeystoneInsetStep(left, right, m_height, m_width);
    } else {
        const float top = v[1] - v[0], bottom = v[4] - v[3];
        frame.face.rect = incoming ? draw::RectF{v[3], v[2], bottom, v[5] - v[2]}
                                   : draw::RectF{v[0], v[2], top, v[5] - v[2]};
        frame.face.keystone.insetStep = incoming ? KeystoneInsetStep(bottom, top, m_width, m_height)
                                                 : KeystoneInsetStep(top, bottom, m_width, m_height);
    }
    frame.face.keystone.axis = Axis();
    // The card narrows toward its receding side: the right or bottom before the turn, the left or
    // top after it.
    frame.face.keystone.narrowing = incoming ? draw::Narrowing::kTowardFirst : draw::Narrowing::kTowardLast;
    return frame;
}

namespace {

class FlipComposer final : public TransitionComposer {
public:
    explicit FlipComposer(int axis) : m_axis(axis) {}

    bool HoldsIncoming() const override { return true; }

    void SetUp(const TransitionScene& s) override {
        m_motion = FlipMotion(m_axis, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int f) override { m_step = m_motion.Step(f); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        draw::DrawKeystone(s.frame, m_step.showsIncoming ? s.canvas : s.outgoing, m_step.face.rect,
                           m_step.face.keystone, rows);
    }

private:
    int m_axis;
    FlipMotion::Frame m_step{};
    // A frame count of 1 keeps the constructor from dividing zero by zero until SetUp puts the
    // real motion in.
    FlipMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderFlipTransition(RenderContext* ctx) {
    FlipComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
