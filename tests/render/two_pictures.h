#pragma once

// A two-picture run for transition tests: picture 0 fades in over F frames (a second of
// fade and no display time), picture 1 comes with the transition under test, so frames
// F .. F + T - 1 are its transition.

#include <cstdint>
#include <string>

#include "model/transition.h"
#include "render/frame_pipeline.h"
#include "render_fakes.h"

namespace render_test {

struct TwoPictures {
    TwoPictures(int W, int H, int F, TestPicture incoming, TestPicture outgoing,
                RenderMode mode = kRenderExport)
        : run(mode, W, H, F) {
        run.sink.keepFrames = true;
        outgoing.fileSize = {W, H};
        run.AddPictures({outgoing, incoming});
    }
    int Render() { return RenderSlideshow(&run.ctx); }
    const image::Raster& Frame(int index) const { return run.sink.kept.at(static_cast<std::size_t>(index)); }
    TestRun run;
};

/// The incoming picture of a transition test: `type` with `params`, still (no motion).
inline TestPicture Incoming(int type, TransitionParams params, int seconds, int transitionSeconds,
                            std::uint32_t colour = kBlue) {
    return TestPicture{colour, seconds, transitionSeconds, type, params, kMotionNone};
}

/// The outgoing picture: a solid colour or the position-coded pattern, still.
inline TestPicture Outgoing(std::uint32_t colour = kRed, bool pattern = false) {
    TestPicture p{colour, 0, 1, kTransitionAlpha, {}, kMotionNone};
    p.pattern = pattern;
    return p;
}

}  // namespace render_test
