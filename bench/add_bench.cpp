// An add of a camera's worth of pictures through the slideshow page's controller, with the real
// check and the real thumbnail loader behind a page without windows: 300 JPEGs of 6000x4000
// (6-9 MB each) added to a slideshow. It runs the add as it was (every picture checked side by
// side on up to four threads that the window's thread waits for, then taken, then the loader
// decodes each again for its thumbnail) and as it is (checked off the window's thread within
// the memory budget, the thumbnails made by the same decode), each in a child process of its
// own, and prints for each:
//  - the longest time the window's thread is busy without coming back to its loop (goal: under
//    100 ms);
//  - the time until the last picture is listed, and until the last thumbnail is made, against
//    decoding each file once at the check's scale on the same processors (goal: within 1.2x);
//  - the peak memory the add adds to the process (goal: within the budget plus 150 MB).
// The JPEGs are made once into $ADD_BENCH_FOLDER (default /tmp/add-bench-jpegs) and reused.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/slideshow/slideshow_page_controller.h"
#include "app/slideshow/thumbnail_loader.h"
#include "bench_support.h"
#include "model/file_helpers.h"
#include "model/picture_check.h"
#include "model/picture_item.h"
#include "model/picture_refusals.h"
#include "model/picture_thumbnail.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/image/image_file.h"
#include "platform/sys/processors.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr int kPictures = 300;
constexpr int kSizeIndex = 1;  // the list's first size, 80x60

long ReadStatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

// The window's thread as the bench runs it: posted tasks queue here and the loop runs them,
// timing each. Boxes are answered at once.
class LoopUi : public ui::UserInterface {
public:
    std::vector<std::string> chosen;
    std::atomic<bool> thumbnailsReady{false};
    int boxes = 0;

    int MessageBox(const std::string&, const std::string&, unsigned) override {
        ++boxes;
        return ui::kResultOk;
    }
    void PostMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == ui::WM_THUMBNAILS_READY) thumbnailsReady.store(true);
    }
    void PostTask(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_one();
    }
    std::vector<std::string> ChooseFilesToOpen(const ui::OpenFilesRequest&) override { return chosen; }

    /// Runs `first`, then the posted tasks until `done` holds; the longest of them, in ms.
    double Loop(const std::function<void()>& first, const std::function<bool()>& done) {
        double longest = Timed(first);
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_posted.wait_for(lock, std::chrono::milliseconds(5), [&] { return !m_tasks.empty(); });
                if (m_tasks.empty()) continue;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            longest = std::max(longest, Timed(task));
        }
        return longest;
    }

    /// Runs what is still queued.
    void Drain() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty()) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

private:
    static double Timed(const std::function<void()>& f) {
        const auto t0 = Clock::now();
        f();
        return Ms(t0, Clock::now());
    }
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

// The slideshow page without windows: the thumbnail list is the real loader over the shown
// slideshow; listing is noted with its time.
class BenchPage : public SlideshowPageView {
public:
    explicit BenchPage(std::function<void()> listed)
        : m_listed(std::move(listed)),
          m_loader([this](int, int, const std::shared_ptr<CPictureItem>&) { ++thumbnails; }) {}
    int thumbnails = 0;
    const CSlideshow* shown = nullptr;

