/*
 * Picks a motion-effect code for a motion kind by cutting one random draw into equal steps.
 */
#include "model/name_tables.h"

#include <algorithm>

#include "platform/sys/random15.h"

int RandomMotionEffect(int motionKind) {
    switch (motionKind) {
        case kMotionKindNone:
            return kMotionEffectNone;
        case kMotionKindPan:
            // The top draw, 32767, gives 32767 / 4095 = 8, which min brings back to 7.
            return std::min(sys::Random15() / 4095, 7);
        case kMotionKindPanZoom:
            return std::min(sys::Random15() / 1820, 17);
        case kMotionKindPanZoomRotate:
            return std::min(sys::Random15() / 1638, 19);
        default:
            return motionKind;
    }
}
