#pragma once

#include <array>

#include "render/face_placement.h"

/// The card of a Fly transition (mode 0 fly in, 1 fly out) in a W x H frame over T frames:
/// a trapezoid of rows between a top and a bottom edge, narrowing toward its top. Fly in
/// grows the incoming picture out of the frame centre as a card lying back (at T1 =
/// trunc(0.5 T) its top a half-width edge at three quarters of the height, its bottom the
/// full lower edge), then stands it up to fill the frame. Fly out lays the outgoing card
/// back, then shrinks it into the middle of the frame; from T1 on its face keeps the
/// keystone of frame T1 - 1 and is only stretched into the moving rectangle.
class FlyMotion {
public:
    FlyMotion(int mode, int W, int H, int T);

    /// Frame f; call once per frame with f = 0, 1, ... T - 1.
    FacePlacement Step(int f);

private:
    using Values = std::array<float, 6>;

    bool m_out;
    int m_switch;  // T1
    int m_width, m_height;
    // XTL, XTR, YT (the top edge), XBL, XBR, YB (the bottom edge).
    Values m_values{};
    Values m_steps{};
    Values m_secondSteps{};
    draw::Keystone m_keystone;
};
