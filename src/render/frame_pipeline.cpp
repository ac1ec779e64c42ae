/*
 * Renders a slideshow or a transition preview frame by frame into the context's frame and passes
 * each one to the sink. RenderSlideshow sets the counters for a segment, fades the first picture
 * in from white and leaves later segments to the renderer found for their transition. The context
 * carries the shared state: the current segment, its frame counts, the motion layer and the time
 * of the last frame. InitRenderContext comes first, and a segment's counters must be set before it
 * is rendered. A non-zero result from OutputFrame ends the run and is handed up unchanged.
 */
#include "render/frame_pipeline.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/frame_timing.h"
#include "model/picture_item.h"
#include "model/results.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "render/band_workers.h"
#include "render/fit_rect.h"
#include "render/frame_sink.h"
#include "render/picture_loader.h"
#include "render/render_clock.h"
#include "render/transition_renderers.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Runs `use` with the context's loader, or the image kit's when none is installed.
template <class Use>
auto WithLoader(RenderContext* ctx, Use use) {
    // The fallback loader lives only for this call, so `use` must not keep a reference to it.
    if (ctx->loader) return use(*ctx->loader);
    ImageKitPictureLoader kit;
    return use(kit);
}

// Does the same for the clock: the fallback is gone when the call returns.
template <class Use>
auto WithClock(RenderContext* ctx, Use use) {
    if (ctx->clock) return use(*ctx->clock);
    SystemRenderClock system;
    return use(system);
}

// Draws a picture file fitted into the frame, over what the frame holds.
void DrawFitted(RenderContext* ctx, const std::string& path) {
    const int W = ctx->frameRect.width, H = ctx->frameRect.height;
    draw::RectF fitted;
    // The loader reports the file's size to the inner function, which sets `fitted` and answers
    // with the size wanted. A 1000x700 picture in a 720x480 frame is fitted about 685.7 wide and
    // asked for as 686x480, so rounding never makes it smaller than its rectangle. If no size is
    // reported, `fitted` keeps its initial value.
    image::Raster picture = WithLoader(ctx, [&](PictureLoader& loader) {
        return loader.Load(path, [&](draw::ISize file) {
            fitted = FitRect(W, H, file.width, file.height);
            return draw::ISize{static_cast<int>(std::ceil(fitted.width)),
                               static_cast<int>(std::ceil(fitted.height))};
        });
    });
    draw::DrawImageRect(ctx->frame, picture, fitted);
}

void ShowStill(RenderContext* ctx) {
    if (ctx->sink) ctx->sink->ShowStill(ctx->frame);
}

}  // namespace

// Clears the counters and the frame rate, so the caller must set the rate after this call. Gives
// false when the frame or the motion layer cannot be made.
bool InitRenderContext(RenderContext& ctx, RenderMode mode, int width, int height) {
    ctx.mode = mode;
    ctx.frameRect = {0, 0, width, height};
    ctx.pictureIndex = ctx.motionFrame = ctx.segmentFrames = ctx.transitionFrames = 0;
    ctx.framesPerSecond = {};
    ctx.progress = ctx.progressStep = 0.0;
    ctx.frame = image::Raster::Create(
        width, height, mode == kRenderExport ? image::PixelFormat::kBgr24 : image::PixelFormat::kBgra32);
    return !ctx.frame.IsEmpty() && InitMotionLayer(ctx.motion, width, height);
}

// Each count starts at the second where the previous picture ended, so the last one's end is the
// frame total of the whole show.
long long CountSlideshowFrames(const RenderSource& source, FrameRate framesPerSecond) {
    PictureFrames frames;
    for (std::size_t i = 0; i < source.pictures.size(); ++i)
        frames =
            CountPictureFrames(source.pictures[i]->GetEffect(), i == 0, frames.endSeconds, framesPerSecond);
    return frames.end;
}

// Lists the pictures in show order, each with a function that works out the size to load it at.
// That size must agree with the one LoadSegmentPicture asks for, so both take it from SetupMotion.
std::vector<PrefetchingPictureLoader::Upcoming> PlanSlideshowLoads(const RenderContext& ctx) {
    std::vector<PrefetchingPictureLoader::Upcoming> plan;
    const int W = ctx.frameRect.width, H = ctx.frameRect.height;
    const int shownWidth = ctx.motion.geometry.displayWidth;
    long long seconds = 0;
    for (int i = 0; i < static_cast<int>(ctx.source.pictures.size()); ++i) {
        const PictureFrames frames =
            CountPictureFrames(ctx.source.pictures[static_cast<std::size_t>(i)]->GetEffect(), i == 0, seconds,
                               ctx.framesPerSecond);
        seconds = frames.endSeconds;
        // The seconds have already moved on, so a picture without frames is left out of the plan
        // without shifting the later ones.
        if (frames.Frames() <= 0) continue;
        const SegmentPicture seg = ReadSegmentPicture(ctx, i);
        if (seg.path.empty()) continue;
        // The function is kept in the plan after this call returns, so it captures plain values
        // and not the context. It sets up a geometry of its own with a frame count of 1, since
        // only the prescaled size is wanted here.
        plan.push_back({seg.path, [code = seg.motionEffect, W, H, shownWidth](draw::ISize file) {
                            MotionGeometry g;
                            g.frameWidth = W;
                            g.frameHeight = H;
                            g.displayWidth = shownWidth;
                            SetupMotion(code, g, 1, file.width, file.height);
                            return draw::ISize{g.prescaledWidth, g.prescaledHeight};
                        }});
    }
    return plan;
}

