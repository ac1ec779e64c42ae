#pragma once

namespace sys {

/// The processors this process may run on: the ones its affinity allows (a process started
/// under taskset, or in a container limited to two cores, counts two), at least 1.
int UsableProcessors();

/// How far GiveWayToOtherThreads lowers a thread's priority, in nice steps: a thread 10
/// steps below another gets about a tenth of a processor they both want.
constexpr int kGiveWaySteps = 10;

/// Lowers the calling thread's priority kGiveWaySteps below where it was (to the lowest at
/// most), so that it runs mostly when the process's other threads, and other programs,
/// leave a processor idle. Threads it starts from then on inherit the lower priority, and
/// an unprivileged thread cannot raise it again. False when the system refuses.
bool GiveWayToOtherThreads();

/// The calling thread's own nice value (0 normal, 19 the lowest priority).
int ThisThreadNice();

}  // namespace sys
