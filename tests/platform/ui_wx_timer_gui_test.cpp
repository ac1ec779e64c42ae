#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <thread>

#include "platform/ui/wx/wx_user_interface.h"

namespace {

// Runs the event loop until `done` holds or the time is up.
template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(WxUserInterfaceTimers, RepeatUntilKilledAndMayReArmOrKillThemselves) {
    ui::WxUserInterface wx;
    int ticks = 0;
    wx.SetTimer(7, 10, [&] { ++ticks; });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    wx.KillTimer(7);
    const int killedAt = ticks;
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(ticks, killedAt);

    // The music preview's pattern: each tick arms the same timer anew, the last kills it.
    int steps = 0;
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
    wx.KillTimer(99);
}

}  // namespace
