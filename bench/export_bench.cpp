// The whole movie export against its parts and against FFmpeg's own command line, on one
// job: 10 generated 4000x3000 JPEG pictures, 3 s each plus a 2 s transition into it (the
// five transitions in turn), each zooming in or out at the centre, exported as DVD NTSC
// (720x480 mpeg2video 6000kb, mp2 224kb 48 kHz). Every stage runs in a child process of
// its own, so that its wall time and peak memory are its own:
//   export    MakeSlideshowVideo as the export worker calls it (10 and 40 pictures);
//   encode    the same frames, rendered beforehand into memory, through the module alone;
//   render    the frames composed into a sink that drops them;
//   convert   composed and converted by the export's sink, whose encoder does nothing;
//   ffmpeg    zoompan and xfade filters into the same codecs and rates, when ffmpeg is on
//             the PATH.
// The timed stages take turns over five rounds and keep their median time (the machine may
// be busy with other work). Prints the figures side by side with the goals: the export within
// 1.25x of encode-only, faster than FFmpeg, under 300 MB, not growing with the number of
// pictures. `export_bench --stage prepare FOLDER 0` only writes the job into FOLDER;
// `--stage export FOLDER N` (or encode, render, convert) then runs one stage on it.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/profile_group_list.h"
#include "model/project_context.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "platform/image/image_file.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/log.h"
#include "render/colour_conversion.h"
#include "render/encoder_frame_sink.h"
#include "render/frame_pipeline.h"
#include "render/frame_sink.h"
#include "render/movie_export.h"
#include "render/picture_loader.h"
#include "render/prefetching_picture_loader.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 4000, kPictureHeight = 3000;
constexpr int kDistinctPictures = 10;
constexpr int kWidth = 720, kHeight = 480, kFramesPerSecond = 29;
constexpr int kPictureSeconds = 3, kTransitionSeconds = 2;
constexpr int kTransitions[] = {kTransitionAlpha, kTransitionDoor, kTransitionSpin, kTransitionWipe,
                                kTransitionZoom};
constexpr int kZoomIn = 8, kZoomOut = 13;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// --- The job ---

/// A photo-like picture: smooth gradients, edges at several scales and some grain, so that
/// both the JPEG decoder and the video encoder have real work.
bool MakePicture(const std::string& path, int seed) {
    image::Raster r = image::Raster::Create(kPictureWidth, kPictureHeight, image::PixelFormat::kBgr24);
    if (r.IsEmpty()) return false;
    unsigned noise = 2166136261u ^ static_cast<unsigned>(seed);
    for (int y = 0; y < kPictureHeight; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < kPictureWidth; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>((noise >> 27) & 15) - 8;
            const int band = ((x / (97 + seed * 13)) ^ (y / (71 + seed * 7))) & 1 ? 40 : 0;
            const int b = x * 180 / kPictureWidth + band + grain + 20;
            const int g = y * 160 / kPictureHeight + (seed * 23) % 60 + grain + 20;
            const int red = ((x + y) * 200 / (kPictureWidth + kPictureHeight)) + band / 2 + grain + 30;
            p[0] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(red, 0, 255));
        }
    }
    std::string error;
    if (image::SaveImage(r, path, image::kImageTypeJpeg, {90}, &error)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

std::string PicturePath(const std::string& folder, int i) {
    return folder + "/picture" + std::to_string(i % kDistinctPictures) + ".jpg";
}

class QuietProject final : public ProjectContext {
public:
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return {}; }
    std::string GetDefaultMusicPath() const override { return {}; }
};

/// The slideshow of `count` pictures over the generated files.
std::shared_ptr<CSlideshow> MakeSlideshow(ProjectContext& project, const std::string& folder, int count) {
    auto show = std::make_shared<CSlideshow>(project, "bench", folder, folder);
    show->SetVideoOutputName("mpg", folder);
    for (int i = 0; i < count; ++i) {
        if (show->AddPictureUnchecked(PicturePath(folder, i)) != 0) return nullptr;
        CPictureEffect& effect = show->GetPicture(i)->GetEffect();
        effect.SetPictureSeconds(kPictureSeconds);
        effect.SetTransitionSeconds(kTransitionSeconds);
        effect.SetMotionEffect(i % 2 ? kZoomOut : kZoomIn);
        effect.SetTransition(NewDefaultTransition(kTransitions[i % 5]));
    }
    return show;
}

