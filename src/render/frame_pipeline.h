#pragma once

#include <cstdint>
#include <vector>

#include "render/prefetching_picture_loader.h"
#include "render/render_context.h"

namespace sys {
class AutoResetEvent;
}

// The frame pipeline: the segments of a run, the first segment, the sink every frame goes
// through and the accessors the transition renderers use. Results are 0 to go on or done,
// 2 when stopped, or the sink's own non-zero result (an encoder error), passed on at once.

/// The frames a slideshow run renders at F frames a second: each picture's
/// CountPictureFrames from the running total of its seconds, the first picture's fade and
/// display included.
long long CountSlideshowFrames(const RenderSource& source, FrameRate framesPerSecond);

/// Modes 1 and 2: the pictures RenderSlideshow will load at ctx->framesPerSecond, in
/// order, each with the size its motion will ask for: picture 0, then every later picture
/// that gets a segment.
std::vector<PrefetchingPictureLoader::Upcoming> PlanSlideshowLoads(const RenderContext& ctx);

/// Reads picture `index` of the run (mode 0: picture B) as the renderers will see it.
SegmentPicture ReadSegmentPicture(const RenderContext& ctx, int index);

/// Shows or encodes the frame now in ctx->frame. Previews first wait for the rest of the
/// frame period after the last frame. An export adds a step to the progress and reports
/// it after the sink took the frame. Then 2 when the stop event is set, else 0; a
/// non-zero sink result is returned at once instead.
int OutputFrame(RenderContext* ctx);

/// The first segment. Mode 0: picture A fitted into the frame and shown as a still, no
/// frame counted, 0. Modes 1 and 2: picture 0 over segmentFrames S frames, its motion
/// running over all of them: it fades in from white over the first transitionFrames T
/// (frame k draws the canvas at alpha (k + 1) / T over white), then stays alone. With T 0
/// it simply appears; with S 0 nothing is drawn or loaded.
int RenderFirstPicture(RenderContext* ctx);

/// Frames `from` .. segmentFrames - 1 of the current segment, its picture loaded: the
/// motion steps and the canvas alone is each frame. The first non-zero result of
/// OutputFrame at once, else 0.
int RenderPictureAlone(RenderContext* ctx, int from, int code, std::uint32_t background);

/// Mode 1 only: draws picture 0 fitted into the frame and shows it as a still; 0. Other
/// modes draw nothing and give 1.
int ShowFirstPicture(RenderContext* ctx);

/// Loads the segment's picture once, decoded to the pre-scaled size its motion needs over
/// segmentFrames frames, into the motion layer. A picture that cannot be loaded leaves the
/// layer without a picture, so its frames show the background.
void LoadSegmentPicture(RenderContext* ctx);

/// The segment's transition type and parameters (limited to their ranges).
struct SegmentTransition {
    int type = -1;
    TransitionParams params;
};
SegmentTransition GetSegmentTransition(const RenderContext* ctx);
/// The segment picture's motion effect code (0..20).
int GetSegmentMotionKind(const RenderContext* ctx);
/// The run's background colour (ARGB).
std::uint32_t GetBackgroundColor(const RenderContext* ctx);
/// The run's stop event (the preview's, or the job's in an export); may be null.
sys::AutoResetEvent* GetStopEvent(const RenderContext* ctx);

/// Renders the current segment (pictureIndex, segmentFrames, transitionFrames and segment
/// set) with the renderer of its transition type: 0 after its last frame, or the first
/// non-zero result of OutputFrame. A type outside 0..17 or a segment of no frames renders
/// nothing and gives 0.
int RenderSegment(RenderContext* ctx);

/// Modes 1 and 2: the whole slideshow of ctx->source.pictures at ctx->framesPerSecond, in
/// the segments CountPictureFrames gives: picture 0 fading in and staying, then every
/// later picture's segment in order while the result is 0. Pictures of an unresolved type
/// (18) and of no frames are skipped. An empty slideshow renders nothing and gives 0.
int RenderSlideshow(RenderContext* ctx);

/// Mode 0: picture A as a still, then picture B's segment of (display + transition seconds)
/// at F frames with its transition.
int RenderTransitionPreview(RenderContext* ctx);
