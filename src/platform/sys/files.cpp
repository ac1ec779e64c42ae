#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/sys/mapped_buffer.h"
#include "platform/sys/text.h"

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
            // Opened by name: a copy to a path that did not exist (it was looked at just above,
            // and copy_file refuses an existing one), in a move into a folder of the program's.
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

const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool RefuseUnlessRegular(const struct stat& st, const std::string& path, std::string* reason) {
    if (S_ISREG(st.st_mode)) return true;
    if (reason) *reason = "'" + path + "' is not a regular file (" + KindOfFile(st.st_mode) + ")";
    return false;
}

}  // namespace

bool CheckRegularFile(const std::string& path, std::string* reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        SetError(reason, "cannot open", path);
        return false;
    }
    return RefuseUnlessRegular(st, path, reason);
}

int OpenRegularFileForReading(const std::string& path, std::string* reason) {
    if (!CheckRegularFile(path, reason)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        SetError(reason, "cannot open", path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetError(reason, "cannot open", path);
        ::close(fd);
        return -1;
    }
    if (!RefuseUnlessRegular(st, path, reason)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetError(reason, "cannot open", path);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path, std::string* reason) {
    const int fd = OpenRegularFileForReading(path, reason);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        SetError(reason, "cannot open", path);
        ::close(fd);
    }
    return file;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string* error) {
    return ReadWholeFile(path, data, SIZE_MAX, error);
}

bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes, std::string* error) {
    data.clear();
    const int fd = OpenRegularFileForReading(path, error);
    if (fd < 0) return false;
    auto tooLarge = [&] {
        ::close(fd);
        data.clear();
        data.shrink_to_fit();
        errno = EFBIG;
        if (error) *error = "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
        data.reserve(static_cast<std::size_t>(st.st_size));
    }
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
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) return tooLarge();
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReadWholeFile(const std::string& path, MappedBuffer& data, std::size_t& length, std::string* error) {
    data = MappedBuffer();
    length = 0;
    const int fd = OpenRegularFileForReading(path, error);
    if (fd < 0) return false;
    struct stat st {};
    const std::size_t expected =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // A byte more than the file holds, so that its end is seen without a second buffer; a
    // file that grew meanwhile moves to a larger one.
    data = MappedBuffer(expected + 1);
    for (;;) {
        if (data.IsEmpty()) {
            SetError(error, "cannot read", path, std::make_error_code(std::errc::not_enough_memory));
            break;
        }
        if (length == data.Size()) {
            MappedBuffer larger(data.Size() * 2);
            if (!larger.IsEmpty()) std::memcpy(larger.Data(), data.Data(), length);
            data = std::move(larger);
            continue;
        }
        const ssize_t n = ::read(fd, data.Data() + length, data.Size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, "cannot read", path);
            data = MappedBuffer();
            break;
        }
        if (n == 0) {
            ::close(fd);
            return true;
        }
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    length = 0;
    return false;
}

namespace {

// The folder part of a path ("." for a bare name, "/" for the root).
std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// True when a user other than the owner may make, remove or rename entries in the folder
// (or write the file): its group or other write bit. An access ACL that grants write to a
// named user or group shows in the group bits too, which then hold its mask, and without
// write in the mask no such entry can write; so the bits tell it without reading the ACL.
bool OthersCanWrite(const struct stat& st) {
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Only this user, or root, may change the folder's entries.
bool OnlyUserOrRootCanWrite(const struct stat& folder) {
    const uid_t user = ::geteuid();
    return (folder.st_uid == user || folder.st_uid == 0) && !OthersCanWrite(folder);
}

// Whether a link may be followed into a write, the rule the system applies to links in sticky
// folders (protected symbolic links) taken to every folder that others can write, sticky or
// not: a link is followed when it is this user's own, or root's in a folder that only this
// user or root can change. Another user's link could point anywhere this user can write.
bool MayFollowLink(const std::string& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOfPath(link).c_str(), &folder) != 0) return false;
    return linkStatus.st_uid == 0 && OnlyUserOrRootCanWrite(folder);
}

