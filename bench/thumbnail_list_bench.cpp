// The thumbnail list over a slideshow of many large JPEGs on the display: the time until
// every placeholder is on screen, until the last thumbnail is shown, and the longest turn of
// the user-interface thread meanwhile (how responsive the window stays), beside full decodes
// of the same pictures; the process's peak memory. Usage: thumbnail_list_bench [count
// [width height]] (500 pictures of 4000x3000 by default). Needs a display (xvfb-run).

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include "app/pages/thumbnail_list.h"
#include "model/project_context.h"
#include "model/slideshow.h"
#include "platform/image/image_file.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/wx_user_interface.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// OnInit makes no window and only reports success, which CallOnInit in main needs in order to go
// on. The frame is made in main, and Turn drives the events by hand.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The least a CSlideshow needs of its project: adding hundreds of pictures marks nothing as
// modified.
class QuietProject final : public ProjectContext {
public:
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return "/tmp"; }
    std::string GetDefaultMusicPath() const override { return {}; }
};

// Tasks go to the wx interface; the ready message is counted.
class CountingUi final : public ui::UserInterface {
public:
    // Keeps only a reference, so the real interface must outlive this one; main declares it first
    // for that reason.
    explicit CountingUi(ui::UserInterface& real) : m_real(real) {}
    int MessageBox(const std::string&, const std::string&, unsigned) override { return ui::kResultOk; }
    // Messages other than the ready one are dropped here. The counter is atomic, so a post from
    // another thread can raise it while main polls it.
    void PostMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == ui::WM_THUMBNAILS_READY) ready.fetch_add(1);
    }
    void PostTask(std::function<void()> task) override { m_real.PostTask(std::move(task)); }
    void PumpEvents() override { m_real.PumpEvents(); }
    std::atomic<int> ready{0};

private:
    ui::UserInterface& m_real;
};

// One turn of the event loop; its length in milliseconds.
double Turn() {
    // Dispatch waits when no event is queued, so Pending is asked first and a turn with nothing to
    // do returns at once.
    const auto start = Clock::now();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return MsSince(start);
}

