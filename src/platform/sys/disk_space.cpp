#include "platform/sys/disk_space.h"

#include <sys/statvfs.h>

namespace sys {

std::optional<DiskSpace> QueryDiskSpace(const std::string& folder) {
    struct statvfs info {};
    if (folder.empty() || statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    DiskSpace space;
    space.totalBytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    space.availableBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return space;
}

}  // namespace sys
