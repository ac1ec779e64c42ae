// The whole movie export against FFmpeg's own command-line encode of the very same frames,
// on one job: 10 generated 4000x3000 JPEG pictures, 3 s each plus a 2 s transition into it
// (the five transitions in turn), each zooming in or out at the centre, built through the
// model and exported with a profile of the shipped catalogue: DVD NTSC (720x480 mpeg2video
// 6000kb, mp2 224kb 48 kHz) on every processor and on two, then MP4 H.264 960x540 (libx264
// 3000kb, aac 160kb 44.1 kHz). Every stage runs in a child process of its own, so that its
// wall time (spawn to exit, less the time the child spent building its job in the model,
// which the program has done before an export starts) and peak memory (ru_maxrss) are its
// own:
//   export    MakeSlideshowVideo as the export worker calls it (10 and 40 pictures);
//   from mp3  the whole run of the export worker over a project of the 10 pictures whose
//             music is a 40 s MP3 (made by the bench through libmp3lame): the audio
//             converter module makes the soundtrack beside the first frames of the movie
//             (DVD only); once more as the run went before that, the soundtrack first and
//             the modules loaded afresh for every movie and every piece of music;
//   ffmpeg    `ffmpeg -f rawvideo` on the export's frames, written once beforehand as raw
//             YUV 4:2:0 (by the export itself, through a module that records what it is
//             given), into the codecs, rates, group of pictures, B frames, buffer sizes and
//             muxer settings the module uses, with the same soundtrack; at -threads 1, 4 and
//             the automatic count; the best of the three is the floor;
//   encode    the real module alone, fed the same raw frames;
//   render    the export into a module that drops the frames: drawing and conversion only.
// The timed stages take turns round after round (the machine may be busy with other work)
// and each keeps its median run; the stages a goal compares run one after another, three
// times a round on DVD, in another order each time. A goal's ratio of two stages is the
// median of the ratios of the runs made side by side, printed beside the ratio of the
// medians. Prints the figures with the load average and the goals.
//   export_bench [--quick | --rounds N]   --quick: one round of each
// `export_bench --stage NAME FOLDER PROFILE PICTURES` runs one stage on a prepared folder.
// `export_bench --checksums` exports a short movie of every shipped profile from fixed
// pictures and soundtrack and prints each movie's MD5, to show a change kept every byte;
// then says whether each movie made again, its soundtrack written only while the movie is
// made (as the export worker's first movie gets it), has the same bytes.
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/export/export_worker.h"
#include "app/export/project_export_services.h"
#include "model/profile_group.h"
#include "model/profile_group_list.h"
#include "model/project_context.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "platform/image/image_file.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/log.h"
#include "render/frame_pipeline.h"
#include "render/frame_size_table.h"
#include "render/movie_export.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/md5.h>
}

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 4000, kPictureHeight = 3000;
constexpr int kDistinctPictures = 10;
constexpr int kPictureSeconds = 3, kTransitionSeconds = 2;
constexpr int kTransitions[] = {kTransitionAlpha, kTransitionDoor, kTransitionSpin, kTransitionWipe,
                                kTransitionZoom};
constexpr int kZoomIn = 8, kZoomOut = 13;
constexpr double kMusicSeconds = 40.0;  ///< the MP3 of the stage that starts from music