    bool IsLoaderRunning() const override { return m_loader.IsRunning(); }
    bool IsLoaderStopping() const override { return m_loader.IsStopping(); }
    void StopLoader() override { m_loader.Stop(); }
    int GetDisplayMode() const override { return SlideshowPageController::kThumbnailMode; }
    int GetThumbnailSize() const override { return kSizeIndex; }
    void LoadThumbnails(const std::shared_ptr<CSlideshow>& slideshow) override {
        AppendThumbnails(slideshow, 0);
    }
    void AppendThumbnails(const std::shared_ptr<CSlideshow>& slideshow, int start) override {
        shown = slideshow.get();
        m_listed();
        m_loader.Start(slideshow.get(), start, kSizeIndex);
    }
    const CSlideshow* GetThumbnailSlideshow() const override { return shown; }
    void ClearThumbnails() override { shown = nullptr; }
    std::vector<int> GetSelectedThumbnails() const override { return {}; }
    void RemoveSelectedThumbnails() override {}
    void MoveSelectedThumbnail(bool) override {}
    void RefreshThumbnail(const std::shared_ptr<CSlideshow>&, int) override {}
    void FillDetails(const CSlideshow&) override {}
    void ClearDetails() override {}
    int GetSelectedDetailRow() const override { return -1; }
    void DeleteDetailRow(int) override {}
    void MoveDetailRow(int, bool) override {}
    void RebuildTree() override {}
    void RemoveTreeNode(int) override {}
    int GetTreeSelection() const override { return 0; }
    void MoveTreeSelection(bool) override {}
    void TellTreeSlideshowChanged(int) override {}
    void SelectTreeSlideshow(int) override {}
    bool RemakeEditedCopy(CPictureItem&) override { return false; }
    void SetDurationText(const std::string&) override {}
    bool EditPicture(CSlideshow&, int) override { return false; }
    std::vector<std::string> ChooseImportFolders() override { return {}; }
    void* GetChooserOwner() override { return nullptr; }
    void BeginWait() override {}
    void EndWait() override {}

private:
    std::function<void()> m_listed;
    thumbnails::ThumbnailLoader m_loader;
};

// The add as it was: checked side by side on up to four threads that this thread joins, then
// every picture taken and listed, its thumbnail left to the loader.
void AddAsItWas(CProjectManager& project, BenchPage& page, const std::vector<std::string>& paths) {
    std::shared_ptr<CSlideshow> slideshow = project.GetCurrentSlideshow();
    std::vector<CheckedPicture> results(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();)
            results[i].info = CheckPictureFile(paths[i]);
    };
    const std::size_t threadCount =
        std::min<std::size_t>({paths.size(), static_cast<std::size_t>(sys::UsableProcessors()), 4});
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < threadCount; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    PictureRefusals refused;
    refused.TakeChecked(paths, std::move(results));
    const int before = slideshow->GetPictureCount();
    for (const std::string& path : paths)
        if (refused.Admit(path)) slideshow->AddPicture(path, project.GetDefaults());
    refused.ShowBox();
    project.UpdateProjectSize();
    page.AppendThumbnails(slideshow, before);
}

struct Outcome {
    double longestBusyMs = 0;
    double listedMs = 0;
    double thumbnailsMs = 0;
    double peakMb = 0;
    int listed = 0;
    int thumbnails = 0;
};

// One add in this (child) process.
bool RunAdd(bool asItWas, const std::string& programDir, const std::vector<std::string>& paths,
            Outcome& out) {
    LoopUi loop;
    ui::Install(&loop);
    loop.chosen = paths;
    CProjectManager project;
    if (project.Init(programDir) != 0 || project.AddSlideshow("Camera") != 0) return false;
    Clock::time_point start, listed{};
    BenchPage page([&] { listed = Clock::now(); });
    SlideshowPageController controller(project, page);
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // resets the peak resident size
    }
    const long baseKb = ReadStatusKb("VmRSS:");
    start = Clock::now();
    out.longestBusyMs = loop.Loop(
        [&] {
            if (asItWas)
                AddAsItWas(project, page, paths);
            else
                controller.AddPictures();
        },
        [&] { return listed != Clock::time_point{} && loop.thumbnailsReady.load(); });
    const auto end = Clock::now();
    loop.Drain();  // the thumbnails' last notices
    out.peakMb = static_cast<double>(ReadStatusKb("VmHWM:") - baseKb) / 1024.0;
    out.listedMs = Ms(start, listed);
    out.thumbnailsMs = Ms(start, end);
    out.listed = project.GetCurrentSlideshow()->GetPictureCount();
    out.thumbnails = page.thumbnails;
    page.StopLoader();
    ui::Install(nullptr);
    return true;
}