// The file a path finally names: symbolic links followed one by one (a relative target is
// taken from the link's folder), also to a target that does not exist yet; a link that the
// system would refuse to follow is refused (EACCES).
bool ResolveLinks(const std::string& path, std::string& target, std::string* error) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (!MayFollowLink(target, st)) {
            errno = EACCES;
            SetError(error, "will not follow the link of another user", target);
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            SetError(error, "cannot follow the link", target);
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        if (link.front() != '/') {
            const std::size_t slash = target.rfind('/');
            if (slash != std::string::npos) link = target.substr(0, slash + 1) + link;
        }
        target = link;
    }
    errno = ELOOP;
    SetError(error, "cannot follow the link", path);
    return false;
}

constexpr std::string_view kReplacementEnd = ".tmp";
constexpr std::size_t kRandomChars = 6;
// Everything of an unfinished file's name but the stem: ".", ".", the mark, "-", the random
// part and the end.
constexpr std::size_t kFormBytes =
    1 + 1 + kReplacementMark.size() + 1 + kRandomChars + kReplacementEnd.size();

bool IsRandomChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The stem of a name of the unfinished form, or nothing for any other name.
std::optional<std::string_view> UnfinishedStem(std::string_view name) {
    if (name.size() <= kFormBytes || name.front() != '.' || !name.ends_with(kReplacementEnd)) return {};
    const std::string_view stem = name.substr(1, name.size() - kFormBytes);
    std::string_view rest = name.substr(1 + stem.size());
    if (rest[0] != '.' || rest.substr(1, kReplacementMark.size()) != kReplacementMark ||
        rest[1 + kReplacementMark.size()] != '-')
        return {};
    rest.remove_prefix(2 + kReplacementMark.size());
    for (const char c : rest.substr(0, kRandomChars))
        if (!IsRandomChar(c)) return {};
    return stem;
}

// Six random letters or digits from the system's random source.
void FillRandomChars(char* out) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomChars];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) {
        // No random source: the clock and a counter still make the name unlikely to be taken.
        static std::atomic<unsigned> counter{0};
        std::uint64_t x =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 29;
            x *= 0xBF58476D1CE4E5B9ull;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    for (std::size_t i = 0; i < kRandomChars; ++i) out[i] = kChars[bytes[i] % (sizeof kChars - 1)];
}

}  // namespace