/// A render of the slideshow set up as MakeSlideshowVideo sets it up, the next picture
/// decoded ahead.
struct ExportRender {
    ImageKitPictureLoader kit;
    std::unique_ptr<PrefetchingPictureLoader> loader;
    RenderContext ctx;

    bool Init(const CSlideshow& show) {
        if (!InitRenderContext(ctx, kRenderExport, kWidth, kHeight)) return false;
        ctx.framesPerSecond = kFramesPerSecond;
        for (const auto& picture : show.GetPictures()) ctx.source.pictures.push_back(picture);
        loader = std::make_unique<PrefetchingPictureLoader>(kit, PlanSlideshowLoads(ctx));
        ctx.loader = loader.get();
        return true;
    }
};

// --- Stages, each in a child process; each prints "frames seconds" ---

int ExportStage(const std::string& folder, int count) {
    SetLogFilePath(folder + "/log.txt");
    QuietProject project;
    CProfileGroupList profiles;
    if (!profiles.Load(folder)) return 1;
    VideoJob job;
    job.slideshow = MakeSlideshow(project, folder, count);
    job.programFolder = folder;
    job.profiles = &profiles;
    job.soundtrackPath = folder + "/soundtrack.mp2";
    long long frames = 0;
    job.progress = [&](int) { ++frames; };
    const auto start = Clock::now();
    const int result = MakeSlideshowVideo(&job);
    const double seconds = Seconds(start);
    if (result != 0) {
        std::fprintf(stderr, "the export gave %d\n", result);
        return 1;
    }
    std::printf("%lld %f\n", frames, seconds);
    return 0;
}

/// Keeps every frame as planar YUV 4:2:0.
class YuvSink final : public FrameSink {
public:
    int TakeFrame(const image::Raster& frame) override {
        std::vector<std::uint8_t>& out = kept.emplace_back(kWidth * kHeight * 3 / 2);
        const std::size_t luma = static_cast<std::size_t>(kWidth) * kHeight;
        const Yuv420Planes planes{out.data(), out.data() + luma, out.data() + luma * 5 / 4, kWidth,
                                  kWidth / 2};
        return Rgb24ToYuv420Strided(planes, frame.Data(), frame.Stride(), kWidth, kHeight, false) ? 0 : 1;
    }
    std::vector<std::vector<std::uint8_t>> kept;
};

class DroppingSink final : public FrameSink {
public:
    int TakeFrame(const image::Raster&) override {
        ++frames;
        return 0;
    }
    long long frames = 0;
};

int DropEncodedFrame(const unsigned char*) {
    return 0;
}

/// Renders into a sink that drops the frames or, with `convert`, into the export's own sink
/// with an encoder that takes the frames and does nothing.
int RenderStage(const std::string& folder, bool convert) {
    QuietProject project;
    const std::shared_ptr<CSlideshow> show = MakeSlideshow(project, folder, kDistinctPictures);
    ExportRender render;
    if (!show || !render.Init(*show)) return 1;
    DroppingSink dropping;
    EncoderFrameSink converting(DropEncodedFrame, kWidth, kHeight);
    render.ctx.sink = convert ? static_cast<FrameSink*>(&converting) : &dropping;
    const auto start = Clock::now();
    if (RenderSlideshow(&render.ctx) != 0 || converting.Finish() != 0) return 1;
    const double seconds = Seconds(start);
    std::printf("%lld %f\n", convert ? converting.EncodedFrames() : dropping.frames, seconds);
    return 0;
}