// Each file decoded once at the check's scale (the thumbnail's size), on every usable processor.
bool DecodeOnce(const std::vector<std::string>& paths, Outcome& out) {
    std::atomic<std::size_t> next{0};
    std::atomic<int> decoded{0};
    const draw::ISize box = g_thumbnailSizes[kSizeIndex];
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
            const image::ImageInfo probe = ProbePictureFile(paths[i]);
            const draw::IRect fit = FitIntoBox(probe.width, probe.height, box.width, box.height);
            if (image::LoadImageAtSize(paths[i], fit.width, fit.height, image::ResampleMode::kBicubic).Ok())
                decoded.fetch_add(1);
        }
    };
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < sys::UsableProcessors(); ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    out.listedMs = Ms(t0, Clock::now());
    out.listed = decoded.load();
    return out.listed == static_cast<int>(paths.size());
}

// The camera pictures, made once: four different photos (their grain differs, so their sizes
// do too), each copied to a quarter of the names.
std::vector<std::string> CameraPictures(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (int i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", i);
        paths.push_back(folder + name);
    }
    for (int i = 0; i < kPictures; ++i) {
        if (fs::exists(paths[static_cast<std::size_t>(i)])) continue;
        if (i < 4) {
            std::printf("making %s...\n", paths[static_cast<std::size_t>(i)].c_str());
            std::fflush(stdout);
            if (!image::SaveImage(bench::MakeGrainyPhoto(6000, 4000, 24 + 8 * i),
                                  paths[static_cast<std::size_t>(i)], image::kImageTypeJpeg, {92}))
                return {};
        } else {
            fs::copy_file(paths[static_cast<std::size_t>(i % 4)], paths[static_cast<std::size_t>(i)], ec);
            if (ec) return {};
        }
    }
    return paths;
}

