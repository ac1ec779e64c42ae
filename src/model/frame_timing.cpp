#include "model/frame_timing.h"

#include <algorithm>
#include <climits>

#include "model/picture_effect.h"
#include "model/transition.h"

int FrameAfterSeconds(int startFrame, long long seconds, float framesPerSecond) {
    const long double rate = framesPerSecond > 0.0f ? framesPerSecond : 0.0f;
    const long double frames = static_cast<long double>(std::max(0LL, seconds)) * rate + startFrame;
    if (!(frames > static_cast<long double>(INT_MIN))) return INT_MIN;
    if (!(frames < static_cast<long double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(frames);
}

PictureFrames CountPictureFrames(const CPictureEffect& effect, bool first, int startFrame,
                                 float framesPerSecond) {
    PictureFrames frames{startFrame, 0, startFrame};
    if (!first && !IsConcreteTransitionType(effect.GetTransition().GetType())) return frames;
    const long long seconds = static_cast<long long>(std::max(0, effect.GetPictureSeconds())) +
                              std::max(0, effect.GetTransitionSeconds());
    frames.end = FrameAfterSeconds(startFrame, seconds, framesPerSecond);
    frames.transition =
        FrameAfterSeconds(startFrame, effect.GetTransitionSeconds(), framesPerSecond) - startFrame;
    frames.transition = std::min(frames.transition, frames.Frames());
    return frames;
}
