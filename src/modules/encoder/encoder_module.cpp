#include "modules/encoder/encoder_module.h"

#include <memory>
#include <mutex>
#include <new>

#include "modules/encoder/movie_encoder.h"
#include "platform/media/av_log_route.h"
#include "platform/media/module_log.h"
#include "platform/sys/log.h"

#define ENCODER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::unique_ptr<encoder::MovieEncoder> g_movie;
AVRational g_displayAspect{4, 3};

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

int CloseMovie() {
    if (!g_movie) return 0;
    const bool finished = g_movie->Finish();
    if (!finished)
        Log("closeEncoder: removed the unfinished movie file '" + g_movie->MoviePath() +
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
        encoder::MovieSettings settings;
        std::string error;
        if (!encoder::ParseMovieSettings(args, settings, error)) {
            Log("initEncoder: " + error);
            return 1;
        }
        auto movie = std::make_unique<encoder::MovieEncoder>();
        if (!movie->Open(settings)) {
            Log("initEncoder: " + movie->Error());
            return 1;
        }
        g_movie = std::move(movie);
        return 0;
    } catch (const std::exception& e) {
        Log(std::string("initEncoder: ") + e.what());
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
    av_reduce(&g_displayAspect.num, &g_displayAspect.den, num, den, 1 << 16);
    return 0;
}

ENCODER_EXPORT int EncOneFrame(const unsigned char* yuv420) {
    try {
        std::lock_guard lock(g_mutex);
        if (!g_movie) {
            Log("EncOneFrame: no movie is open");
            return 1;
        }
        const bool alreadyFailed = !g_movie->Error().empty();
        if (g_movie->AddFrame(yuv420)) return 0;
        if (!alreadyFailed) Log("EncOneFrame: " + g_movie->Error());
        return 1;
    } catch (const std::exception& e) {
        Log(std::string("EncOneFrame: ") + e.what());
        return 1;
    }
}

ENCODER_EXPORT int closeEncoder(void) {
    try {
        std::lock_guard lock(g_mutex);
        return CloseMovie();
    } catch (const std::exception& e) {
        Log(std::string("closeEncoder: ") + e.what());
        return 1;
    }
}