int CreateUnfinishedFile(const std::string& target, std::string& temp, unsigned mode, std::size_t nameMax) {
    const std::size_t slash = target.rfind('/');
    const std::string_view file =
        slash == std::string::npos ? std::string_view(target) : std::string_view(target).substr(slash + 1);
    const std::string folderPrefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    temp.clear();
    if (file.empty()) {
        errno = EISDIR;
        return -1;
    }
    if (nameMax == 0) {
        const long limit = ::pathconf(folderPrefix.empty() ? "." : folderPrefix.c_str(), _PC_NAME_MAX);
        nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    }
    nameMax = std::min<std::size_t>(nameMax, NAME_MAX);
    // At least the first character of the name stays, so the sweep knows whose file it is.
    const std::string_view stem = Utf8Prefix(file, nameMax > kFormBytes ? nameMax - kFormBytes : 0);
    if (stem.empty()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::string path = folderPrefix + "." + std::string(stem) + "." + std::string(kReplacementMark) + "-";
    const std::size_t randomAt = path.size();
    path.append(kRandomChars, 'X');
    path += kReplacementEnd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        FillRandomChars(path.data() + randomAt);
        // Opened by name: always a new file (O_EXCL), never through a link (O_NOFOLLOW).
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                              static_cast<mode_t>(mode & 07777));
        if (fd >= 0) {
            temp = std::move(path);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

int CreateReplacementFile(const std::string& target, std::string& temp, std::size_t nameMax) {
    return CreateUnfinishedFile(target, temp, 0600, nameMax);
}

bool IsReplacementName(std::string_view name, std::string_view file) {
    const std::optional<std::string_view> stem = UnfinishedStem(name);
    if (!stem || stem->empty() || !file.starts_with(*stem)) return false;
    // The whole name, or a cut of it between two characters.
    return stem->size() == file.size() || (static_cast<unsigned char>(file[stem->size()]) & 0xC0) != 0x80;
}

bool IsUnfinishedName(std::string_view name) {
    const std::optional<std::string_view> stem = UnfinishedStem(name);
    return stem && !stem->empty();
}

bool FinishUnfinishedFile(const std::string& temp, const std::string& target) {
    // The name itself is replaced: a link there goes, and what it pointed at stays as it was.
    if (::rename(temp.c_str(), target.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* error, AtLink atLink) {
    return ReplaceFileContents(path, std::vector<std::string_view>{data}, error, atLink);
}

bool ReplaceFileContents(const std::string& path, const std::vector<std::string_view>& pieces,
                         std::string* error, AtLink atLink) {
    std::string target = path;
    if (atLink == AtLink::kFollowUsersOwn && !ResolveLinks(path, target, error)) return false;
    std::string temp;
    int fd = CreateReplacementFile(target, temp);
    if (fd < 0) {
        SetError(error, "cannot create a file beside", target);
        return false;
    }
    // The old file's permission bits, or those an ordinary new file would get: a link or
    // anything else but a regular file at the name gives nothing of its own.
    struct stat old {};
    mode_t mode;
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);  // a file system without modes keeps the private 0600 it was made with
    bool ok = true;
    for (std::size_t i = 0; i < pieces.size() && ok; ++i) ok = WriteAll(fd, pieces[i]);
    ok = ok && ::fsync(fd) == 0;
    if (!ok) SetError(error, "cannot write", temp);
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot write", temp);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!FinishUnfinishedFile(temp, target)) {
        SetError(error, "cannot replace", target);
        return false;
    }
    return true;
}

namespace {

// Removes the regular files of this user in `folder` whose names `ours` takes; a link or
// anything else of the name stays.
template <typename Ours>
int RemoveOwnFilesNamed(const std::string& folder, Ours ours, std::vector<std::string>* removedPaths) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (ours(std::string_view(entry->d_name))) stale.emplace_back(entry->d_name);
    int removed = 0;
    for (const std::string& name : stale) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlinkat(dirFd, name.c_str(), 0) != 0) continue;
        ++removed;
        if (removedPaths) removedPaths->push_back(folder == "/" ? "/" + name : folder + "/" + name);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

int RemoveStaleReplacements(const std::string& path) {
    std::string target;
    if (!ResolveLinks(path, target, nullptr)) return 0;
    const std::size_t slash = target.rfind('/');
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    if (file.empty()) return 0;
    return RemoveOwnFilesNamed(
        FolderOfPath(target), [&file](std::string_view name) { return IsReplacementName(name, file); },
        nullptr);
}

int RemoveUnfinishedFiles(const std::string& folder, std::vector<std::string>* removed) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return 0;
    return RemoveOwnFilesNamed(
        path, [](std::string_view name) { return IsUnfinishedName(name); }, removed);
}

bool AppendToFile(const std::string& path, std::string_view data) {
    std::string target;
    if (!ResolveLinks(path, target, nullptr)) return false;
    // Opened by name: appends only, never truncates, and never through a link but one the
    // rule above lets it follow; for the program's log and the list of saved projects in
    // its own working folder.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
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

namespace {

std::string SystemReason() {
    return std::string(" (") + std::strerror(errno) + ")";
}

// Why one step of a path to a folder of the program's, `p` (the folder itself when `self`,
// else a folder above it), lets someone else change what the path names; "" when it does not.
// A link on the way must be this user's or root's.
std::string WhyPathStepIsOpen(const fs::path& p, bool self) {
    const uid_t user = ::geteuid();
    const std::string name = p.string();
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0)
        return (self ? std::string("it cannot be looked at")
                     : "the folder '" + name + "' above it cannot be looked at") +
               SystemReason();
    if (S_ISLNK(st.st_mode)) {
        if (st.st_uid != user && st.st_uid != 0)
            return "the link '" + name + "' on its way is another user's";
        if (::stat(name.c_str(), &st) != 0)
            return "the link '" + name + "' on its way leads nowhere" + SystemReason();
    }
    if (!S_ISDIR(st.st_mode)) return self ? "it is not a folder" : "'" + name + "' above it is not a folder";
    if (self) {
        if (st.st_uid != user) return "it is another user's folder";
        if (OthersCanWrite(st)) return "others can write it";
        return {};
    }
    if (st.st_uid != user && st.st_uid != 0) return "the folder '" + name + "' above it is another user's";
    if (OthersCanWrite(st) && !(st.st_mode & S_ISVTX))
        return "others can write the folder '" + name + "' above it";
    return {};
}

std::string WhyPathIsOpen(const fs::path& folder) {
    bool self = true;
    for (fs::path p = folder;; p = p.parent_path()) {
        if (std::string why = WhyPathStepIsOpen(p, self); !why.empty()) return why;
        self = false;
        if (p == p.parent_path() || p.parent_path().empty()) break;
    }
    return {};
}

}  // namespace

std::string WhyNotThisUsersFolder(const std::string& folder) {
    if (folder.empty()) return "it is not a folder";
    std::error_code ec;
    fs::path given = fs::absolute(fs::path(folder), ec).lexically_normal();
    if (ec) return "it cannot be looked at (" + ec.message() + ")";
    while (given.has_relative_path() && !given.has_filename()) given = given.parent_path();
    if (std::string why = WhyPathIsOpen(given); !why.empty()) return why;
    // The folders the path finally leads through, where links on the way lead elsewhere.
    const fs::path real = fs::canonical(given, ec);
    if (ec) return "it cannot be looked at (" + ec.message() + ")";
    return real == given ? std::string() : WhyPathIsOpen(real);
}

bool MakeFolders(const std::string& folder, std::string* error) {
    std::error_code ec;
    const fs::path path = fs::path(folder).lexically_normal();
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kOwnFolderMode) == 0 || errno == EEXIST) continue;
        if (error) *error = it->string() + ": " + std::strerror(errno);
        return false;
    }
    if (fs::is_directory(path, ec)) return true;
    if (error) *error = path.string() + ": " + std::strerror(ENOTDIR);
    return false;
}

