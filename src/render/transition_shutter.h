#pragma once

#include "platform/draw/geometry.h"
#include "render/transition_feathered_reveal.h"

/// The two bands of a Shutter transition (direction 0 vertical, 1 horizontal; edge width
/// e) in a W x H frame over T frames: they close in from opposite edges, each growing by
/// q W (or q H) over the transition, q = 0.00875 e + 0.5, in sub-steps with the factor
/// 0.2^(s / e). Once a band reaches half the frame the shape is the whole frame.
class ShutterReveal final : public RevealShape {
public:
    ShutterReveal(int direction, int edgeWidth, int W, int H, int T);

    void Grow() override;
    void AddTo(draw::ShapeMask& mask) const override;

    const draw::RectF& BandA() const { return m_a; }
    const draw::RectF& BandB() const { return m_b; }

private:
    int m_direction;
    float m_width, m_height;
    draw::RectF m_a, m_b;
};
