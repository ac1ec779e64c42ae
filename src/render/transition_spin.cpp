/*
 * Spins the outgoing picture down to a point, then the incoming one up from it. Angle and
 * rectangle accumulate from call to call, so the frames have to be stepped in order, without gaps.
 * The incoming picture is not held, so its motion also runs during the first half, when it is not
 * shown.
 */
#include "render/transition_spin.h"

#include "platform/draw/affine.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

// With T = 1 the first half is empty and the guards avoid a division by zero. The later
// initializers read m_half, m_width and m_height, so those must stay declared first.
SpinMotion::SpinMotion(int sense, int W, int H, int T)
    : m_half(T / 2),
      m_rest(T - T / 2),
      m_turn(sense == 0   ? 30.0f
             : sense == 1 ? -30.0f
                          : 0.0f),
      m_width(static_cast<float>(W)),
      m_height(static_cast<float>(H)),
      m_rect{0, 0, static_cast<float>(W), static_cast<float>(H)},
      m_dx(m_half > 0 ? 0.5f * m_width / static_cast<float>(m_half) : 0.0f),
      m_dy(m_half > 0 ? 0.5f * m_height / static_cast<float>(m_half) : 0.0f) {}

SpinMotion::Frame SpinMotion::Step(int f) {
    // The second half starts at the angle that makes it end upright. With T = 5 three frames
    // remain: 3 * 30 = 90 gives a start of 270, and three turns reach 360. Turning the other way
    // it starts at 450 and comes down to 360. The rectangle has shrunk to about nothing here, so
    // the negative steps make it grow.
    if (f == m_half) {
        const int turned = static_cast<int>(static_cast<float>(m_rest) * m_turn);
        m_angle = static_cast<float>(360 - turned % 360);
        m_dx = -0.5f * m_width / static_cast<float>(m_rest);
        m_dy = -0.5f * m_height / static_cast<float>(m_rest);
    }
    m_angle += m_turn;
    m_rect.x += m_dx;
    m_rect.y += m_dy;
    m_rect.width -= 2.0f * m_dx;
    m_rect.height -= 2.0f * m_dy;
    return {m_angle, m_rect, f >= m_half};
}

namespace {

class SpinComposer final : public TransitionComposer {
public:
    explicit SpinComposer(int sense) : m_sense(sense) {}

    void SetUp(const TransitionScene& s) override {
        m_motion = SpinMotion(m_sense, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int f) override { m_step = m_motion.Step(f); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        // The turned, shrunken picture leaves parts of the frame uncovered, so the background goes
        // down first.
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        draw::Paint paint = InRows(rows);
        paint.transform = draw::Affine::RotationAbout(
            m_step.angle, {static_cast<float>(s.width / 2), static_cast<float>(s.height / 2)});
        draw::DrawImageRect(s.frame, m_step.showsIncoming ? s.canvas : s.outgoing, m_step.rect, paint);
    }

private:
    int m_sense;
    SpinMotion::Frame m_step{};
    SpinMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderSpinTransition(RenderContext* ctx) {
    SpinComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