// Large BMPs, decoded whole by their check: what the memory budget bounds. One picture made,
// copied to the other names.
std::vector<std::string> LargeBmps(const std::string& folder, int count) {
    std::vector<std::string> paths;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/BIG_" + std::to_string(i) + ".bmp";
        if (!fs::exists(path)) {
            if (i == 0 && !image::SaveImage(bench::MakeGrainyPhoto(5400, 3800), path, image::kImageTypeBmp))
                return {};
            if (i > 0) fs::copy_file(paths.front(), path, ec);
            if (ec) return {};
        }
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

int main() {
    const char* env = std::getenv("ADD_BENCH_FOLDER");
    const std::string folder = env && *env ? env : "/tmp/add-bench-jpegs";
    const std::vector<std::string> paths = CameraPictures(folder);
    if (paths.empty()) {
        std::fprintf(stderr, "add_bench: cannot make the pictures in %s\n", folder.c_str());
        return 1;
    }
    test::TempFolder program;
    std::error_code ec;
    fs::copy(fs::path(PROGRAM_DIR) / "profile", fs::path(program.Path()) / "profile",
             fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "add_bench: cannot copy the profiles: %s\n", ec.message().c_str());
        return 1;
    }
    std::uintmax_t bytes = 0;
    for (int i = 0; i < 4; ++i) bytes += fs::file_size(paths[static_cast<std::size_t>(i)]);
    // Every file read once, so that each run finds them in the page cache.
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
        }
    }
    // The machine may be shared: decoding once and the add as it is take turns three times, and
    // the fastest of each counts (its other figures with it).
    Outcome once{}, before{}, after{};
    once.listedMs = after.listedMs = 1e300;
    bool onceOk = true, afterOk = true;
    const bool beforeOk =
        bench::InChild<Outcome>([&](Outcome& o) { return RunAdd(true, program.Path(), paths, o); }, before);
    for (int round = 0; round < 3; ++round) {
        Outcome a{}, b{};
        onceOk = bench::InChild<Outcome>([&](Outcome& o) { return DecodeOnce(paths, o); }, a) && onceOk;
        afterOk =
            bench::InChild<Outcome>([&](Outcome& o) { return RunAdd(false, program.Path(), paths, o); }, b) &&
            afterOk;
        if (a.listedMs < once.listedMs) once = a;
        if (b.listedMs < after.listedMs) after = b;
    }
    std::printf(
        "An add of %d JPEGs of 6000x4000 (%.1f MB each on average), %d processors usable,\n"
        "check budget %lld MB:\n",
        kPictures, static_cast<double>(bytes) / 4 / 1e6, sys::UsableProcessors(),
        static_cast<long long>(kCheckMemoryBudgetBytes >> 20));
    std::printf("  each decoded once at the check's scale, every processor: %8.0f ms%s\n\n", once.listedMs,
                onceOk ? "" : " (failed)");
    std::printf("  %-34s %14s %14s\n", "", "as it was", "now");
    std::printf("  %-34s %14.0f %14.0f   goal < 100\n", "longest busy stretch of the UI (ms)",
                before.longestBusyMs, after.longestBusyMs);
    std::printf("  %-34s %14.0f %14.0f\n", "last picture listed (ms)", before.listedMs, after.listedMs);
    std::printf("  %-34s %14.2f %14.2f   goal <= 1.2\n", "  against decoding once",
                before.listedMs / once.listedMs, after.listedMs / once.listedMs);
    std::printf("  %-34s %14.0f %14.0f\n", "last thumbnail made (ms)", before.thumbnailsMs,
                after.thumbnailsMs);
    std::printf("  %-34s %14.2f %14.2f\n", "  against decoding once", before.thumbnailsMs / once.listedMs,
                after.thumbnailsMs / once.listedMs);
    std::printf("  %-34s %14.0f %14.0f   goal <= %lld\n", "peak memory added (MB)", before.peakMb,
                after.peakMb, static_cast<long long>((kCheckMemoryBudgetBytes >> 20) + 150));
    std::printf("  %-34s %8d / %-5d %8d / %-5d\n", "pictures listed / thumbnails", before.listed,
                before.thumbnails, after.listed, after.thumbnails);
    if (!beforeOk || !afterOk) std::printf("  (a run failed)\n");

    constexpr int kBmps = 8;
    const std::vector<std::string> bmps = LargeBmps(folder + "/bmp", kBmps);
    Outcome bmpBefore{}, bmpAfter{};
    const bool bmpOk =
        !bmps.empty() &&
        bench::InChild<Outcome>([&](Outcome& o) { return RunAdd(true, program.Path(), bmps, o); },
                                bmpBefore) &&
        bench::InChild<Outcome>([&](Outcome& o) { return RunAdd(false, program.Path(), bmps, o); }, bmpAfter);
    std::printf("\nAn add of %d 24-bit BMPs of 5400x3800 (%.1f MB each), decoded whole by their check:\n",
                kBmps, bmps.empty() ? 0.0 : static_cast<double>(fs::file_size(bmps.front())) / 1e6);
    std::printf("  %-34s %14s %14s\n", "", "as it was", "now");
    std::printf("  %-34s %14.0f %14.0f   goal < 100\n", "longest busy stretch of the UI (ms)",
                bmpBefore.longestBusyMs, bmpAfter.longestBusyMs);
    std::printf("  %-34s %14.0f %14.0f\n", "last thumbnail made (ms)", bmpBefore.thumbnailsMs,
                bmpAfter.thumbnailsMs);
    std::printf("  %-34s %14.0f %14.0f   goal <= %lld\n", "peak memory added (MB)", bmpBefore.peakMb,
                bmpAfter.peakMb, static_cast<long long>((kCheckMemoryBudgetBytes >> 20) + 150));
    if (!bmpOk) std::printf("  (a run failed)\n");
    return 0;
}
