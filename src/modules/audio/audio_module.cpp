// The two exported entry points of the audio converter module. Nothing may throw out of
// them: every failure becomes a result and a log line.

#include "modules/audio/audio_module.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "modules/audio/mp2_conversion.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/av_log_route.h"
#include "platform/media/module_log.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"

#define AUDIO_MODULE_EXPORT __attribute__((visibility("default")))

namespace {

// libav calls into this module's code while the module routes its messages: the route
// ends before the module is unloaded.
struct AvLogRouteEnd {
    ~AvLogRouteEnd() { media::StopRoutingAvLog(); }
} g_avLogRouteEnd;

void UseProgramLog() {
    media::UseModuleLog(reinterpret_cast<const void*>(&UseProgramLog));
}

std::string Text(const char* s) {
    return s ? s : "";
}

// Why the calling thread's last conversion failed. A plain array: a thread-local object with a
// destructor would keep the module loaded until its thread ends.
constexpr std::size_t kReasonBytes = 1024;
thread_local char t_lastError[kReasonBytes];

void SetLastError(const std::string& reason) {
    const std::size_t length = std::min(reason.size(), kReasonBytes - 1);
    reason.copy(t_lastError, length);
    t_lastError[length] = '\0';
}

}  // namespace

extern "C" AUDIO_MODULE_EXPORT int xToMp2(const char* sourcePath, const char* mp2Path, void* stopEvent) {
    return xToMp2UpTo(sourcePath, mp2Path, stopEvent, 0);
}

extern "C" AUDIO_MODULE_EXPORT int xToMp2UpTo(const char* sourcePath, const char* mp2Path, void* stopEvent,
                                              int milliseconds) {
    t_lastError[0] = '\0';
    try {
        UseProgramLog();
        if (!sourcePath || !*sourcePath || !mp2Path || !*mp2Path) {
            SetLastError("no source or mp2 path given");
            WriteLog("xToMp2: no source or mp2 path given");
            return XTOMP2_FAILED;
        }
        std::string error;
        const int result = audio_module::ConvertToMp2(
            sourcePath, mp2Path, static_cast<const sys::AutoResetEvent*>(stopEvent), error, milliseconds);
        if (result == XTOMP2_FAILED) {
            SetLastError(error);
            WriteLog("xToMp2 failed to convert " + Text(sourcePath) + " to " + Text(mp2Path) + ": " + error);
        }
        return result;
    } catch (...) {
        SetLastError("out of memory");
        media::WriteLogQuietly("xToMp2 failed: out of memory");
        return XTOMP2_FAILED;
    }
}

extern "C" AUDIO_MODULE_EXPORT int xToMp2LastError(char* buffer, int size) {
    const int length = static_cast<int>(std::strlen(t_lastError));
    if (buffer && size > 0) {
        const int copied = std::min(length, size - 1);
        std::memcpy(buffer, t_lastError, static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}

extern "C" AUDIO_MODULE_EXPORT int GetFileTimeLength(const char* path) {
    try {
        UseProgramLog();
        if (!path || !*path) return 0;
        std::string error;
        const long long ms = media::MeasureAudioLengthMs(path, error);
        if (ms < 0) {
            WriteLog("GetFileTimeLength cannot read " + Text(path) + ": " + error);
            return 0;
        }
        return static_cast<int>(std::min<long long>(ms / 1000, INT_MAX));
    } catch (...) {
        return 0;
    }
}

extern "C" AUDIO_MODULE_EXPORT int setLogFile(const char* path) {
    try {
        media::UseModuleLog(reinterpret_cast<const void*>(&UseProgramLog), path);
        return 0;
    } catch (...) {
        return 1;
    }
}