// Gathers a segment's settings from the source: a transition preview has just one incoming picture
// and ignores `index`, while the other modes read the picture at `index`. An index out of range
// gives a default segment, whose empty path makes the loading steps skip it.
SegmentPicture ReadSegmentPicture(const RenderContext& ctx, int index) {
    SegmentPicture seg;
    const CTransition* transition = nullptr;
    if (ctx.mode == kRenderTransitionPreview) {
        seg.path = ctx.source.incomingPicturePath;
        seg.motionEffect = ctx.source.incomingMotionEffect;
        seg.pictureSeconds = ctx.source.displaySeconds;
        seg.transitionSeconds = ctx.source.transitionSeconds;
        transition = ctx.source.transition;
    } else {
        if (index < 0 || index >= static_cast<int>(ctx.source.pictures.size())) return seg;
        const CPictureItem& picture = *ctx.source.pictures[static_cast<std::size_t>(index)];
        const CPictureEffect& effect = picture.GetEffect();
        seg.path = picture.GetWorkingCopyPath();
        seg.motionEffect = effect.GetMotionEffect();
        seg.pictureSeconds = effect.GetPictureSeconds();
        seg.transitionSeconds = effect.GetTransitionSeconds();
        transition = &effect.GetTransition();
    }
    // Renderers get values already in range: an unknown motion code becomes kMotionNone, negative
    // seconds become 0, and the parameters are clamped to what the transition type allows.
    if (seg.motionEffect < 0 || seg.motionEffect > kMotionNone) seg.motionEffect = kMotionNone;
    seg.pictureSeconds = std::max(0, seg.pictureSeconds);
    seg.transitionSeconds = std::max(0, seg.transitionSeconds);
    if (transition) {
        seg.transitionType = transition->GetType();
        seg.transitionParams = transition_table::ClampParams(seg.transitionType, transition->GetParams());
    }
    return seg;
}

int OutputFrame(RenderContext* ctx) {
    int result = 0;
    if (ctx->mode == kRenderExport) {
        if (ctx->sink) result = ctx->sink->TakeFrame(ctx->frame);
        if (result != 0) return result;
        // The sum keeps its fraction and only the reported value is cut to a whole number: a step
        // of 0.25 reports 0, 0, 0, then 1.
        ctx->progress += ctx->progressStep;
        if (ctx->progressCallback) ctx->progressCallback(static_cast<int>(ctx->progress));
    } else {
        WithClock(ctx, [&](RenderClock& clock) {
            // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x10 is 32 ms. With a period of 40 ms that leaves 8 ms to sleep.
            const std::uint32_t elapsed = clock.TickMs() - ctx->lastTick;
            const std::uint32_t period = static_cast<std::uint32_t>(std::max(0, ctx->framePeriod));
            if (elapsed < period) clock.SleepMs(period - elapsed);
            // Read again after the sleep, so the next period runs from the moment this frame is
            // due to be shown; a late frame is not made up for by hurrying the next.
            ctx->lastTick = clock.TickMs();
            return 0;
        });
        if (ctx->sink) result = ctx->sink->TakeFrame(ctx->frame);
        if (result != 0) return result;
    }
    // Tested after the sink has taken the frame, so a stopped run has still delivered it.
    if (ctx->stopEvent && ctx->stopEvent->IsSet()) return kResultStopped;
    return 0;
}

namespace {

// The canvas over white at `alpha`, in row bands when the run has band workers (each row
// depends on its own row alone).
void DrawFadeFromWhite(RenderContext& ctx, float alpha) {
    // White replaces whatever the band held, then the canvas is blended over it. The clip keeps
    // that blend inside the band's own rows, as other bands may be drawing at the same time.
    auto draw = [&](int y0, int y1) {
        const draw::IRect rows{0, y0, ctx.frame.Width(), y1 - y0};
        draw::FillRect(ctx.frame, rows, kWhite, draw::Composite::kSourceCopy);
        draw::Paint fade;
        fade.alpha = alpha;
        fade.clip = rows;
        draw::DrawImage(ctx.frame, ctx.motion.canvas, {0, 0}, fade);
    };
    RunInBands(ctx.motion.bands, ctx.frame.Height(), draw);
}

}  // namespace

