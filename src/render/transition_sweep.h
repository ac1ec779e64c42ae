#pragma once

#include "platform/draw/geometry.h"
#include "render/transition_feathered_reveal.h"

/// The rectangle of a Sweep transition (direction 0 left to right, 1 right to left, 2
/// bottom to up, 3 up to bottom; edge width e) in a W x H frame over T frames: it grows
/// from one edge by (W + e) / T (or (H + e) / T) a frame, in sub-steps with the factor
/// 0.2^(|s| / e).
class SweepReveal final : public RevealShape {
public:
    SweepReveal(int direction, int edgeWidth, int W, int H, int T);

    void Grow() override;
    void AddTo(draw::ShapeMask& mask) const override;

    const draw::RectF& Rect() const { return m_rect; }

private:
    int m_direction;
    draw::RectF m_rect;
};
