/*
 * Stamps a text with the local time and appends it to the log file, whose path is looked up afresh
 * for each line under a mutex.
 */
#include "platform/sys/log.h"

#include <mutex>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace {

std::mutex g_pathMutex;
std::string g_logPath;

}  // namespace

void SetLogFilePath(std::string path) {
    std::lock_guard lock(g_pathMutex);
    g_logPath = std::move(path);
}

std::string GetLogFilePath() {
    std::lock_guard lock(g_pathMutex);
    return g_logPath.empty() ? sys::JoinPath(sys::DataFolder(), "log.txt") : g_logPath;
}

void WriteLog(std::string_view text) {
    std::string line = sys::FormatLocalTime("%H:%M:%S, %b %d, %Y");
    line += ": ";
    line += text;
    line += '\n';
    // The path comes back as a copy, so the mutex is already free during the append.
    sys::AppendToFile(GetLogFilePath(), line);
}
