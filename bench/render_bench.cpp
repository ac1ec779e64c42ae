// Renders a slideshow at 720x480 (25 frames a second, 3 + 2 seconds a picture, every
// transition type with several motion effects) into a sink that discards the frames, once
// from 800x600 JPEG pictures and once from 6000x4000 ones, generated here. Prints frames/s
// and the cost per frame split into segment set-up (decoding and scaling each picture
// once) and composition (motion and transition drawing), which must not grow with the
// source size. Then the transition frames alone of every type (at 720x480 and 960x540; at
// 960x540 Diagonal sweep's is the most sub-steps a frame), and the per-frame cost of the
// motion kinds on their own. Last, the render-only time of every transition type's frames
// and of the first picture's fade on one thread against the export's drawing threads.
// `--kernels` times the scaled drawing of a 24-bit picture alone with each row kernel.
// `--warp` times only the parallelogram drawing of a 720x480 picture, turned and as a door,
// with each of its row kernels.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/transition.h"
#include "platform/draw/scale_kernels.h"
#include "platform/draw/warp_kernels.h"
#include "platform/image/image_file.h"
#include "render/band_workers.h"
#include "render/frame_pipeline.h"
#include "render/frame_sink.h"
#include "render/picture_loader.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

class DiscardingSink final : public FrameSink {
public:
    int TakeFrame(const image::Raster& frame) override {
        checksum += frame.Row(frame.Height() / 2)[frame.Width() / 2 * 3];
        ++frames;
        return 0;
    }
    long long frames = 0;
    unsigned long long checksum = 0;
};

// Times every picture load of the run: the segments' set-up.
class TimingLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string& path, const SizeChooser& choose) override {
        const auto t0 = Clock::now();
        image::Raster r = m_kit.Load(path, choose);
        const double took = Seconds(t0, Clock::now());
        if (loads == 0) firstSeconds = took;
        seconds += took;
        ++loads;
        return r;
    }
    double seconds = 0.0;
    double firstSeconds = 0.0;
    int loads = 0;

private:
    ImageKitPictureLoader m_kit;
};

// A smooth picture with some detail: gradients under a 16-pixel checkerboard.
image::Raster MakeCheckeredPicture(int w, int h) {
    image::Raster r = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = static_cast<std::uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 200 : 60);
        }
    }
    return r;
}

// The checkered picture saved as JPEG.
std::string MakeJpeg(const test::TempFolder& folder, int w, int h) {
    const image::Raster r = MakeCheckeredPicture(w, h);
    const std::string path = folder / ("source_" + std::to_string(w) + ".jpg");
    if (!image::SaveImage(r, path, image::kImageTypeJpeg))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return path;
}

class StoredTransition final : public CTransition {
public:
    StoredTransition(int type, TransitionParams params) : CTransition(type, params) {}
};

struct Result {
    long long frames = 0;
    double total = 0.0, setup = 0.0;
    int loads = 0;
};

