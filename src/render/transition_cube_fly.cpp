/*
 * Animates two faces that meet at a common edge while that edge crosses the frame. CubeFlyMotion
 * holds three edges as six points and adds a step to them per frame; Step then turns the points
 * into a rectangle and a keystone per face. The composer builds the motion in SetUp and stores one
 * frame's result in Advance, which DrawRows reads without changing it.
 */
#include "render/transition_cube_fly.h"

#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

namespace {

// The edges by their first point: 0 for P0P1, 2 for the shared P2P3, 4 for P4P5.
constexpr int kFirstFar = 0, kShared = 2, kSecondFar = 4;

// The far edge of the outgoing face: P0P1 for directions 0 and 3, P4P5 for 1 and 2.
int OutgoingFarEdge(int direction) {
    return direction == 0 || direction == 3 ? kFirstFar : kSecondFar;
}

}  // namespace

// The initialisers rely on the members' declaration order: m_direction comes first, then m_rows,
// which m_along and m_across read. A direction outside 0..3 becomes 0. T must be positive, since
// the steps divide by it.
CubeFlyMotion::CubeFlyMotion(int direction, int W, int H, int T)
    : m_direction(direction >= 0 && direction <= 3 ? direction : 0),
      m_rows(m_direction < 2),
      m_switch(static_cast<int>(0.6f * static_cast<float>(T))),
      m_along(m_rows ? W : H),
      m_across(m_rows ? H : W) {
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    // The shared edge starts on one of the far edges, so the outgoing face fills the frame and the
    // incoming one has no extent. For direction 0 that edge is y = h, with P4P5 lying on it.
    switch (m_direction) {
        case 0:
            m_points = {{{0, 0}, {w, 0}, {0, h}, {w, h}, {0, h}, {w, h}}};
            break;
        case 1:
            m_points = {{{0, 0}, {w, 0}, {0, 0}, {w, 0}, {0, h}, {w, h}}};
            break;
        case 2:
            m_points = {{{0, 0}, {0, h}, {0, 0}, {0, h}, {w, 0}, {w, h}}};
            break;
        default:
            m_points = {{{0, 0}, {0, h}, {w, 0}, {w, h}, {w, 0}, {w, h}}};
            break;
    }
    // The shared edge moves up (0), down (1), right (2) or left (3) by a frame's share.
    const float sign = m_direction == 0 || m_direction == 3 ? -1.0f : 1.0f;
    const float across = sign * (static_cast<float>(m_across) / static_cast<float>(T));
    // With T = 1 the switch is at frame 0 and there is no first phase to divide by; Step loads the
    // second steps before it moves anything.
    if (m_switch > 0) m_steps = PhaseSteps(across, static_cast<float>(m_switch), 1.0f);
    m_secondSteps = PhaseSteps(across, static_cast<float>(T - m_switch), -1.0f);
}

// Spreads one phase's change evenly over its frames: an inward of 1 draws the edges in, and -1
// undoes the same amounts. The shared edge's travel is already per frame and equal in both phases,
// so it keeps its speed across the switch.
CubeFlyMotion::Points CubeFlyMotion::PhaseSteps(float sharedAcross, float frames, float inward) const {
    const float along = static_cast<float>(m_along), acrossLength = static_cast<float>(m_across);
    Points steps{};
    // Moves the two ends of the edge starting at `first` toward each other by `amount`
    // (away for a negative one) and both across by `shift`.
    auto set = [&](int first, float amount, float shift) {
        draw::PointF& a = steps[static_cast<std::size_t>(first)];
        draw::PointF& b = steps[static_cast<std::size_t>(first + 1)];
        if (m_rows) {
            a = {amount, shift};
            b = {-amount, shift};
        } else {
            a = {shift, amount};
            b = {shift, -amount};
        }
    };
    // With direction 0, H = 400 and T = 10 the switch is at 6. The shared edge rises 40 a frame
    // while the outgoing far edge sinks 13.3, so after six frames they stand at 160 and 80. The
    // far edge then climbs 20 a frame, and both reach 0 in frame 9.
    const int outgoingFar = OutgoingFarEdge(m_direction);
    const int incomingFar = outgoingFar == kFirstFar ? kSecondFar : kFirstFar;
    // The outgoing far edge recedes against the shared edge's way, then comes back.
    const float recede = (sharedAcross < 0 ? 1.0f : -1.0f) * inward * (0.2f * acrossLength / frames);
    set(kShared, inward * (0.05f * along / frames), sharedAcross);
    set(outgoingFar, inward * (0.1f * along / frames), recede);
    set(incomingFar, inward * (0.1f * along / frames), 0.0f);
    return steps;
}