/// A profile of the shipped catalogue, found by its long description.
struct BenchProfile {
    const char* key;  ///< the stages' name for it
    const char* description;
    const char* ext;
};
constexpr BenchProfile kDvd{"dvd", "DVD NTSC 720x480 (MPEG-2, 29.97 frames/s)", "mpg"};
constexpr BenchProfile kMp4{"mp4", "MP4 H.264 960x540 widescreen", "mp4"};
const BenchProfile* ProfileOfKey(const std::string& key) {
    if (key == kDvd.key) return &kDvd;
    if (key == kMp4.key) return &kMp4;
    return nullptr;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// --- The job ---

/// A photo-like picture: smooth gradients, edges at several scales and some grain, so that
/// both the JPEG decoder and the video encoder have real work.
bool MakePicture(const std::string& path, int seed, int width = kPictureWidth, int height = kPictureHeight) {
    image::Raster r = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    if (r.IsEmpty()) return false;
    unsigned noise = 2166136261u ^ static_cast<unsigned>(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>((noise >> 27) & 15) - 8;
            const int band = ((x / (97 + seed * 13)) ^ (y / (71 + seed * 7))) & 1 ? 40 : 0;
            const int b = x * 180 / width + band + grain + 20;
            const int g = y * 160 / height + (seed * 23) % 60 + grain + 20;
            const int red = ((x + y) * 200 / (width + height)) + band / 2 + grain + 30;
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

/// Gives the slideshow `count` pictures over the generated files with the job's effects.
bool AddJobPictures(CSlideshow& show, const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
        if (show.AddPictureUnchecked(PicturePath(folder, i)) != 0) return false;
        CPictureEffect& effect = show.GetPicture(i)->GetEffect();
        effect.SetPictureSeconds(kPictureSeconds);
        effect.SetTransitionSeconds(kTransitionSeconds);
        effect.SetMotionEffect(i % 2 ? kZoomOut : kZoomIn);
        effect.SetTransition(NewDefaultTransition(kTransitions[i % 5]));
    }
    return true;
}

/// The slideshow of `count` pictures over the generated files; its movie is FOLDER/NAME.EXT.
std::shared_ptr<CSlideshow> MakeSlideshow(ProjectContext& project, const std::string& folder, int count,
                                          const std::string& name, const std::string& ext) {
    auto show = std::make_shared<CSlideshow>(project, name, folder, folder);
    show->SetVideoOutputName(ext, folder);
    if (!AddJobPictures(*show, folder, count)) return nullptr;
    return show;
}

/// Makes the profile the catalogue's current one; false when the catalogue lacks it.
bool SelectProfile(CProfileGroupList& profiles, const BenchProfile& wanted) {
    CProfileGroup* group = profiles.GetCurrentGroup();
    for (int i = 0; group && i < group->GetProfileCount(); ++i) {
        if (group->GetProfile(i)->desc_l() != wanted.description) continue;
        group->SetCurrentProfile(i);
        return true;
    }
    std::fprintf(stderr, "the catalogue has no profile '%s'\n", wanted.description);
    return false;
}

// Where the stages find things inside the job's folder.
std::string RealProgram(const std::string& folder) {
    return folder + "/real";
}
std::string RecorderProgram(const std::string& folder) {
    return folder + "/recorder";
}
std::string FramesPath(const std::string& folder) {
    return folder + "/frames.yuv";
}
std::string MoviePath(const std::string& folder, const std::string& name, const BenchProfile& profile) {
    return folder + "/" + name + "." + profile.ext;
}

// --- Stages, each in a child process; each prints the number of frames it handled ---

/// The export as the export worker makes it, through the module in `programFolder`.
int ExportStage(const std::string& folder, const BenchProfile& wanted, int count, const std::string& name,
                const std::string& programFolder) {
    const auto start = Clock::now();
    SetLogFilePath(folder + "/log.txt");
    QuietProject project;
    CProfileGroupList profiles;
    if (!profiles.Load(folder) || !SelectProfile(profiles, wanted)) return 1;
    VideoJob job;
    job.slideshow = MakeSlideshow(project, folder, count, name, profiles.GetCurrentProfile()->ext());
    if (!job.slideshow) return 1;
    job.programFolder = programFolder;
    job.profiles = &profiles;
    job.soundtrackPath = folder + "/soundtrack.mp2";
    long long frames = 0;
    job.progress = [&](int) { ++frames; };
    const double setUp = Seconds(start);
    const int result = MakeSlideshowVideo(&job);
    if (result != 0) {
        std::fprintf(stderr, "the export gave %d\n", result);
        return 1;
    }
    std::printf("%lld %.6f\n", frames, setUp);
    return 0;
}

std::string MusicPath(const std::string& folder) {
    return folder + "/music.mp3";
}

/// The export worker's whole run, as the output page starts it, over a project of its own
/// (a fresh data folder beside the job) whose one slideshow has the job's pictures and the
/// MP3 for music: the soundtrack converted and joined, then the movie, then the soundtrack
/// removed.
// The run as it was before the soundtrack was made beside the first movie: the soundtrack
// first, and every movie and every piece of music loading its module afresh.
class SoundtrackFirstServices final : public ExportServices {
public:
    explicit SoundtrackFirstServices(ExportServices& real) : m_real(real) {}
    void PrepareRun() override { m_real.PrepareRun(); }
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override { return m_real.PrepareSoundtrack(stop); }
    std::string JoinedSoundtrackPath() const override { return m_real.JoinedSoundtrackPath(); }
    std::string SoundtrackPath() const override { return m_real.SoundtrackPath(); }
    int MakeSlideshowVideo(VideoJob& job) override { return m_real.MakeSlideshowVideo(job); }
    bool SaveProjectQuietly() override { return m_real.SaveProjectQuietly(); }

private:
    ExportServices& m_real;
};

int WorkerStage(const std::string& folder, const BenchProfile& wanted, int count, bool soundtrackFirst) {
    const auto start = Clock::now();
    const std::string data = folder + "/worker_data";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    CProjectManager project;
    project.Init(PROGRAM_DIR, data);
    if (!SelectProfile(project.GetProfiles(), wanted) || project.AddSlideshow("worker") != 0) return 1;
    const std::shared_ptr<CSlideshow> show = project.GetSlideshow(0);
    if (!show || !AddJobPictures(*show, folder, count) ||
        show->AddAudio(MusicPath(folder), project.GetWorkingFolder()) != 0)
        return 1;
    project.ApplyOutputProfileNames();
    project.UpdateProjectSizeQuietly();
    fs::create_directories(project.GetDefaults().GetOutputFolder(), ec);
    fs::create_directories(project.GetDefaults().GetTempFolder(), ec);

    ExportPlan plan;
    plan.slideshows.push_back(show);
    plan.frames.push_back(show->GetTotalFrames());
    plan.totalFrames = show->GetTotalFrames();
    plan.programFolder = PROGRAM_DIR;
    plan.profiles = &project.GetProfiles();
    ProjectExportServices projectServices(project);
    SoundtrackFirstServices soundtrackFirstServices(projectServices);
    ExportServices& services =
        soundtrackFirst ? static_cast<ExportServices&>(soundtrackFirstServices) : projectServices;
    // The run starts as the output page starts it; the project before it is the bench's.
    const double setUp = Seconds(start);
    services.PrepareRun();
    ExportWorker worker(services, std::move(plan), {});
    if (!worker.Start()) return 1;
    worker.Join();
    if (worker.Result() != 0) {
        std::fprintf(stderr, "the export worker gave %d: %s\n", worker.Result(),
                     worker.FailureReason().c_str());
        return 1;
    }
    RenderSource source;
    for (const auto& picture : show->GetPictures()) source.pictures.push_back(picture);
    OutputProfileSnapshot profile;
    if (!project.GetProfiles().SnapshotCurrentProfile(profile)) return 1;
    std::printf("%lld %.6f\n",
                CountSlideshowFrames(source, FrameRateFromText(profile.current[ProfileOption::kFrameRate])),
                setUp);
    return 0;
}

/// The texts the export gave initEncoder, as the recording module wrote them.
struct EncoderTexts {
    int width = 0, height = 0;
    std::string soundtrack, audioCodec, audioBitRate, sampleRate, channels, videoCodec, videoBitRate,
        sizeName, frameRate;
    int aspectNum = 4, aspectDen = 3;
};

bool ReadEncoderTexts(const std::string& path, EncoderTexts& t) {
    std::ifstream in(path);
    std::string line[13];
    for (std::string& l : line)
        if (!std::getline(in, l)) return false;
    t.width = std::atoi(line[0].c_str());
    t.height = std::atoi(line[1].c_str());
    t.soundtrack = line[2];
    t.audioCodec = line[3];
    t.audioBitRate = line[4];
    t.sampleRate = line[5];
    t.channels = line[6];
    t.videoCodec = line[7];
    t.videoBitRate = line[8];
    t.sizeName = line[9];
    t.frameRate = line[10];
    t.aspectNum = std::atoi(line[11].c_str());
    t.aspectDen = std::atoi(line[12].c_str());
    return t.width > 0 && t.height > 0 && t.aspectNum > 0 && t.aspectDen > 0;
}

/// The real module alone, given the export's texts and fed the recorded frames from the file.
int EncodeStage(const std::string& folder, const BenchProfile& profile) {
    EncoderTexts t;
    if (!ReadEncoderTexts(MoviePath(folder, "record", profile), t)) return 1;
    media::LoadedModule module;
    if (!module.Load(RealProgram(folder) + "/" + kEncoderModuleFileName)) return 1;
    auto* aspect = reinterpret_cast<SetDisplayAspectFunction>(module.Symbol("setDisplayAspect"));
    auto* init = reinterpret_cast<InitEncoderFunction>(module.Symbol("initEncoder"));
    auto* encode = reinterpret_cast<EncOneFrameFunction>(module.Symbol("EncOneFrame"));
    auto* close = reinterpret_cast<CloseEncoderFunction>(module.Symbol("closeEncoder"));
    if (!aspect || !init || !encode || !close) return 1;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> raw(std::fopen(FramesPath(folder).c_str(), "rb"),
                                                        std::fclose);
    if (!raw) return 1;
    std::vector<unsigned char> frame(static_cast<std::size_t>(t.width) * t.height * 3 / 2);
    const std::string movie = MoviePath(folder, "encode", profile);
    aspect(t.aspectNum, t.aspectDen);
    int rc = init(t.width, t.height, movie.c_str(), "", t.soundtrack.c_str(), t.audioCodec.c_str(),
                  t.audioBitRate.c_str(), t.sampleRate.c_str(), t.channels.c_str(), t.videoCodec.c_str(),
                  t.videoBitRate.c_str(), t.sizeName.c_str(), t.frameRate.c_str());
    long long frames = 0;
    while (rc == 0 && std::fread(frame.data(), 1, frame.size(), raw.get()) == frame.size()) {
        rc = encode(frame.data());
        ++frames;
    }
    if (const int closed = close(); rc == 0) rc = closed;
    if (rc != 0) return 1;
    std::printf("%lld\n", frames);
    return 0;
}

// --- FFmpeg's command line on the same frames ---

/// "224kb" -> "224k", "12.2k" stays: the module's rate texts in FFmpeg's spelling.
std::string RateText(std::string rate) {
    if (rate.size() > 2 && rate.compare(rate.size() - 2, 2, "kb") == 0) rate.pop_back();
    return rate;
}

/// The codecs' own names for the module's codec texts.
std::string CodecName(const std::string& codec) {
    if (codec == "libfaac") return "aac";
    if (codec == "libamr_nb") return "libopencore_amrnb";
    if (codec == "h263p") return "h263";
    return codec;
}

/// "29.97" -> "30000/1001", as the module reads NTSC rates.
std::string RateFraction(const std::string& rate) {
    if (rate == "29.97") return "30000/1001";
    if (rate == "23.976") return "24000/1001";
    if (rate == "59.94") return "60000/1001";
    return rate;
}

/// `ffmpeg` encoding the raw frames with what the module sets for the same texts; `threads`
/// 0 leaves FFmpeg its automatic count. The DVD's rules are the module's for a 720x480
/// mpeg2video program stream.
std::vector<std::string> FfmpegCommand(const std::string& folder, const EncoderTexts& t, long long frames,
                                       int threads, const std::string& movie) {
    const std::string fps = RateFraction(t.frameRate);
    const bool pal = fps == "25";
    const bool dvd = t.videoCodec == "mpeg2video" && (t.height == 480 || t.height == 576) && t.width == 720;
    const double seconds =
        static_cast<double>(frames) / (fps == "30000/1001" ? 30000.0 / 1001.0 : std::atof(fps.c_str()));
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.6f", seconds);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f",
                                     "rawvideo", "-pix_fmt", "yuv420p", "-s",
                                     std::to_string(t.width) + "x" + std::to_string(t.height), "-r", fps,
                                     "-i", FramesPath(folder),
                                     // the soundtrack, cut at the video's end as the module cuts it
                                     "-t", duration, "-i", t.soundtrack, "-map", "0:v", "-map", "1:a"};
    if (threads > 0) args.insert(args.end(), {"-threads", std::to_string(threads)});
    args.insert(args.end(), {"-c:v", CodecName(t.videoCodec), "-b:v", RateText(t.videoBitRate),
                             "-color_range", "tv", "-colorspace", pal ? "bt470bg" : "smpte170m",
                             "-color_primaries", pal ? "bt470bg" : "smpte170m", "-color_trc", "smpte170m"});
    const bool mpegVideo = t.videoCodec == "mpeg2video" || t.videoCodec == "mpeg1video";
    // MPEG video always states its pixel shape; other codecs only when it is not square.
    if (mpegVideo || t.aspectNum * t.height != t.aspectDen * t.width)
        args.insert(args.end(), {"-aspect", std::to_string(t.aspectNum) + ":" + std::to_string(t.aspectDen)});
    if (mpegVideo) args.insert(args.end(), {"-bf", "2"});
    if (dvd)
        args.insert(args.end(), {"-g", pal ? "12" : "15", "-maxrate", "9000k", "-bufsize", "1835008",
                                 "-sc_threshold", "1000000000"});
    args.insert(args.end(), {"-c:a", CodecName(t.audioCodec), "-b:a", RateText(t.audioBitRate), "-ar",
                             dvd ? "48000" : t.sampleRate, "-ac", t.channels});
    if (dvd) args.insert(args.end(), {"-f", "dvd", "-packetsize", "2048", "-muxrate", "10080000"});
    args.push_back(movie);
    return args;
}

// --- Running the stages ---

struct StageResult {
    bool ok = false;
    long long frames = 0;
    double seconds = 0.0;       ///< wall time from spawn to exit, less the job's set-up
    double setUpSeconds = 0.0;  ///< the child's own set-up of its job, left out of `seconds`
    double minSeconds = 0.0, maxSeconds = 0.0;
    double peakMB = 0.0;
    double cpuSeconds = 0.0;  ///< user and system time of every thread
    double outMB = 0.0;       ///< the movie it wrote
};

/// Runs a program, its standard output into `out`, on the first `cpus` processors (0: on
/// every one); its peak memory from the kernel.
StageResult Run(const std::vector<std::string>& args, bool searchPath, std::string* out, int cpus = 0) {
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
    // The child inherits the spawning thread's processors.
    cpu_set_t all;
    const bool limit = cpus > 0 && sched_getaffinity(0, sizeof all, &all) == 0;
    if (limit) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int i = 0; i < cpus; ++i) CPU_SET(i, &some);
        sched_setaffinity(0, sizeof some, &some);
    }
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                   : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    if (limit) sched_setaffinity(0, sizeof all, &all);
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

