#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sys {

/// Size of the file system that holds a folder, in bytes.
struct DiskSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;  ///< free space this user may write
};

/// The size and free space of the disk that holds `folder` (statvfs); nothing when the
/// folder cannot be queried.
std::optional<DiskSpace> QueryDiskSpace(const std::string& folder);

}  // namespace sys