Result RenderShow(const test::TempFolder& folder, const std::string& source, int tag) {
    const struct {
        int type;
        TransitionParams params;
        int motion;
    } plan[] = {
        {kTransitionAlpha, {0, 0}, 0},          {kTransitionDoor, {0, 0}, 8},
        {kTransitionSpin, {0, 0}, 13},          {kTransitionWipe, {3, 1}, 18},
        {kTransitionZoom, {0, 0}, 20},          {kTransitionAlpha, {1, 0}, 5},
        {kTransitionDoor, {1, 0}, 11},          {kTransitionSpin, {1, 0}, 16},
        {kTransitionWipe, {0, 0}, 19},          {kTransitionZoom, {1, 0}, 7},
        {kTransitionAccordion, {0, 0}, 1},      {kTransitionBlinds, {1, 8}, 2},
        {kTransitionCircle, {0, 40}, 9},        {kTransitionClock, {2, 1}, 14},
        {kTransitionDiagonalSweep, {0, 40}, 3}, {kTransitionPolygon, {7, 1}, 6},
        {kTransitionShutter, {1, 40}, 12},      {kTransitionSweep, {2, 40}, 17},
        {kTransitionTwist, {1, 0}, 4},          {kTransitionCubeFly, {0, 0}, 2},
        {kTransitionFlip, {0, 0}, 9},           {kTransitionFly, {0, 0}, 14},
        {kTransitionRotateIn, {0, 0}, 20},      {kTransitionCubeFly, {3, 0}, 4},
        {kTransitionFlip, {1, 0}, 10},          {kTransitionFly, {1, 0}, 15},
        {kTransitionRotateIn, {1, 0}, 1},
    };
    const int count = static_cast<int>(std::size(plan));
    RenderContext ctx;
    InitRenderContext(ctx, kRenderExport, 720, 480);
    for (int i = 0; i < count; ++i) {
        // Every picture its own file, so each is decoded as a real slideshow would.
        const std::string path =
            folder / ("picture_" + std::to_string(tag) + "_" + std::to_string(i) + ".jpg");
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
        CPictureEffect& effect = item->GetEffect();
        effect.SetPictureSeconds(3);
        effect.SetTransitionSeconds(2);
        effect.SetMotionEffect(plan[i].motion);
        effect.SetTransition(std::make_unique<StoredTransition>(plan[i].type, plan[i].params));
        ctx.source.pictures.push_back(item);
    }
    DiscardingSink sink;
    TimingLoader loader;
    ctx.sink = &sink;
    ctx.loader = &loader;
    ctx.framesPerSecond = {25, 1};
    const auto t0 = Clock::now();
    RenderSlideshow(&ctx);
    Result r;
    r.total = Seconds(t0, Clock::now());
    r.frames = sink.frames;
    r.setup = loader.seconds;
    r.loads = loader.loads;
    return r;
}

// Times the transition frames of one segment: picture 1 comes with a 2-second transition
// and no display time, so every frame after picture 0's fade-in is a transition frame; its
// picture load is left out.
class TransitionTimingSink final : public FrameSink {
public:
    explicit TransitionTimingSink(int firstFrame) : m_first(firstFrame) {}
    int TakeFrame(const image::Raster& frame) override {
        checksum += frame.Row(frame.Height() / 2)[frame.Width() / 2 * 3];
        if (frames++ == m_first - 1) start = Clock::now();
        end = Clock::now();
        return 0;
    }
    long long frames = 0;
    unsigned long long checksum = 0;
    Clock::time_point start, end;

private:
    int m_first;
};

void PrintTransitionSpeeds(const test::TempFolder& folder, const std::string& source) {
    const int W = 960, H = 540, F = 25;
    std::printf("\ntransition frames alone, %dx%d, T = %d, incoming picture panning (frames/s):\n", W, H,
                2 * F);
    const struct {
        const char* name;
        int type;
        TransitionParams params;
    } types[] = {
        {"Alpha", kTransitionAlpha, {0, 0}},
        {"Accordion", kTransitionAccordion, {0, 0}},
        {"Blinds", kTransitionBlinds, {0, 8}},
        {"Circle", kTransitionCircle, {1, 40}},
        {"Clock, smooth", kTransitionClock, {2, 1}},
        {"Diagonal sweep", kTransitionDiagonalSweep, {0, 40}},
        {"Diagonal sweep, e 1", kTransitionDiagonalSweep, {1, 1}},
        {"Door", kTransitionDoor, {0, 0}},
        {"Polygon, fly in", kTransitionPolygon, {7, 0}},
        {"Polygon, fly out", kTransitionPolygon, {9, 1}},
        {"Shutter", kTransitionShutter, {0, 40}},
        {"Spin", kTransitionSpin, {0, 0}},
        {"Sweep", kTransitionSweep, {0, 40}},
        {"Twist", kTransitionTwist, {0, 0}},
        {"Wipe", kTransitionWipe, {0, 1}},
        {"Zoom", kTransitionZoom, {1, 0}},
    };
    int tag = 0;
    for (const auto& t : types) {
        double best = 0.0;
        for (int round = 0; round < 3; ++round) {
            RenderContext ctx;
            InitRenderContext(ctx, kRenderExport, W, H);
            for (int i = 0; i < 2; ++i) {
                const std::string path = folder / ("wide_" + std::to_string(tag++) + ".jpg");
                std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
                std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
                CPictureEffect& effect = item->GetEffect();
                // The first picture fades in over F frames; the second is all transition.
                effect.SetPictureSeconds(0);
                effect.SetTransitionSeconds(i == 0 ? 1 : 2);
                effect.SetMotionEffect(i == 0 ? 20 : 0);
                effect.SetTransition(std::make_unique<StoredTransition>(t.type, t.params));
                ctx.source.pictures.push_back(item);
            }
            TransitionTimingSink sink(F);
            TimingLoader loader;
            ctx.sink = &sink;
            ctx.loader = &loader;
            ctx.framesPerSecond = {F, 1};
            RenderSlideshow(&ctx);
            // Picture 0 loads before the timing starts; picture 1's load falls inside it.
            const double seconds = Seconds(sink.start, sink.end) - (loader.seconds - loader.firstSeconds);
            const double fps = static_cast<double>(sink.frames - F) / seconds;
            best = std::max(best, fps);
        }
        std::printf("  %-20s %8.1f\n", t.name, best);
    }
}

