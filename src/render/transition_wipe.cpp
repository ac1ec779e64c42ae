/*
 * Moves and draws the two pictures of a wipe. The composer reads direction and push from the
 * segment's parameters, builds its motion in SetUp and moves it one step in each Advance. DrawRows
 * only reads the positions, so bands of rows drawn between two steps agree on where both pictures
 * stand.
 */
#include "render/transition_wipe.h"

#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

// Direction 0: the incoming picture leads from -W; 1: the outgoing from 0, the incoming
// W beyond; 2: the outgoing from 0, the incoming H below; 3: the incoming from -H.
WipeMotion::WipeMotion(int direction, bool push, int W, int H, int T)
    : m_direction(direction), m_push(push), m_width(static_cast<float>(W)), m_height(static_cast<float>(H)) {
    const float t = static_cast<float>(T);
    switch (direction) {
        case 0:
            // With W = 640 and T = 20 the lead starts at -640 and gains 32 a step, reaching 0
            // after the twentieth.
            m_lead = -m_width, m_step = m_width / t;
            break;
        case 1:
            m_lead = 0.0f, m_step = -m_width / t;
            break;
        case 2:
            // The lead ends at -H, which puts the incoming picture, H below it, at 0.
            m_lead = 0.0f, m_step = -m_height / t;
            break;
        // Every direction other than 0, 1 and 2 is taken as 3.
        default:
            m_lead = -m_height, m_step = m_height / t;
            break;
    }
}

void WipeMotion::Step() {
    m_lead += m_step;
}

draw::PointF WipeMotion::Incoming() const {
    switch (m_direction) {
        case 0:
            return {m_lead, 0};
        case 1:
            return {m_lead + m_width, 0};
        case 2:
            return {0, m_lead + m_height};
        default:
            return {0, m_lead};
    }
}

draw::PointF WipeMotion::Outgoing() const {
    if (!m_push) return {0, 0};
    switch (m_direction) {
        case 0:
            return {m_lead + m_width, 0};
        case 1:
            return {m_lead, 0};
        case 2:
            return {0, m_lead};
        default:
            return {0, m_lead + m_height};
    }
}

namespace {

class WipeComposer final : public TransitionComposer {
public:
    explicit WipeComposer(TransitionParams params) : m_params(params) {}

    void SetUp(const TransitionScene& s) override {
        m_motion = WipeMotion(m_params.first, m_params.second != 0, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int) override { m_motion.Step(); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const draw::Paint paint = InRows(rows);
        // The outgoing picture goes first: without push it stays at (0, 0), and the incoming one
        // has to cover it.
        draw::DrawImage(s.frame, s.outgoing, m_motion.Outgoing(), paint);
        draw::DrawImage(s.frame, s.canvas, m_motion.Incoming(), paint);
    }

private:
    TransitionParams m_params;
    // Stands in until SetUp; a T of 1 keeps the constructor from dividing by zero.
    WipeMotion m_motion{0, false, 0, 0, 1};
};

}  // namespace

int RenderWipeTransition(RenderContext* ctx) {
    WipeComposer composer(GetSegmentTransition(ctx).params);
    return RenderTransitionSegment(ctx, composer);
}
