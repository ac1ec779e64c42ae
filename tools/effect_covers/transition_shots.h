#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/image/raster.h"

class CTransition;

namespace effect_covers {

/// The two pictures every transition is shown between: the effects page's sample pictures.
struct SamplePictures {
    std::string outgoing;  ///< picture A, shown before the transition
    std::string incoming;  ///< picture B, the one the transition brings in
};

/// Frames of each rendered transition. Progress p percent is transition frame
/// p * kShotTransitionFrames / 100 - 1, so 100 % is the last transition frame (the end state)
/// and 0 % is picture A as it stands before the first one.
inline constexpr int kShotTransitionFrames = 40;

/// Renders `transition` from picture A into picture B, held still, at width x height through
/// the program's own transition preview (the effects page's frame pipeline, without pacing)
/// and keeps the 24-bit frames at `percents` (each 0..100), in that order. Empty when the
/// frame cannot be made.
std::vector<image::Raster> RenderTransitionShots(const CTransition& transition,
                                                 const SamplePictures& pictures, int width, int height,
                                                 std::span<const int> percents);

}  // namespace effect_covers
