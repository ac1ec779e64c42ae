// Encode-only figures for the encoder module: 15 s of DVD NTSC frames (a slow zoom into a
// textured picture, 30 distinct frames in turn, made beforehand: 15 MB of the peak memory)
// with an mp2 soundtrack, through the module's movie encoder.
// Compares one encoder at 1, 4 and the automatic slice-thread count with the segments
// encoded side by side (at 2, 4, 6 and 8 workers and the module's own choice): the median of
// five alternating rounds, each run in a child process of its own so that its peak memory
// is its own, with the load average before and after. This is the floor of a whole export:
// rendering can only add to it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "modules/encoder/movie_encoder.h"
#include "movie_probe.h"
#include "platform/sys/processors.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 720, kHeight = 480, kFrames = 450, kRounds = 5, kRingFrames = 30;
constexpr int kPictureWidth = 1400, kPictureHeight = 900;

/// A picture with detail at every scale, so that the encoder has real work to do.
std::vector<unsigned char> MakePicture() {
    std::vector<unsigned char> luma(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    unsigned seed = 12345;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 31) - 16;
            const int v = 40 + (x * 150) / kPictureWidth + ((x / 37 + y / 23) % 2) * 30 + noise;
            luma[static_cast<std::size_t>(y) * kPictureWidth + x] =
                static_cast<unsigned char>(v < 16 ? 16 : v);
        }
    return luma;
}

/// Frame `frame` of a slow zoom into the picture's centre, as a slideshow's zoom looks to the
/// encoder: every pixel moves a little differently from frame to frame.
void ZoomFrame(const std::vector<unsigned char>& picture, int frame, unsigned char* yuv) {
    const double zoom = 1.0 + 0.004 * frame;
    const double cx = kPictureWidth / 2.0, cy = kPictureHeight / 2.0;
    for (int y = 0; y < kHeight; ++y) {
        const int py = static_cast<int>(cy + (y - kHeight / 2) / zoom);
        for (int x = 0; x < kWidth; ++x) {
            const int px = static_cast<int>(cx + (x - kWidth / 2) / zoom);
            yuv[static_cast<std::size_t>(y) * kWidth + x] =
                picture[static_cast<std::size_t>(py) * kPictureWidth + px];
        }
    }
    const std::size_t luma = static_cast<std::size_t>(kWidth) * kHeight;
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const double u = (x - kWidth / 4) / zoom, v = (y - kHeight / 4) / zoom;
            const std::size_t at = static_cast<std::size_t>(y) * (kWidth / 2) + x;
            yuv[luma + at] = static_cast<unsigned char>(128 + static_cast<int>(u) % 40);
            yuv[luma * 5 / 4 + at] = static_cast<unsigned char>(128 - static_cast<int>(v) % 40);
        }
}

struct Config {
    std::string name;
    int threads;  ///< slice threads of one encoder (0 automatic)
    int workers;  ///< segment workers, -1 one encoder, 0 the module's count
};

struct Run {
    double seconds = 0;  ///< encoding alone
    double megabytes = 0;
    int reencodes = 0;
    long peakKb = 0;
    bool ok = false;
};

