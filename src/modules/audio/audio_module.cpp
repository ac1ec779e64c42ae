// The two exported entry points of the audio converter module. Nothing may throw out of
// them: every failure becomes a result and a log line.

#include "modules/audio/audio_module.h"

#include <algorithm>
#include <climits>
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

}  // namespace

extern "C" AUDIO_MODULE_EXPORT int xToMp2(const char* sourcePath, const char* mp2Path, void* stopEvent) {
    return xToMp2UpTo(sourcePath, mp2Path, stopEvent, 0);
}

extern "C" AUDIO_MODULE_EXPORT int xToMp2UpTo(const char* sourcePath, const char* mp2Path, void* stopEvent,
                                              int milliseconds) {
    try {
        UseProgramLog();
        if (!sourcePath || !*sourcePath || !mp2Path || !*mp2Path) {
            WriteLog("xToMp2: no source or mp2 path given");
            return XTOMP2_FAILED;
        }
        std::string error;
        const int result = audio_module::ConvertToMp2(
            sourcePath, mp2Path, static_cast<const sys::AutoResetEvent*>(stopEvent), error, milliseconds);
        if (result == XTOMP2_FAILED) {
            WriteLog("xToMp2 failed to convert " + Text(sourcePath) + " to " + Text(mp2Path) + ": " + error);
        }
        return result;
    } catch (...) {
        media::WriteLogQuietly("xToMp2 failed: out of memory");
        return XTOMP2_FAILED;
    }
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
