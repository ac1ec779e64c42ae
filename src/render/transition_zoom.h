#pragma once

#include "platform/draw/geometry.h"

/// The rectangle and alpha of a Zoom transition (mode 0 zoom in, 1 zoom out) in a W x H
/// frame over T frames. Zoom in grows the outgoing picture about the centre to five times
/// the frame while it fades (alpha 0.85 (1 - f / T)); zoom out shrinks the incoming
/// picture from five times the frame to the frame while it fades in (alpha 0.85 f / T).
class ZoomMotion {
public:
    struct Frame {
        draw::RectF rect;  ///< where the zoomed picture is drawn
        float alpha;       ///< its alpha
    };

    ZoomMotion(int mode, int W, int H, int T);

    /// Frame f; call once per frame with f = 0, 1, ... T - 1.
    Frame Step(int f);

private:
    int m_mode;
    double m_inverseT;
    draw::RectF m_rect;
    float m_dx, m_dy;
};
