/*
 * Collects the pieces libav logs into whole lines and passes each to one process-wide sink.
 * Callback formats a piece onto the calling thread's own buffer, and Emit delivers that buffer
 * when a line ends or no room is left. Only the sink pointer is shared between threads, so it is
 * atomic.
 */
#include "platform/media/av_log_route.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstring>

namespace media {
namespace {

std::atomic<AvLogSink> g_sink{nullptr};

// The line a thread is putting together from libav's pieces. Plain arrays: no destructor
// ties a thread to this code.
constexpr int kLineBytes = 1024;
thread_local char t_line[kLineBytes];
thread_local int t_length = 0;
thread_local int t_printPrefix = 1;

void Emit(AvLogSink sink) {
    while (t_length > 0 && (t_line[t_length - 1] == '\n' || t_line[t_length - 1] == '\r')) --t_length;
    t_line[t_length] = '\0';
    if (t_length > 0) sink(t_line);
    t_length = 0;
}

void Callback(void* object, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING) return;
    const AvLogSink sink = g_sink.load();
    if (!sink) return;
    char piece[kLineBytes];
    av_log_format_line2(object, level, format, args, piece, sizeof piece, &t_printPrefix);
    const int size = static_cast<int>(std::strlen(piece));
    // One byte stays free for the terminator: with 1000 bytes held, room is 23, so a 50-byte piece
    // loses its last 27 and the full line goes out at once.
    const int room = kLineBytes - 1 - t_length;
    const int take = size < room ? size : room;
    std::memcpy(t_line + t_length, piece, static_cast<std::size_t>(take));
    t_length += take;
    if (t_length == kLineBytes - 1 || (size > 0 && piece[size - 1] == '\n')) Emit(sink);
}

}  // namespace

void RouteAvLog(AvLogSink sink) {
    g_sink.store(sink);
    av_log_set_callback(sink ? Callback : av_log_default_callback);
}

void StopRoutingAvLog() {
    // The exchange lets only a call that finds a sink set touch libav's callback, so a second call
    // does nothing.
    if (g_sink.exchange(nullptr)) av_log_set_callback(av_log_default_callback);
}

}  // namespace media