void PrintMotionKinds() {
    std::printf("\nmotion only, 720x480 canvas from a fitted picture (us per frame):\n");
    const struct {
        const char* name;
        int code;
    } kinds[] = {{"none", 20}, {"pan", 0}, {"zoom in", 8}, {"zoom out", 13}, {"zoom in and rotate", 18}};
    for (const auto& kind : kinds) {
        MotionLayer layer;
        InitMotionLayer(layer, 720, 480);
        const int S = 250;
        SetupMotion(kind.code, layer.geometry, S, 1600, 1200);
        layer.picture = image::Raster::Create(layer.geometry.prescaledWidth, layer.geometry.prescaledHeight,
                                              image::PixelFormat::kBgr24);
        const auto t0 = Clock::now();
        for (int k = 0; k < S; ++k) StepMotion(layer, k, kind.code, 0xFF000000);
        std::printf("  %-20s %8.1f\n", kind.name, Seconds(t0, Clock::now()) * 1e6 / S);
    }
}

// The scaled drawing of a 24-bit picture onto a frame by each row kernel: the zooms of a
// movie export at 720x480 (a picture prescaled to the frame or a little larger, drawn a
// little larger or smaller, at a fraction of a pixel), then a large picture fitted to the
// frame and a thumbnail's strong reduction. Microseconds a drawing, the best of rounds that take the
// kernels in turn. With a kernel's name each case is drawn a few times by that kernel
// alone, for instruction counts under callgrind.
void PrintScaleKernels(const std::string& only) {
    const struct {
        const char* what;
        int sw, sh, fw, fh;
        float zoom;  // of the frame: the drawn rectangle is the frame this much larger, centred
    } cases[] = {
        {"900x600 fitted, x0.80", 900, 600, 720, 480, 1.0f},
        {"900x600 zoomed, x0.88", 900, 600, 720, 480, 1.1f},
        {"900x600 zoomed, x0.96", 900, 600, 720, 480, 1.2f},
        {"720x480 zoomed, x1.05", 720, 480, 720, 480, 1.05f},
        {"720x480 zoomed, x1.12", 720, 480, 720, 480, 1.125f},
        {"720x480 zoomed, x1.25", 720, 480, 720, 480, 1.25f},
        {"1600x1200 fitted, x0.45", 1600, 1200, 720, 480, 1.0f},
        {"4000x3000 thumbnail, x0.04", 4000, 3000, 160, 120, 1.0f},
    };
    const auto kernels = draw::scale_kernels::Kernels::Available();
    if (only.empty()) {
        std::printf(
            "\nscaled 24-bit drawing by each row kernel (us a drawing, the best of 7 rounds of 20 that "
            "take the kernels in turn):\n");
        std::printf("  %-28s", "case");
        for (const auto& k : kernels) std::printf(" %9s", k.name);
        std::printf("\n");
    }
    for (const auto& c : cases) {
        const image::Raster src = bench::MakePhoto(c.sw, c.sh);
        image::Raster frame = image::Raster::Create(c.fw, c.fh, image::PixelFormat::kBgr24);
        const float w = c.fw * c.zoom, h = c.fh * c.zoom;
        const draw::RectF rect{(c.fw - w) / 2 + 0.37f, (c.fh - h) / 2 + 0.21f, w, h};
        const draw::RectF source{0, 0, static_cast<float>(c.sw), static_cast<float>(c.sh)};
        auto drawWith = [&](const draw::scale_kernels::Kernel& k) {
            draw::scale_kernels::DrawImageRectRectWith(k, frame, src, rect, source);
        };
        if (!only.empty()) {
            for (const auto& k : kernels)
                if (only == k.name)
                    for (int i = 0; i < 5; ++i) drawWith(k);
            continue;
        }
        std::vector<double> best(kernels.size(), 1e18);
        for (int round = 0; round < 7; ++round)
            for (std::size_t k = 0; k < kernels.size(); ++k)
                best[k] = std::min(best[k], bench::BestMs(20, [&] { drawWith(kernels[k]); }));
        std::printf("  %-28s", c.what);
        for (double ms : best) std::printf(" %9.1f", ms * 1e3);
        std::printf("\n");
    }
}

