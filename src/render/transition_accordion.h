#pragma once

#include <array>

#include "platform/draw/geometry.h"
#include "render/transition_strips.h"

/// Where a strip bitmap is drawn: the destinations of its upper-left, upper-right and
/// lower-left corners.
struct StripCorners {
    draw::PointF upperLeft, upperRight, lowerLeft;
};

/// The six strips of an Accordion transition (direction 0 left to right, 1 right to left)
/// in a W x H frame over T frames. The outgoing strips fold into the far edge while the
/// incoming ones unfold from the near edge, their boundaries zig-zagging by up to 0.2 H;
/// after T steps the incoming strips lie flat in their places and the outgoing ones have
/// no width. The odd strips carry a shade: the outgoing ones darken to black, the
/// incoming ones brighten from it.
class AccordionFold {
public:
    static constexpr int kStrips = 6;

    struct Strip {
        StripSpan span;         ///< the strip's columns in the pictures
        StripCorners outgoing;  ///< where the outgoing strip is drawn
        StripCorners incoming;  ///< where the incoming strip is drawn
    };

    AccordionFold(int direction, int W, int H, int T);

    /// The shade of frame f: trunc((f + 1) (255 / T)), at most 255, as the alpha of the
    /// black over the odd outgoing strips (and 255 minus it over the odd incoming ones).
    int Shade(int f) const;
    /// Moves every strip's corners by one frame.
    void Step();
    const Strip& StripAt(int k) const { return m_strips[static_cast<std::size_t>(k)]; }

private:
    std::array<Strip, kStrips> m_strips{};
    std::array<float, kStrips + 1> m_outgoingSpeed{}, m_incomingSpeed{};  // by boundary
    float m_fold = 0.0f;                                                  // dy
    float m_shadeStep = 0.0f;                                             // 255 / T
};
