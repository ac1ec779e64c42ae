// The storyboard strip over a slideshow of many pictures on the display: each step of
// scrolling by lines, by pages and by the thumb, timed as a whole and by its three parts (the
// visible cells drawn into the back buffer, the back buffer turned into the bitmap, the
// paint), median and worst, against a 16 ms frame; and the time to bind the slideshow. Runs
// at 50 pictures and at the full count, to show whether a step grows with the slideshow.
// Usage: storyboard_bench [count] (500 by default). Needs a display (xvfb-run).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/pages/image_line.h"
#include "model/picture_item.h"
#include "model/project_context.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/draw/fill.h"
#include "platform/image/image_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `f` once and gives its duration in milliseconds; whatever `f` returns is dropped.
template <typename F>
double Time(F&& f) {
    const auto start = Clock::now();
    f();
    return MsSince(start);
}

class BenchApp : public wxApp {
public:
    // Makes no window, since main builds the frame itself; a false here would make CallOnInit fail
    // and end the program with 1.
    bool OnInit() override { return true; }
};

class QuietProject final : public ProjectContext {
public:
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return "/tmp"; }
    std::string GetDefaultMusicPath() const override { return {}; }
};

// Handles what is waiting without running a loop. Pending is asked first because Dispatch blocks
// on an empty queue. An event loop must be active, which main's activator sees to.
void Turn() {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Milliseconds. Step adds one entry to each of the four, so they stay equally long and
// `step.size()` counts the steps.
struct Figures {
    std::vector<double> step, render, convert, paint;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle
// value: of 4, the one at index 2.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Worst(const std::vector<double>& v) {
    // On an empty vector max_element returns end(), which must not be dereferenced.
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// One scroll step and its parts, measured again at the state it left.
void Step(CImageLine& strip, Figures& figures, wxEventType type, int position = 0) {
    // PaintNow sits inside the timed call, so the drawing counts towards the step instead of
    // waiting for a later event.
    figures.step.push_back(Time([&] {
        strip.Scroll(type, position);
        strip.PaintNow();
    }));
    // These three are separate runs after the step, so their times need not add up to it.
    figures.render.push_back(Time([&] { strip.RenderCells(); }));
    figures.convert.push_back(Time([&] { strip.ConvertBackBuffer(); }));
    figures.paint.push_back(Time([&] { strip.PaintNow(); }));
}

void Print(const char* what, int pictures, const Figures& f) {
    std::printf(
        "%4d pictures, %-6s (%3zu steps): step %5.2f / %5.2f ms, render %5.2f / %5.2f, convert %5.2f / "
        "%5.2f, paint %5.2f / %5.2f  (median / worst; goal under 16 ms)\n",
        pictures, what, f.step.size(), Median(f.step), Worst(f.step), Median(f.render), Worst(f.render),
        Median(f.convert), Worst(f.convert), Median(f.paint), Worst(f.paint));
}

void Run(CImageLine& strip, CSlideshow& slideshow, int pictures) {
    // The slideshow lives on main's stack, so the deleter does nothing. The pointer therefore
    // keeps nothing alive: the strip must drop it before the slideshow goes.
    const auto shared = std::shared_ptr<CSlideshow>(&slideshow, [](CSlideshow*) {});
    std::vector<double> binds;
    for (int i = 0; i < 5; ++i) {
        // Each bind starts from an unbound strip with its events handled, both outside the timed
        // part.
        strip.ClearSlideshow();
        Turn();
        binds.push_back(Time([&] { strip.SetSlideshow(shared); }));
    }
    std::printf("%4d pictures, bind: %.1f ms median, %.1f ms worst\n", pictures, Median(binds), Worst(binds));
    strip.PaintNow();
    Turn();

    const int cells = strip.GetCellCount();
    Figures lines, pages, thumb;
    for (int i = 0; i < cells; ++i) Step(strip, lines, wxEVT_SCROLL_LINEDOWN);
    for (int i = 0; i < cells; ++i) Step(strip, lines, wxEVT_SCROLL_LINEUP);
    // The division rounds down and the 1 makes up for it: 50 cells give 17 steps each way, 34 in
    // all.
    for (int i = 0; i < cells / 3 + 1; ++i) Step(strip, pages, wxEVT_SCROLL_PAGEDOWN);
    for (int i = 0; i < cells / 3 + 1; ++i) Step(strip, pages, wxEVT_SCROLL_PAGEUP);
    // The thumb dragged back and forth over the whole range in uneven strides.
    const int range = cells * storyboard::kCellWidth;
    // Positions run from 0 to `range` inclusive. With a range of 5000 they begin 0, 2918, 835. The
    // added 1 also keeps the divisor from being zero when there are no cells.
    for (int i = 0; i < 200; ++i) Step(strip, thumb, wxEVT_SCROLL_THUMBTRACK, (i * 7919) % (range + 1));
    Print("lines", pictures, lines);
    Print("pages", pictures, pages);
    Print("thumb", pictures, thumb);
    Turn();
}

}  // namespace

// Registers BenchApp for wxEntryStart to create, leaving main to be written by hand.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    // At least 50, because the small slideshow takes the first 50 pictures of the large one. Text
    // that is no number reads as 0 and gives 50 too.
    const int count = argc > 1 ? std::max(50, std::atoi(argv[1])) : 500;
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start wx: is there a display?\n");
        return 1;
    }
    {
        // The loop is never run, only made active for Turn. The block ends its life, and the
        // slideshows', before wx is shut down.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);

        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "storyboard_bench";
        std::filesystem::create_directories(folder);
        const std::string first = (folder / "photo0.jpg").string();
        image::Raster photo = image::Raster::Create(320, 240, image::PixelFormat::kBgr24);
        draw::Clear(photo, 0xFF3070C0);
        if (!image::SaveImage(photo, first, image::kImageTypeJpeg)) {
            std::fprintf(stderr, "cannot write %s\n", first.c_str());
            return 1;
        }
        QuietProject project;
        CSlideshow small(project, "Small", folder.string(), folder.string());
        CSlideshow large(project, "Large", folder.string(), folder.string());
        for (int i = 0; i < count; ++i) {
            const std::string path = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
            // Picture 0 is the source itself, and copying a file onto itself is an error.
            // Overwriting allows for files left by an earlier run.
            if (i > 0)
                std::filesystem::copy_file(first, path, std::filesystem::copy_options::overwrite_existing);
            large.AddPictureUnchecked(path);
            if (i < 50) small.AddPictureUnchecked(path);
        }
        for (CSlideshow* show : {&small, &large}) {
            show->UpdateTimes();
            // Made ahead of the timed runs, so that their making is not counted there.
            for (const auto& picture : show->GetPictures()) picture->MakeThumbnail(1, true);
        }

        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(640, 160));
        frame->SetClientSize(620, 120);
        auto* strip =
            new CImageLine(frame, theProjectManager, CImageLine::kControlId, wxPoint(0, 0), wxSize(620, 120));
        strip->SetTransitionThumbnails(std::make_shared<const TransitionThumbnails>());
        frame->Show();
        // Lets the events of showing the window pass before anything is timed.
        for (int i = 0; i < 50; ++i) Turn();

        Run(*strip, small, 50);
        Run(*strip, large, count);

        // Unbinds the large slideshow while it still exists, as the strip's pointer does not own
        // it.
        strip->ClearSlideshow();
        frame->Destroy();
        // Destroy only queues a top-level window; idle handling deletes it, and its child strip
        // with it, so the loop must still be active.
        for (int i = 0; i < 20; ++i) Turn();
        std::filesystem::remove_all(folder);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