// A transition preview only shows its still picture here. Otherwise the first picture fades in
// from white and then stands alone; the caller must have set segmentFrames and transitionFrames,
// as StartSegment does.
int RenderFirstPicture(RenderContext* ctx) {
    if (ctx->mode == kRenderTransitionPreview) {
        DrawFitted(ctx, ctx->source.stillPicturePath);
        ctx->lastTick = WithClock(ctx, [](RenderClock& clock) { return clock.TickMs(); });
        ShowStill(ctx);
        return 0;
    }
    if (ctx->source.pictures.empty()) return 0;
    ctx->pictureIndex = 0;
    ctx->motionFrame = 0;
    ctx->segment = ReadSegmentPicture(*ctx, 0);
    const int S = ctx->segmentFrames;
    if (S <= 0) return 0;
    // Keeps the fade within the segment, so the frames left for RenderPictureAlone are never
    // negative.
    const int T = std::clamp(ctx->transitionFrames, 0, S);
    const int code = GetSegmentMotionKind(ctx);
    const std::uint32_t background = GetBackgroundColor(ctx);
    LoadSegmentPicture(ctx);
    // Taken after the picture is loaded, so that the loading time does not count towards the first
    // frame's period.
    ctx->lastTick = WithClock(ctx, [](RenderClock& clock) { return clock.TickMs(); });
    // Must follow LoadSegmentPicture, which sets the geometry this looks at.
    const bool still = MotionHoldsStill(ctx->motion.geometry, code);
    for (int k = 0; k < T; ++k) {
        if (k == 0 || !still) StepMotion(ctx->motion, ctx->motionFrame, code, background);
        ++ctx->motionFrame;
        // With T = 4 the alphas are 0.25, 0.5, 0.75 and 1, so the fade's last frame shows the
        // canvas in full.
        DrawFadeFromWhite(*ctx, static_cast<float>(k + 1) / static_cast<float>(T));
        if (const int result = OutputFrame(ctx); result != 0) return result;
    }
    // Starting at T leaves S - T frames, and motionFrame carries on from the fade, so the motion
    // does not jump.
    return RenderPictureAlone(ctx, T, code, background);
}

int RenderPictureAlone(RenderContext* ctx, int from, int code, std::uint32_t background) {
    // These frames are the canvas itself. A canvas that holds still is drawn once and copied
    // into every frame; a moving one, drawn whole at every frame, trades places with a frame
    // of its own kind instead of being copied into it.
    MotionLayer& motion = ctx->motion;
    const bool still = MotionHoldsStill(motion.geometry, code);
    // A still canvas must not trade: it is not drawn again, so the second frame would get the old
    // contents back. Format and size must match because the swap exchanges whole rasters, and the
    // sink would otherwise get a frame of another kind.
    const bool trade = !still && ctx->frame.Format() == motion.canvas.Format() &&
                       ctx->frame.Width() == motion.canvas.Width() &&
                       ctx->frame.Height() == motion.canvas.Height();
    for (int f = from; f < ctx->segmentFrames; ++f) {
        // A still canvas is drawn once more here even after a fade, because this loop does not
        // rely on what the canvas held before.
        if (f == from || !still) StepMotion(motion, ctx->motionFrame, code, background);
        ++ctx->motionFrame;
        if (trade)
            std::swap(ctx->frame, motion.canvas);
        else
            draw::DrawImage(ctx->frame, motion.canvas, {0, 0});
        if (const int r = OutputFrame(ctx); r != 0) return r;
    }
    return 0;
}

// Gives 1 outside the slideshow preview. With no pictures, the frame is shown as it stands.
int ShowFirstPicture(RenderContext* ctx) {
    if (ctx->mode != kRenderSlideshowPreview) return 1;
    if (!ctx->source.pictures.empty()) DrawFitted(ctx, ctx->source.pictures.front()->GetWorkingCopyPath());
    ShowStill(ctx);
    return 0;
}