// Blue rises from left to right and green from top to bottom, each from 0 to 254 at the default
// size, since the division rounds down.
image::Raster MakePhoto(int width, int height) {
    image::Raster r = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // Red changes in blocks of 40 by 40 pixels, and the cast keeps the low eight bits: at
            // x=400, y=80 it is (10 ^ 2) * 37 = 296, stored as 40.
            p[2] = static_cast<std::uint8_t>(((x / 40) ^ (y / 40)) * 37);
        }
    }
    return r;
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark of the whole process, so it also
// covers generating the pictures and the full decodes, not just the list.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Gives wx the factory with which wxEntryStart creates the BenchApp, and leaves main to be written
// here.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, which becomes 1 picture here. The size is read only
    // when both numbers are given: "100 2000" still makes pictures of 4000x3000.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int width = argc > 3 ? std::max(8, std::atoi(argv[2])) : 4000;
    const int height = argc > 3 ? std::max(8, std::atoi(argv[3])) : 3000;
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start wx: is there a display?\n");
        return 1;
    }
    int result = 0;
    {
        // The loop is never run; the activator makes it the active one, which the calls in Turn
        // work through. The enclosing block ends before wxEntryCleanup, so both are gone by then.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);

        // One picture encoded, copied to every path: generation stays quick.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "thumbnail_list_bench";
        std::filesystem::create_directories(folder);
        const auto generate = Clock::now();
        const std::string first = (folder / "photo0.jpg").string();
        if (!image::SaveImage(MakePhoto(width, height), first, image::kImageTypeJpeg)) {
            std::fprintf(stderr, "cannot write %s\n", first.c_str());
            return 1;
        }
        QuietProject project;
        CSlideshow slideshow(project, "Bench", folder.string(), folder.string());
        for (int i = 0; i < count; ++i) {
            const std::string path = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
            // Picture 0 is the source of the copies and must not be copied onto itself.
            // Overwriting lets a folder left by an earlier run be used again.
            if (i > 0)
                std::filesystem::copy_file(first, path, std::filesystem::copy_options::overwrite_existing);
            slideshow.AddPictureUnchecked(path);
        }
        std::printf("%d pictures of %dx%d generated in %.0f ms\n", count, width, height, MsSince(generate));

        // Full decodes of a few of them, for scale.
        const int decodes = std::min(count, 10);
        const auto decodeStart = Clock::now();
        for (int i = 0; i < decodes; ++i) {
            image::LoadedImage loaded =
                image::LoadImage((folder / ("photo" + std::to_string(i) + ".jpg")).string());
            if (!loaded.Ok()) return 1;
        }
        // The mean of at most ten decodes stands for every picture: with 500 pictures, the time
        // printed for all is this mean times 500.
        const double decodeMs = MsSince(decodeStart) / decodes;

        ui::WxUserInterface real;
        CountingUi counting(real);
        // The list's posts must reach the counter, so it is installed before the list exists and
        // before any loading starts.
        ui::Install(&counting);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
        auto* list = new CThumbnailList(frame, CThumbnailList::kControlId, wxPoint(0, 0), wxSize(800, 600));
        list->Setup(std::string(PROGRAM_DIR) + "/res/defaultImage.bmp");
        frame->Show();
        // Lets the window appear and paint itself first, so that this work is not counted in the
        // placeholder time.
        for (int i = 0; i < 50; ++i) Turn();

        const auto start = Clock::now();
        list->LoadSlideshow(&slideshow);
        // Update paints what is invalid at once rather than at a later event, so the time taken
        // below includes drawing the placeholders.
        list->Update();
        Turn();
        const double placeholdersMs = MsSince(start);
        double longestTurn = 0;
        // All three must hold before the clock stops: a ready message has come, the loader is idle
        // and the last picture shows its thumbnail. With 500 pictures that is index 499.
        while (counting.ready.load() == 0 || list->IsLoaderBusy() || !list->ShowsThumbnail(count - 1)) {
            // Only the turns of this loop count towards the longest one; LoadSlideshow, the first
            // Turn and the sleep below stay out of it.
            longestTurn = std::max(longestTurn, Turn());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Gives up after 1,800,000 ms, which is thirty minutes. The figures are still printed
            // and the folder removed, but the program exits with 1.
            if (MsSince(start) > 30 * 60 * 1000.0) {
                std::fprintf(stderr, "the thumbnails did not finish\n");
                result = 1;
                break;
            }
        }
        const double lastMs = MsSince(start);
        int shown = 0;
        for (int i = 0; i < count; ++i) shown += list->ShowsThumbnail(i) ? 1 : 0;

        std::printf("placeholders on screen: %.1f ms\n", placeholdersMs);
        std::printf("last thumbnail shown:   %.0f ms (%.1f ms a picture, %d of %d shown)\n", lastMs,
                    lastMs / count, shown, count);
        // At 60 ms a decode, 500 pictures take 30,000 ms; if the last thumbnail shows after 3,000
        // ms, the ratio is 10.0. The floor of 1 ms keeps the divisor away from zero.
        std::printf("full decode:            %.1f ms a picture (%.0f ms for all): thumbnails %.1fx faster\n",
                    decodeMs, decodeMs * count, decodeMs * count / std::max(1.0, lastMs));
        std::printf("longest UI turn:        %.1f ms\n", longestTurn);
        std::printf("peak memory:            %.1f MB\n", PeakKilobytes() / 1024.0);

        // The order matters: the loader stops before its list, slideshow and files go away.
        // Destroy only schedules a top-level window for deletion, so the turns after it let that
        // happen, and the interface is uninstalled before the counter on the stack ends.
        list->StopLoader();
        frame->Destroy();
        for (int i = 0; i < 20; ++i) Turn();
        ui::Install(nullptr);
        std::filesystem::remove_all(folder);
    }
    // main replaces wxEntry, which would otherwise call OnExit, so it is called here, before the
    // cleanup deletes the application object.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
