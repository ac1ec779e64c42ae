#include "platform/sys/processors.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <thread>

namespace sys {

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Linux keeps a nice value for every thread: PRIO_PROCESS with a thread's id sets that
// thread's alone.
int ThisThreadNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return errno == 0 ? nice : 0;
}

bool GiveWayToOtherThreads() {
    const int lowered = std::min(ThisThreadNice() + kGiveWaySteps, 19);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), lowered) == 0;
}

}  // namespace sys
