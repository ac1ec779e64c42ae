#pragma once

// The one folder a fuzz target, or the writer of its seeds, may write into.

#include <string>

namespace fuzz {

/// The process's scratch folder: the one named by SLIDESHOW_FUZZ_SCRATCH, which scripts/fuzz
/// makes for a target and its seed writer and removes after the run; else one of the
/// process's own, made with mkdtemp on /dev/shm (or /tmp where there is none) and removed
/// with everything in it when the process exits. Empty when no folder can be made.
const std::string& ScratchFolder();

}  // namespace fuzz
