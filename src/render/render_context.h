#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/frame_timing.h"
#include "model/transition.h"
#include "platform/draw/geometry.h"
#include "platform/image/raster.h"
#include "render/motion_layer.h"

class CPictureItem;
class FrameSink;
class PictureLoader;
class RenderClock;
namespace sys {
class AutoResetEvent;
}

/// The three kinds of run the frame pipeline serves.
enum RenderMode : int {
    kRenderTransitionPreview = 0,  ///< one transition between two pictures, into a window
    kRenderSlideshowPreview = 1,   ///< a whole slideshow, into a window
    kRenderExport = 2,             ///< a whole slideshow, into the encoder
};

/// What a run renders, set by its driver from its request or job.
struct RenderSource {
    /// Modes 1 and 2: the slideshow's pictures in show order, taken when the run starts
    /// (the records stay valid even if the slideshow drops them meanwhile).
    std::vector<std::shared_ptr<const CPictureItem>> pictures;

    /// Mode 0: picture A, shown still before the transition.
    std::string stillPicturePath;
    /// Mode 0: picture B, its motion effect code, display and transition seconds, and the
    /// transition to show (borrowed; it must outlive the run).
    std::string incomingPicturePath;
    int incomingMotionEffect = kMotionNone;
    int displaySeconds = 0;
    int transitionSeconds = 0;
    const CTransition* transition = nullptr;

    /// The colour around pictures that do not fill the frame (ARGB).
    std::uint32_t background = 0xFF000000;
};

/// The segment's picture as the renderers see it, read once at the start of its segment
/// and made safe: seconds below 0 count as 0, a motion code outside 0..20 as 20 (none),
/// and the transition's parameters are limited to their type's ranges.
struct SegmentPicture {
    std::string path;
    int motionEffect = kMotionNone;
    int pictureSeconds = 0;
    int transitionSeconds = 0;
    int transitionType = -1;  ///< -1 when there is no transition
    TransitionParams transitionParams;
};

/// The record of one run of the frame pipeline, owned by the run's driver (export or
/// preview thread) for the length of the run and touched by that thread only.
struct RenderContext {
    RenderMode mode = kRenderExport;
    /// The frame being composed: 24-bit in an export, 32-bit in a preview.
    image::Raster frame;
    draw::IRect frameRect;  ///< 0, 0, W, H

    int pictureIndex = 0;      ///< the picture of the current segment (0 in mode 0)
    int motionFrame = 0;       ///< frames of the segment rendered so far
    int segmentFrames = 0;     ///< S
    int transitionFrames = 0;  ///< T, at most S
    /// F; an export takes it from the profile once, as the run starts, so every segment of
    /// a movie has the rate the movie was opened with (30000/1001 for NTSC).
    FrameRate framesPerSecond;

    /// Modes 0 and 1: when the last frame was shown, and the pacing period (33 or 40 ms).
    std::uint32_t lastTick = 0;
    int framePeriod = 33;

    MotionLayer motion;

    /// Mode 2: the progress so far (0..ui::kProgressMax over the slideshow), the step per frame, and
    /// the job's callback, which gets the progress truncated after every encoded frame.
    double progress = 0.0;
    double progressStep = 0.0;
    std::function<void(int position)> progressCallback;

    /// The stop event of the run: the preview's in modes 0 and 1, the job's in mode 2.
    sys::AutoResetEvent* stopEvent = nullptr;

    RenderSource source;
    SegmentPicture segment;  ///< the current segment's picture

    FrameSink* sink = nullptr;  ///< where frames go (none: they are dropped)
    RenderClock* clock = nullptr;
    PictureLoader* loader = nullptr;

    /// Mode 2: the picture files that could not be read during the run, each once, in the
    /// order they were met (their segments show the background alone).
    std::vector<std::string> unreadPictures;
};

/// Sets up a run's context: mode, a W x H frame (24-bit for an export, 32-bit for a
/// preview, all zero), its rectangle and the motion layer's canvas; F and the counters
/// start at 0. False when a bitmap cannot be made or a side is not positive.
bool InitRenderContext(RenderContext& ctx, RenderMode mode, int width, int height);
