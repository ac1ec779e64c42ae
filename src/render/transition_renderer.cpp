#include "render/transition_renderer.h"

#include <algorithm>

#include "platform/draw/copy_area.h"
#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"

int RenderTransitionSegment(RenderContext* ctx, TransitionComposer& composer) {
    const image::Raster outgoing = draw::CloneArea(ctx->frame, ctx->frameRect, image::PixelFormat::kBgr24);
    const SegmentTransition transition = GetSegmentTransition(ctx);
    const int code = GetSegmentMotionKind(ctx);
    const std::uint32_t background = GetBackgroundColor(ctx);
    LoadSegmentPicture(ctx);

    MotionLayer& motion = ctx->motion;
    const int S = std::max(0, ctx->segmentFrames);
    const int T = std::clamp(ctx->transitionFrames, 0, S);
    if (T > 0) {
        const bool held = composer.HoldsIncoming();
        if (held) AdvanceMotion(motion, T, code, background);
        const TransitionScene scene{
            ctx->frame, outgoing,          motion.canvas, ctx->frameRect.width, ctx->frameRect.height,
            T,          transition.params, background};
        composer.SetUp(scene);
        for (int f = 0; f < T; ++f) {
            if (!held) StepMotion(motion, ctx->motionFrame, code, background);
            ++ctx->motionFrame;
            composer.Compose(scene, f);
            if (const int r = OutputFrame(ctx); r != 0) return r;
        }
    }
    for (int f = T; f < S; ++f) {
        StepMotion(motion, ctx->motionFrame, code, background);
        ++ctx->motionFrame;
        draw::DrawImage(ctx->frame, motion.canvas, {0, 0});
        if (const int r = OutputFrame(ctx); r != 0) return r;
    }
    return 0;
}
