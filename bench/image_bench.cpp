// Measurements of the image kit, each against its alternative in the same run and measured
// the same way:
//  1. a 6000x4000 quality-90 JPEG made to fit 720x480: decoded with DCT scaling and then
//     resampled, against a full decode followed by the same bicubic downscale;
//  2. 4000x3000 and 16000x16000 PNGs loaded to 720x480 (decoded row by row into the
//     resampler), against libpng's own decode of the whole picture into one reused buffer;
//  3. bicubic and bilinear resampling of 4000x3000 to 720x540, against libswscale;
//  4. the add's check of sixteen 6000x4000 JPEGs, one by one against checked ahead side by side.
// Every case of 1 and 2 runs in two child processes of its own: one run on fresh pages
// (what a picture costs the first time, and its peak memory), then in warm memory (one
// untimed run, then the best and the median of a few, freed memory kept by malloc for the
// next run) so that the first touch of new pages, which costs the same on both sides,
// does not hide the difference between them. The cost of a fresh page is printed first.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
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

#include <sys/mman.h>

#include "bench_support.h"
#include "model/picture_refusals.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/sys/files.h"
#include "platform/sys/processors.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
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
    double firstMs = 0;   ///< one run in a fresh process, every buffer on fresh pages
    double bestMs = 0;    ///< warm memory: the fastest run
    double medianMs = 0;  ///< warm memory: the median run
    double peakMb = 0;    ///< resident memory the first run added to the child's
};

/// One run of `work` on fresh pages (its time and peak memory), then `rounds` timed runs in
/// warm memory after an untimed one; each in a child process, so that no case inherits
/// another's heap.
Run Measure(int rounds, const std::function<bool()>& work) {
    Run run;
    struct Fresh {
        double ms, peakMb;
    } fresh{};
    const bool freshOk = bench::InChild<Fresh>(
        [&](Fresh& r) {
            // Every large buffer is mapped afresh and returned when freed, so the peak counts
            // what the case allocates.
            mallopt(M_MMAP_THRESHOLD, 128 * 1024);
            malloc_trim(0);  // what the parent freed must not hide the child's own allocations
            {
                std::ofstream clear("/proc/self/clear_refs");
                clear << "5";  // resets the peak resident size
            }
            const long baseKb = ReadStatusKb("VmRSS:");
            const auto t0 = Clock::now();
            if (!work()) return false;
            r.ms = Ms(t0, Clock::now());
            r.peakMb = static_cast<double>(ReadStatusKb("VmHWM:") - baseKb) / 1024.0;
            return true;
        },
        fresh);
    bench::Timing warm{};
    const bool warmOk = bench::InChild<bench::Timing>(
        [&](bench::Timing& t) {
            // Nothing is mapped per buffer or given back: a freed buffer's pages serve the
            // next run.
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, INT_MAX);
            if (!work()) return false;
            bool ok = true;
            t = bench::TimeMs(rounds, [&] { ok = work() && ok; });
            return ok;
        },
        warm);
    if (!freshOk || !warmOk) std::printf("  (a run failed)\n");
    run.firstMs = fresh.ms;
    run.peakMb = fresh.peakMb;
    run.bestMs = warm.bestMs;
    run.medianMs = warm.medianMs;
    return run;
}

void PrintHeader(int nameWidth) {
    std::printf("  %-*s %9s %9s %9s %9s\n", nameWidth, "", "first ms", "best ms", "median ms", "peak MB");
}

void PrintRun(int nameWidth, const char* name, const Run& r) {
    std::printf("  %-*s %9.1f %9.1f %9.1f %9.1f\n", nameWidth, name, r.firstMs, r.bestMs, r.medianMs,
                r.peakMb);
}