double FileMB(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0.0 : static_cast<double>(size) / 1e6;
}

StageResult RunStage(const std::string& folder, const std::string& stage, const BenchProfile& profile,
                     int pictures, int cpus) {
    std::string out;
    StageResult r = Run({"/proc/self/exe", "--stage", stage, folder, profile.key, std::to_string(pictures)},
                        false, &out, cpus);
    double setUp = 0.0;
    const int fields = r.ok ? std::sscanf(out.c_str(), "%lld %lf", &r.frames, &setUp) : 0;
    if (fields < 1) r.ok = false;
    if (fields == 2 && setUp > 0.0 && setUp < r.seconds) {
        r.seconds -= setUp;
        r.setUpSeconds = setUp;
    }
    return r;
}

/// The median round by wall time, with the fastest and slowest and the largest peak memory of
/// all rounds; not ok when a round failed.
StageResult Median(std::vector<StageResult> rounds) {
    if (rounds.empty()) return {};
    double peak = 0.0;
    for (const StageResult& r : rounds) {
        if (!r.ok) return {};
        peak = std::max(peak, r.peakMB);
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const StageResult& a, const StageResult& b) { return a.seconds < b.seconds; });
    StageResult median = rounds[rounds.size() / 2];
    median.peakMB = peak;
    median.minSeconds = rounds.front().seconds;
    median.maxSeconds = rounds.back().seconds;
    return median;
}

