#pragma once

// Small stand-ins for the pipeline's services and helpers that build runs in memory.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/transition.h"
#include "platform/image/raster.h"
#include "render/frame_sink.h"
#include "render/picture_loader.h"
#include "render/render_clock.h"
#include "render/render_context.h"
#include "support/temp_folder.h"

namespace render_test {

inline constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                               kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kMagenta = 0xFFFF00FF;

/// A transition of any type with any stored values, as a file may hold them.
class StoredTransition final : public CTransition {
public:
    StoredTransition(int type, TransitionParams params) : CTransition(type, params) {}
};

/// Pictures by path: each a solid colour (or a pattern) of a size in its "file". Counts
/// loads and keeps the sizes it was asked for.
class FakeLoader final : public PictureLoader {
public:
    struct Entry {
        draw::ISize fileSize;
        std::uint32_t colour = kRed;
        bool pattern = false;  ///< each pixel a colour of its own (position-coded)
        bool corrupt = false;  ///< the header reads, the decode fails
    };
    void Add(const std::string& path, Entry entry) { m_entries[path] = entry; }

    image::Raster Load(const std::string& path, const SizeChooser& choose) override;

    std::vector<std::string> loads;   ///< every path asked for, in order
    std::vector<draw::ISize> chosen;  ///< the sizes chosen for them

private:
    std::map<std::string, Entry> m_entries;
};

/// Records frames and returns a scripted result at a chosen frame.
class RecordingSink final : public FrameSink {
public:
    int TakeFrame(const image::Raster& frame) override;
    void ShowStill(const image::Raster& frame) override;

    bool keepFrames = false;
    int failAtFrame = -1;  ///< 0-based frame index at which `failWith` is returned
    int failWith = 0;
    std::function<void(int index)> onFrame;  ///< after the frame was recorded

    int frames = 0;
    int stills = 0;
    std::vector<image::Raster> kept;
    image::Raster lastStill;
};

/// A clock that only moves when told or when slept on.
class FakeClock final : public RenderClock {
public:
    std::uint32_t TickMs() override { return now; }
    void SleepMs(std::uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        now += milliseconds;
    }
    std::uint32_t now = 1000;
    std::vector<std::uint32_t> sleeps;
};

/// One picture of a test slideshow.
struct TestPicture {
    std::uint32_t colour = kRed;
    int pictureSeconds = 1;
    int transitionSeconds = 1;
    int transitionType = kTransitionAlpha;
    TransitionParams params{};
    int motion = 20;
    draw::ISize fileSize{64, 48};
    bool pattern = false;
    bool missing = false;  ///< no such picture for the loader
};

/// A run with fakes installed: its context, sink, loader, clock and the files behind the
/// picture records.
struct TestRun {
    TestRun(RenderMode mode, int width, int height, FrameRate framesPerSecond);
    /// At a whole number of frames a second.
    TestRun(RenderMode mode, int width, int height, int framesPerSecond)
        : TestRun(mode, width, height, FrameRate{framesPerSecond, 1}) {}

    /// Modes 1 and 2: appends pictures to the slideshow (their files are made empty on disk
    /// so that picture records can be opened; the loader serves their pixels).
    void AddPictures(const std::vector<TestPicture>& pictures);

    test::TempFolder folder;
    FakeLoader loader;
    RecordingSink sink;
    FakeClock clock;
    RenderContext ctx;
    std::vector<std::unique_ptr<StoredTransition>> previewTransitions;
    int added = 0;
};

/// A solid raster.
image::Raster Solid(int width, int height, std::uint32_t argb,
                    image::PixelFormat format = image::PixelFormat::kBgr24);
/// The pixel as 0xAARRGGBB (alpha 0xFF for 24-bit rasters).
std::uint32_t At(const image::Raster& r, int x, int y);
/// One channel (shift 16 red, 8 green, 0 blue) of a colour.
inline int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}
/// Largest channel difference between every pixel and a colour.
int MaxDistanceTo(const image::Raster& r, std::uint32_t argb);
/// Largest channel difference between two rasters of the same size (-1 when they differ).
int MaxDistance(const image::Raster& a, const image::Raster& b);
/// Pixels holding exactly `argb`.
int CountPixels(const image::Raster& r, std::uint32_t argb);
/// The colour of the pattern at (x, y).
std::uint32_t PatternAt(int x, int y);

}  // namespace render_test
