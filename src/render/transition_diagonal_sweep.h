#pragma once

#include <array>

#include "platform/draw/geometry.h"
#include "render/transition_feathered_reveal.h"

/// The slanted front of a Diagonal sweep transition (direction 0 left to right, 1 right to
/// left; edge width e) in a W x H frame over T frames: the polygon P0, P1, P2, P3 whose
/// top corner P0 and bottom corner P3 move (2 W + e) / T a frame, the front's bottom
/// W behind its top. The alpha factor fades over three edge widths: 0.2^(|s| / (3 e)).
class DiagonalSweepReveal final : public RevealShape {
public:
    DiagonalSweepReveal(int direction, int edgeWidth, int W, int H, int T);

    void Grow() override;
    void AddTo(draw::ShapeMask& mask) const override;

    const std::array<draw::PointF, 4>& Corners() const { return m_corners; }

private:
    std::array<draw::PointF, 4> m_corners;
};
