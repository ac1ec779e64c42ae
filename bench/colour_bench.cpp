// Colour conversion of whole frames to planar YUV 4:2:0 at the export's frame sizes, by
// every kernel this processor runs, beside libswscale's BGR24 -> YUV420P (and BGRA ->
// YUV420P) on the same frame in the same run. Prints Mpixel/s and the ratio to libswscale.
// Then what the export's run thread pays a frame in the sink: the conversion alone or shared
// by the drawing threads, against the copy it would pay if the encoder's thread converted.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "render/band_workers.h"
#include "render/colour_conversion.h"
#include "render/colour_kernels.h"
#include "render/encoder_frame_sink.h"

namespace {

// The best of several rounds, in frames per second.
double FramesPerSecond(const std::function<void()>& convert) {
    using clock = std::chrono::steady_clock;
    // Twenty untimed calls first, so that cold caches and work done only on first use stay out of
    // the timed rounds.
    for (int i = 0; i < 20; ++i) convert();
    double best = 0;
    for (int round = 0; round < 7; ++round) {
        // 200 frames are timed as one stretch, which keeps the cost of reading the clock
        // negligible. A round of 0.1 s gives 2000 frames/s, and the highest rate of the seven
        // rounds is kept.
        const int frames = 200;
        const auto start = clock::now();
        for (int i = 0; i < frames; ++i) convert();
        const double seconds = std::chrono::duration<double>(clock::now() - start).count();
        if (frames / seconds > best) best = frames / seconds;
    }
    return best;
}

// Ignores the frame, so the sink's figures hold no encoding work.
int DropFrame(const unsigned char*) {
    return 0;
}

// Frames a second through an export sink whose encoder keeps nothing.
double SinkFramesPerSecond(const image::Raster& frame, BandWorkers* bands) {
    EncoderFrameSink sink(DropFrame, frame.Width(), frame.Height());
    // Set before the first frame, so the warm-up and every timed frame are converted the same way.
    // A null pointer leaves the conversion on the calling thread.
    sink.ShareConversion(bands);
    return FramesPerSecond([&] { sink.TakeFrame(frame); });
}

void ReportSink() {
    const int threads = ExportDrawThreads();
    std::printf("\nthe run thread's time a 24-bit frame in the export sink (%d drawing threads)\n", threads);
    std::printf("%-9s %-34s %10s %10s\n", "frame", "way", "frames/s", "us/frame");
    for (const auto& [w, h] : {std::pair{720, 480}, std::pair{960, 540}, std::pair{1280, 720}}) {
        image::Raster frame = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
        // The fixed seed fills the frame with the same noise in every run of the bench, so runs
        // can be compared.
        std::mt19937 random(2);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < 3 * w; ++i) frame.Row(y)[i] = static_cast<std::uint8_t>(random());
        // Prints the rate and its inverse: 2000 frames/s is 500 us a frame.
        auto row = [&](const char* way, double fps) {
            std::printf("%4dx%-4d %-34s %10.0f %10.1f\n", w, h, way, fps, 1e6 / fps);
        };
        row("convert on the run thread", SinkFramesPerSecond(frame, nullptr));
        // Built once outside the timing, so creating the workers is not counted against the
        // frames. They outlive the sink that borrows them.
        BandWorkers bands(threads);
        row("convert in bands of row pairs", SinkFramesPerSecond(frame, &bands));
        // Allocated before the timing, so the row below measures the memcpy alone.
        std::vector<std::uint8_t> copy(frame.SizeBytes());
        row("copy only (encoder thread converts)",
            FramesPerSecond([&] { std::memcpy(copy.data(), frame.Data(), copy.size()); }));
    }
}

// Lets unique_ptr release a context through sws_freeContext, as the library requires, instead of
// delete.
struct SwsDeleter {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

}  // namespace

int main() {
    std::printf("%-9s %-22s %12s %12s\n", "frame", "conversion", "Mpixel/s", "vs swscale");
    for (const auto& [w, h] : {std::pair{720, 480}, std::pair{960, 540}}) {
        // Sized for four bytes a pixel so that one buffer serves both formats; the BGR24 runs read
        // only its first three quarters.
        std::vector<std::uint8_t> source(static_cast<std::size_t>(w) * h * 4);
        std::mt19937 random(1);
        for (auto& byte : source) byte = static_cast<std::uint8_t>(random());
        // 4:2:0 takes one and a half bytes a pixel: 720x480 needs 345600 for Y and 86400 each for
        // U and V, 518400 in all.
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * h * 3 / 2);
        // The planes lie one after another: at 720x480 U starts at 345600 and V at 432000, with
        // rows of 720 bytes for Y and 360 for U and V.
        const Yuv420Planes out{frame.data(), frame.data() + w * h, frame.data() + w * h * 5 / 4, w, w / 2};
        const double mpixels = static_cast<double>(w) * h / 1e6;

        // Indexed by bytes per pixel minus 3: BGR24 in 0, BGRA in 1. Both are measured before any
        // row is printed, because report divides by them.
        double swscale[2] = {};
        for (int bytes : {3, 4}) {
            // Source and destination have the same size, so only the pixel format changes. The
            // context is made outside the timed call.
            std::unique_ptr<SwsContext, SwsDeleter> sws(
                sws_getContext(w, h, bytes == 3 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA, w, h,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
            // Packed pixels use only the first plane; the other entries are zero-initialised.
            const std::uint8_t* const src[4] = {source.data()};
            const int srcStride[4] = {w * bytes};
            std::uint8_t* const dst[4] = {out.y, out.u, out.v};
            const int dstStride[4] = {w, w / 2, w / 2};
            swscale[bytes - 3] =
                FramesPerSecond([&] { sws_scale(sws.get(), src, srcStride, 0, h, dst, dstStride); });
        }
        // Turns frames into pixels: 1000 frames/s at 720x480 (0.3456 Mpixel) prints as 346
        // Mpixel/s.
        auto report = [&](const char* name, int bytes, double fps) {
            const double base = swscale[bytes - 3];
            std::printf("%4dx%-4d %-22s %12.0f %11.2fx\n", w, h, name, fps * mpixels, fps / base);
        };
        for (int bytes : {3, 4}) {
            const char* kind = bytes == 3 ? "BGR24" : "BGRA";
            for (const colour_kernels::Kernel& k : colour_kernels::Kernels::Available()) {
                const std::string name = std::string(kind) + " " + k.name;
                report(name.c_str(), bytes, FramesPerSecond([&] {
                           colour_kernels::ConvertFrame(k, bytes, out, source.data(),
                                                        static_cast<std::ptrdiff_t>(w) * bytes, w, h, true);
                       }));
            }
            // The baseline's own row, whose ratio is 1.00x by construction.
            report(bytes == 3 ? "BGR24 swscale" : "BGRA swscale", bytes, swscale[bytes - 3]);
        }
        report("Rgb24ToYuv420", 3,
               FramesPerSecond([&] { Rgb24ToYuv420(out.y, out.u, out.v, source.data(), w, h, w); }));
    }
    ReportSink();
    return 0;
}
