/*
 * Finds the file system a folder lies on, weighs an export's estimated size against the free space
 * there and tells whether a path is on NTFS. DriveOf turns the system's byte counts into an
 * OutputDrive; two of these go into CheckFreeSpace, which first decides through IsSameDrive
 * whether the output and temp folders draw on the same space. The NTFS test goes by statfs's type
 * number and reads the mount table just for FUSE mounts.
 */
#include "app/export/output_drive.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/disk_space.h"

namespace {

constexpr std::uint64_t kBytesPerMB = 1048576;

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // The first call only measures; the second writes its terminator over the string's own, hence
    // size + 1.
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

constexpr std::int64_t kNtfsMagic = 0x5346544e;  // the kernel's ntfs and ntfs3 alike
// FUSE file systems of different kinds share this number, so the mount's type name has to settle
// which one it is.
constexpr std::int64_t kFuseMagic = 0x65735546;

// The file-system type of the mount with the device number, from /proc/self/mountinfo:
// "id parent major:minor root mount-point options [optional...] - type source ...".
std::string MountTypeOf(dev_t device) {
    std::ifstream info("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        if (!(fields >> id >> parent >> numbers) || numbers != wanted) continue;
        // The number of optional fields varies, so the type is looked for after the separator: "36
        // 25 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" yields "ext4" for device 8:1.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type;
    }
    return {};
}

bool Exceeds(float neededMB, std::int64_t freeMB) {
    return static_cast<double>(neededMB) > static_cast<double>(freeMB);
}

}  // namespace

bool IsSameDrive(const OutputDrive& a, const OutputDrive& b) {
    // Unknown drives keep device 0, so without the `known` tests two of them would pass for one
    // drive.
    return a.known && b.known && a.device == b.device;
}

std::string FreeSpaceText(const OutputDrive& drive) {
    return Format("%s %lldM free!", drive.name.c_str(), static_cast<long long>(drive.freeMB));
}

OutputDrive FreeSpaceSource::DriveOf(const std::string& folder) const {
    OutputDrive drive;
    drive.name = folder;
    const std::optional<sys::FileSystemSpace> fs = sys::QueryFileSystem(folder);
    if (!fs) return drive;
    drive.known = true;
    drive.device = fs->device;
    drive.name = fs->mountPoint;
    drive.totalMB = static_cast<std::int64_t>(fs->space.totalBytes / kBytesPerMB);
    drive.freeMB = static_cast<std::int64_t>(fs->space.availableBytes / kBytesPerMB);
    return drive;
}

DiskSpaceVerdict CheckFreeSpace(float estimateMB, const OutputDrive& output, const OutputDrive& temp) {
    DiskSpaceVerdict verdict;
    const double estimate = estimateMB;
    // An unknown drive counts as separate and, coming from DriveOf, has 0 MB free, so a positive
    // estimate fails on it.
    if (!IsSameDrive(output, temp)) {
        if (Exceeds(estimateMB, output.freeMB)) {
            verdict.enough = false;
            verdict.message =
                Format(" No enough space, please change a driver, you need %.0fM disk space", estimate);
        } else if (Exceeds(estimateMB, temp.freeMB)) {
            verdict.enough = false;
            verdict.message = Format(
                "%s driver need more then %.0fM free space. Please free no use file and then try again!",
                temp.name.c_str(), estimate);
        }
        return verdict;
    }
    // One drive has to hold both shares: with 1000 MB free, an estimate of 700 asks for 1400 and
    // is refused, while two drives with 1000 MB each would pass.
    const float twice = 2.0f * estimateMB;
    if (Exceeds(twice, output.freeMB)) {
        verdict.enough = false;
        verdict.message = Format(
            " No enough space, please change a driver, you need %.0fM disk space,\n and %s driver need %.0fM "
            "disk space!",
            static_cast<double>(twice), output.name.c_str(), static_cast<double>(twice));
    }
    return verdict;
}

bool IsNtfsFileSystem(std::int64_t statfsType, std::string_view mountType) {
    if (statfsType == kNtfsMagic) return true;
    if (statfsType != kFuseMagic) return false;
    const std::size_t dot = mountType.find('.');
    if (dot == std::string_view::npos) return false;
    // "fuseblk.ntfs-3g" splits at its first dot into "fuseblk" and "ntfs-3g".
    const std::string_view base = mountType.substr(0, dot);
    return (base == "fuse" || base == "fuseblk") && mountType.substr(dot + 1).starts_with("ntfs");
}

bool IsNtfsVolume(const std::string& path) {
    if (path.empty()) return false;
    struct statfs fs {};
    if (statfs(path.c_str(), &fs) != 0) return false;
    const auto type = static_cast<std::int64_t>(fs.f_type);
    if (type != kFuseMagic) return IsNtfsFileSystem(type, {});
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return IsNtfsFileSystem(type, MountTypeOf(st.st_dev));
}
