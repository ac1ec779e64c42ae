#pragma once

#include "platform/draw/geometry.h"

/// Where a door is drawn: the destinations of its bitmap's upper-left, upper-right and
/// lower-left corners.
struct DoorCorners {
    draw::PointF upperLeft, upperRight, lowerLeft;
};

/// The corners of the two doors of a Door transition (mode 0 open, 1 close) in a W x H
/// frame over T frames. Each Step moves them by one frame: opening, the doors' free edges
/// swing toward the frame's edges and sink by 0.3 H until both are zero wide; closing, they
/// swing in from the edges until they cover the frame's halves.
class DoorMotion {
public:
    DoorMotion(int mode, int W, int H, int T);

    void Step();
    const DoorCorners& Left() const { return m_left; }
    const DoorCorners& Right() const { return m_right; }

private:
    DoorCorners m_left, m_right;
    draw::PointF m_leftStep, m_rightStep;
};
