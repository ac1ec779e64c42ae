#include "app/export/output_drive.h"

#include <cstdio>
#include <string>

#include "platform/sys/disk_space.h"

namespace {

constexpr std::uint64_t kBytesPerMB = 1048576;

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

bool Exceeds(float neededMB, std::int64_t freeMB) {
    return static_cast<double>(neededMB) > static_cast<double>(freeMB);
}

}  // namespace

bool IsSameDrive(const OutputDrive& a, const OutputDrive& b) {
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
