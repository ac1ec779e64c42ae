#pragma once

#include <string>
#include <string_view>

namespace sys {

/// A named lock that at most one process of a user holds at a time: an advisory lock
/// (flock) on a lock file. Taking it is one system call, so two copies starting at once
/// cannot both win; the system drops it when its process ends in any way, so a copy that
/// was killed leaves nothing that blocks the next start. The file itself is never removed
/// (removing it would let a later copy lock a fresh file beside a running holder).
class SingleInstanceLock {
public:
    enum class Result {
        kAcquired,       ///< this object holds the lock now
        kHeldElsewhere,  ///< another open holder (another process) has it
        kError,          ///< the lock file cannot be opened or locked (see Error())
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    /// Opens (creating when missing, mode 0600) and locks the file at `path` without
    /// waiting. The descriptor is closed on exec, so programs started later (a browser)
    /// never keep the lock alive. Releases a lock this object held before.
    Result Acquire(const std::string& path);
    /// Lets the lock go; the next Acquire anywhere succeeds.
    void Release();

    bool IsHeld() const { return m_fd >= 0; }
    /// Why the last Acquire gave kError.
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

/// The lock file of a lock name for the current user: ".<name>.lock" in the home folder
/// (HOME, else the password database's entry); empty when there is no home folder.
std::string UserLockFilePath(std::string_view name);

}  // namespace sys
