#include "platform/media/program_av_log.h"

#include <atomic>

#include "platform/media/av_log_route.h"
#include "platform/sys/log.h"

namespace media {
namespace {

std::atomic<bool> g_wanted{false};

void ToProgramLog(const char* line) noexcept {
    try {
        WriteLog(line);
    } catch (...) {
    }
}

}  // namespace

void LogAvMessagesToProgramLog() {
    g_wanted = true;
    RouteAvLog(ToProgramLog);
}

void RestoreProgramAvLog() {
    if (g_wanted) RouteAvLog(ToProgramLog);
}

}  // namespace media
