// An encoder module for the export benchmark, loaded in place of the real one: it takes an
// export's frames as the real module does and encodes nothing. initEncoder writes the texts
// it was given to the movie path, one a line, so that the benchmark can give the real module
// the very same ones. When EXPORT_BENCH_FRAMES names a file, every frame is appended to it
// as raw planar YUV 4:2:0; otherwise the frames are dropped.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "modules/encoder/encoder_module.h"

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File g_frames;
std::size_t g_frameBytes = 0;
bool g_open = false;
bool g_failed = false;
int g_aspectNum = 4, g_aspectDen = 3;

const char* Text(const char* s) {
    return s ? s : "";
}

}  // namespace

RECORDER_EXPORT int setDisplayAspect(int num, int den) {
    if (num <= 0 || den <= 0) return 1;
    g_aspectNum = num;
    g_aspectDen = den;
    return 0;
}

RECORDER_EXPORT int initEncoder(int width, int height, const char* moviePath, const char* /*scratchPath*/,
                                const char* soundtrackPath, const char* audioCodec, const char* audioBitRate,
                                const char* sampleRate, const char* channels, const char* videoCodec,
                                const char* videoBitRate, const char* frameSizeName, const char* frameRate) {
    g_frames.reset();
    g_open = false;
    g_failed = false;
    if (width <= 0 || height <= 0 || !moviePath) return 1;
    File texts(std::fopen(moviePath, "w"));
    if (!texts) return 1;
    std::fprintf(texts.get(), "%d\n%d\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%d\n%d\n", width, height,
                 Text(soundtrackPath), Text(audioCodec), Text(audioBitRate), Text(sampleRate), Text(channels),
                 Text(videoCodec), Text(videoBitRate), Text(frameSizeName), Text(frameRate), g_aspectNum,
                 g_aspectDen);
    if (std::fclose(texts.release()) != 0) return 1;
    g_frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 / 2;
    if (const char* framesPath = std::getenv("EXPORT_BENCH_FRAMES"); framesPath && *framesPath) {
        g_frames.reset(std::fopen(framesPath, "wb"));
        if (!g_frames) return 1;
        std::setvbuf(g_frames.get(), nullptr, _IOFBF, 1 << 22);
    }
    g_open = true;
    return 0;
}

RECORDER_EXPORT int EncOneFrame(const unsigned char* yuv420) {
    if (!g_open || g_failed || !yuv420) return 1;
    if (g_frames && std::fwrite(yuv420, 1, g_frameBytes, g_frames.get()) != g_frameBytes) {
        g_failed = true;
        return 1;
    }
    return 0;
}

RECORDER_EXPORT int closeEncoder(void) {
    if (!g_open) return 0;
    g_open = false;
    const bool written = !g_frames || std::fclose(g_frames.release()) == 0;
    return written && !g_failed ? 0 : 1;
}
