// The transition preview's cost per frame for each transition renderer, at the effects
// page's 224 x 168 frame, against the 33 ms a frame of 30 frames a second. Each preview
// runs on the preview thread with the program's sample pictures (menu_pic/0.jpg and 1.jpg
// as the build draws them), the image kit's loader, the presenter the window paints from,
// and a clock that never sleeps, so the figures are the preview's own work: composing
// the frame and copying it for the window. The time between two transition frames is one
// frame's cost; the first frame also holds the decode of picture B and is left out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "model/transition.h"
#include "render/latest_frame_presenter.h"
#include "render/preview_player.h"
#include "render/render_clock.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 33.0;
constexpr int kRounds = 5;

// The system's tick, without the pacing's sleeps.
class UnpacedClock final : public RenderClock {
public:
    std::uint32_t TickMs() override { return m_system.TickMs(); }
    void SleepMs(std::uint32_t) override {}

private:
    SystemRenderClock m_system;
};

class BenchTransition final : public CTransition {
public:
    BenchTransition(int type, TransitionParams params) : CTransition(type, params) {}
};

struct Figures {
    double meanMs = 0.0;
    double worstMs = 0.0;
};

// One preview of 2 transition seconds and no display seconds; the spans between the
// transition frames.
Figures RunPreview(PreviewPlayer& player, const std::string& folder, const CTransition& transition,
                   int motion) {
    std::mutex mutex;
    std::vector<Clock::time_point> shown;
    LatestFramePresenter presenter([&] {
        std::lock_guard lock(mutex);
        shown.push_back(Clock::now());
    });
    TransitionPreviewRequest request;
    request.pictureA = folder + "/0.jpg";
    request.pictureB = folder + "/1.jpg";
    request.motionEffect = motion;
    request.displaySeconds = 0;
    request.transitionSeconds = 2;
    request.transition = &transition;
    request.presenter = &presenter;
    player.StartTransitionPreview(&request);
    player.WaitForPreviewEnd();

    // Picture A, 60 transition frames, picture A again.
    Figures f;
    if (shown.size() < 4) return f;
    std::vector<double> spans;
    for (std::size_t i = 2; i + 1 < shown.size(); ++i)
        spans.push_back(std::chrono::duration<double, std::milli>(shown[i] - shown[i - 1]).count());
    for (double s : spans) f.meanMs += s;
    f.meanMs /= static_cast<double>(spans.size());
    f.worstMs = *std::max_element(spans.begin(), spans.end());
    return f;
}

}  // namespace

int main() {
    const std::string folder = std::string(SLIDESHOW_PROGRAM_DIR) + "/menu_pic";
    UnpacedClock clock;
    PreviewServices services;
    services.clock = &clock;
    PreviewPlayer player(services);

    const struct {
        const char* name;
        int type;
        TransitionParams params;
    } transitions[] = {
        {"Alpha", kTransitionAlpha, {0, 0}}, {"Door", kTransitionDoor, {0, 0}},
        {"Spin", kTransitionSpin, {0, 0}},   {"Wipe", kTransitionWipe, {3, 1}},
        {"Zoom", kTransitionZoom, {0, 0}},
    };
    const struct {
        const char* name;
        int code;
    } motions[] = {{"still", 20}, {"zoom in and rotate", 18}};

    std::printf("transition preview at 224x168, 30 frames/s: cost per frame (ms), budget %.0f ms\n",
                kBudgetMs);
    std::printf("%-8s %-20s %8s %8s %10s\n", "type", "picture B", "mean", "worst", "of budget");
    for (const auto& t : transitions) {
        const BenchTransition transition(t.type, t.params);
        for (const auto& m : motions) {
            Figures best;
            for (int round = 0; round < kRounds; ++round) {
                const Figures f = RunPreview(player, folder, transition, m.code);
                if (round == 0 || f.meanMs < best.meanMs) best = f;
            }
            std::printf("%-8s %-20s %8.3f %8.3f %9.1f%%\n", t.name, m.name, best.meanMs, best.worstMs,
                        best.meanMs / kBudgetMs * 100.0);
        }
    }
    return 0;
}
