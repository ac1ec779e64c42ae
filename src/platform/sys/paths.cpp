#include "platform/sys/paths.h"

#include <unistd.h>
#include <mutex>

namespace sys {
namespace {

std::mutex g_mutex;
std::string g_override;

std::string ExecutableFolder() {
    // readlink cuts a long path silently; a full buffer means it may have, so try larger.
    std::string path(4096, '\0');
    ssize_t n;
    while ((n = readlink("/proc/self/exe", path.data(), path.size())) >= static_cast<ssize_t>(path.size()))
        path.resize(path.size() * 2);
    if (n <= 0) return "./";
    path.resize(static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string ProgramFolder() {
    static const std::string executableFolder = ExecutableFolder();
    std::lock_guard lock(g_mutex);
    return g_override.empty() ? executableFolder : g_override;
}

void SetProgramFolderForTesting(std::string_view folder) {
    std::lock_guard lock(g_mutex);
    g_override = folder;
    if (!g_override.empty() && g_override.back() != '/') g_override += '/';
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (out.empty()) return std::string(name);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

}  // namespace sys
