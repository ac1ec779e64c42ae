#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sys {
namespace {

void SetError(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " '" + path + "': " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SetError(std::string* error, const std::string& what, const std::string& path,
              const std::error_code& ec) {
    if (error) *error = what + " '" + path + "': " + ec.message();
}

namespace fs = std::filesystem;

// Copies one entry to a path that must not exist; stops at the first failure.
bool CopyEntry(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(from, ec);
    if (ec) {
        SetError(error, "cannot read", from.string(), ec);
        return false;
    }
    if (fs::exists(fs::symlink_status(to, ec))) {
        SetError(error, "already exists:", to.string(), std::make_error_code(std::errc::file_exists));
        return false;
    }
    switch (st.type()) {
        case fs::file_type::symlink:
            fs::copy_symlink(from, to, ec);
            break;
        case fs::file_type::regular:
            fs::copy_file(from, to, fs::copy_options::none, ec);
            break;
        case fs::file_type::directory: {
            if (!fs::create_directory(to, from, ec)) {
                if (!ec) ec = std::make_error_code(std::errc::file_exists);
                break;
            }
            for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
                if (!CopyEntry(it->path(), to / it->path().filename(), error)) return false;
            break;
        }
        default:
            ec = std::make_error_code(std::errc::not_supported);
            break;
    }
    if (ec) {
        SetError(error, "cannot copy", from.string(), ec);
        return false;
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& data, std::string* error) {
    data.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        SetError(error, "cannot read", path);
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot read", path);
            ::close(fd);
            data.clear();
            return false;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* error) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, "cannot create a file beside", path);
        return false;
    }
    // Keep the mode an ordinary new file would get.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) SetError(error, "cannot write", temp);
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot write", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace", path);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool AppendToFile(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data);
    return ::close(fd) == 0 && ok;
}

bool RemoveRegularFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISREG(info.st_mode)) return false;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool MovePath(const std::string& from, const std::string& to, std::string* error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL) {
        // A file system that cannot refuse to replace: look first, then rename.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
        } else if (::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    if (errno == EXDEV) return CopyThenRemovePath(from, to, error);
    SetError(error, "cannot move", from);
    return false;
}

bool CopyThenRemovePath(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        SetError(error, "already exists:", to, std::make_error_code(std::errc::file_exists));
        return false;
    }
    if (!CopyEntry(from, to, error)) {
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

}  // namespace sys
