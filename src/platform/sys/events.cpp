/*
 * A flag under a mutex, with a condition variable to wake waiters; several Set calls before a Wait
 * release it only once.
 */
#include "platform/sys/events.h"

#include <chrono>

namespace sys {

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_one();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool AutoResetEvent::Wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (timeoutMs < 0) {
        m_cv.wait(lock, [this] { return m_set; });
    } else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; })) {
        return false;
    }
    // Cleared under the same lock that saw it set, so no second waiter can take it.
    m_set = false;
    return true;
}

}  // namespace sys
