/*
 * Installs the quiet log writer as libav's sink and remembers the request, so the route can be
 * installed again later.
 */
#include "platform/media/program_av_log.h"

#include <atomic>

#include "platform/media/av_log_route.h"
#include "platform/media/module_log.h"

namespace media {
namespace {

std::atomic<bool> g_wanted{false};

}  // namespace

void LogAvMessagesToProgramLog() {
    g_wanted = true;
    RouteAvLog(WriteLogQuietly);
}

void RestoreProgramAvLog() {
    if (g_wanted) RouteAvLog(WriteLogQuietly);
}

}  // namespace media
