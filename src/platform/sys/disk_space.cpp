/*
 * Measures file systems through stat and statvfs. QueryFileSystem climbs twice: up the given path
 * until stat succeeds, then up the canonical path while the device number stays the same.
 */
#include "platform/sys/disk_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>

namespace sys {

namespace fs = std::filesystem;

std::optional<DiskSpace> QueryDiskSpace(const std::string& folder) {
    struct statvfs info {};
    if (folder.empty() || statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    DiskSpace space;
    // statvfs counts blocks in units of f_frsize; the cast comes first so that the product is
    // computed in 64 bits.
    space.totalBytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    space.availableBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return space;
}

namespace {

std::optional<dev_t> DeviceOf(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_dev;
}

}  // namespace

std::optional<FileSystemSpace> QueryFileSystem(const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    fs::path path = fs::absolute(folder, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::optional<dev_t> device = DeviceOf(path);
    while (!device && path.has_relative_path()) {
        path = path.parent_path();
        device = DeviceOf(path);
    }
    if (!device) return std::nullopt;
    const std::optional<DiskSpace> space = QueryDiskSpace(path.string());
    if (!space) return std::nullopt;

    // Links are resolved before climbing, since the parent of a link may lie on another file
    // system than its target.
    fs::path canonical = fs::canonical(path, ec);
    if (ec) canonical = path;
    // Stops at "/" at the latest; for /mnt/a/b with a device mounted at /mnt/a, /mnt differs and
    // /mnt/a stays.
    while (canonical.has_relative_path()) {
        const fs::path parent = canonical.parent_path();
        if (DeviceOf(parent) != device) break;
        canonical = parent;
    }
    FileSystemSpace result;
    result.device = static_cast<std::uint64_t>(*device);
    result.mountPoint = canonical.string();
    result.space = *space;
    return result;
}

}  // namespace sys
