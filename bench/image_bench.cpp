// Two measurements of the image kit, each against its alternative in the same run:
//  1. a 6000x4000 quality-90 JPEG made to fit 720x480: decoded with DCT scaling and then
//     resampled, against a full decode followed by the same bicubic downscale (time and
//     peak memory of each, every case in a child process of its own);
//  2. 4000x3000 and 16000x16000 PNGs loaded to 720x480 (decoded row by row into the
//     resampler), against libpng's own decode of the whole picture;
//  3. bicubic and bilinear resampling of 4000x3000 to 720x540, against libswscale.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/sys/files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A photo-like picture: smooth light and colour with fine texture of the given strength,
// so the JPEG is of a realistic size (a flat picture would compress to nothing).
image::Raster MakePhoto(int w, int h, int grain = 32) {
    image::Raster r = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(grain)) - grain / 2;
            const double fx = x / static_cast<double>(w), fy = y / static_cast<double>(h);
            const double wave = std::sin(fx * 40.0 + std::cos(fy * 13.0) * 3.0) * 40.0;
            p[0] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(60 + fy * 120 + wave) + noise, 0, 255));
            p[1] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(90 + fx * 100 - wave) + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp(static_cast<int>(200 - fx * 90 + fy * 30) + noise, 0, 255));
        }
    }
    return r;
}

long ReadStatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

struct Run {
    double bestMs = 0;
    double peakMb = 0;  // resident memory above the child's starting point
};

// Runs `work` `rounds` times in a child process (so no run inherits another's heap) and
// reports the best time and the peak resident memory the work added.
Run InChild(int rounds, const std::function<bool()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);  // what the parent freed must not hide the child's own allocations
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";  // resets the peak resident size
        }
        const long baseKb = ReadStatusKb("VmRSS:");
        Run run{1e300, 0};
        for (int i = 0; i < rounds; ++i) {
            auto t0 = Clock::now();
            if (!work()) _exit(1);
            run.bestMs = std::min(run.bestMs, Ms(t0, Clock::now()));
        }
        run.peakMb = (ReadStatusKb("VmHWM:") - baseKb) / 1024.0;
        ssize_t ignored = write(fds[1], &run, sizeof run);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    Run run{};
    const bool got = read(fds[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (a run failed)\n");
    return run;
}

template <typename F>
double BestMs(int rounds, F&& work) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        work();
        best = std::min(best, Ms(t0, Clock::now()));
    }
    return best;
}

// The entropy-coded data must be read whatever the scale, so the gain depends on how much
// of the file it is: shown for a grainy (detailed) and a fine-grained (smoother) photo.
void JpegToFit(const std::string& folder, const char* kind, int grain) {
    const std::string path = folder + "/photo-" + kind + ".jpg";
    std::string error;
    if (!image::SaveImage(MakePhoto(6000, 4000, grain), path, image::kImageTypeJpeg, {90}, &error)) {
        std::printf("cannot write the test JPEG: %s\n", error.c_str());
        return;
    }
    std::printf("6000x4000 quality-90 JPEG, %s (%.1f MB), to fit 720x480, bicubic:\n", kind,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);

    const Run scaled = InChild(7, [&] {
        return image::LoadImageAtSize(path, 720, 480, image::ResampleMode::kBicubic, image::kImageTypeJpeg)
            .Ok();
    });
    const Run full = InChild(3, [&] {
        image::LoadedImage loaded = image::LoadImage(path);
        return loaded.Ok() &&
               !image::Resample(loaded.raster, 720, 480, image::ResampleMode::kBicubic).IsEmpty();
    });
    std::printf("  %-34s %9s %12s\n", "", "best ms", "peak MB");
    std::printf("  %-34s %9.1f %12.1f\n", "DCT-scaled decode (1/8) + bicubic", scaled.bestMs, scaled.peakMb);
    std::printf("  %-34s %9.1f %12.1f\n", "full decode + bicubic", full.bestMs, full.peakMb);
    const Run decodeOnly = InChild(3, [&] { return image::LoadImage(path).Ok(); });
    std::printf("  %-34s %9.1f %12.1f\n", "(full decode alone)", decodeOnly.bestMs, decodeOnly.peakMb);
    std::printf("  speed-up %.1fx, memory %.1f%% of the full decode's\n\n", full.bestMs / scaled.bestMs,
                100.0 * scaled.peakMb / full.peakMb);
}

// The whole picture decoded by libpng's simplified reader: what any decoder of the file
// spends at least.
bool DecodeWholeWithLibpng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_BGR;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(img));
    const bool ok = png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

