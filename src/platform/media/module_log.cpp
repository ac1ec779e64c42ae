/*
 * Picks the log file of a run-time module and routes libav's messages into it, with a mutex
 * guarding the choice.
 */
#include "platform/media/module_log.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/media/av_log_route.h"
#include "platform/sys/log.h"

namespace media {

void WriteLogQuietly(const char* text) noexcept {
    try {
        WriteLog(text);
    } catch (...) {
    }
}

void UseModuleLog(const void* codeInModule, const char* path) {
    static std::mutex mutex;
    static bool chosen = false;
    std::lock_guard lock(mutex);
    // A null or empty path counts as none; it picks the default file on the first call and changes
    // nothing later.
    if (path && *path) {
        SetLogFilePath(path);
        chosen = true;
    } else if (!chosen) {
        chosen = true;
        Dl_info info{};
        // dladdr maps an address inside the module back to the file it was loaded from.
        if (dladdr(codeInModule, &info) && info.dli_fname) {
            std::error_code ec;
            const std::filesystem::path module = std::filesystem::absolute(info.dli_fname, ec);
            if (!ec) SetLogFilePath((module.parent_path() / "log.txt").string());
        }
    }
    RouteAvLog(WriteLogQuietly);
}

}  // namespace media