int EncodeStage(const std::string& folder) {
    QuietProject project;
    const std::shared_ptr<CSlideshow> show = MakeSlideshow(project, folder, kDistinctPictures);
    ExportRender render;
    if (!show || !render.Init(*show)) return 1;
    YuvSink frames;
    render.ctx.sink = &frames;
    if (RenderSlideshow(&render.ctx) != 0) return 1;

    SetLogFilePath(folder + "/log.txt");
    media::LoadedModule module;
    if (!module.Load(folder + "/" + kEncoderModuleFileName)) return 1;
    auto* init = reinterpret_cast<InitEncoderFunction>(module.Symbol("initEncoder"));
    auto* encode = reinterpret_cast<EncOneFrameFunction>(module.Symbol("EncOneFrame"));
    auto* close = reinterpret_cast<CloseEncoderFunction>(module.Symbol("closeEncoder"));
    if (!init || !encode || !close) return 1;
    const std::string movie = folder + "/encode_only.mpg", soundtrack = folder + "/soundtrack.mp2";
    const auto start = Clock::now();
    int rc = init(kWidth, kHeight, movie.c_str(), "", soundtrack.c_str(), "mp2", "224kb", "48000", "2",
                  "mpeg2video", "6000kb", "720x480", "29.97");
    for (std::size_t i = 0; rc == 0 && i < frames.kept.size(); ++i) rc = encode(frames.kept[i].data());
    if (rc == 0) rc = close();
    const double seconds = Seconds(start);
    if (rc != 0) return 1;
    std::printf("%zu %f\n", frames.kept.size(), seconds);
    return 0;
}

// --- The FFmpeg command line for the same job ---

std::vector<std::string> FfmpegCommand(const std::string& folder) {
    // Clip lengths: picture 0 fades in for 1 s and stays through the transition out of it;
    // every later picture has its transition in, its 3 s and (but the last) the next one's.
    const char* xfade[] = {"fade", "horzopen", "radial", "wipeleft", "zoomin"};
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    std::string graph;
    for (int i = 0; i < kDistinctPictures; ++i) {
        args.insert(args.end(), {"-i", PicturePath(folder, i)});
        const double length = i == 0 ? 1.0 + kTransitionSeconds
                              : i == kDistinctPictures - 1
                                  ? kTransitionSeconds + kPictureSeconds
                                  : kTransitionSeconds + kPictureSeconds + kTransitionSeconds;
        const int frames = static_cast<int>(length * 30000.0 / 1001.0 + 0.5);
        const std::string d = std::to_string(frames);
        const std::string zoom = i % 2 ? "1.25-0.25*on/" + d : "1+0.25*on/" + d;
        graph += "[" + std::to_string(i) + ":v]scale=1280:960,zoompan=z='" + zoom +
                 "':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=" + d +
                 ":s=640x480:fps=30000/1001,pad=720:480:40:0,format=yuv420p,setsar=8/9";
        if (i == 0) graph += ",fade=t=in:st=0:d=1:color=white";
        graph += "[v" + std::to_string(i) + "];";
    }
    std::string last = "v0";
    for (int i = 1; i < kDistinctPictures; ++i) {
        const std::string out = "x" + std::to_string(i);
        const int offset = 1 + (i - 1) * (kPictureSeconds + kTransitionSeconds);
        graph += "[" + last + "][v" + std::to_string(i) + "]xfade=transition=" + xfade[i % 5] +
                 ":duration=" + std::to_string(kTransitionSeconds) + ":offset=" + std::to_string(offset) +
                 "[" + out + "]" + (i + 1 < kDistinctPictures ? ";" : "");
        last = out;
    }
    args.insert(args.end(), {"-i",
                             folder + "/soundtrack.mp2",
                             "-filter_complex",
                             graph,
                             "-map",
                             "[" + last + "]",
                             "-map",
                             std::to_string(kDistinctPictures) + ":a",
                             "-shortest",
                             "-c:v",
                             "mpeg2video",
                             "-b:v",
                             "6000k",
                             "-maxrate",
                             "9000k",
                             "-bufsize",
                             "1835008",
                             "-g",
                             "15",
                             "-bf",
                             "2",
                             "-sc_threshold",
                             "1000000000",
                             "-r",
                             "30000/1001",
                             "-c:a",
                             "mp2",
                             "-b:a",
                             "224k",
                             "-ar",
                             "48000",
                             "-ac",
                             "2",
                             "-f",
                             "dvd",
                             folder + "/ffmpeg.mpg"});
    return args;
}