float CubeFlyMotion::EdgeLength(int first) const {
    const draw::PointF a = m_points[static_cast<std::size_t>(first)];
    const draw::PointF b = m_points[static_cast<std::size_t>(first + 1)];
    return m_rows ? b.x - a.x : b.y - a.y;
}

CubeFlyMotion::Frame CubeFlyMotion::Step(int f) {
    // The swap comes before the move, so frame T1 is the first to use the second steps. The points
    // move before they are read: frame 0 already shows one step, and frame T - 1 the final
    // position.
    if (f == m_switch) m_steps = m_secondSteps;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        m_points[i].x += m_steps[i].x;
        m_points[i].y += m_steps[i].y;
    }
    // Both rectangles take their length along the edge from the shared edge, which draws in by a
    // tenth in all against a fifth for the far edges. The far edge's length enters through the
    // keystone.
    const Points& p = m_points;
    // The face between P0P1 and P2P3, and the one between P2P3 and P4P5.
    const draw::RectF before = m_rows ? draw::RectF{p[2].x, p[0].y, p[3].x - p[2].x, p[2].y - p[0].y}
                                      : draw::RectF{p[0].x, p[2].y, p[2].x - p[0].x, p[3].y - p[2].y};
    const draw::RectF after = m_rows ? draw::RectF{p[2].x, p[2].y, p[3].x - p[2].x, p[4].y - p[2].y}
                                     : draw::RectF{p[2].x, p[2].y, p[4].x - p[2].x, p[3].y - p[2].y};
    const int outgoingFar = OutgoingFarEdge(m_direction);
    const int incomingFar = outgoingFar == kFirstFar ? kSecondFar : kFirstFar;
    const float shared = EdgeLength(kShared);
    // Rows narrow each face toward its far edge, columns toward the shared edge.
    const draw::Narrowing outgoingNarrowing =
        m_direction == 0 || m_direction == 2 ? draw::Narrowing::kTowardFirst : draw::Narrowing::kTowardLast;
    const draw::Narrowing incomingNarrowing = outgoingNarrowing == draw::Narrowing::kTowardFirst
                                                  ? draw::Narrowing::kTowardLast
                                                  : draw::Narrowing::kTowardFirst;
    Frame frame;
    frame.outgoing = {
        outgoingFar == kFirstFar ? before : after,
        {Axis(), KeystoneInsetStep(shared, EdgeLength(outgoingFar), m_along, m_across), outgoingNarrowing}};
    frame.incoming = {
        outgoingFar == kFirstFar ? after : before,
        {Axis(), KeystoneInsetStep(shared, EdgeLength(incomingFar), m_along, m_across), incomingNarrowing}};
    // The outgoing face runs out of extent as the transition ends, where rounding can even leave
    // it slightly negative; the composer then leaves it out.
    frame.showsOutgoing = m_rows ? frame.outgoing.rect.height > 0.0f : frame.outgoing.rect.width > 0.0f;
    return frame;
}

namespace {

class CubeFlyComposer final : public TransitionComposer {
public:
    explicit CubeFlyComposer(int direction) : m_direction(direction) {}

    bool HoldsIncoming() const override { return true; }

    void SetUp(const TransitionScene& s) override {
        m_motion = CubeFlyMotion(m_direction, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int f) override { m_step = m_motion.Step(f); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        // Once the edges draw in, the faces no longer cover the frame, so the background must go
        // down before them.
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        if (m_step.showsOutgoing)
            draw::DrawKeystone(s.frame, s.outgoing, m_step.outgoing.rect, m_step.outgoing.keystone, rows);
        draw::DrawKeystone(s.frame, s.canvas, m_step.incoming.rect, m_step.incoming.keystone, rows);
    }

private:
    int m_direction;
    CubeFlyMotion::Frame m_step{};
    CubeFlyMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderCubeFlyTransition(RenderContext* ctx) {
    CubeFlyComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
