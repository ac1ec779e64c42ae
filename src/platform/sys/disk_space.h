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

/// The file system a folder lies on, found from the folder itself or, while the folder does
/// not exist yet, from its nearest existing parent.
struct FileSystemSpace {
    std::uint64_t device = 0;  ///< st_dev: two folders on one file system share it
    std::string mountPoint;    ///< the topmost folder of the file system on the way to "/"
    DiskSpace space;
};

/// The file system of `folder` (a relative folder counts from the current folder); nothing
/// for an empty folder or when no parent can be queried.
std::optional<FileSystemSpace> QueryFileSystem(const std::string& folder);

}  // namespace sys
