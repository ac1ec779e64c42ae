/*
 * Works out which folder the program runs from and which one it writes to. DecideDataFolder probes
 * the program folder by making a file there, falls back to a folder under the user's home and
 * caches the outcome; DataFolder then reads that cache without deciding anything itself. One
 * non-recursive mutex guards both the test override and the cached choice, so no function here may
 * call another that locks it while holding it.
 */
#include "platform/sys/paths.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/sys/files.h"

namespace sys {
namespace {

std::mutex g_mutex;
std::string g_override;
std::optional<DataFolderChoice> g_dataFolder;

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ExecutableFolder() {
    // readlink cuts a long path silently; a full buffer means it may have, so try larger.
    std::string path(4096, '\0');
    ssize_t n;
    while ((n = readlink("/proc/self/exe", path.data(), path.size())) >= static_cast<ssize_t>(path.size()))
        path.resize(path.size() * 2);
    if (n <= 0) return "./";
    // readlink adds no terminator, so the count it returned sets the length.
    path.resize(static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string ProgramFolder() {
    // Resolved on the first call even when an override is set, so clearing the override later
    // needs no new lookup.
    static const std::string executableFolder = ExecutableFolder();
    std::lock_guard lock(g_mutex);
    return g_override.empty() ? executableFolder : g_override;
}

void SetProgramFolderForTesting(std::string_view folder) {
    std::lock_guard lock(g_mutex);
    g_override = folder;
    if (!g_override.empty() && g_override.back() != '/') g_override += '/';
}

// With no XDG_DATA_HOME, home "/home/u" and name "app" give "/home/u/.local/share/app/".
std::string UserDataFolder(std::string_view name, const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is not a place to keep data in: it falls back to the home folder.
    if (xdgDataHome && xdgDataHome[0] == '/') return WithSlash(JoinPath(xdgDataHome, name));
    if (home && home[0] == '/') return WithSlash(JoinPath(JoinPath(home, ".local/share"), name));
    return std::string();
}

bool CanWriteFolder(const std::string& folder, std::string* reason) {
    std::string probe;
    const int fd = CreateUnfinishedFile(JoinPath(folder, "write-probe"), probe);
    if (fd < 0) {
        if (reason) *reason = folder + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

DataFolderChoice ChooseDataFolder(const std::string& programFolder, const std::string& userFolder,
                                  const WritableProbe& writable) {
    // Starts as the program folder, so the early returns below keep it; only a user folder that
    // exists by then replaces it.
    DataFolderChoice choice;
    choice.folder = WithSlash(programFolder);
    std::string why;
    if (writable(programFolder, &why)) return choice;
    if (userFolder.empty()) {
        choice.reason = why + "; there is no home folder to write to instead";
        return choice;
    }
    std::string error;
    if (!MakeFolders(userFolder, &error)) {
        choice.reason = why + "; " + error;
        return choice;
    }
    choice.folder = WithSlash(userFolder);
    choice.programFolder = false;
    choice.reason = why;
    return choice;
}

const DataFolderChoice& DecideDataFolder() {
    // Must come before the lock: ProgramFolder takes the same mutex and would deadlock under it.
    const std::string program = ProgramFolder();
    // Held through the probe and the folder making, so simultaneous first callers wait and get the
    // same choice.
    std::lock_guard lock(g_mutex);
    if (!g_dataFolder)
        g_dataFolder = ChooseDataFolder(
            program, UserDataFolder(kProgramDataName, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
            [](const std::string& folder, std::string* reason) { return CanWriteFolder(folder, reason); });
    // The reference stays valid after the unlock because the choice is never reset once made.
    return *g_dataFolder;
}

std::string DataFolder() {
    {
        // The inner block ends this lock before ProgramFolder takes it again.
        std::lock_guard lock(g_mutex);
        if (g_dataFolder) return g_dataFolder->folder;
    }
    return ProgramFolder();
}

// "a/" and "/b" give "a/b". An empty folder gives the name without its leading slashes, so "/b"
// becomes "b"; an empty name leaves "a/".
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (out.empty()) return std::string(name);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

}  // namespace sys
