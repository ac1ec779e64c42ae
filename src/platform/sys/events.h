#pragma once

#include <condition_variable>
#include <mutex>

namespace sys {

/// An event that releases one waiter and then resets itself.
class AutoResetEvent {
public:
    static constexpr int kInfinite = -1;

    explicit AutoResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Reset();
    /// Waits until the event is set (and resets it), or the timeout in milliseconds ends.
    /// Returns true when the event was set. A timeout of 0 tests it without waiting, but
    /// still resets it when set.
    bool Wait(int timeoutMs = kInfinite);
    /// Tells whether the event is set without resetting it, so a poller that only looks
    /// leaves the signal for the code that acts on it.
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set;
};

}  // namespace sys
