#pragma once

#include <array>

#include "platform/draw/geometry.h"
#include "render/transition_feathered_reveal.h"

/// The hands of a Clock transition (0 one hand, 1 two, 2 four; smooth or not) in a W x H
/// frame over T frames: pies of the circle that encloses the frame, starting at twelve
/// o'clock (and six, three and nine) and turning clockwise. Not smooth, the hands sweep
/// 360, 180 or 90 degrees in T single sub-steps with a hard edge (factor 0); smooth, a
/// twentieth further, in five sub-steps a frame with the factors 0.2^(1/15), 0.2^(1/15)
/// and 0.2^(1/30).
class ClockReveal final : public RevealShape {
public:
    ClockReveal(int hands, bool smooth, int W, int H, int T);

    void Grow() override;
    void AddTo(draw::ShapeMask& mask) const override;

    /// The sweep of every hand so far, degrees.
    float Sweep() const { return m_sweep; }

private:
    draw::RectF m_box;
    std::array<float, 4> m_starts{};
    int m_handCount = 1;
    float m_sweep = 0.0f;
};
