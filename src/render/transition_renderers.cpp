#include "render/transition_renderers.h"

#include <array>

#include "model/transition.h"

namespace {

// By type id.
constexpr std::array<TransitionRenderer, kTransitionRandom> kRenderers = {
    RenderAlphaTransition,          // 0 Alpha
    RenderAccordionTransition,      // 1 Accordion
    RenderBlindTransition,          // 2 Blinds
    RenderCircleTransition,         // 3 Circle
    RenderClockTransition,          // 4 Clock
    RenderCubeFlyTransition,        // 5 Cube fly
    RenderDiagonalSweepTransition,  // 6 Diagonal sweep
    RenderDoorTransition,           // 7 Door
    RenderFlipTransition,           // 8 Flip
    RenderFlyTransition,            // 9 Fly
    RenderPolygonTransition,        // 10 Polygon
    RenderRotateInTransition,       // 11 Rotate in
    RenderShutterTransition,        // 12 Shutter
    RenderSpinTransition,           // 13 Spin
    RenderSweepTransition,          // 14 Sweep
    RenderTwistTransition,          // 15 Twist
    RenderWipeTransition,           // 16 Wipe
    RenderZoomTransition,           // 17 Zoom
};

}  // namespace

TransitionRenderer FindTransitionRenderer(int type) {
    return IsConcreteTransitionType(type) ? kRenderers[static_cast<std::size_t>(type)] : nullptr;
}
