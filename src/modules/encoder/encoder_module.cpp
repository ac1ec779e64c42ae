/*
 * Keeps one movie behind a set of C calls and turns failures into return codes, log lines and a
 * stored reason. The display aspect and the soundtrack wait are set beforehand and picked up by
 * initEncoder, which parses the arguments and opens the movie. EncOneFrame then feeds it frames,
 * and closeEncoder finishes it or abandonEncoder drops it. The movie, the pending settings and the
 * stored reason are shared between the calls under one mutex.
 */
#include "modules/encoder/encoder_module.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "modules/encoder/movie_encoder.h"
#include "platform/media/av_log_route.h"
#include "platform/media/module_log.h"
#include "platform/sys/log.h"

#define ENCODER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards the globals below and g_lastError. It is not recursive, so CloseMovie and LogFailure rely
// on the caller's lock and must not take it themselves.
std::mutex g_mutex;
// Null whenever no movie is open, also after an initEncoder that failed.
std::unique_ptr<encoder::MovieEncoder> g_movie;
AVRational g_displayAspect{4, 3};
// The wait for the next movie's soundtrack (setSoundtrackWait); null: it is complete.
SoundtrackWaitFunction g_soundtrackWait = nullptr;
void* g_soundtrackWaitContext = nullptr;

// libav calls into this module's code while the module routes its messages: the route
// ends before the module is unloaded.
struct AvLogRouteEnd {
    ~AvLogRouteEnd() { media::StopRoutingAvLog(); }
} g_avLogRouteEnd;

void UseProgramLog() {
    media::UseModuleLog(reinterpret_cast<const void*>(&UseProgramLog));
}

void Log(const std::string& text) {
    UseProgramLog();
    WriteLog(text);
}

// The first failure since the movie was opened, for encoderLastError.
std::string g_lastError;

// `text` is "<call>: <what failed>"; what failed is kept. Called with g_mutex held.
void LogFailure(const std::string& text) {
    Log(text);
    const std::size_t colon = text.find(": ");
    // Only the first ": " is cut at, so colons inside the reason survive: "EncOneFrame: no movie
    // is open" is kept as "no movie is open". Later failures reach the log but do not replace the
    // first.
    if (g_lastError.empty()) g_lastError = colon == std::string::npos ? text : text.substr(colon + 2);
}

// Needs g_mutex held. The path and error are read before the reset destroys the movie, which goes
// whether or not it could be finished.
int CloseMovie() {
    if (!g_movie) return 0;
    const bool finished = g_movie->Finish();
    if (!finished)
        LogFailure("closeEncoder: removed the unfinished movie file '" + g_movie->MoviePath() +
                   "': " + g_movie->Error());
    g_movie.reset();
    return finished ? 0 : 1;
}

}  // namespace

ENCODER_EXPORT int initEncoder(int width, int height, const char* moviePath, const char* /*scratchPath*/,
                               const char* soundtrackPath, const char* audioCodec, const char* audioBitRate,
                               const char* sampleRate, const char* channels, const char* videoCodec,
                               const char* videoBitRate, const char* frameSizeName, const char* frameRate) {
    try {
        UseProgramLog();
        std::lock_guard lock(g_mutex);
        if (g_movie) {
            Log("initEncoder: the movie left open is finished first");
            CloseMovie();
        }
        // Cleared after the leftover movie is closed, so a failure of that one stays in the log
        // and is not reported as this movie's.
        g_lastError.clear();
        encoder::MovieArguments args;
        args.width = width;
        args.height = height;
        args.moviePath = moviePath;
        args.soundtrackPath = soundtrackPath;
        args.audioCodec = audioCodec;
        args.audioBitRate = audioBitRate;
        args.sampleRate = sampleRate;
        args.channels = channels;
        args.videoCodec = videoCodec;
        args.videoBitRate = videoBitRate;
        args.frameSizeName = frameSizeName;
        args.frameRate = frameRate;
        args.displayAspect = g_displayAspect;
        // The wait belongs to this movie alone.
        const SoundtrackWaitFunction soundtrackWait = std::exchange(g_soundtrackWait, nullptr);
        // Both are taken before the arguments are parsed, so an initEncoder that fails uses the
        // wait up too, and no later movie calls it with an outdated context.
        void* const soundtrackWaitContext = std::exchange(g_soundtrackWaitContext, nullptr);
        encoder::MovieSettings settings;
        std::string error;
        if (!encoder::ParseMovieSettings(args, settings, error)) {
            LogFailure("initEncoder: " + error);
            return 1;
        }
        settings.soundtrackWait = soundtrackWait;
        settings.soundtrackWaitContext = soundtrackWaitContext;
        // Built in a local and handed to g_movie only once Open succeeds; on failure it is
        // destroyed here and later frames find no open movie.
        auto movie = std::make_unique<encoder::MovieEncoder>();
        if (!movie->Open(settings)) {
            LogFailure("initEncoder: " + movie->Error());
            return 1;
        }
        g_movie = std::move(movie);
        return 0;
    } catch (const std::exception& e) {
        // Unwinding released the lock taken inside the try block before this handler runs, so
        // locking again cannot deadlock. The other handlers that lock rely on the same.
        std::lock_guard lock(g_mutex);
        LogFailure(std::string("initEncoder: ") + e.what());
        return 1;
    }
}

