#pragma once

#include <cstdint>

/// The time source that paces preview frames; tests install a fake one.
class RenderClock {
public:
    virtual ~RenderClock() = default;
    /// Milliseconds from a fixed point; wraps around like a 32-bit tick count.
    virtual std::uint32_t TickMs() = 0;
    /// Sleeps about that many milliseconds.
    virtual void SleepMs(std::uint32_t milliseconds) = 0;
};

/// The system's millisecond tick and a thread sleep.
class SystemRenderClock final : public RenderClock {
public:
    std::uint32_t TickMs() override;
    void SleepMs(std::uint32_t milliseconds) override;
};
