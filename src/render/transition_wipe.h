#pragma once

#include "platform/draw/geometry.h"

/// The positions of a Wipe transition (direction 0 left to right, 1 right to left, 2
/// bottom to up, 3 up to bottom; push) in a W x H frame over T frames. The incoming
/// picture enters from the side it comes from by W / T (or H / T) a frame and stands at
/// (0, 0) after T frames; the outgoing picture stays at (0, 0) or, pushed, moves along.
/// Pushed pictures are placed from one running value, the one nearer the top-left
/// corner, and the other at exactly W (or H) beyond it, so their shared edge is the same
/// number for both and no row or column between them is left undrawn.
class WipeMotion {
public:
    WipeMotion(int direction, bool push, int W, int H, int T);

    void Step();
    draw::PointF Incoming() const;
    draw::PointF Outgoing() const;

private:
    int m_direction;
    bool m_push;
    float m_width, m_height;
    float m_lead;  // the running position of the picture nearer the top-left corner
    float m_step;
};