ENCODER_EXPORT int setLogFile(const char* path) {
    try {
        media::UseModuleLog(reinterpret_cast<const void*>(&UseProgramLog), path);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

ENCODER_EXPORT int setDisplayAspect(int num, int den) {
    std::lock_guard lock(g_mutex);
    if (num <= 0 || den <= 0) {
        Log("setDisplayAspect: " + std::to_string(num) + ":" + std::to_string(den) + " is no shape");
        return 1;
    }
    // Stores the ratio in lowest terms, 1920:1080 as 16:9, with both sides held to at most 65536.
    // A movie already open keeps the aspect it was given, since initEncoder copies it.
    av_reduce(&g_displayAspect.num, &g_displayAspect.den, num, den, 1 << 16);
    return 0;
}

ENCODER_EXPORT int setSoundtrackWait(SoundtrackWaitFunction wait, void* context) {
    std::lock_guard lock(g_mutex);
    g_soundtrackWait = wait;
    g_soundtrackWaitContext = wait ? context : nullptr;
    return 0;
}

ENCODER_EXPORT int EncOneFrame(const unsigned char* yuv420) {
    try {
        std::lock_guard lock(g_mutex);
        if (!g_movie) {
            // After a failed initEncoder the stored reason is still that failure, because
            // LogFailure keeps the first one.
            LogFailure("EncOneFrame: no movie is open");
            return 1;
        }
        // Read before AddFrame so that only the frame that breaks the movie is logged; the frames
        // after it return 1 without repeating the line.
        const bool alreadyFailed = !g_movie->Error().empty();
        if (g_movie->AddFrame(yuv420)) return 0;
        if (!alreadyFailed) LogFailure("EncOneFrame: " + g_movie->Error());
        return 1;
    } catch (const std::exception& e) {
        std::lock_guard lock(g_mutex);
        LogFailure(std::string("EncOneFrame: ") + e.what());
        return 1;
    }
}

ENCODER_EXPORT int closeEncoder(void) {
    try {
        std::lock_guard lock(g_mutex);
        return CloseMovie();
    } catch (const std::exception& e) {
        std::lock_guard lock(g_mutex);
        LogFailure(std::string("closeEncoder: ") + e.what());
        return 1;
    }
}

ENCODER_EXPORT int abandonEncoder(void) {
    try {
        std::lock_guard lock(g_mutex);
        // Logged with Log, not LogFailure: giving up a movie is no failure, and the reason that
        // led to it stays readable through encoderLastError.
        if (g_movie) Log("abandonEncoder: the movie '" + g_movie->MoviePath() + "' is not made");
        // An unfinished movie removes its working file as it goes.
        g_movie.reset();
        return 0;
    } catch (const std::exception& e) {
        std::lock_guard lock(g_mutex);
        // The exception may have come before the reset above, so the movie is dropped here as
        // well; either way none is left open.
        g_movie.reset();
        LogFailure(std::string("abandonEncoder: ") + e.what());
        return 0;
    }
}

ENCODER_EXPORT int encoderLastError(char* buffer, int size) {
    std::lock_guard lock(g_mutex);
    const int length = static_cast<int>(g_lastError.size());
    if (buffer && size > 0) {
        // One byte is reserved for the terminator. With size 8, "no movie is open" is copied as
        // "no movi" and 16 is returned, which tells the caller that the text was cut.
        const int copied = std::min(length, size - 1);
        g_lastError.copy(buffer, static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}