/// What the first touch of a new page costs here: a fresh mapping written page by page,
/// against the same pages written again.
void FreshPageCost() {
    constexpr std::size_t kBytes = std::size_t{256} << 20;
    const long page = sysconf(_SC_PAGESIZE);
    void* map = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    auto* bytes = static_cast<volatile unsigned char*>(map);
    const auto touch = [&] {
        for (std::size_t i = 0; i < kBytes; i += static_cast<std::size_t>(page)) bytes[i] = 1;
    };
    const auto t0 = Clock::now();
    touch();
    const auto t1 = Clock::now();
    touch();
    const auto t2 = Clock::now();
    munmap(map, kBytes);
    const double pages = static_cast<double>(kBytes) / static_cast<double>(page);
    const double freshUs = Ms(t0, t1) * 1000.0 / pages;
    std::printf(
        "Fresh pages: %.2f us per %ld-byte page on first touch (%.3f us when touched again); a\n"
        "6000x4000 24-bit raster on fresh pages costs %.0f ms before any decoding\n\n",
        freshUs, page, Ms(t1, t2) * 1000.0 / pages,
        freshUs * 6000.0 * 4000.0 * 3.0 / static_cast<double>(page) / 1000.0);
}

// The entropy-coded data must be read whatever the scale, so the gain depends on how much
// of the file it is: shown for a grainy (detailed) and a fine-grained (smoother) photo.
void JpegToFit(const std::string& folder, const char* kind, int grain) {
    const std::string path = folder + "/photo-" + kind + ".jpg";
    std::string error;
    if (!image::SaveImage(bench::MakeGrainyPhoto(6000, 4000, grain), path, image::kImageTypeJpeg, {90},
                          &error)) {
        std::printf("cannot write the test JPEG: %s\n", error.c_str());
        return;
    }
    std::printf("6000x4000 quality-90 JPEG, %s (%.1f MB), to fit 720x480, bicubic:\n", kind,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);

    const Run scaled = Measure(7, [&] {
        return image::LoadImageAtSize(path, 720, 480, image::ResampleMode::kBicubic, image::kImageTypeJpeg)
            .Ok();
    });
    // The full decode's picture is new every time (the kit gives no way to decode into a
    // buffer of the caller's); the downscale goes into one reused frame.
    image::Raster frame;
    const Run full = Measure(5, [&] {
        image::LoadedImage loaded = image::LoadImage(path);
        if (frame.IsEmpty()) frame = image::Raster::Create(720, 480, image::PixelFormat::kBgr24);
        return loaded.Ok() && image::ResampleInto(loaded.raster, frame, image::ResampleMode::kBicubic);
    });
    const Run decodeOnly = Measure(5, [&] { return image::LoadImage(path).Ok(); });
    PrintHeader(34);
    PrintRun(34, "DCT-scaled decode (1/8) + bicubic", scaled);
    PrintRun(34, "full decode + bicubic", full);
    PrintRun(34, "(full decode alone)", decodeOnly);
    std::printf(
        "  speed-up %.1fx in warm memory (%.1fx on fresh pages), memory %.1f%% of the full decode's\n\n",
        full.medianMs / scaled.medianMs, full.firstMs / scaled.firstMs, 100.0 * scaled.peakMb / full.peakMb);
}

// The whole picture decoded by libpng's simplified reader: what any decoder of the file
// spends at least. The pixels go into `pixels`, reused from run to run.
bool DecodeWholeWithLibpng(const std::string& path, std::vector<unsigned char>& pixels) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_BGR;
    pixels.resize(PNG_IMAGE_SIZE(img));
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
    const bool written =
        w * static_cast<std::int64_t>(h) <= 12000000
            ? image::SaveImage(bench::MakeGrainyPhoto(w, h), path, image::kImageTypePng, {}, &error)
            : WriteFlatPng(path, w, h);
    if (!written) {
        std::printf("cannot write the test PNG %s\n", error.c_str());
        return;
    }
    std::printf("%dx%d PNG, %s (%.2f MB), to 720x480:\n", w, h, kind,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    const int rounds = w > 8000 ? 3 : 5;
    PrintHeader(40);
    Run ours[2];
    int i = 0;
    for (auto mode : {image::ResampleMode::kBilinear, image::ResampleMode::kBicubic}) {
        ours[i] = Measure(
            rounds, [&] { return image::LoadImageAtSize(path, 720, 480, mode, image::kImageTypePng).Ok(); });
        PrintRun(40,
                 i == 0 ? "LoadImageAtSize, bilinear (row by row)" : "LoadImageAtSize, bicubic (row by row)",
                 ours[i]);
        ++i;
    }
    std::vector<unsigned char> pixels;
    const Run whole = Measure(rounds, [&] { return DecodeWholeWithLibpng(path, pixels); });
    PrintRun(40, "libpng png_image_finish_read, whole", whole);
    std::printf(
        "  time %.2fx (bilinear) %.2fx (bicubic) of libpng's whole decode in warm memory (%.2fx, %.2fx\n"
        "  on fresh pages)\n\n",
        ours[0].medianMs / whole.medianMs, ours[1].medianMs / whole.medianMs, ours[0].firstMs / whole.firstMs,
        ours[1].firstMs / whole.firstMs);
}

