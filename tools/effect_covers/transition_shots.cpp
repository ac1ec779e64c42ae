/*
 * Runs the transition preview with a clock that does not wait and a sink that copies chosen
 * frames. RenderTransitionShots turns percents into frame indices and hands clock and sink to the
 * render context; the preview's calls into the sink then fill the result, in the order of the
 * percents.
 */
#include "transition_shots.h"

#include <algorithm>
#include <cstdint>

#include "model/transition.h"
#include "platform/draw/copy_area.h"
#include "render/frame_pipeline.h"
#include "render/frame_sink.h"
#include "render/render_clock.h"
#include "render/render_context.h"

namespace effect_covers {

namespace {

// Frames are wanted as fast as they can be drawn.
class InstantClock final : public RenderClock {
public:
    std::uint32_t TickMs() override { return 0; }
    void SleepMs(std::uint32_t) override {}
};

// Keeps copies of the frames at chosen indices: -1 is the still picture shown before the
// transition, 0.. the frames of the run.
class ShotSink final : public FrameSink {
public:
    ShotSink(std::vector<int> indices, std::vector<image::Raster>& shots)
        : m_indices(std::move(indices)), m_shots(shots) {}

    int TakeFrame(const image::Raster& frame) override {
        Keep(m_next++, frame);
        return 0;
    }
    void ShowStill(const image::Raster& frame) override { Keep(-1, frame); }

private:
    void Keep(int index, const image::Raster& frame) {
        // The search goes on after a match, because an index may be wanted twice: percents 50 and
        // 50 both get frame 19.
        for (std::size_t i = 0; i < m_indices.size(); ++i)
            if (m_indices[i] == index)
                m_shots[i] =
                    draw::CloneArea(frame, {0, 0, frame.Width(), frame.Height()}, image::PixelFormat::kBgr24);
    }

    std::vector<int> m_indices;
    std::vector<image::Raster>& m_shots;
    int m_next = 0;
};

int FrameOfPercent(int percent) {
    // The division drops fractions: 25 gives 1000 / 100 - 1 = 9, while 1 and 2 give -1, the still
    // picture, just as 0 does.
    const int index = std::clamp(percent, 0, 100) * kShotTransitionFrames / 100 - 1;
    return std::clamp(index, -1, kShotTransitionFrames - 1);
}

}  // namespace

std::vector<image::Raster> RenderTransitionShots(const CTransition& transition,
                                                 const SamplePictures& pictures, int width, int height,
                                                 std::span<const int> percents) {
    // Sized up front because the sink assigns by position; a frame that does not arrive leaves its
    // default Raster in place.
    std::vector<image::Raster> shots(percents.size());
    std::vector<int> indices;
    for (int percent : percents) indices.push_back(FrameOfPercent(percent));

    RenderContext ctx;
    if (!InitRenderContext(ctx, kRenderTransitionPreview, width, height)) return {};
    InstantClock clock;
    ShotSink sink(std::move(indices), shots);
    ctx.clock = &clock;
    ctx.sink = &sink;
    ctx.framePeriod = 0;
    // Together with the one-second transition below, this asks for the 40 frames that
    // FrameOfPercent counts on.
    ctx.framesPerSecond = {kShotTransitionFrames, 1};
    ctx.source.stillPicturePath = pictures.outgoing;
    ctx.source.incomingPicturePath = pictures.incoming;
    ctx.source.incomingMotionEffect = kMotionNone;
    ctx.source.displaySeconds = 0;
    ctx.source.transitionSeconds = 1;
    ctx.source.transition = &transition;
    RenderTransitionPreview(&ctx);
    return shots;
}

}  // namespace effect_covers
