#pragma once

#include <array>

#include "platform/draw/draw_keystone.h"
#include "render/face_placement.h"

/// The card of a Flip transition (axis 0 vertical, 1 horizontal) in a W x H frame over T
/// frames. In the first h = T / 2 (whole-number) frames the outgoing card turns edge-on,
/// its left (top) side swelling while the other recedes, until it is a line through the
/// frame centre at frame h - 1; in the rest the incoming card opens from that line with its
/// right (bottom) side near. Axis 0 slices columns, axis 1 rows.
class FlipMotion {
public:
    struct Frame {
        bool showsIncoming;  ///< false: the outgoing card (f < h); true: the incoming one
        FacePlacement face;
    };

    FlipMotion(int axis, int W, int H, int T);

    /// Frame f; call once per frame with f = 0, 1, ... T - 1.
    Frame Step(int f);

    draw::SliceAxis Axis() const { return m_columns ? draw::SliceAxis::kColumns : draw::SliceAxis::kRows; }

private:
    using Values = std::array<float, 6>;

    bool m_columns;
    int m_half;
    int m_width, m_height;
    // Axis 0: XL, YLT, YLB (the left edge), XR, YRT, YRB (the right edge).
    // Axis 1: XTL, XTR, YT (the top edge), XBL, XBR, YB (the bottom edge).
    Values m_values{};
    Values m_steps{};
    Values m_turnValues{};  // set at f = h
    Values m_secondSteps{};
};