bool PrepareJob(const std::string& folder) {
    for (int i = 0; i < kDistinctPictures; ++i)
        if (!MakePicture(PicturePath(folder, i), i)) return false;
    const double seconds = kDistinctPictures * (kPictureSeconds + kTransitionSeconds);
    if (!test::WriteToneMp2(folder + "/soundtrack.mp2", seconds + 1.0, 48000, 2)) return false;
    test::WriteMp3(MusicPath(folder), 44100, 2, kMusicSeconds);
    // Two program folders: the real module and the recording one.
    std::error_code ec;
    const fs::path root(folder);
    for (const auto& [program, module] :
         {std::pair{RealProgram(folder), fs::path(PROGRAM_DIR) / kEncoderModuleFileName},
          std::pair{RecorderProgram(folder), fs::path(RECORDER_MODULE_PATH)}}) {
        fs::create_directory(program, ec);
        if (!ec) fs::create_symlink(module, fs::path(program) / kEncoderModuleFileName, ec);
        if (ec) return false;
    }
    fs::copy(fs::path(PROGRAM_DIR) / "profile", root / "profile", fs::copy_options::recursive, ec);
    return !ec;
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

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    const std::string bytesA{std::istreambuf_iterator<char>(x), {}},
        bytesB{std::istreambuf_iterator<char>(y), {}};
    return x.good() == y.good() && !bytesA.empty() && bytesA == bytesB;
}

/// The bytes of raw frames an export of the profile gives: its frame size from the catalogue,
/// its frame count from the slideshow; 0 when the catalogue lacks something.
std::uintmax_t RawBytes(const std::string& folder, const BenchProfile& wanted) {
    QuietProject project;
    CProfileGroupList profiles;
    OutputProfileSnapshot profile;
    if (!profiles.Load(folder) || !SelectProfile(profiles, wanted) ||
        !profiles.SnapshotCurrentProfile(profile))
        return 0;
    const FrameSizeRow* size = FindFrameSize(profile.current[ProfileOption::kVideoSize]);
    const std::shared_ptr<CSlideshow> show =
        MakeSlideshow(project, folder, kDistinctPictures, "count", "mpg");
    if (!size || !show) return 0;
    RenderSource source;
    for (const auto& picture : show->GetPictures()) source.pictures.push_back(picture);
    const long long frames =
        CountSlideshowFrames(source, FrameRateFromText(profile.current[ProfileOption::kFrameRate]));
    return static_cast<std::uintmax_t>(frames) * static_cast<std::uintmax_t>(size->width) *
           static_cast<std::uintmax_t>(size->height) * 3 / 2;
}

// The raw frames are large: an interrupted run removes them.
char g_framesPath[4096] = "";
void RemoveFramesAndExit(int signal) {
    if (g_framesPath[0]) unlink(g_framesPath);
    _exit(128 + signal);
}

/// The frames a decoder finds in a movie.
long long MovieFrames(const std::string& path) {
    return static_cast<long long>(test::ProbeMovie(path).frames.size());
}

// --- One block of figures: a profile on some processors ---