void Kernels() {
    const int sw = 4000, sh = 3000, dw = 720, dh = 540;
    const image::Raster src = bench::MakeGrainyPhoto(sw, sh);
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
        const double ours = bench::BestMs(10, [&] { image::ResampleInto(src, dst, row.mode); });
        SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_BGR24, dw, dh, AV_PIX_FMT_BGR24, row.swsFlags,
                                         nullptr, nullptr, nullptr);
        double theirs = 0;
        if (sws) {
            const std::uint8_t* srcPlanes[4] = {src.Data(), nullptr, nullptr, nullptr};
            const int srcStrides[4] = {static_cast<int>(src.Stride()), 0, 0, 0};
            std::uint8_t* dstPlanes[4] = {dst.Data(), nullptr, nullptr, nullptr};
            const int dstStrides[4] = {static_cast<int>(dst.Stride()), 0, 0, 0};
            theirs = bench::BestMs(
                10, [&] { sws_scale(sws, srcPlanes, srcStrides, 0, sh, dstPlanes, dstStrides); });
            sws_freeContext(sws);
        }
        std::printf("  %-12s %10.1f %12.0f %12.1f %12.0f\n", row.name, ours, mpix / ours * 1000.0, theirs,
                    theirs > 0 ? mpix / theirs * 1000.0 : 0.0);
    }
    std::printf("  nearest      %10.1f\n",
                bench::BestMs(10, [&] { image::ResampleInto(src, dst, image::ResampleMode::kNearest); }));
}

}  // namespace

// An add of many camera pictures: every one is decoded by its check (at an eighth, by DCT
// scaling), one by one as each is taken, against all checked ahead side by side.
void AddCheck(const std::string& folder) {
    constexpr int kPictures = 16;
    const std::string first = folder + "/add-0.jpg";
    std::string error;
    if (!image::SaveImage(bench::MakeGrainyPhoto(6000, 4000), first, image::kImageTypeJpeg, {90}, &error)) {
        std::printf("cannot write the test JPEG: %s\n", error.c_str());
        return;
    }
    std::vector<std::string> paths{first};
    for (int i = 1; i < kPictures; ++i) {
        paths.push_back(folder + "/add-" + std::to_string(i) + ".jpg");
        std::filesystem::copy_file(first, paths.back());
    }
    const auto admitAll = [&](bool ahead) {
        PictureRefusals refusals;
        if (ahead) refusals.CheckAhead(paths);
        int taken = 0;
        for (const std::string& path : paths) taken += refusals.Admit(path) ? 1 : 0;
        return taken == kPictures;
    };
    admitAll(false);  // the files into the page cache
    const auto t0 = Clock::now();
    const bool oneByOne = admitAll(false);
    const auto t1 = Clock::now();
    const bool ahead = admitAll(true);
    const auto t2 = Clock::now();
    std::printf("The add's check of %d 6000x4000 JPEGs (%.1f MB each), %d processors usable:\n", kPictures,
                static_cast<double>(std::filesystem::file_size(first)) / 1e6, sys::UsableProcessors());
    std::printf("  one by one %8.0f ms%s\n  checked ahead %5.0f ms%s  (%.1fx)\n\n", Ms(t0, t1),
                oneByOne ? "" : " (a check failed)", Ms(t1, t2), ahead ? "" : " (a check failed)",
                Ms(t0, t1) / Ms(t1, t2));
}

int main() {
    char folder[] = "/tmp/image-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    FreshPageCost();
    JpegToFit(folder, "grainy", 32);
    JpegToFit(folder, "fine-grained", 6);
    PngToFit(folder, "photo-like", 4000, 3000);
    PngToFit(folder, "mostly flat", 16000, 16000);
    Kernels();
    AddCheck(folder);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
