#pragma once

#include <array>

#include "platform/draw/draw_keystone.h"
#include "platform/draw/geometry.h"
#include "render/face_placement.h"

/// The edges of a Cube fly transition (direction 0 bottom to up, 1 up to bottom, 2 left to
/// right, 3 right to left) in a W x H frame over T frames. Six points end three edges: P0
/// and P1 one far edge, P2 and P3 the edge the two faces share, P4 and P5 the other far
/// edge (horizontal edges for directions 0 and 1, vertical for 2 and 3). The shared edge
/// crosses the frame in T frames; in the first T1 = trunc(0.6 T) frames the edges draw in
/// and the outgoing face's far edge recedes by a fifth of the frame, in the other T - T1
/// they come back, so every edge has its full length after the last frame.
class CubeFlyMotion {
public:
    struct Frame {
        bool showsOutgoing;  ///< the outgoing face still has positive extent
        FacePlacement outgoing;
        FacePlacement incoming;
    };

    CubeFlyMotion(int direction, int W, int H, int T);

    /// Frame f; call once per frame with f = 0, 1, ... T - 1.
    Frame Step(int f);

    /// Point i (0..5) as it stands.
    draw::PointF Point(int i) const { return m_points[static_cast<std::size_t>(i)]; }
    /// Rows for directions 0 and 1, columns for 2 and 3.
    draw::SliceAxis Axis() const { return m_rows ? draw::SliceAxis::kRows : draw::SliceAxis::kColumns; }

private:
    using Points = std::array<draw::PointF, 6>;
    Points PhaseSteps(float sharedAcross, float frames, float inward) const;
    float EdgeLength(int first) const;

    int m_direction;
    bool m_rows;
    int m_switch;           // T1
    int m_along, m_across;  // W and H for rows, H and W for columns
    Points m_points{};
    Points m_steps{};
    Points m_secondSteps{};
};