struct Block {
    const BenchProfile* profile = nullptr;
    int cpus = 0;  ///< 0: every processor
    int rounds = 5;
    bool fortyPictures = false;    ///< also one export of 40 pictures
    bool moduleEveryRound = true;  ///< else the module alone runs in the first round only
    bool fromMp3 = false;          ///< also the export worker's whole run from the MP3
    /// How many times a round the stages a goal compares run: a single run of one of them
    /// moves by up to a tenth, and a ratio of two such runs by more.
    int comparedRuns = 1;
};

/// A goal's ratio two ways: the median of the ratios of runs made side by side, which a
/// machine whose speed drifts between rounds moves least, and the ratio of the medians.
struct GoalRatio {
    double perRound = 0.0;
    double ofMedians = 0.0;
    bool Ok() const { return perRound > 0.0 && ofMedians > 0.0; }
};

struct BlockFigures {
    StageResult exported, exported40, encoded, rendered, fromMp3, fromMp3SoundtrackFirst;
    /// The whole export and the run from the MP3 against the module alone and against the CPU
    /// bound, the render's and the module's processor time shared between the processors.
    GoalRatio exportedOverModule, fromMp3OverModule, exportedOverBound, fromMp3OverBound;
    StageResult ffmpeg[3];  ///< -threads 1, 4, automatic
    int floorIndex = -1;
    double loadBefore = 0.0, loadAfter = 0.0;
    double Floor() const { return floorIndex >= 0 ? ffmpeg[floorIndex].seconds : 0.0; }
};

const char* const kThreadNames[3] = {"1", "4", "auto"};
constexpr int kThreadCounts[3] = {1, 4, 0};

void PrintRow(const char* name, const StageResult& r, double floor) {
    if (!r.ok) {
        std::printf("  %-47s failed\n", name);
        return;
    }
    std::printf("  %-47s %6lld %7.2f %6.2f-%-6.2f", name, r.frames, r.seconds, r.minSeconds, r.maxSeconds);
    if (floor > 0.0)
        std::printf(" %6.2fx", r.seconds / floor);
    else
        std::printf(" %7s", "-");
    std::printf(" %7.2f %7.0f", r.cpuSeconds, r.peakMB);
    if (r.outMB > 0.0)
        std::printf(" %7.1f\n", r.outMB);
    else
        std::printf(" %7s\n", "-");
}