bool CanReplaceFile(const std::string& path, std::string* reason, std::string* plainReason) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        if (plainReason) *plainReason = std::string("it cannot be looked at (") + std::strerror(errno) + ")";
        SetError(reason, "Can not look at", path);
        return false;
    }
    auto refuse = [&](int error, std::string plain) {
        errno = error;
        SetError(reason, "Can not replace", path);
        if (plainReason) *plainReason = std::move(plain);
        return false;
    };
    if (S_ISLNK(info.st_mode)) return refuse(EPERM, "it is a link");
    if (!S_ISREG(info.st_mode))
        return refuse(S_ISDIR(info.st_mode) ? EISDIR : EPERM,
                      std::string("it is ") + KindOfFile(info.st_mode));
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return refuse(errno, std::string("its folder cannot be written (") + std::strerror(errno) + ")");
    const uid_t user = ::geteuid();
    if ((folderInfo.st_mode & S_ISVTX) && user != 0 && info.st_uid != user && folderInfo.st_uid != user)
        return refuse(EPERM, "it belongs to another user, in a folder where only its owner may replace it");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        const bool fixed =
            ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
        ::close(fd);
        if (fixed)
            return refuse(EPERM, "it is marked so that it cannot be changed (immutable or append-only)");
    }
    return true;
}

namespace {

void (*g_beforeEnteringFolder)(const std::string&) = nullptr;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Opens a folder entry of `parent` for walking; a link (or anything but a folder) is refused.
int OpenFolderAt(int parent, const char* name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes everything inside the open folder `fd` (which it closes); `path` names it for
// the test hook only. Every name is taken relative to a descriptor, never as a path.
void RemoveContents(int fd, const std::string& path) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
    const int self = ::dirfd(dir);
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(self, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(self, name.c_str(), 0);  // a file, or a link itself
            continue;
        }
        const std::string childPath = path + "/" + name;
        if (g_beforeEnteringFolder) g_beforeEnteringFolder(childPath);
        const int child = OpenFolderAt(self, name.c_str());
        if (child < 0) {
            // Swapped for a link or a file since it was looked at: remove only the entry.
            if (errno == ELOOP || errno == ENOTDIR) ::unlinkat(self, name.c_str(), 0);
            continue;
        }
        RemoveContents(child, childPath);
        ::unlinkat(self, name.c_str(), AT_REMOVEDIR);
    }
    ::closedir(dir);
}

}  // namespace

bool RemoveFolderTree(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path == "/") return false;
    const std::size_t slash = path.rfind('/');
    const std::string parentPath = slash == std::string::npos
                                       ? std::string(".")
                                       : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..") return false;
    const int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return false;
    const int fd = OpenFolderAt(parent, name.c_str());
    if (fd < 0) {
        ::close(parent);
        return false;
    }
    RemoveContents(fd, path);
    const bool removed = ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
    ::close(parent);
    return removed;
}

void SetBeforeEnteringFolderHookForTesting(void (*hook)(const std::string& folder)) {
    g_beforeEnteringFolder = hook;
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