// --- Running the stages ---

struct StageResult {
    bool ok = false;
    long long frames = 0;
    double seconds = 0.0;
    double peakMB = 0.0;
    double cpuSeconds = 0.0;  ///< user and system time of every thread
};

/// Runs a program, its standard output into `out`; its peak memory from the kernel.
StageResult Run(const std::vector<std::string>& args, bool searchPath, std::string* out) {
    StageResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                   : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        if (out) out->append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds = Seconds(start);
    result.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

StageResult RunStage(const std::string& folder, const std::string& stage, int pictures) {
    std::string out;
    StageResult r = Run({"/proc/self/exe", "--stage", stage, folder, std::to_string(pictures)}, false, &out);
    if (r.ok && std::sscanf(out.c_str(), "%lld %lf", &r.frames, &r.seconds) != 2) r.ok = false;
    return r;
}

/// The median round by wall time, with the largest peak memory of all rounds; not ok when
/// a round failed.
StageResult Median(std::vector<StageResult> rounds) {
    double peak = 0.0;
    for (const StageResult& r : rounds) {
        if (!r.ok) return {};
        peak = std::max(peak, r.peakMB);
    }
    if (rounds.empty()) return {};
    std::sort(rounds.begin(), rounds.end(),
              [](const StageResult& a, const StageResult& b) { return a.seconds < b.seconds; });
    StageResult median = rounds[rounds.size() / 2];
    median.peakMB = peak;
    return median;
}

bool PrepareJob(const std::string& folder) {
    for (int i = 0; i < kDistinctPictures; ++i)
        if (!MakePicture(PicturePath(folder, i), i)) return false;
    const double seconds = 1.0 + (kDistinctPictures - 1) * (kPictureSeconds + kTransitionSeconds);
    if (!test::WriteToneMp2(folder + "/soundtrack.mp2", seconds + 1.0, 48000, 2)) return false;
    // The program folder of the run: the module and the shipped profiles.
    std::error_code ec;
    const fs::path root(folder);
    fs::create_symlink(fs::path(PROGRAM_DIR) / kEncoderModuleFileName, root / kEncoderModuleFileName, ec);
    if (ec) return false;
    // The shipped catalogue's current profile is DVD NTSC.
    fs::copy(fs::path(PROGRAM_DIR) / "profile", root / "profile", fs::copy_options::recursive, ec);
    return !ec;
}

void PrintRow(const char* name, const StageResult& r, double encodeSeconds) {
    if (!r.ok) {
        std::printf("  %-36s failed\n", name);
        return;
    }
    std::printf("  %-36s %6lld %8.2f %9.1f %8.2fx %7.2f %8.0f\n", name, r.frames, r.seconds,
                static_cast<double>(r.frames) / r.seconds, r.seconds / encodeSeconds, r.cpuSeconds, r.peakMB);
}

/// The system's load average over the last minute, as /proc/loadavg gives it.
double LoadAverage() {
    double load = -1.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

bool HasFfmpeg() {
    return Run({"ffmpeg", "-hide_banner", "-loglevel", "quiet", "-version"}, true, nullptr).ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--stage") == 0) {
        const std::string stage = argv[2], folder = argv[3];
        const int pictures = std::atoi(argv[4]);
        if (stage == "export") return ExportStage(folder, pictures);
        if (stage == "encode") return EncodeStage(folder);
        if (stage == "render") return RenderStage(folder, false);
        if (stage == "convert") return RenderStage(folder, true);
        if (stage == "prepare") return PrepareJob(folder) ? 0 : 1;
        return 2;
    }

    test::TempFolder folder;
    std::printf(
        "Export: %d generated %dx%d JPEG pictures, %d s + %d s transition each (alpha, door, spin,\n"
        "wipe, zoom in turn), zooming in and out at the centre, to DVD NTSC (720x480 mpeg2video\n"
        "6000kb at 29.97, %d frames a second of show time; mp2 224kb 48 kHz)\n",
        kDistinctPictures, kPictureWidth, kPictureHeight, kPictureSeconds, kTransitionSeconds,
        kFramesPerSecond);
    if (!PrepareJob(folder.Path())) {
        std::fprintf(stderr, "cannot prepare the job\n");
        return 1;
    }
    const double loadBefore = LoadAverage();
    // The stages take turns, round after round, so that each sees the machine as busy as
    // the others do; each keeps its median round.
    constexpr int kRounds = 5;
    const char* stages[] = {"export", "encode", "render", "convert"};
    std::vector<StageResult> rounds[4];
    for (int round = 0; round < kRounds; ++round)
        for (int i = 0; i < 4; ++i)
            rounds[i].push_back(RunStage(folder.Path(), stages[i], kDistinctPictures));
    const StageResult exported = Median(rounds[0]), encoded = Median(rounds[1]), rendered = Median(rounds[2]),
                      converted = Median(rounds[3]);
    const StageResult exported40 = RunStage(folder.Path(), "export", 40);
    StageResult ffmpeg;
    const bool hasFfmpeg = HasFfmpeg();
    if (hasFfmpeg) {
        ffmpeg = Run(FfmpegCommand(folder.Path()), true, nullptr);
        if (ffmpeg.ok)
            ffmpeg.frames = static_cast<long long>(test::ProbeMovie(folder / "ffmpeg.mpg").frames.size());
    }
    const double floor = encoded.ok ? encoded.seconds : 1.0;
    std::printf("%ld processors; load average %.1f before the stages, %.1f after\n",
                sysconf(_SC_NPROCESSORS_ONLN), loadBefore, LoadAverage());

    std::printf("\n  %-36s %6s %8s %9s %9s %7s %8s\n", "stage", "frames", "wall s", "frames/s", "/encode",
                "cpu s", "peak MB");
    PrintRow("whole export, 10 pictures", exported, floor);
    PrintRow("encode only (the module alone)", encoded, floor);
    PrintRow("render only (null sink)", rendered, floor);
    PrintRow("render + YUV conversion", converted, floor);
    if (hasFfmpeg)
        PrintRow("FFmpeg command line (zoompan+xfade)", ffmpeg, floor);
    else
        std::printf("  %-36s not installed (apt-get install ffmpeg)\n", "FFmpeg command line");
    PrintRow("whole export, 40 pictures", exported40, floor);
    std::printf(
        "  (FFmpeg: each picture scaled to 1280x960, zoompan to 640x480, padded to 720x480, joined\n"
        "  by xfade fade, horzopen, radial, wipeleft and zoomin; it renders 29.97 frames a second)\n");
    std::printf("  (the encode-only peak holds every frame in memory; its figure is not the export's)\n");

    if (!exported.ok || !encoded.ok || !exported40.ok) return 1;
    std::printf("\nGoals:\n");
    std::printf("  export within 1.25x of encode-only:  %.2fx  %s\n", exported.seconds / encoded.seconds,
                exported.seconds <= 1.25 * encoded.seconds ? "met" : "NOT met");
    if (hasFfmpeg && ffmpeg.ok)
        std::printf("  faster than FFmpeg's command line:   %.2fx its speed (%.2f s vs %.2f s)  %s\n",
                    ffmpeg.seconds / exported.seconds, exported.seconds, ffmpeg.seconds,
                    exported.seconds < ffmpeg.seconds ? "met" : "NOT met");
    std::printf("  peak memory under 300 MB:            %.0f MB (10 pictures), %.0f MB (40)  %s\n",
                exported.peakMB, exported40.peakMB,
                exported.peakMB < 300 && exported40.peakMB < 300 ? "met" : "NOT met");
    std::printf("  memory not growing with pictures:    %+.0f MB from 10 to 40 pictures  %s\n",
                exported40.peakMB - exported.peakMB,
                exported40.peakMB - exported.peakMB < 0.1 * exported.peakMB ? "met" : "NOT met");
    return 0;
}