BlockFigures RunBlock(const std::string& folder, const Block& block, const EncoderTexts& texts,
                      long long frames, bool hasFfmpeg) {
    const BenchProfile& p = *block.profile;
    BlockFigures f;
    f.loadBefore = LoadAverage();
    std::vector<StageResult> rounds[8];
    bool repeat[3] = {true, true, true};
    for (int round = 0; round < block.rounds; ++round) {
        for (int i = 0; hasFfmpeg && i < 3; ++i) {
            if (!repeat[i]) continue;
            const std::string movie = MoviePath(folder, std::string("ffmpeg_") + kThreadNames[i], p);
            StageResult r =
                Run(FfmpegCommand(folder, texts, frames, kThreadCounts[i], movie), true, nullptr, block.cpus);
            r.outMB = FileMB(movie);
            rounds[1 + i].push_back(r);
        }
        // A thread count over twice as slow as the best in the first round cannot be the
        // floor: it is not run again.
        if (round == 0 && hasFfmpeg) {
            double best = 1e18;
            for (int i = 0; i < 3; ++i)
                if (rounds[1 + i][0].ok) best = std::min(best, rounds[1 + i][0].seconds);
            for (int i = 0; i < 3; ++i)
                repeat[i] = !rounds[1 + i][0].ok || rounds[1 + i][0].seconds <= 2.0 * best;
        }
        rounds[5].push_back(RunStage(folder, "render", p, kDistinctPictures, block.cpus));
        // The stages a goal compares run one after another, in another order each round: a
        // stage that always followed the same one could gain or lose by it (the machine is
        // faster for a while after some work than after other).
        struct Compared {
            int slot;
            const char* stage;
            bool movieOfItsName;  ///< writes the movie MoviePath names after the stage
        };
        for (int run = 0; run < block.comparedRuns; ++run) {
            std::vector<Compared> compared = {{0, "export", true}};
            if ((round == 0 && run == 0) || block.moduleEveryRound) compared.push_back({4, "encode", true});
            if (block.fromMp3) compared.push_back({6, "worker", false});
            const int turn = round * block.comparedRuns + run;
            std::rotate(compared.begin(), compared.begin() + turn % static_cast<int>(compared.size()),
                        compared.end());
            for (const Compared& c : compared) {
                rounds[c.slot].push_back(RunStage(folder, c.stage, p, kDistinctPictures, block.cpus));
                if (c.movieOfItsName) rounds[c.slot].back().outMB = FileMB(MoviePath(folder, c.stage, p));
            }
        }
        if (block.fromMp3)
            rounds[7].push_back(
                RunStage(folder, "worker-soundtrack-first", p, kDistinctPictures, block.cpus));
    }
    f.exported = Median(rounds[0]);
    for (int i = 0; hasFfmpeg && i < 3; ++i) {
        f.ffmpeg[i] = Median(rounds[1 + i]);
        if (f.ffmpeg[i].ok && (f.floorIndex < 0 || f.ffmpeg[i].seconds < f.Floor())) f.floorIndex = i;
    }
    f.encoded = Median(rounds[4]);
    f.rendered = Median(rounds[5]);
    if (block.fromMp3) {
        f.fromMp3 = Median(rounds[6]);
        f.fromMp3SoundtrackFirst = Median(rounds[7]);
    }
    // Each run against the module's run beside it and its round's render, when the module ran
    // every round.
    const double share = block.cpus > 0 ? block.cpus : 0.0;
    auto goal = [&](const std::vector<StageResult>& runs, const StageResult& median, bool overBound) {
        auto against = [&](const StageResult& module, const StageResult& render) {
            return overBound ? (render.cpuSeconds + module.cpuSeconds) / share : module.seconds;
        };
        GoalRatio g;
        std::vector<double> ratios;
        const std::size_t perRound = static_cast<std::size_t>(block.comparedRuns);
        for (std::size_t i = 0; block.moduleEveryRound && i < runs.size() && i < rounds[4].size() &&
                                i / perRound < rounds[5].size();
             ++i) {
            const StageResult& render = rounds[5][i / perRound];
            if (!runs[i].ok || !rounds[4][i].ok || !render.ok) return g;
            ratios.push_back(runs[i].seconds / against(rounds[4][i], render));
        }
        if (ratios.empty() || !median.ok) return g;
        std::sort(ratios.begin(), ratios.end());
        g.perRound = ratios[ratios.size() / 2];
        g.ofMedians = median.seconds / against(f.encoded, f.rendered);
        return g;
    };
    f.exportedOverModule = goal(rounds[0], f.exported, false);
    f.fromMp3OverModule = goal(rounds[6], f.fromMp3, false);
    if (share > 0.0) {
        f.exportedOverBound = goal(rounds[0], f.exported, true);
        f.fromMp3OverBound = goal(rounds[6], f.fromMp3, true);
    }
    if (block.fortyPictures) {
        f.exported40 = RunStage(folder, "export", p, 40, block.cpus);
        f.exported40.minSeconds = f.exported40.maxSeconds = f.exported40.seconds;
        f.exported40.outMB = FileMB(MoviePath(folder, "export", p));
    }
    f.loadAfter = LoadAverage();
    // The frames in the movies, as a decoder finds them.
    for (int i = 0; i < 3; ++i)
        if (f.ffmpeg[i].ok)
            f.ffmpeg[i].frames = MovieFrames(MoviePath(folder, std::string("ffmpeg_") + kThreadNames[i], p));

    const long processors = block.cpus > 0 ? block.cpus : sysconf(_SC_NPROCESSORS_ONLN);
    const std::string compared =
        block.comparedRuns > 1
            ? ", the stages the goals compare " + std::to_string(block.comparedRuns) + " times a round"
            : "";
    std::printf(
        "\n%s, %ld processors%s; median of %d round%s%s; load average %.1f at the start, %.1f at the end\n",
        p.description, processors, block.cpus > 0 ? " (the first ones)" : "", block.rounds,
        block.rounds == 1 ? "" : "s", compared.c_str(), f.loadBefore, f.loadAfter);
    std::printf("  %-47s %6s %7s %-13s %7s %7s %7s %7s\n", "stage", "frames", "wall s", " (min-max)",
                "/floor", "cpu s", "peak MB", "out MB");
    const double floor = f.Floor();
    PrintRow("whole export, 10 pictures", f.exported, floor);
    if (block.fromMp3) {
        PrintRow("whole export from the MP3 (worker run)", f.fromMp3, floor);
        PrintRow("  the same, soundtrack first, modules afresh", f.fromMp3SoundtrackFirst, floor);
    }
    if (hasFfmpeg) {
        for (int i = 0; i < 3; ++i) {
            const std::string name = std::string("ffmpeg on the raw frames, -threads ") + kThreadNames[i] +
                                     (i == f.floorIndex ? " (floor)" : "") +
                                     (rounds[1 + i].size() == 1 && block.rounds > 1 ? " (one run)" : "");
            PrintRow(name.c_str(), f.ffmpeg[i], floor);
        }
    } else {
        std::printf("  %-47s skipped: ffmpeg is not on the PATH (scripts/setup installs it)\n",
                    "ffmpeg on the raw frames");
    }
    PrintRow(rounds[4].size() == 1 && block.rounds > 1 ? "the module alone on the raw frames (one run)"
                                                       : "the module alone on the raw frames",
             f.encoded, floor);
    PrintRow("render only (a module that drops frames)", f.rendered, floor);
    if (block.fortyPictures) PrintRow("whole export, 40 pictures (one run)", f.exported40, 0.0);
    if (block.fromMp3 && f.fromMp3.ok)
        std::printf(
            "  (left out of the worker run: %.3f s of the bench building its project and adding the MP3)\n",
            f.fromMp3.setUpSeconds);
    if (f.exported.ok && f.exported.frames != frames)
        std::printf("  (the export rendered %lld frames, the recorded run %lld)\n", f.exported.frames,
                    frames);
    if (hasFfmpeg && f.encoded.ok && f.ffmpeg[2].ok)
        std::printf("  (the module alone and ffmpeg -threads auto wrote %s)\n",
                    SameBytes(MoviePath(folder, "encode", p), MoviePath(folder, "ffmpeg_auto", p))
                        ? "the same bytes"
                        : "different bytes");
    return f;
}

/// The MD5 of a file in hex; empty when it cannot be read.
std::string FileMd5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) return {};
    std::uint8_t sum[16];
    av_md5_sum(sum, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string hex;
    char digits[3];
    for (const std::uint8_t b : sum) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return hex;
}

