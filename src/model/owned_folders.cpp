/*
 * Makes folders, marks them as the program's own and removes only those it can still prove are its
 * own. Create or Adopt records a folder in m_folders; DeleteTree and RemoveIfEmpty first ask Owns,
 * which wants both that record and a valid marker on disk. m_held keeps an open, locked descriptor
 * for each held folder. Paths go through Normal first, so that the set, the map and the marker
 * text agree on one spelling.
 */
#include "model/owned_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "model/file_helpers.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace fs = std::filesystem;

namespace {

// One spelling per folder, so that "a/b/", "a//b" and "a/./b" are the same folder.
std::string Normal(const std::string& folder) {
    // Works on the text alone, without looking at the disk. The loop stops at one character so
    // that "/" stays "/".
    std::string s = fs::path(folder).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The folder's path is part of the text, so a marker copied or moved along to another folder does
// not match there.
std::string MarkerText(const std::string& normalFolder) {
    return "This folder was made by the program for its own files and is removed with them.\n" +
           normalFolder + "\n";
}

std::string MarkerPath(const std::string& normalFolder) {
    return sys::JoinPath(normalFolder, OwnedFolders::kMarkerName);
}

// The folder opened for its lock (close-on-exec, so a program started from here does not
// keep it), or -1.
int OpenForLock(const std::string& normalFolder) {
    return ::open(normalFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

constexpr const char* kNotMade = "it is not a folder the program made";

// Returns "" for an own folder. symlink_status does not follow links, so a link in place of the
// folder or of its marker is refused.
std::string WhyNotOwnNormal(const std::string& normal) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(normal, ec))) return kNotMade;
    const std::string marker = MarkerPath(normal);
    if (!fs::is_regular_file(fs::symlink_status(marker, ec))) return kNotMade;
    std::string text;
    if (!sys::ReadWholeFile(marker, text) || text != MarkerText(normal)) return kNotMade;
    // Anyone who can write a folder can write its marker: it tells only in a folder of this
    // user's own.
    return sys::WhyNotThisUsersFolder(normal);
}

bool IsMarkedNormal(const std::string& normal) {
    return WhyNotOwnNormal(normal).empty();
}

}  // namespace

// Closing a descriptor drops its lock; the folders and their markers stay on disk.
OwnedFolders::~OwnedFolders() {
    for (const auto& [folder, fd] : m_held) ::close(fd);
}

bool OwnedFolders::Create(const std::string& folder, std::string* error, bool hold) {
    const std::string normal = Normal(folder);
    if (::mkdir(normal.c_str(), sys::kOwnFolderMode) != 0) {
        std::error_code ec;
        const int made = errno;
        if (made == EEXIST && fs::is_directory(fs::symlink_status(normal, ec))) {
            // One that was there is taken only when it is this user's own to write into.
            const std::string why = sys::WhyNotThisUsersFolder(normal);
            // True without a record in m_folders: the caller may use the folder, but this object
            // will not delete it.
            if (why.empty()) return true;
            if (error) *error = normal + ": " + why;
            return false;
        }
        // EEXIST here means that something other than a folder has the name, which ENOTDIR tells
        // better.
        if (error) *error = normal + ": " + std::generic_category().message(made == EEXIST ? ENOTDIR : made);
        return false;
    }
    // Held before it is marked: another run never finds it marked and free.
    if (hold) {
        const int fd = OpenForLock(normal);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Closes a descriptor still kept under this name from an earlier folder, which the
            // assignment below would otherwise lose.
            Release(normal);
            m_held[normal] = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    // Without a marker the folder is usable but not recorded, so clean-up leaves it alone.
    if (sys::ReplaceFileContents(MarkerPath(normal), MarkerText(normal))) m_folders.insert(normal);
    return true;
}

bool OwnedFolders::IsMarked(const std::string& folder) {
    return IsMarkedNormal(Normal(folder));
}

std::string OwnedFolders::WhyNotTheProgramsOwn(const std::string& folder) {
    return WhyNotOwnNormal(Normal(folder));
}

bool OwnedFolders::IsHeld(const std::string& folder) {
    const int fd = OpenForLock(Normal(folder));
    if (fd < 0) return false;
    // A shared lock fails only against an exclusive holder, so two runs asking at once do not take
    // each other for one. The lock belongs to the open descriptor, so a folder this object holds
    // also counts as held.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Only records the folder; it takes no lock on it.
bool OwnedFolders::Adopt(const std::string& folder) {
    const std::string normal = Normal(folder);
    if (!IsMarkedNormal(normal)) return false;
    m_folders.insert(normal);
    return true;
}

void OwnedFolders::Release(const std::string& normalFolder) {
    const auto held = m_held.find(normalFolder);
    if (held == m_held.end()) return;
    ::close(held->second);
    m_held.erase(held);
}

bool OwnedFolders::Owns(const std::string& folder) const {
    const std::string normal = Normal(folder);
    return m_folders.contains(normal) && IsMarkedNormal(normal);
}

bool OwnedFolders::DeleteTree(const std::string& folder) {
    if (!Owns(folder)) return false;
    const std::string normal = Normal(folder);
    DeleteFolderTree(normal);
    std::error_code ec;
    // While anything is left, the record and the lock are kept.
    if (fs::exists(fs::symlink_status(normal, ec))) return false;
    m_folders.erase(normal);
    Release(normal);
    return true;
}

bool OwnedFolders::RemoveIfEmpty(const std::string& folder) {
    if (!Owns(folder)) return false;
    const std::string normal = Normal(folder);
    std::error_code ec;
    for (fs::directory_iterator it(normal, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != kMarkerName) return false;
    if (ec) return false;
    const std::string marker = MarkerPath(normal);
    if (!fs::remove(marker, ec)) return false;
    // The marker had to go first, since only an empty folder can be removed. If the folder stays,
    // for instance because a file has just arrived in it, the marker is written back so that it
    // still counts as owned.
    if (!fs::remove(normal, ec)) {
        sys::ReplaceFileContents(marker, MarkerText(normal));
        return false;
    }
    m_folders.erase(normal);
    Release(normal);
    return true;
}
