// The thumbnail loader thread: every picture's thumbnail handed to the user-interface thread
// in order with one ready message at the end, stops mid-way and after the end, and runs
// that never see an earlier run's stop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/slideshow/thumbnail_loader.h"
#include "slideshow_fixtures.h"

using slideshow_test::PictureSlideshow;
using slideshow_test::ThreadSafeUi;

namespace {

struct Shown {
    std::thread::id thread;
    int run;
    int index;
    std::shared_ptr<CPictureItem> picture;
};

class ThumbnailLoaderTest : public testing::Test {
protected:
    ThreadSafeUi ui;
    std::vector<Shown> shown;
    thumbnails::ThumbnailLoader loader{
        [this](int run, int index, const std::shared_ptr<CPictureItem>& picture) {
            shown.push_back({std::this_thread::get_id(), run, index, picture});
        }};

    int Ready() const { return ui.CountOf(ui::WM_THUMBNAILS_READY); }
    // Runs the posted tasks until the run has ended and its message is in.
    bool FinishRun(int readyMessages) {
        return ui.RunUntil([&] { return !loader.IsRunning() && Ready() >= readyMessages; }) &&
               (ui.RunPending(), true);
    }
};

// Stop on another thread, so that a stop that never returns fails the test instead of
// hanging it.
bool StopReturns(thumbnails::ThumbnailLoader& loader) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread stopper([&loader, done] {
        loader.Stop();
        done->store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!done->load()) {
        stopper.detach();
        return false;
    }
    stopper.join();
    return true;
}

}  // namespace

TEST_F(ThumbnailLoaderTest, MakesEveryThumbnailInOrderThenPostsOneReadyMessageWithTheSlideshowIndex) {
    PictureSlideshow show(5);
    show.slideshow.SetIndex(3);
    const int run = loader.Start(&show.slideshow, 0, 1);
    ASSERT_GT(run, 0);
    ASSERT_TRUE(FinishRun(1));
    ASSERT_EQ(shown.size(), 5u);
    const auto pictures = show.Pictures();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Handed over on the thread that runs the posted tasks, never on the loader's.
        EXPECT_EQ(shown[i].thread, std::this_thread::get_id());
        EXPECT_EQ(shown[i].run, run);
        EXPECT_EQ(shown[i].index, i);
        EXPECT_EQ(shown[i].picture, pictures[i]);
        ASSERT_TRUE(pictures[i]->HasThumbnail());
        EXPECT_EQ(pictures[i]->GetThumbnail()->Width(), 80);
    }
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, ui::WM_THUMBNAILS_READY);
    EXPECT_EQ(messages[0].wParam, 3u);
}

TEST_F(ThumbnailLoaderTest, AnEmptySlideshowPostsReadyAtOnce) {
    PictureSlideshow show(0);
    ASSERT_GT(loader.Start(&show.slideshow, 0, 1), 0);
    ASSERT_TRUE(FinishRun(1));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Ready(), 1);
}

TEST_F(ThumbnailLoaderTest, StartsFromTheStartIndexAndRefusesASecondRunOrANullSlideshow) {
    PictureSlideshow show(4);
    EXPECT_EQ(loader.Start(nullptr, 0, 1), -1);
    ASSERT_GT(loader.Start(&show.slideshow, 2, 1), 0);
    EXPECT_EQ(loader.Start(&show.slideshow, 0, 1), -1);
    ASSERT_TRUE(FinishRun(1));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].index, 2);
    EXPECT_EQ(shown[1].index, 3);
    EXPECT_FALSE(show.Pictures()[0]->HasThumbnail());
}

TEST_F(ThumbnailLoaderTest, AStopMidwayEndsTheThreadAndStillPostsReadyOnce) {
    PictureSlideshow show(30, 800, 600);
    ASSERT_GT(loader.Start(&show.slideshow, 0, 1), 0);
    ASSERT_TRUE(StopReturns(loader));
    EXPECT_FALSE(loader.IsRunning());
    EXPECT_FALSE(loader.IsStopping());
    ui.RunPending();
    EXPECT_LT(shown.size(), 30u);
    EXPECT_EQ(Ready(), 1);
}

TEST_F(ThumbnailLoaderTest, AStopAfterTheLoaderEndedReturnsAndTheNextRunIsComplete) {
    PictureSlideshow show(4);
    ASSERT_GT(loader.Start(&show.slideshow, 0, 1), 0);
    ASSERT_TRUE(ui.RunUntil([&] { return !loader.IsRunning(); }));
    // The loader ended on its own: the stop neither waits nor stays for the next run.
    ASSERT_TRUE(StopReturns(loader));
    ASSERT_TRUE(StopReturns(loader));
    ui.RunPending();
    shown.clear();
    const int second = loader.Start(&show.slideshow, 0, 1);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(FinishRun(2));
    ASSERT_EQ(shown.size(), 4u);
    for (const Shown& s : shown) EXPECT_EQ(s.run, second);
}

TEST_F(ThumbnailLoaderTest, RoundsOfLoadsAndStopsLeaveNoRunBehind) {
    PictureSlideshow show(6);
    int runs = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ASSERT_GT(loader.Start(&show.slideshow, round % 6, round % 4), 0);
        ++runs;
        if (round % 3 == 0) ui.RunUntil([&] { return !loader.IsRunning(); });
        if (round % 2 == 0) ui.RunPending();
        ASSERT_TRUE(StopReturns(loader));
        EXPECT_FALSE(loader.IsRunning());
    }
    ui.RunPending();
    EXPECT_EQ(Ready(), runs);
    for (const Shown& s : shown) EXPECT_LE(s.run, runs);
}

TEST(ThumbnailLoader, TasksLeftAfterTheLoaderWentDoNothing) {
    ThreadSafeUi ui;
    PictureSlideshow show(3);
    int calls = 0;
    {
        thumbnails::ThumbnailLoader loader([&](int, int, const std::shared_ptr<CPictureItem>&) { ++calls; });
        ASSERT_GT(loader.Start(&show.slideshow, 0, 1), 0);
        // Nothing of the run is handed over: the loader goes with its tasks queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (loader.IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(loader.IsRunning());
    }
    EXPECT_GT(ui.PendingTasks(), 0u);
    ui.RunPending();
    EXPECT_EQ(calls, 0);
}