/// A short movie of every profile of the catalogue: three 1200x900 pictures, 2 s each plus a
/// 1 s transition, zooming, with a 10 s tone; prints each profile's MD5 (or why it failed).
int Checksums() {
    test::TempFolder folder;
    const std::string root = folder.Path();
    SetLogFilePath(root + "/log.txt");
    std::error_code ec;
    fs::copy(fs::path(PROGRAM_DIR) / "profile", fs::path(root) / "profile", fs::copy_options::recursive, ec);
    if (ec) return 1;
    for (int i = 0; i < 3; ++i)
        if (!MakePicture(PicturePath(root, i), i, 1200, 900)) return 1;
    if (!test::WriteToneMp2(root + "/soundtrack.mp2", 10.0, 48000, 2)) return 1;
    QuietProject project;
    CProfileGroupList profiles;
    if (!profiles.Load(root)) return 1;
    int failures = 0;
    std::vector<std::string> lateDiffers;
    for (int g = 0; g < profiles.GetGroupCount(); ++g) {
        CProfileGroup* group = profiles.GetGroup(g);
        for (int i = 0; i < group->GetProfileCount(); ++i) {
            group->SetCurrentProfile(i);
            const COutputProfile* profile = group->GetProfile(i);
            auto show = std::make_shared<CSlideshow>(project, "sum" + std::to_string(i), root, root);
            show->SetVideoOutputName(profile->ext(), root);
            for (int p = 0; p < 3; ++p) {
                if (show->AddPictureUnchecked(PicturePath(root, p)) != 0) return 1;
                CPictureEffect& effect = show->GetPicture(p)->GetEffect();
                effect.SetPictureSeconds(2);
                effect.SetTransitionSeconds(1);
                effect.SetMotionEffect(p % 2 ? kZoomOut : kZoomIn);
                effect.SetTransition(NewDefaultTransition(kTransitions[p % 5]));
            }
            VideoJob job;
            job.slideshow = show;
            job.programFolder = PROGRAM_DIR;
            job.profiles = &profiles;
            job.soundtrackPath = root + "/soundtrack.mp2";
            const int result = MakeSlideshowVideo(&job);
            const std::string sum = result == 0 ? FileMd5(show->GetVideoOutputPath()) : "";
            if (sum.empty()) ++failures;
            std::printf("%s  %s\n",
                        sum.empty() ? ("export gave " + std::to_string(result)).c_str() : sum.c_str(),
                        profile->desc_l().c_str());
            // Again with the soundtrack still being written as the movie opens, as the export
            // worker makes the first movie.
            const std::string late = root + "/late.mp2";
            fs::remove(late, ec);
            job.soundtrackPath = late;
            job.awaitSoundtrack = [&](bool) {
                fs::copy_file(root + "/soundtrack.mp2", late, ec);
                return ec ? 1 : 0;
            };
            job.failure.clear();
            const int lateResult = MakeSlideshowVideo(&job);
            if (sum.empty() || lateResult != 0 || FileMd5(show->GetVideoOutputPath()) != sum)
                lateDiffers.push_back(profile->desc_l());
        }
    }
    std::printf("with the soundtrack written while the movie is made: %s\n",
                lateDiffers.empty() ? "every movie the same" : "these differ or failed:");
    for (const std::string& name : lateDiffers) std::printf("  %s\n", name.c_str());
    return failures == 0 ? 0 : 1;
}

void PrintGoal(const char* what, double value, double limit, const char* unit) {
    const int decimals = unit[0] == 'x' ? 2 : 0;
    std::printf("  %-58s %7.*f%s  (goal %.*f%s)  %s\n", what, decimals, value, unit, decimals, limit, unit,
                value <= limit ? "met" : "NOT met");
}

