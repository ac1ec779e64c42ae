#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/prefetching_picture_loader.h"
#include "render/render_context.h"

namespace sys {
class AutoResetEvent;
}

// The frame pipeline: the segments of a run, the first segment, the sink every frame goes
// through and the accessors the transition renderers use. Results are 0 to go on or done,
// 2 when stopped, or the sink's own non-zero result (an encoder error), passed on at once.

/// The whole-number part of a frame-rate text ("29.97" gives 29, "25" gives 25); 0 for a
/// text without leading digits or a negative one.
int FramesPerSecondFromRateText(std::string_view rateText);

/// Frames of a segment: F x (display + transition seconds), and of its transition F x
/// transition seconds; negative seconds count as 0 and the counts are limited to the int
/// range.
int SegmentFrameCount(int framesPerSecond, int pictureSeconds, int transitionSeconds);
int TransitionFrameCount(int framesPerSecond, int transitionSeconds);

/// The frames a slideshow run renders: F for picture 0 plus, for each later picture with a
/// concrete transition type, F x (display + transition seconds).
long long CountSlideshowFrames(const RenderSource& source, int framesPerSecond);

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
/// frame counted, 0. Modes 1 and 2: picture 0 fades in from white over F frames while its
/// motion runs (frame k draws the canvas at alpha (k + 1) / F over white).
int RenderFirstPicture(RenderContext* ctx);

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

/// Modes 1 and 2: the whole slideshow of ctx->source.pictures at ctx->framesPerSecond:
/// picture 0 fading in, then every later picture's segment in order while the result is 0.
/// Pictures of an unresolved type (18) and of no frames are skipped. An empty slideshow
/// renders nothing and gives 0.
int RenderSlideshow(RenderContext* ctx);

/// Mode 0: picture A as a still, then picture B's segment of F x (display + transition
/// seconds) frames with its transition.
int RenderTransitionPreview(RenderContext* ctx);