// Writes a w x h PNG row by row, mostly flat with a few bands, so the file stays small.
bool WriteFlatPng(const std::string& path, int w, int h) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const int band = (y / 1000) % 4;
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &row[static_cast<std::size_t>(x) * 3];
                p[0] = static_cast<unsigned char>(40 + band * 50);
                p[1] = static_cast<unsigned char>(x < w / 2 ? 200 : 90);
                p[2] = static_cast<unsigned char>(120);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

void PngToFit(const std::string& folder, const char* kind, int w, int h) {
    const std::string path = folder + "/" + kind + ".png";
    std::string error;
    const bool written = w * static_cast<std::int64_t>(h) <= 12000000
                             ? image::SaveImage(MakePhoto(w, h), path, image::kImageTypePng, {}, &error)
                             : WriteFlatPng(path, w, h);
    if (!written) {
        std::printf("cannot write the test PNG %s\n", error.c_str());
        return;
    }
    std::printf("%dx%d PNG, %s (%.2f MB), to 720x480:\n", w, h, kind,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    const int rounds = w > 8000 ? 2 : 5;
    std::printf("  %-40s %9s %12s\n", "", "best ms", "peak MB");
    Run ours[2];
    int i = 0;
    for (auto mode : {image::ResampleMode::kBilinear, image::ResampleMode::kBicubic}) {
        ours[i] = InChild(
            rounds, [&] { return image::LoadImageAtSize(path, 720, 480, mode, image::kImageTypePng).Ok(); });
        std::printf(
            "  %-40s %9.1f %12.1f\n",
            i == 0 ? "LoadImageAtSize, bilinear (row by row)" : "LoadImageAtSize, bicubic (row by row)",
            ours[i].bestMs, ours[i].peakMb);
        ++i;
    }
    const Run whole = InChild(rounds, [&] { return DecodeWholeWithLibpng(path); });
    std::printf("  %-40s %9.1f %12.1f\n", "libpng png_image_finish_read, whole", whole.bestMs, whole.peakMb);
    std::printf("  time %.2fx (bilinear) %.2fx (bicubic) of libpng's whole decode\n\n",
                ours[0].bestMs / whole.bestMs, ours[1].bestMs / whole.bestMs);
}

void Kernels() {
    const int sw = 4000, sh = 3000, dw = 720, dh = 540;
    const image::Raster src = MakePhoto(sw, sh);
    image::Raster dst = image::Raster::Create(dw, dh, image::PixelFormat::kBgr24);
    const double mpix = sw * static_cast<double>(sh) / 1e6;
    std::printf("Resampling %dx%d to %dx%d, 24-bit (source Mpixel/s, best of 10):\n", sw, sh, dw, dh);
    std::printf("  %-12s %10s %12s %12s %12s\n", "", "ours ms", "ours Mpx/s", "swscale ms", "swscale Mpx/s");

    struct Row {
        const char* name;
        image::ResampleMode mode;
        int swsFlags;
    };
    for (const Row& row : {Row{"bicubic", image::ResampleMode::kBicubic, SWS_BICUBIC},
                           Row{"bilinear", image::ResampleMode::kBilinear, SWS_BILINEAR}}) {
        const double ours = BestMs(10, [&] { image::ResampleInto(src, dst, row.mode); });
        SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_BGR24, dw, dh, AV_PIX_FMT_BGR24, row.swsFlags,
                                         nullptr, nullptr, nullptr);
        double theirs = 0;
        if (sws) {
            const std::uint8_t* srcPlanes[4] = {src.Data(), nullptr, nullptr, nullptr};
            const int srcStrides[4] = {static_cast<int>(src.Stride()), 0, 0, 0};
            std::uint8_t* dstPlanes[4] = {dst.Data(), nullptr, nullptr, nullptr};
            const int dstStrides[4] = {static_cast<int>(dst.Stride()), 0, 0, 0};
            theirs = BestMs(10, [&] { sws_scale(sws, srcPlanes, srcStrides, 0, sh, dstPlanes, dstStrides); });
            sws_freeContext(sws);
        }
        std::printf("  %-12s %10.1f %12.0f %12.1f %12.0f\n", row.name, ours, mpix / ours * 1000.0, theirs,
                    theirs > 0 ? mpix / theirs * 1000.0 : 0.0);
    }
    std::printf("  nearest      %10.1f\n",
                BestMs(10, [&] { image::ResampleInto(src, dst, image::ResampleMode::kNearest); }));
}

}  // namespace

int main() {
    // A fixed threshold: every large buffer is mapped afresh and returned when freed, so the
    // peak figures count what each case allocates.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    char folder[] = "/tmp/image-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    JpegToFit(folder, "grainy", 32);
    JpegToFit(folder, "fine-grained", 6);
    PngToFit(folder, "photo-like", 4000, 3000);
    PngToFit(folder, "mostly flat", 16000, 16000);
    Kernels();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