// A ratio goal by its rounds' own ratios, with the ratio of the medians beside it.
void PrintGoal(const char* what, const GoalRatio& ratio, double limit) {
    std::printf("  %-58s %7.2fx  (goal %.2fx)  %s  (ratio of the medians %.2fx)\n", what, ratio.perRound,
                limit, ratio.perRound <= limit ? "met" : "NOT met", ratio.ofMedians);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--stage") == 0) {
        const std::string stage = argv[2], folder = argv[3];
        const BenchProfile* profile = ProfileOfKey(argv[4]);
        const int pictures = std::atoi(argv[5]);
        if (!profile) return 2;
        if (stage == "export") return ExportStage(folder, *profile, pictures, "export", RealProgram(folder));
        if (stage == "render")
            return ExportStage(folder, *profile, pictures, "render", RecorderProgram(folder));
        if (stage == "record") {
            setenv("EXPORT_BENCH_FRAMES", FramesPath(folder).c_str(), 1);
            return ExportStage(folder, *profile, pictures, "record", RecorderProgram(folder));
        }
        if (stage == "encode") return EncodeStage(folder, *profile);
        if (stage == "worker") return WorkerStage(folder, *profile, pictures, false);
        if (stage == "worker-soundtrack-first") return WorkerStage(folder, *profile, pictures, true);
        if (stage == "prepare") return PrepareJob(folder) ? 0 : 1;
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--checksums") == 0) {
        av_log_set_level(AV_LOG_FATAL);
        return Checksums();
    }
    int rounds = 5, otherRounds = 3, comparedRuns = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = otherRounds = comparedRuns = 1;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            rounds = otherRounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: export_bench [--quick | --rounds N | --checksums]\n");
            return 2;
        }
    }

    av_log_set_level(AV_LOG_FATAL);  // the movie reader's notes on the files it checks
    test::TempFolder folder;
    std::printf(
        "Export: %d generated %dx%d JPEG pictures, %d s + %d s transition each (alpha, door, spin,\n"
        "wipe, zoom in turn), zooming in and out at the centre, with an mp2 soundtrack. Every figure\n"
        "is a child process's wall time (spawn to exit, less the child's own set-up of its project),\n"
        "user+system time and peak memory. The floor is the fastest of FFmpeg's command-line encodes\n"
        "of the export's own frames (raw YUV 4:2:0 read from a file in memory) into the module's\n"
        "codecs, rates and muxer settings.\n",
        kDistinctPictures, kPictureWidth, kPictureHeight, kPictureSeconds, kTransitionSeconds);
    const double loadAtStart = LoadAverage();
    if (!PrepareJob(folder.Path())) {
        std::fprintf(stderr, "cannot prepare the job\n");
        return 1;
    }
    std::snprintf(g_framesPath, sizeof g_framesPath, "%s", FramesPath(folder.Path()).c_str());
    std::signal(SIGINT, RemoveFramesAndExit);
    std::signal(SIGTERM, RemoveFramesAndExit);
    const bool hasFfmpeg = HasFfmpeg();
    if (!hasFfmpeg)
        std::printf("ffmpeg is not on the PATH: the floor is skipped (scripts/setup installs it)\n");

    const Block blocks[] = {{&kDvd, 0, rounds, true, true, true, comparedRuns},
                            {&kDvd, 2, otherRounds, false, true, true, comparedRuns},
                            {&kMp4, 0, otherRounds, false, false, false, 1}};
    BlockFigures figures[3];
    bool ok = true;
    for (int b = 0; b < 3; ++b) {
        const BenchProfile& p = *blocks[b].profile;
        const std::string frames = FramesPath(folder.Path());
        // The export's frames, written once for every block of the profile.
        if (b == 0 || blocks[b - 1].profile != blocks[b].profile) {
            fs::remove(frames);
            const std::uintmax_t needed = RawBytes(folder.Path(), p);
            std::error_code ec;
            const fs::space_info space = fs::space(folder.Path(), ec);
            if (needed == 0 || ec || space.available < needed + needed / 10) {
                std::fprintf(stderr,
                             "cannot record the frames of %s: %.0f MB of raw frames, %.0f MB free in %s\n",
                             p.description, static_cast<double>(needed) / 1e6,
                             ec ? 0.0 : static_cast<double>(space.available) / 1e6, folder.Path().c_str());
                return 1;
            }
            if (!RunStage(folder.Path(), "record", p, kDistinctPictures, 0).ok) {
                fs::remove(frames);
                std::fprintf(stderr, "cannot record the frames of %s\n", p.description);
                return 1;
            }
        }
        EncoderTexts texts;
        if (!ReadEncoderTexts(MoviePath(folder.Path(), "record", p), texts)) return 1;
        const long long frameCount = static_cast<long long>(
            fs::file_size(frames) / (static_cast<std::uintmax_t>(texts.width) * texts.height * 3 / 2));
        figures[b] = RunBlock(folder.Path(), blocks[b], texts, frameCount, hasFfmpeg);
        ok = ok && figures[b].exported.ok && figures[b].encoded.ok && figures[b].rendered.ok &&
             (!blocks[b].fromMp3 || figures[b].fromMp3.ok);
        if (b == 0) {
            std::printf(
                "  (%s: %lld frames, %.0f MB of raw YUV; module texts %s %s, %s %s %s Hz %s ch, %s at %s)\n",
                p.key, frameCount, FileMB(frames), texts.videoCodec.c_str(), texts.videoBitRate.c_str(),
                texts.audioCodec.c_str(), texts.audioBitRate.c_str(), texts.sampleRate.c_str(),
                texts.channels.c_str(), texts.sizeName.c_str(), texts.frameRate.c_str());
        }
        if (b + 1 == 3 || blocks[b + 1].profile != blocks[b].profile) fs::remove(frames);
    }
    std::printf("\nload average %.1f when the bench started, %.1f at its end\n", loadAtStart, LoadAverage());

    const BlockFigures& dvd = figures[0];
    const BlockFigures& mp4 = figures[2];
    std::printf("\nGoals:\n");
    if (dvd.floorIndex >= 0 && dvd.exported.ok)
        PrintGoal("DVD whole export / floor, every processor", dvd.exported.seconds / dvd.Floor(), 1.0, "x");
    if (mp4.floorIndex >= 0 && mp4.exported.ok)
        PrintGoal("MP4 H.264 whole export / floor, every processor", mp4.exported.seconds / mp4.Floor(), 1.0,
                  "x");
    if (dvd.floorIndex >= 0 && dvd.exported.ok)
        PrintGoal("DVD whole export / floor, with the segment encode", dvd.exported.seconds / dvd.Floor(),
                  0.8, "x");
    if (figures[1].floorIndex >= 0 && figures[1].exported.ok)
        std::printf("  %-58s %7.2fx  (no goal)\n", "DVD whole export / floor, two processors",
                    figures[1].exported.seconds / figures[1].Floor());
    // The ratios against the module alone and the bound are each round's own: the stages of
    // a round run one after another, while a slower or faster stretch of a shared machine
    // may fall on one stage's median round and not on the other's.
    if (dvd.exportedOverModule.Ok())
        PrintGoal("DVD whole export / the module alone, every processor", dvd.exportedOverModule, 1.1);
    // On two processors the work cannot take less than the drawing's and the encoding's
    // processor time shared between them.
    const BlockFigures& two = figures[1];
    if (two.exportedOverBound.Ok())
        PrintGoal("DVD whole export / CPU bound, two processors", two.exportedOverBound, 1.1);
    // From the MP3 the soundtrack's conversion is part of the run: it overlaps the drawing.
    if (dvd.fromMp3OverModule.Ok())
        PrintGoal("DVD whole export from the MP3 / the module alone, every processor", dvd.fromMp3OverModule,
                  1.1);
    if (two.fromMp3OverBound.Ok())
        PrintGoal("DVD whole export from the MP3 / CPU bound, two processors", two.fromMp3OverBound, 1.1);
    if (dvd.fromMp3.ok) PrintGoal("DVD peak memory, from the MP3", dvd.fromMp3.peakMB, 141.0, " MB");
    if (!hasFfmpeg) std::printf("  (the floor's goals are skipped: no ffmpeg)\n");
    if (dvd.exported.ok && dvd.exported40.ok) {
        PrintGoal("DVD peak memory, 10 pictures", dvd.exported.peakMB, 150.0, " MB");
        PrintGoal("DVD peak memory, 40 pictures", dvd.exported40.peakMB, 150.0, " MB");
        std::printf(
            "  %-58s %+7.1f MB  (goal flat: under 10 %%)  %s\n", "peak memory from 10 to 40 pictures",
            dvd.exported40.peakMB - dvd.exported.peakMB,
            dvd.exported40.peakMB - dvd.exported.peakMB < 0.1 * dvd.exported.peakMB ? "met" : "NOT met");
    }
    if (mp4.exported.ok && mp4.floorIndex >= 0)
        std::printf("  %-58s %7.0f MB  (no goal; ffmpeg's own encode: %.0f MB)\n", "MP4 H.264 peak memory",
                    mp4.exported.peakMB, mp4.ffmpeg[mp4.floorIndex].peakMB);
    else if (mp4.exported.ok)
        std::printf("  %-58s %7.0f MB  (no goal)\n", "MP4 H.264 peak memory", mp4.exported.peakMB);
    return ok ? 0 : 1;
}
