#pragma once

#include <array>

#include "render/face_placement.h"

/// The card of a Rotate in transition (sense 0 clockwise, 1 anticlockwise) in a W x H frame
/// over T frames: the incoming picture, cut into columns, opens from a vertical line at the
/// frame centre to the full frame in T frames, its right side (sense 0) or its left side
/// (sense 1) drawn shorter until the last frame.
class RotateInMotion {
public:
    RotateInMotion(int sense, int W, int H, int T);

    /// The next frame's placement; call once per frame.
    FacePlacement Step();

private:
    using Values = std::array<float, 6>;

    bool m_anticlockwise;
    int m_width, m_height;
    // XL, XR, YLT, YLB (the left edge's ends), YRT, YRB (the right edge's ends).
    Values m_values{};
    Values m_steps{};
};
