#pragma once

namespace sys {

/// The processors this process may run on: the ones its affinity allows (a process started
/// under taskset, or in a container limited to two cores, counts two), at least 1.
int UsableProcessors();

}  // namespace sys
