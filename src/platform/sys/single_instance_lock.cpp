#include "platform/sys/single_instance_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/paths.h"

namespace sys {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() {
    Release();
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(const std::string& path) {
    Release();
    m_error.clear();
    // Read-only is enough for flock, so a lock file left without write permission still works.
    int fd;
    // Opened by name: read-only, for its lock; nothing is ever written into it.
    do fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return Result::kError;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::kHeldElsewhere;
        m_error = "cannot lock " + path + ": " + std::strerror(error);
        return Result::kError;
    }
    m_fd = fd;
    return Result::kAcquired;
}

void SingleInstanceLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);  // closing the last descriptor of the open file drops the lock
    m_fd = -1;
}

std::string UserLockFilePath(std::string_view name) {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return JoinPath(home, "." + std::string(name) + ".lock");
}

}  // namespace sys
