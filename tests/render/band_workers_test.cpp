#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/transition.h"
#include "render/band_workers.h"
#include "render/frame_pipeline.h"
#include "render/frame_sink.h"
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

// How an export is made: its frame size and the second picture's transition and motion.
struct ExportCase {
    int width = 61, height = 47;
    int type = kTransitionAlpha;
    TransitionParams params{};
    int motion = kMotionNone;
};

// Compares every frame with the one-thread frames as it comes, keeping none of its own.
class ComparingSink final : public FrameSink {
public:
    explicit ComparingSink(const std::vector<image::Raster>& expected) : m_expected(expected) {}

    int TakeFrame(const image::Raster& frame) override {
        const std::size_t i = frames++;
        if (i >= m_expected.size() || !SameBytes(frame, m_expected[i]))
            differing.push_back(static_cast<int>(i));
        return 0;
    }

    std::size_t frames = 0;
    std::vector<int> differing;

private:
    static bool SameBytes(const image::Raster& a, const image::Raster& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
        const auto bytes = static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.BytesPerPixel());
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.Row(y), b.Row(y), bytes) != 0) return false;
        return true;
    }

    const std::vector<image::Raster>& m_expected;
};

// A two-picture export into `sink`: picture 1 (position-coded) comes with the case's
// transition and motion after picture 0's fade from white. Null bands: the one-thread run,
// whose frames are kept.
std::vector<image::Raster> RunExport(const ExportCase& c, BandWorkers* bands, FrameSink* sink = nullptr) {
    TestRun run(kRenderExport, c.width, c.height, 5);
    run.sink.keepFrames = true;
    if (sink) run.ctx.sink = sink;
    run.ctx.motion.bands = bands;
    TestPicture outgoing{kRed, 1, 1, kTransitionAlpha, {}, (c.motion + 7) % 21, {150, 90}, true};
    TestPicture incoming{kBlue, 1, 1, c.type, c.params, c.motion, {130, 170}, true};
    run.AddPictures({outgoing, incoming});
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    return std::move(run.sink.kept);
}

// Every type with each parameter that takes its drawing another way (direction, mode,
// count, edge width, hands, smoothness, push).
const std::vector<std::pair<int, TransitionParams>>& TypeVariants() {
    static const std::vector<std::pair<int, TransitionParams>> variants = {
        {kTransitionAlpha, {0, 0}},
        {kTransitionAlpha, {1, 0}},
        {kTransitionAlpha, {2, 0}},
        {kTransitionAccordion, {0, 0}},
        {kTransitionAccordion, {1, 0}},
        {kTransitionBlinds, {0, 8}},
        {kTransitionBlinds, {1, 1}},
        {kTransitionBlinds, {1, 10}},
        {kTransitionCircle, {0, 40}},
        {kTransitionCircle, {1, 3}},
        {kTransitionClock, {0, 0}},
        {kTransitionClock, {1, 1}},
        {kTransitionClock, {2, 1}},
        {kTransitionClock, {2, 0}},
        {kTransitionCubeFly, {0, 0}},
        {kTransitionCubeFly, {1, 0}},
        {kTransitionCubeFly, {2, 0}},
        {kTransitionCubeFly, {3, 0}},
        {kTransitionDiagonalSweep, {0, 40}},
        {kTransitionDiagonalSweep, {1, 1}},
        {kTransitionDoor, {0, 0}},
        {kTransitionDoor, {1, 0}},
        {kTransitionFlip, {0, 0}},
        {kTransitionFlip, {1, 0}},
        {kTransitionFly, {0, 0}},
        {kTransitionFly, {1, 0}},
        {kTransitionPolygon, {3, 0}},
        {kTransitionPolygon, {7, 0}},
        {kTransitionPolygon, {9, 1}},
        {kTransitionPolygon, {4, 1}},
        {kTransitionRotateIn, {0, 0}},
        {kTransitionRotateIn, {1, 0}},
        {kTransitionShutter, {0, 40}},
        {kTransitionShutter, {1, 3}},
        {kTransitionSpin, {0, 0}},
        {kTransitionSpin, {1, 0}},
        {kTransitionSweep, {0, 40}},
        {kTransitionSweep, {1, 10}},
        {kTransitionSweep, {2, 40}},
        {kTransitionSweep, {3, 1}},
        {kTransitionTwist, {0, 0}},
        {kTransitionTwist, {1, 0}},
        {kTransitionWipe, {0, 0}},
        {kTransitionWipe, {1, 1}},
        {kTransitionWipe, {2, 0}},
        {kTransitionWipe, {3, 1}},
        {kTransitionZoom, {0, 0}},
        {kTransitionZoom, {1, 0}},
    };
    return variants;
}

std::string Describe(const ExportCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + ", type " + std::to_string(c.type) +
           " (" + std::to_string(c.params.first) + ", " + std::to_string(c.params.second) + "), motion " +
           std::to_string(c.motion);
}

}  // namespace

// Bands of 1 to 4 threads give the one-thread frames: the first picture's fade, every
// transition's frames and the frames after them, at small, odd and tiny frame sizes (a
// frame of fewer rows than two a thread is drawn by one).
TEST(BandWorkers, ExportFramesAreTheOneThreadFramesForEveryTransitionType) {
    std::vector<ExportCase> cases;
    int n = 0;
    for (const auto& [type, params] : TypeVariants()) {
        // Moving and held incoming pictures: pans, zooms, turns and none, in turn.
        cases.push_back({61, 47, type, params, (n * 5 + 3) % 21});
        ++n;
    }
    for (int type = 0; type < kTransitionRandom; ++type) {
        const TransitionParams params = transition_table::DefaultParams(type);
        cases.push_back({721, 481, type, params, (type * 7) % 21});
        for (const auto& [w, h] : {std::pair{5, 3}, std::pair{9, 8}, std::pair{2, 13}})
            cases.push_back({w, h, type, params, (type * 3 + w) % 21});
    }
    std::vector<std::unique_ptr<BandWorkers>> bands;
    for (int threads : {1, 2, 3, 4}) bands.push_back(std::make_unique<BandWorkers>(threads));
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        const std::vector<image::Raster> one = RunExport(c, nullptr);
        ASSERT_GT(one.size(), 10u);
        for (const auto& workers : bands) {
            SCOPED_TRACE("threads " + std::to_string(workers->Threads()));
            ComparingSink banded(one);
            RunExport(c, workers.get(), &banded);
            EXPECT_EQ(banded.frames, one.size());
            ASSERT_TRUE(banded.differing.empty()) << "first differing frame " << banded.differing.front();
        }
    }
}