// Serves every picture from memory: a smooth picture with detail at the chosen size.
class MemoryLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string&, const SizeChooser& choose) override {
        const draw::ISize size = choose({1600, 1200});
        image::Raster r = image::Raster::Create(size.width, size.height, image::PixelFormat::kBgr24);
        for (int y = 0; y < size.height; ++y) {
            std::uint8_t* p = r.Row(y);
            for (int x = 0; x < size.width; ++x, p += 3) {
                p[0] = static_cast<std::uint8_t>(x * 255 / size.width);
                p[1] = static_cast<std::uint8_t>(y * 255 / size.height);
                p[2] = static_cast<std::uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 200 : 60);
            }
        }
        return r;
    }
};

// The cost of one transition frame of each type (default parameters, no motion): a
// two-picture run whose second picture is all transition, less the run of its first
// picture alone.
void PrintTransitionTypes(const test::TempFolder& folder) {
    const std::string first = folder.Write("memory_first.jpg", ""),
                      second = folder.Write("memory_second.jpg", "");
    const int F = 25, seconds = 4;
    // The best of three runs; type -1 renders the first picture alone.
    auto run = [&](int width, int height, int type) {
        double best = 0.0;
        for (int round = 0; round < 3; ++round) {
            RenderContext ctx;
            InitRenderContext(ctx, kRenderExport, width, height);
            for (const std::string& path : {first, second}) {
                if (type < 0 && path == second) break;
                std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
                CPictureEffect& effect = item->GetEffect();
                effect.SetPictureSeconds(0);
                effect.SetTransitionSeconds(seconds);
                effect.SetMotionEffect(kMotionNone);
                const int t = type < 0 ? kTransitionAlpha : type;
                effect.SetTransition(
                    std::make_unique<StoredTransition>(t, transition_table::DefaultParams(t)));
                ctx.source.pictures.push_back(item);
            }
            DiscardingSink sink;
            MemoryLoader loader;
            ctx.sink = &sink;
            ctx.loader = &loader;
            ctx.framesPerSecond = {F, 1};
            const auto t0 = Clock::now();
            RenderSlideshow(&ctx);
            const double s = Seconds(t0, Clock::now());
            if (round == 0 || s < best) best = s;
        }
        return best;
    };
    std::printf("\ntransition frames, default parameters, no motion (us per frame):\n");
    std::printf("  %-16s %10s %10s\n", "type", "720x480", "960x540");
    const double base720 = run(720, 480, -1), base960 = run(960, 540, -1);
    for (int type = 0; type < kTransitionRandom; ++type) {
        const double t720 = (run(720, 480, type) - base720) / (F * seconds);
        const double t960 = (run(960, 540, type) - base960) / (F * seconds);
        std::printf("  %-16.*s %10.1f %10.1f\n", static_cast<int>(TransitionNames[type].size()),
                    TransitionNames[type].data(), t720 * 1e6, t960 * 1e6);
    }
}

// The time at which every frame arrives.
class StampingSink final : public FrameSink {
public:
    int TakeFrame(const image::Raster&) override {
        stamps.push_back(Clock::now());
        return 0;
    }
    std::vector<Clock::time_point> stamps;
};

