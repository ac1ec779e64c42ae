/*
 * Hands out pseudo-random numbers from one process-wide source, with a queue of scripted values
 * that takes precedence while it lasts. Generator state, queue and count of live scripts share one
 * mutex.
 */
#include "platform/sys/random15.h"

#include <deque>
#include <mutex>

namespace sys {
namespace {

struct Source {
    std::mutex mutex;
    std::uint32_t state = 1;
    std::deque<int> script;
    int scripts = 0;
};

Source& TheSource() {
    static Source source;
    return source;
}

}  // namespace

void SeedRandom15(std::uint32_t seed) {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    s.state = seed;
}

int Random15() {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    // A scripted draw leaves the generator state alone, so the seeded sequence resumes where it
    // stopped.
    if (!s.script.empty()) {
        int v = s.script.front();
        s.script.pop_front();
        return v;
    }
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the new state is 2745024, whose upper
    // half gives 41.
    s.state = s.state * 214013u + 2531011u;
    return static_cast<int>((s.state >> 16) & 0x7fffu);
}

ScopedRandom15Script::ScopedRandom15Script(std::initializer_list<int> values)
    : ScopedRandom15Script(std::vector<int>(values)) {}

ScopedRandom15Script::ScopedRandom15Script(std::vector<int> values) {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    ++s.scripts;
    // A nested script replaces what the outer one had left; those values do not come back.
    s.script.assign(values.begin(), values.end());
}

ScopedRandom15Script::~ScopedRandom15Script() {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    // Only the last live script clears the queue.
    if (--s.scripts == 0) s.script.clear();
}

std::size_t ScopedRandom15Script::Remaining() const {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    return s.script.size();
}

}  // namespace sys