/// One movie in this process: the figures, or ok false.
Run Encode(const Config& config, const std::string& soundtrack, const std::string& movie) {
    encoder::MovieArguments args;
    args.width = kWidth;
    args.height = kHeight;
    args.moviePath = movie.c_str();
    args.soundtrackPath = soundtrack.c_str();
    args.audioCodec = "mp2";
    args.audioBitRate = "192kb";
    args.sampleRate = "48000";
    args.channels = "2";
    args.videoCodec = "mpeg2video";
    args.videoBitRate = "6000kb";
    args.frameRate = "29.97";
    encoder::MovieSettings settings;
    std::string error;
    Run run;
    if (!encoder::ParseMovieSettings(args, settings, error)) return run;
    settings.videoThreads = config.threads;
    settings.segmentWorkers = config.workers;
    // The frames are made beforehand, so that only the encoding is timed: a ring of distinct
    // zoom steps, longer than a group of pictures.
    const std::vector<unsigned char> picture = MakePicture();
    const std::size_t frameBytes = static_cast<std::size_t>(kWidth) * kHeight * 3 / 2;
    std::vector<unsigned char> frames(frameBytes * kRingFrames);
    for (int i = 0; i < kRingFrames; ++i) ZoomFrame(picture, i, frames.data() + frameBytes * i);
    const auto start = std::chrono::steady_clock::now();
    encoder::MovieEncoder encoder;
    bool ok = encoder.Open(settings);
    for (int i = 0; ok && i < kFrames; ++i)
        ok = encoder.AddFrame(frames.data() + frameBytes * (i % kRingFrames));
    ok = ok && encoder.Finish();
    if (!ok) std::fprintf(stderr, "%s: %s\n", config.name.c_str(), encoder.Error().c_str());
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.megabytes = static_cast<double>(test::ReadFile(movie).size()) / (1024.0 * 1024.0);
    run.reencodes = encoder.SegmentReencodes();
    run.ok = ok;
    return run;
}

/// One movie in a child process, so that its peak memory is its own.
Run EncodeInChild(const Config& config, const std::string& soundtrack, const std::string& movie) {
    int channel[2];
    Run run;
    if (pipe(channel) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Run got = Encode(config, soundtrack, movie);
        const bool sent = write(channel[1], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
        _exit(sent && got.ok ? 0 : 1);
    }
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        return run;
    }
    Run got;
    const bool received = read(channel[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    got.peakKb = usage.ru_maxrss;
    return got;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

template <class T, class F>
double Median(const std::vector<T>& runs, F value) {
    std::vector<double> values;
    for (const T& r : runs) values.push_back(value(r));
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // An optional argument: the rounds, for a quick look.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    av_log_set_level(AV_LOG_ERROR);
    test::TempFolder dir;
    const std::string soundtrack = dir / "soundtrack.mp2";
    if (!test::WriteToneMp2(soundtrack, kFrames / 29.97 + 1.0)) return 1;
    const int processors = sys::UsableProcessors();
    const std::vector<Config> configs{
        {"one encoder, 1 thread", 1, -1},
        {"one encoder, 4 threads", 4, -1},
        {"one encoder, automatic threads", 0, -1},
        {"segments, 2 workers", 1, 2},
        {"segments, 4 workers", 1, 4},
        {"segments, 6 workers", 1, 6},
        {"segments, 8 workers", 1, 8},
        {"the module's own choice", 0, 0},
    };
    std::printf(
        "DVD NTSC 720x480 mpeg2video 6000kb + mp2 48 kHz, %d frames (%.1f s of movie), %d processors\n",
        kFrames, kFrames / 29.97, processors);
    std::printf("median of %d alternating rounds; load average before: %s\n", rounds, LoadAverage().c_str());
    std::vector<std::vector<Run>> runs(configs.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < configs.size(); ++i) {
            const Run run = EncodeInChild(configs[i], soundtrack, dir / "bench.mpg");
            if (!run.ok) {
                std::fprintf(stderr, "encoding failed: %s\n", configs[i].name.c_str());
                return 1;
            }
            runs[i].push_back(run);
        }
    const double single = Median(runs[0], [](const Run& r) { return r.seconds; });
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const double seconds = Median(runs[i], [](const Run& r) { return r.seconds; });
        std::printf(
            "  %-32s %6.2f s  %5.0f frames/s  %4.2fx one thread  movie %5.1f MB  peak %4.0f MB"
            "  re-encoded segments %.0f\n",
            configs[i].name.c_str(), seconds, kFrames / seconds, single / seconds,
            Median(runs[i], [](const Run& r) { return r.megabytes; }),
            Median(runs[i], [](const Run& r) { return r.peakKb / 1024.0; }),
            Median(runs[i], [](const Run& r) { return static_cast<double>(r.reencodes); }));
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    const int workers = encoder::DvdSegmentWorkers();
    std::printf("the module's own choice here: %s\n",
                workers > 0 ? ("segments on " + std::to_string(workers) + " workers").c_str()
                            : "one encoder of slice threads");
    return 0;
}
