#pragma once

#include "platform/draw/geometry.h"

/// The turn and rectangle of a Spin transition (sense 0 clockwise, 1 anticlockwise) in a
/// W x H frame over T frames. The first h = T / 2 (whole-number) frames turn the outgoing
/// picture by 30 degrees a frame while it shrinks to the centre; the rest turn the
/// incoming picture while it grows back to the full frame, ending upright.
class SpinMotion {
public:
    struct Frame {
        float angle;         ///< degrees, about (W / 2, H / 2) in whole numbers
        draw::RectF rect;    ///< where the picture is drawn before the turn
        bool showsIncoming;  ///< false: the outgoing picture; true: the canvas
    };

    SpinMotion(int sense, int W, int H, int T);

    /// Frame f; call once per frame with f = 0, 1, ... T - 1.
    Frame Step(int f);

private:
    int m_half, m_rest;
    float m_turn;
    float m_width, m_height;
    draw::RectF m_rect;
    float m_dx, m_dy;
    float m_angle = 0.0f;
};
