#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "render/band_workers.h"
#include "render/frame_pipeline.h"
#include "render/motion_layer.h"
#include "render_fakes.h"

using namespace render_test;

TEST(BandWorkers, EveryRowIsDrawnOnceWhateverTheThreadsAndHeight) {
    for (int threads : {1, 2, 3, 4})
        for (int height : {0, 1, 5, 7, 8, 480, 481}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", height " + std::to_string(height));
            BandWorkers bands(threads);
            for (int round = 0; round < 3; ++round) {
                std::vector<std::atomic<int>> drawn(static_cast<std::size_t>(height));
                bands.Run(height, [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y) ++drawn[static_cast<std::size_t>(y)];
                });
                for (int y = 0; y < height; ++y) EXPECT_EQ(drawn[static_cast<std::size_t>(y)].load(), 1) << y;
            }
        }
}

namespace {

// A two-picture export's frames: picture 1 (position-coded) comes with `type` and zooms or
// turns with motion `motion`.
std::vector<image::Raster> ExportFrames(int type, int motion, BandWorkers* bands) {
    TestRun run(kRenderExport, 61, 47, 5);
    run.sink.keepFrames = true;
    run.ctx.motion.bands = bands;
    TestPicture outgoing{kRed, 1, 1, kTransitionAlpha, {}, (motion + 7) % 21, {150, 90}, true};
    TestPicture incoming{kBlue, 1, 1, type, {1, 1}, motion, {130, 170}, true};
    run.AddPictures({outgoing, incoming});
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    return std::move(run.sink.kept);
}

}  // namespace

TEST(BandWorkers, ExportFramesAreTheOneThreadFramesForEveryTransitionType) {
    BandWorkers bands(3);
    for (int type = 0; type < kTransitionRandom; ++type) {
        const int motion = (type * 5) % 21;
        SCOPED_TRACE("type " + std::to_string(type) + ", motion " + std::to_string(motion));
        const std::vector<image::Raster> one = ExportFrames(type, motion, nullptr);
        const std::vector<image::Raster> banded = ExportFrames(type, motion, &bands);
        ASSERT_EQ(one.size(), banded.size());
        ASSERT_GT(one.size(), 10u);
        for (std::size_t i = 0; i < one.size(); ++i)
            EXPECT_EQ(MaxDistance(one[i], banded[i]), 0) << "frame " << i;
    }
}