// Loads the current segment's picture and sets up the motion for it. The geometry depends on the
// file's size, so SetupMotion runs inside the loader's size function, before the picture is
// returned.
void LoadSegmentPicture(RenderContext* ctx) {
    MotionLayer& layer = ctx->motion;
    layer.picture.Reset();
    const int code = GetSegmentMotionKind(ctx);
    // Records that a size was reported, which is not the same as a picture being loaded: if
    // loading fails after that, the geometry stays set and only the picture is empty.
    bool sized = false;
    if (!ctx->segment.path.empty()) {
        layer.picture = WithLoader(ctx, [&](PictureLoader& loader) {
            return loader.Load(ctx->segment.path, [&](draw::ISize file) {
                SetupMotion(code, layer.geometry, ctx->segmentFrames, file.width, file.height);
                sized = true;
                return draw::ISize{layer.geometry.prescaledWidth, layer.geometry.prescaledHeight};
            });
        });
    }
    // An export logs each unreadable path once, however many segments use it.
    if (ctx->mode == kRenderExport && !ctx->segment.path.empty() && layer.picture.IsEmpty() &&
        std::find(ctx->unreadPictures.begin(), ctx->unreadPictures.end(), ctx->segment.path) ==
            ctx->unreadPictures.end()) {
        WriteLog("Can not read the picture " + ctx->segment.path);
        ctx->unreadPictures.push_back(ctx->segment.path);
    }
    if (!sized) {
        // Nothing is known of the picture: its frames show the background alone.
        MotionGeometry& g = layer.geometry;
        // Without this, the geometry of the segment before would still be in force.
        g.prescaledWidth = g.prescaledHeight = 0;
        g.x = g.y = g.w = g.h = g.dx = g.dy = g.degreesPerFrame = 0.0f;
    }
}

SegmentTransition GetSegmentTransition(const RenderContext* ctx) {
    return {ctx->segment.transitionType, ctx->segment.transitionParams};
}

int GetSegmentMotionKind(const RenderContext* ctx) {
    return ctx->segment.motionEffect;
}

std::uint32_t GetBackgroundColor(const RenderContext* ctx) {
    return ctx->source.background;
}

sys::AutoResetEvent* GetStopEvent(const RenderContext* ctx) {
    return ctx->stopEvent;
}

int RenderSegment(RenderContext* ctx) {
    if (ctx->segmentFrames <= 0) return 0;
    const TransitionRenderer renderer = FindTransitionRenderer(GetSegmentTransition(ctx).type);
    // A type without a renderer is no error: the segment puts out no frames and the show goes on.
    return renderer ? renderer(ctx) : 0;
}

namespace {

// Sets the context's counters for picture `index`'s segment, which begins `startSeconds`
// into the show; gives the show's seconds at its end.
long long StartSegment(RenderContext* ctx, int index, long long startSeconds) {
    // The index is not checked here, so it must name an existing picture.
    const CPictureItem& picture = *ctx->source.pictures[static_cast<std::size_t>(index)];
    const PictureFrames frames =
        CountPictureFrames(picture.GetEffect(), index == 0, startSeconds, ctx->framesPerSecond);
    ctx->pictureIndex = index;
    ctx->motionFrame = 0;
    ctx->segmentFrames = frames.Frames();
    ctx->transitionFrames = frames.transition;
    ctx->segment = ReadSegmentPicture(*ctx, index);
    return frames.endSeconds;
}

}  // namespace

// Plays the segments in order until one gives a non-zero result, which is returned. The first
// picture has its own path, having none before it to change from.
int RenderSlideshow(RenderContext* ctx) {
    ctx->progress = 0.0;
    ctx->pictureIndex = ctx->motionFrame = ctx->segmentFrames = ctx->transitionFrames = 0;
    const int count = static_cast<int>(ctx->source.pictures.size());
    if (count == 0) return 0;
    long long next = StartSegment(ctx, 0, 0);
    int result = RenderFirstPicture(ctx);
    for (int i = 1; i < count && result == 0; ++i) {
        // Runs before the type is tested, so a skipped segment still moves `next` on and the later
        // ones keep their start times.
        next = StartSegment(ctx, i, next);
        if (!IsConcreteTransitionType(ctx->segment.transitionType)) continue;
        result = RenderSegment(ctx);
    }
    return result;
}

// Shows the still picture, then runs the one incoming segment over it. RenderFirstPicture leaves
// the counters alone in this mode, so they are set here before RenderSegment reads them.
int RenderTransitionPreview(RenderContext* ctx) {
    int result = RenderFirstPicture(ctx);
    if (result != 0) return result;
    const FrameRate F = ctx->framesPerSecond;
    ctx->pictureIndex = 0;
    ctx->motionFrame = 0;
    ctx->segment = ReadSegmentPicture(*ctx, 0);
    const long long transition = std::max(0, ctx->segment.transitionSeconds);
    // The segment covers the transition and the picture after it: with 2 and 3 seconds it ends at
    // the frame for second 5, and its transition at the frame for second 2.
    ctx->segmentFrames = FrameAtSeconds(transition + std::max(0, ctx->segment.pictureSeconds), F);
    ctx->transitionFrames = FrameAtSeconds(transition, F);
    return RenderSegment(ctx);
}
