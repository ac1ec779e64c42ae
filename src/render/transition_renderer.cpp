/*
 * Drives the frames of one segment: the transition first, then the incoming picture alone. For a
 * transition frame the composer prepares its state on the calling thread, the rows are drawn in
 * bands, and the frame goes to output. The scene refers to the frame and the motion canvas, so one
 * scene serves the whole transition while their pixels change.
 */
#include "render/transition_renderer.h"

#include <algorithm>

#include "platform/draw/copy_area.h"
#include "render/band_workers.h"
#include "render/frame_pipeline.h"

void ForEachBand(const TransitionScene& scene, const std::function<void(const draw::IRect& rows)>& work) {
    RunInBands(scene.bands, scene.height, [&](int y0, int y1) { work({0, y0, scene.width, y1 - y0}); });
}

// Intersects the two rectangles. The far edges are summed in 64 bits so a large clip cannot
// overflow int, and rectangles that do not meet give a size of 0: rows 0 to 10 with a clip from 20
// to 30 give 10 - 20, raised to 0.
draw::Paint InRows(const draw::IRect& rows, draw::Paint paint) {
    draw::IRect clip = rows;
    if (paint.clip) {
        const draw::IRect& c = *paint.clip;
        const long long x1 = std::min<long long>(static_cast<long long>(c.x) + c.width,
                                                 static_cast<long long>(rows.x) + rows.width);
        const long long y1 = std::min<long long>(static_cast<long long>(c.y) + c.height,
                                                 static_cast<long long>(rows.y) + rows.height);
        clip.x = std::max(c.x, rows.x);
        clip.y = std::max(c.y, rows.y);
        clip.width = static_cast<int>(std::max<long long>(0, x1 - clip.x));
        clip.height = static_cast<int>(std::max<long long>(0, y1 - clip.y));
    }
    paint.clip = clip;
    return paint;
}

void TransitionComposer::Compose(const TransitionScene& scene, int f) {
    Advance(scene, f);
    ForEachBand(scene, [&](const draw::IRect& rows) { DrawRows(scene, rows); });
}

int RenderTransitionSegment(RenderContext* ctx, TransitionComposer& composer) {
    const image::Raster outgoing = draw::CloneArea(ctx->frame, ctx->frameRect, image::PixelFormat::kBgr24);
    const SegmentTransition transition = GetSegmentTransition(ctx);
    const int code = GetSegmentMotionKind(ctx);
    const std::uint32_t background = GetBackgroundColor(ctx);
    LoadSegmentPicture(ctx);

    MotionLayer& motion = ctx->motion;
    const int S = std::max(0, ctx->segmentFrames);
    // The transition cannot outlast the segment: S = 10 with 15 transition frames gives T = 10,
    // and a negative S counts as 0.
    const int T = std::clamp(ctx->transitionFrames, 0, S);
    if (T > 0) {
        const bool held = composer.HoldsIncoming();
        if (held) AdvanceMotion(motion, T, code, background);
        const TransitionScene scene{
            ctx->frame, outgoing,          motion.canvas, ctx->frameRect.width, ctx->frameRect.height,
            T,          transition.params, background,    motion.bands};
        composer.SetUp(scene);
        for (int f = 0; f < T; ++f) {
            // A moving canvas is stepped with the counter's value from before the increment. The
            // counter goes up for a held picture too, so it has grown by T when the rest of the
            // segment starts.
            if (!held) StepMotion(motion, ctx->motionFrame, code, background);
            ++ctx->motionFrame;
            composer.Compose(scene, f);
            if (const int r = OutputFrame(ctx); r != 0) return r;
        }
    }
    return RenderPictureAlone(ctx, T, code, background);
}
