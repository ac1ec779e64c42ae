/*
 * Exercises timers and posted tasks against a live wx event loop, which the tests turn by hand
 * because no main loop runs during them. Callbacks therefore run only while a test pumps, and
 * waits have a time limit so that a missing callback fails instead of hanging. Where nothing more
 * may happen, a test pumps for a short while and checks that the state stayed the same.
 */
#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ui/wx/wx_user_interface.h"

namespace {

// Runs the event loop until `done` holds or the time is up.
template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        // The short sleep lets time pass for timers to fall due without keeping a core busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, since the last round may have met the condition just as the time ran out.
    return done();
}

TEST(WxUserInterfaceTimers, RepeatUntilKilledAndMayReArmOrKillThemselves) {
    ui::WxUserInterface wx;
    int ticks = 0;
    wx.SetTimer(7, 10, [&] { ++ticks; });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    wx.KillTimer(7);
    const int killedAt = ticks;
    // The condition never holds, so this pumps for the full 100 ms, ten periods of the killed
    // timer.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(ticks, killedAt);

    // The music preview's pattern: each tick arms the same timer anew, the last kills it.
    int steps = 0;
    // A named std::function rather than auto, because the lambda refers to itself. Setting timer 7
    // again replaces the one whose callback is running, so the interface must cope with that.
    std::function<void()> step = [&] {
        if (++steps < 3)
            wx.SetTimer(7, 5, step);
        else
            wx.KillTimer(7);
    };
    wx.SetTimer(7, 5, step);
    ASSERT_TRUE(PumpUntil([&] { return steps >= 3; }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(steps, 3);
    // Killing a timer that was never set must do no harm.
    wx.KillTimer(99);
}

TEST(WxUserInterfaceTasks, PostedFromAWorkerRunLaterOnTheUserInterfaceThreadInOrder) {
    ui::WxUserInterface wx;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            wx.PostTask([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    // Once joined, all 50 tasks have been posted but none can have run, as this thread has not
    // pumped yet.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the user-interface thread handles its events";
    ASSERT_TRUE(PumpUntil([&] { return order.size() >= 50; }));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<std::size_t>(i)], uiThread);
    }
}

TEST(WxUserInterfaceTasks, AWaitThatPumpsRunsThemAndAPumpOffTheUserInterfaceThreadDoesNothing) {
    ui::WxUserInterface wx;
    bool ran = false;
    bool pumpingThen = false;
    std::thread worker([&] {
        wx.PostTask([&] {
            ran = true;
            pumpingThen = wx.IsPumping();
        });
        wx.PumpEvents();  // must neither run the task here nor touch wx
    });
    worker.join();
    EXPECT_FALSE(ran);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Pumps through the interface itself, not PumpUntil, because IsPumping is to report this kind
    // of wait.
    while (!ran && std::chrono::steady_clock::now() < end) {
        wx.PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(pumpingThen) << "a task run by a wait's pump sees the wait under way";
    EXPECT_FALSE(wx.IsPumping());
}

TEST(WxUserInterfaceTasks, TasksStillQueuedWhenTheInterfaceGoesAreDropped) {
    auto wx = std::make_unique<ui::WxUserInterface>();
    bool ran = false;
    wx->PostTask([&] { ran = true; });
    // Destroyed with the task still queued; the pump that follows would run it if it had survived.
    wx.reset();
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
}

}  // namespace
