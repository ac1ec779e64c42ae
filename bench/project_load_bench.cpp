// Opens a project of 20,000 pictures, and a project file whose one slideshow holds one
// picture and a million picture elements naming a missing file, the way a damaged or
// hostile file may look, and prints how long each open takes (best of three) against its
// goal: 2 s and 30 s. The project test checks the second file, smaller, for what is kept and
// logged.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/project_manager.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

// Builds two project files in temporary folders and times LoadProject on each with a new manager
// per round. A small project is made and saved first, and its text becomes the template for the
// file with a million missing pictures; the 20,000-picture project is saved by the manager itself.
// Times are only printed against their goals, while the picture counts of the last rounds decide
// the exit code.
int main() {
    constexpr int kMissing = 1000000;
    test::TempFolder program, pictures;
    test::RecordingUi ui;
    std::error_code ec;
    // The managers run on a copy of the profiles in a temporary folder, so the benchmark does not
    // work in the real program folder.
    fs::copy(fs::path(PROGRAM_DIR) / "profile", fs::path(program.Path()) / "profile",
             fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "project_load_bench: cannot copy the profiles: %s\n", ec.message().c_str());
        return 1;
    }

    const std::string picture = pictures / "a.bmp";
    image::Raster raster = image::Raster::Create(8, 6, image::PixelFormat::kBgr24);
    if (!image::SaveImage(raster, picture, image::kImageTypeBmp)) return 1;
    CProjectManager first;
    first.Init(program.Path());
    if (first.AddSlideshow("Trip") != 0 ||
        first.GetSlideshow(0)->AddPicture(picture, first.GetDefaults()) != 0) {
        std::fprintf(stderr, "project_load_bench: cannot make the project\n");
        return 1;
    }
    first.SetModified();
    if (!first.SaveProjectQuietly()) return 1;
    // The preferences tell where the quiet save put the project, since no path was chosen here.
    const std::string path = first.GetPreferences().m_projectFile;
    std::string text = test::ReadFile(path);
    const std::string one = "<pic><strOriginalFile>gone.bmp</strOriginalFile></pic>";
    std::string many;
    // One element is 54 characters, so a million need 54,000,000 bytes; reserving them at once
    // spares the appends repeated reallocation.
    many.reserve(one.size() * kMissing);
    for (int i = 0; i < kMissing; ++i) many += one;
    // The missing pictures go in front of the one real picture, so the loader must get through all
    // of them to reach it. The saved text must contain "<pic>": otherwise find returns npos and
    // insert throws std::out_of_range.
    text.insert(text.find("<pic>"), many);
    const std::string big = pictures.Write("big.prg", text);

    // 20,000 pictures of 2,000 files (a picture file may be in a slideshow once only, so
    // ten slideshows of 2,000 each).
    constexpr int kPictures = 20000, kFiles = 2000;
    {
        CProjectManager large;
        large.Init(program.Path());
        for (int f = 0; f < kFiles; ++f)
            if (!image::SaveImage(raster, pictures / ("p" + std::to_string(f) + ".bmp"),
                                  image::kImageTypeBmp))
                return 1;
        // 20000 / 2000 gives ten slideshows, S0 to S9, each holding the same 2,000 files.
        for (int s = 0; s < kPictures / kFiles; ++s) {
            if (large.AddSlideshow("S" + std::to_string(s)) != 0) return 1;
            CSlideshow& slideshow = *large.GetSlideshow(s);
            slideshow.BeginLoading();
            // Results are not checked here; a picture that was not added shows up later as a
            // loaded count below 20,000.
            for (int f = 0; f < kFiles; ++f)
                slideshow.AddPicture(pictures / ("p" + std::to_string(f) + ".bmp"), large.GetDefaults());
            slideshow.EndLoading();
        }
        large.GetPreferences().m_projectFile = pictures / "large.prg";
        if (!large.SaveProjectQuietly()) return 1;
    }
    double bestLarge = 1e18;
    int loaded = -1;
    for (int round = 0; round < 3; ++round) {
        CProjectManager run;
        run.Init(program.Path());
        run.GetPreferences().m_projectFile = pictures / "large.prg";
        // The clock starts after Init, so this figure covers LoadProject alone.
        const auto start = std::chrono::steady_clock::now();
        const bool opened = run.LoadProject();
        bestLarge = std::min(bestLarge,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loaded = opened ? run.GetPictureCount() : -1;
    }
    std::printf("open, %d pictures in %d slideshows: %.2f s (goal 2 s), pictures loaded %d\n", kPictures,
                kPictures / kFiles, bestLarge, loaded);

    double best = 1e18;
    int kept = -1;
    for (int round = 0; round < 3; ++round) {
        // Here the clock also covers constructing the manager and Init, unlike the loop above.
        const auto start = std::chrono::steady_clock::now();
        CProjectManager run;
        run.Init(program.Path());
        run.GetPreferences().m_projectFile = big;
        const bool opened = run.LoadProject();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // -1 marks a failed open or a slideshow count other than one; a correct load keeps exactly
        // 1.
        kept = opened && run.GetSlideshowCount() == 1 ? run.GetSlideshow(0)->GetPictureCount() : -1;
    }
    SetLogFilePath("");
    std::printf(
        "open, %d picture elements of a missing file (%.0f MB): %.2f s (goal 30 s), pictures kept %d\n",
        kMissing, static_cast<double>(text.size()) / (1 << 20), best, kept);
    return kept == 1 && loaded == kPictures ? 0 : 1;
}
