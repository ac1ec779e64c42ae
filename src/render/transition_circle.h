#pragma once

#include "platform/draw/geometry.h"
#include "render/transition_feathered_reveal.h"

/// The circle of a Circle transition (direction 0 small to big, 1 big to small; edge
/// width e) in a W x H frame over T frames. Its radius changes by d = sqrt(2) (W + e) / (2 T)
/// a frame, in sub-steps of s with the alpha factor 0.2^(s / e). Small to big grows an
/// ellipse from the frame's centre; big to small shrinks the inner circle of a ring whose
/// outer circle encloses the frame, until the inner one is empty.
class CircleReveal final : public RevealShape {
public:
    CircleReveal(int direction, int edgeWidth, int W, int H, int T);

    void Grow() override;
    void AddTo(draw::ShapeMask& mask) const override;

    /// The growing circle's box (direction 0) or the inner circle's (direction 1).
    const draw::RectF& Box() const { return m_box; }

private:
    int m_direction;
    float m_halfWidth;  // W / 2, whole-number
    draw::RectF m_box;
    draw::RectF m_outer;
};
