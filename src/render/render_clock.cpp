/*
 * Reads the time from the platform's tick count, cut to 32 bits, and sleeps the calling thread.
 */
#include "render/render_clock.h"

#include <chrono>
#include <thread>

#include "platform/sys/clock.h"

std::uint32_t SystemRenderClock::TickMs() {
    return static_cast<std::uint32_t>(sys::TickCountMs());
}

void SystemRenderClock::SleepMs(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
