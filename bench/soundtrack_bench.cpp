// A short movie under long music: the export worker's whole run, as the output page starts
// it, of a 5 s slideshow (two 1024x768 pictures, DVD NTSC, the shipped catalogue's first
// profile) whose music is one MP3 of three hours, beside the same run under 10 s of the same
// music. The long MP3 is 1080 copies of the short one (raw MPEG audio frames, without a tag
// or a frame count, stand alone and join into one stream). Each round builds the project
// afresh (its length query of the music is outside the time) and times the run from
// PrepareRun to the worker's end: the soundtrack converted and joined, the movie, the
// soundtrack removed. Prints the median and the spread of the rounds.
//   soundtrack_bench [--rounds N]   (3 rounds unless told)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/export/export_worker.h"
#include "app/export/project_export_services.h"
#include "bench_support.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "support/audio_fixtures.h"
#include "support/temp_folder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 1080;  // 10 s each: three hours

bool WriteLongMp3(const std::string& chunk, const std::string& path) {
    std::ifstream in(chunk, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kCopies && out; ++i)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(out);
}

/// One worker run of the 5 s slideshow under `music`, in seconds; negative when it failed.
double ExportSeconds(const std::string& folder, const std::vector<std::string>& pictures,
                     const std::string& music) {
    const std::string data = folder + "/data";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    CProjectManager project;
    project.Init(PROGRAM_DIR, data);
    // The first picture counts one second, the second two and a transition of two.
    project.GetDefaults().GetEffect().SetPictureSeconds(2);
    project.GetDefaults().GetEffect().SetTransitionSeconds(2);
    if (project.AddSlideshow("short") != 0) return -1;
    const std::shared_ptr<CSlideshow> show = project.GetSlideshow(0);
    for (const std::string& picture : pictures)
        if (show->AddPicture(picture, project.GetDefaults()) != 0) return -1;
    if (show->AddAudio(music, project.GetWorkingFolder()) != 0) return -1;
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
    ProjectExportServices services(project);
    const auto start = std::chrono::steady_clock::now();
    services.PrepareRun();
    ExportWorker worker(services, std::move(plan), {});
    if (!worker.Start()) return -1;
    worker.Join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (worker.Result() != 0) {
        std::fprintf(stderr, "the export gave %d: %s\n", worker.Result(), worker.FailureReason().c_str());
        return -1;
    }
    return seconds;
}

struct Spread {
    double median = 0, least = 0, most = 0;
};

Spread Rounds(int rounds, const std::string& folder, const std::vector<std::string>& pictures,
              const std::string& music, bool& ok) {
    std::vector<double> runs;
    for (int i = 0; i < rounds; ++i) {
        const double s = ExportSeconds(folder, pictures, music);
        if (s < 0) ok = false;
        runs.push_back(s);
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.front(), runs.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    av_log_set_level(AV_LOG_QUIET);
    test::TempFolder folder;
    SetLogFilePath(folder / "log.txt");
    std::vector<std::string> pictures;
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder / ("picture" + std::to_string(i) + ".png");
        if (!image::SaveImage(bench::MakePhoto(1024, 768), path, image::kImageTypePng, {}, nullptr)) return 1;
        pictures.push_back(path);
    }
    // Quiet and loud halves, variable rate: a frame count stated nowhere but in the frames.
    const std::string chunk = test::WriteVbrMp3WithoutFrameCount(folder / "ten.mp3", 5.0, 5.0);
    const std::string longMusic = folder / "three_hours.mp3";
    if (!WriteLongMp3(chunk, longMusic)) return 1;

    bool ok = true;
    const Spread shortMusic = Rounds(rounds, folder.Path(), pictures, chunk, ok);
    const Spread threeHours = Rounds(rounds, folder.Path(), pictures, longMusic, ok);
    std::printf("export of a 5 s DVD movie, whole worker run, median of %d (least - most):\n", rounds);
    std::printf("  under 10 s of MP3     %7.2f s  (%.2f - %.2f)\n", shortMusic.median, shortMusic.least,
                shortMusic.most);
    std::printf("  under a 3-hour MP3    %7.2f s  (%.2f - %.2f)  %.1fx the 10 s one\n", threeHours.median,
                threeHours.least, threeHours.most, threeHours.median / shortMusic.median);
    SetLogFilePath("");
    return ok ? 0 : 1;
}