// MemoryLoader that times its last load.
class TimedMemoryLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string& path, const SizeChooser& choose) override {
        const auto t0 = Clock::now();
        image::Raster r = m_memory.Load(path, choose);
        lastSeconds = Seconds(t0, Clock::now());
        return r;
    }
    double lastSeconds = 0.0;

private:
    MemoryLoader m_memory;
};

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Microseconds a frame of drawing alone at 720x480: a transition type's frames (default
// parameters, no motion: picture 1 is all transition, its load left out), or with type -1
// the first picture's fade from white.
double RenderOnlyMicroseconds(const test::TempFolder& folder, int type, BandWorkers* bands) {
    const int F = 25, seconds = 2;
    RenderContext ctx;
    InitRenderContext(ctx, kRenderExport, 720, 480);
    ctx.motion.bands = bands;
    const int pictures = type < 0 ? 1 : 2;
    for (int i = 0; i < pictures; ++i) {
        std::shared_ptr<CPictureItem> item =
            CPictureItem::Open(folder.Write("banded_" + std::to_string(i) + ".jpg", ""));
        CPictureEffect& effect = item->GetEffect();
        effect.SetPictureSeconds(0);
        effect.SetTransitionSeconds(seconds);
        effect.SetMotionEffect(kMotionNone);
        const int t = type < 0 ? kTransitionAlpha : type;
        effect.SetTransition(std::make_unique<StoredTransition>(t, transition_table::DefaultParams(t)));
        ctx.source.pictures.push_back(item);
    }
    StampingSink sink;
    TimedMemoryLoader loader;
    ctx.sink = &sink;
    ctx.loader = &loader;
    ctx.framesPerSecond = {F, 1};
    RenderSlideshow(&ctx);
    const std::size_t n = sink.stamps.size();
    // The fade's frames after its first; or the transition's frames, from the last fade frame.
    const std::size_t timed = type < 0 ? n - 1 : static_cast<std::size_t>(F * seconds);
    if (n < timed + 1) return 0.0;
    double s = Seconds(sink.stamps[n - timed - 1], sink.stamps.back());
    if (type >= 0) s -= loader.lastSeconds;
    return s * 1e6 / static_cast<double>(timed);
}

