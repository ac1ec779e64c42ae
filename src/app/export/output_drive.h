#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// A folder's drive: the file system the folder lies on (the nearest existing parent's while
/// the folder is missing), named by its mount point, its sizes in whole MB (bytes / 1048576,
/// truncated).
struct OutputDrive {
    bool known = false;        ///< false when no parent of the folder could be asked
    std::uint64_t device = 0;  ///< the file system's st_dev
    std::string name;          ///< the mount point; the folder itself when unknown
    std::int64_t totalMB = 0;
    std::int64_t freeMB = 0;  ///< what this user may write (f_bavail)
};

/// True when both folders were found on one file system.
bool IsSameDrive(const OutputDrive& a, const OutputDrive& b);

/// The free-space text of the output page: "<drive> <free>M free!".
std::string FreeSpaceText(const OutputDrive& drive);

/// Where the output page learns a folder's drive; the system's file systems unless a test
/// puts its own in.
class FreeSpaceSource {
public:
    virtual ~FreeSpaceSource() = default;
    /// The drive of `folder`; a drive that cannot be asked is not known and has 0 MB.
    virtual OutputDrive DriveOf(const std::string& folder) const;
};

/// The outcome of the free-space check before an export.
struct DiskSpaceVerdict {
    bool enough = true;
    std::string message;  ///< the box the user sees when there is not enough
};

/// The check of an estimate (MB) against the free MB of the output and the temp folders'
/// drives, each strictly greater than what is free being too much: on two drives each needs
/// the estimate (the output drive asked first), on one drive it needs twice the estimate.
DiskSpaceVerdict CheckFreeSpace(float estimateMB, const OutputDrive& output, const OutputDrive& temp);

/// Whether a file system is NTFS, from statfs's type number and the mount's type as
/// /proc/self/mountinfo names it: the kernel's ntfs and ntfs3 drivers, or a FUSE mount whose
/// subtype names NTFS ("fuseblk.ntfs-3g"); a FUSE mount without a subtype is not known to be.
bool IsNtfsFileSystem(std::int64_t statfsType, std::string_view mountType);

/// Whether `path` lies on an NTFS file system; false when it cannot be asked. Nothing in the
/// program calls it: exports write to any file system.
bool IsNtfsVolume(const std::string& path);