// Every type, or the one `only` names.
void PrintBandedTransitionTypes(const test::TempFolder& folder, int only = -2) {
    BandWorkers bands(ExportDrawThreads());
    const int rounds = 5;
    std::printf(
        "\nrender only, 720x480, default parameters, no motion (us per frame, median of %d alternating "
        "rounds): 1 thread against %d drawing threads\n",
        rounds, bands.Threads());
    std::printf("load average before: %s\n", LoadAverage().c_str());
    const int rows = kTransitionRandom + 1;  // row 0: the fade, then the types
    std::vector<std::vector<double>> one(rows), banded(rows);
    for (int round = 0; round < rounds; ++round)
        for (int row = 0; row < rows; ++row) {
            const int type = row - 1;
            if (only != -2 && type != only) continue;
            if (round % 2 == 0) {
                one[row].push_back(RenderOnlyMicroseconds(folder, type, nullptr));
                banded[row].push_back(RenderOnlyMicroseconds(folder, type, &bands));
            } else {
                banded[row].push_back(RenderOnlyMicroseconds(folder, type, &bands));
                one[row].push_back(RenderOnlyMicroseconds(folder, type, nullptr));
            }
        }
    std::printf("  %-16s %10s %10s %8s\n", "type", "1 thread", "bands", "gain");
    for (int row = 0; row < rows; ++row) {
        if (only != -2 && row - 1 != only) continue;
        const std::string name =
            row == 0 ? "first fade-in"
                     : std::string(TransitionNames[row - 1].data(), TransitionNames[row - 1].size());
        const double a = Median(one[row]), b = Median(banded[row]);
        std::printf("  %-16s %10.1f %10.1f %7.2fx\n", name.c_str(), a, b, b > 0.0 ? a / b : 0.0);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
}

// Microseconds a drawing of a 720x480 picture onto a 720x480 frame takes with each
// parallelogram row kernel: turned by a few angles (shrunk a little, as a spin draws it)
// and as the two halves of a door, opaque and at alpha 0.6.
void PrintWarpKernels() {
    const int W = 720, H = 480;
    const image::Raster picture = MakeCheckeredPicture(W, H);
    image::Raster frame = image::Raster::Create(W, H, image::PixelFormat::kBgr24);
    struct Placement {
        std::string name;
        draw::PointF ul, ur, ll;
        float alpha;
    };
    std::vector<Placement> placements;
    for (double degrees : {5.0, 30.0, 60.0, 135.0}) {
        const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a) * 0.8,
                     s = std::sin(a) * 0.8;
        auto at = [&](double x, double y) {
            return draw::PointF{static_cast<float>(W / 2 + x * c - y * s),
                                static_cast<float>(H / 2 + x * s + y * c)};
        };
        placements.push_back({"turned " + std::to_string(static_cast<int>(degrees)) + " degrees",
                              at(-W / 2, -H / 2), at(W / 2, -H / 2), at(-W / 2, H / 2), 1.0f});
    }
    // A door's left half swung in: its hinge edge kept, its free edge drawn in and up.
    placements.push_back({"door", {0, 0}, {250, 70}, {0, 480}, 1.0f});
    placements.push_back({"door, alpha 0.6", {0, 0}, {250, 70}, {0, 480}, 0.6f});
    const auto kernels = draw::warp_kernels::Kernels::Available();
    std::printf(
        "\nparallelogram drawing, 720x480 picture onto a 720x480 frame (us per drawing, best of 7):\n");
    std::printf("  %-18s", "placement");
    for (const auto& k : kernels) std::printf(" %10s", k.name);
    std::printf(" %9s\n", "gain");
    for (const Placement& p : placements) {
        std::printf("  %-18s", p.name.c_str());
        double first = 0.0, last = 0.0;
        for (std::size_t i = 0; i < kernels.size(); ++i) {
            draw::Paint paint;
            paint.alpha = p.alpha;
            const int draws = 50;
            double best = 0.0;
            for (int round = 0; round < 7; ++round) {
                const auto t0 = Clock::now();
                for (int d = 0; d < draws; ++d)
                    draw::warp_kernels::DrawImagePointsWith(kernels[i], frame, picture, {0, 0, W, H}, p.ul,
                                                            p.ur, p.ll, paint);
                const double us = Seconds(t0, Clock::now()) * 1e6 / draws;
                if (round == 0 || us < best) best = us;
            }
            if (i == 0) first = best;
            last = best;
            std::printf(" %10.1f", best);
        }
        std::printf(" %8.2fx\n", last > 0.0 ? first / last : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--kernels") {
        PrintScaleKernels(argc > 2 ? argv[2] : "");
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--warp") {
        PrintWarpKernels();
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--bands") {
        test::TempFolder folder;
        PrintBandedTransitionTypes(folder, argc > 2 ? std::atoi(argv[2]) : -2);
        return 0;
    }
    test::TempFolder folder;
    std::printf("27-picture slideshow at 720x480, 25 frames/s, into a discarding sink\n");
    std::printf("%-10s %7s %9s %10s %14s %16s\n", "source", "frames", "frames/s", "total ms", "set-up ms/pic",
                "compose us/frame");
    double composeSmall = 0.0;
    int tag = 0;
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{6000, 4000}}) {
        const std::string source = MakeJpeg(folder, w, h);
        RenderShow(folder, source, tag++);  // warm-up
        Result best;
        for (int round = 0; round < 3; ++round) {
            const Result r = RenderShow(folder, source, tag++);
            if (best.frames == 0 || r.total < best.total) best = r;
        }
        const double compose = (best.total - best.setup) / static_cast<double>(best.frames);
        std::printf("%4dx%-5d %7lld %9.1f %10.1f %14.2f %16.1f\n", w, h, best.frames,
                    static_cast<double>(best.frames) / best.total, best.total * 1e3,
                    best.setup * 1e3 / best.loads, compose * 1e6);
        if (w == 800)
            composeSmall = compose;
        else
            std::printf("composition per frame, 6000x4000 over 800x600 sources: %.2f\n",
                        compose / composeSmall);
    }
    PrintTransitionSpeeds(folder, MakeJpeg(folder, 1600, 1200));
    PrintMotionKinds();
    PrintScaleKernels("");
    PrintTransitionTypes(folder);
    PrintBandedTransitionTypes(folder);
    return 0;
}
