/*
 * Renders slideshows and previews through RenderSlideshow and its sibling entry points, with a
 * TestRun in place of real files, encoder and clock. A test fills the run's context and pictures,
 * starts the render, then reads what the fakes noted: the loader its paths and chosen sizes, the
 * sink its frames and the clock its sleeps. Hooks, failure points and keepFrames must be set
 * before the render starts, as they act while frames go out. Pictures are one flat colour in many
 * tests, so a pixel's channels tell how far a fade or transition has come.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "model/picture_item.h"
#include "model/project_setting.h"
#include "platform/sys/events.h"
#include "platform/ui/progress_range.h"
#include "render/band_workers.h"
#include "render/frame_pipeline.h"
#include "render_fakes.h"

using namespace render_test;

// A picture lasts its display plus its transition seconds, and the frame total is cut down to a
// whole number: 5 s at 30000/1001 are 149.85, so 149. An unresolved random transition drops a
// later picture with all its seconds, but not the first picture, which fades in whatever its type.
TEST(FramePipeline, FrameCountTable) {
    struct Case {
        const char* what;
        const char* rate;
        std::vector<TestPicture> pictures;
        int frames;
        int loads;
    };
    // Three display seconds and two transition seconds, 125 frames at 25 a second.
    const TestPicture p32{kRed, 3, 2};
    TestPicture random = p32;
    random.transitionType = kTransitionRandom;
    TestPicture empty = p32;
    empty.pictureSeconds = empty.transitionSeconds = 0;
    // The display seconds count as 0 and the two transition seconds remain, which gives the 50
    // frames expected below.
    TestPicture negative = p32;
    negative.pictureSeconds = -4;
    const std::vector<Case> cases = {
        {"one picture takes its own seconds (29.97)", "29.97", {p32}, 149, 1},
        {"one picture takes its own seconds (25)", "25", {p32}, 125, 1},
        {"a first picture of no seconds has no frames", "25", {empty}, 0, 0},
        {"a first picture of an unresolved type still fades in", "25", {random}, 125, 1},
        {"three pictures at 25", "25", {p32, p32, p32}, 3 * 125, 3},
        // 15 s at 30000/1001 are 449 frames, one more than three times 5 s' 149.
        {"three pictures at 29.97 count the frames of all their seconds", "29.97", {p32, p32, p32}, 449, 3},
        {"mixed durations", "25", {{kRed, 1, 4}, {kRed, 3, 2}, {kRed, 4, 3}}, 125 + 125 + 175, 3},
        {"an unresolved random transition gives no frames", "25", {p32, random, {kRed, 1, 1}}, 125 + 50, 2},
        {"a segment of no frames is skipped unloaded", "25", {p32, empty, {kRed, 1, 1}}, 125 + 50, 2},
        {"negative display seconds count as 0", "25", {p32, negative}, 125 + 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(kRenderExport, 8, 6, FrameRateFromText(c.rate));
        run.AddPictures(c.pictures);
        EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
        EXPECT_EQ(run.sink.frames, c.frames);
        // The count made without rendering has to match the frames sent, since the progress step
        // is derived from it.
        EXPECT_EQ(CountSlideshowFrames(run.ctx.source, run.ctx.framesPerSecond), c.frames);
        EXPECT_EQ(static_cast<int>(run.loader.loads.size()), c.loads);
    }
}

// The loader is asked for a size worked out from the file's own size. With effect 20, 1600x1200 is
// scaled by 480/1200 to fit the frame, giving 640x480. With effect 0 the picture is 35 pixels
// wider and 23 higher than the frame, which leaves the pan something to move across.
TEST(FramePipeline, EachPictureIsLoadedOnceAtItsPrescaledSize) {
    TestRun run(kRenderExport, 720, 480, 1);
    run.AddPictures({{kRed, 1, 0, kTransitionAlpha, {}, 20, {1600, 1200}},
                     {kBlue, 2, 0, kTransitionWipe, {}, 0, {6000, 4000}}});
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    ASSERT_EQ(run.loader.loads.size(), 2u);
    ASSERT_EQ(run.loader.chosen.size(), 2u);
    EXPECT_EQ(run.loader.chosen[0], (draw::ISize{640, 480}));
    EXPECT_EQ(run.loader.chosen[1], (draw::ISize{755, 503}));
    EXPECT_EQ(run.sink.frames, 3);
}

// The plan has to leave out what the run skips, here the unresolved random picture and the one of
// no seconds, so three of the five pictures remain.
TEST(FramePipeline, TheLoadPlanIsWhatTheRunLoads) {
    TestPicture random{kRed, 3, 2, kTransitionRandom}, empty{kRed, 0, 0}, zoomOut{kBlue, 1, 1};
    zoomOut.motion = 13;
    zoomOut.fileSize = {1600, 1200};
    TestPicture pan{kGreen, 2, 1, kTransitionWipe, {}, 0, {3000, 2000}};
    TestRun run(kRenderExport, 720, 480, 2);
    run.AddPictures({{kRed, 1, 1, kTransitionAlpha, {}, 20, {1600, 1200}}, random, pan, empty, zoomOut});
    const auto plan = PlanSlideshowLoads(run.ctx);
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    ASSERT_EQ(plan.size(), run.loader.loads.size());
    // File sizes of the three pictures that are loaded, in slideshow order: the first, the pan and
    // the zoom out.
    const draw::ISize files[] = {{1600, 1200}, {3000, 2000}, {1600, 1200}};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].path, run.loader.loads[i]) << i;
        EXPECT_EQ(plan[i].size(files[i]), run.loader.chosen[i]) << i;
    }
}

// The first picture fades in from white over its transition seconds, then stays for its
// display seconds; with no transition seconds it simply appears.
TEST(FramePipeline, FirstPictureFadesInOverItsTransitionThenStays) {
    // At 4 frames a second a fade of 1 s has four frames, and frame k counted from 0 shows the
    // picture at weight (k + 1) / 4. Over white that leaves green and blue at 255 * 3/4 = 191,
    // then 128, 64 and 0, so the fade's last frame is already the pure picture.
    const struct {
        const char* what;
        int display, transition;
        std::vector<int> greenAndBlue;  ///< of each frame over the red picture
    } cases[] = {
        {"fade of 1 s, then 2 s alone", 2, 1, {191, 128, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"fade alone", 0, 1, {191, 128, 64, 0}},
        {"no fade", 1, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(kRenderExport, 16, 12, 4);
        run.sink.keepFrames = true;
        // The 32x24 file has the frame's proportions, so the picture covers the frame and no
        // background mixes into the samples.
        run.AddPictures({{kRed, c.display, c.transition, kTransitionAlpha, {}, 20, {32, 24}}});
        EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
        ASSERT_EQ(run.sink.kept.size(), c.greenAndBlue.size());
        for (std::size_t k = 0; k < c.greenAndBlue.size(); ++k) {
            const std::uint32_t p = At(run.sink.kept[k], 8, 6);
            // White and red both have full red, so this channel must not move during the fade.
            EXPECT_EQ(Channel(p, 16), 255) << k;
            EXPECT_NEAR(Channel(p, 8), c.greenAndBlue[k], 1) << k;
            EXPECT_NEAR(Channel(p, 0), c.greenAndBlue[k], 1) << k;
        }
        EXPECT_EQ(MaxDistanceTo(run.sink.kept.back(), kRed), 0);
    }
}

// The first picture's motion runs over its transition and display seconds, as every later
// picture's does over its segment: a pan crosses the overhang once, a turning zoom turns
// its 30 degrees once.
TEST(FramePipeline, FirstPictureMotionRunsOverItsWholeSegment) {
    TestRun pan(kRenderExport, 72, 48, 12);
    pan.AddPictures({{kRed, 3, 2, kTransitionAlpha, {}, 0, {300, 200}}});
    EXPECT_EQ(RenderSlideshow(&pan.ctx), 0);
    EXPECT_EQ(pan.sink.frames, 60);
    EXPECT_EQ(pan.ctx.motion.geometry.prescaledWidth, 75);
    // The prescaled picture is 3 pixels wider than the frame, so after 60 frames its left edge has
    // moved from end to end of that overhang and stands at -3.
    EXPECT_NEAR(pan.ctx.motion.geometry.x, 72.0f - 75.0f, 1e-4);

    TestRun turn(kRenderExport, 72, 48, 12);
    turn.AddPictures({{kRed, 3, 2, kTransitionAlpha, {}, kMotionZoomInRotate, {300, 200}}});
    EXPECT_EQ(RenderSlideshow(&turn.ctx), 0);
    // The turn is asked for at frame 60, the count of frames shown, so it covers transition and
    // display together.
    EXPECT_NEAR(MotionTurn(turn.ctx.motion.geometry, kMotionZoomInRotate, turn.sink.frames), 30.0f, 1e-4);
}

TEST(FramePipeline, SkippedPictureLeavesTheLastFrameAsTheOutgoingPicture) {
    TestRun run(kRenderExport, 16, 12, 10);
    run.sink.keepFrames = true;
    run.AddPictures(
        {{kRed, 1, 1}, {kGreen, 1, 1, kTransitionRandom}, {kBlue, 1, 1, kTransitionAlpha, {0, 0}}});
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    // Red and blue have 20 frames each at 10 a second; green, with its unresolved transition, has
    // none.
    ASSERT_EQ(run.sink.kept.size(), 40u);
    // Frame 20 is the first of blue's ten transition frames: red 255 * 0.9 gives 230 and blue 255
    // * 0.1 gives 26. Any green here would mean that the skipped picture had been drawn.
    const std::uint32_t first = At(run.sink.kept[20], 5, 5);  // red under blue at alpha 0.1
    EXPECT_NEAR(Channel(first, 16), 230, 1);
    EXPECT_EQ(Channel(first, 8), 0);
    EXPECT_NEAR(Channel(first, 0), 26, 1);
}

TEST(FramePipeline, ExportStopsAfterTheFrameDuringWhichTheStopWasSet) {
    // Red has frames 1 to 20 and blue 21 to 50, so the stops fall in the opening fade, in red's
    // display time and in blue's display time.
    for (int k : {1, 12, 40}) {
        SCOPED_TRACE(k);
        TestRun run(kRenderExport, 16, 12, 10);
        run.AddPictures(
            {{kRed, 1, 1}, {kBlue, 2, 1, kTransitionWipe, {2, 1}}, {kGreen, 2, 1, kTransitionSpin}});
        sys::AutoResetEvent stop;
        run.ctx.stopEvent = &stop;
        int progressCalls = 0;
        run.ctx.progressCallback = [&](int) { ++progressCalls; };
        // The hook gets a zero-based index and runs while that frame is being output, so the frame
        // in hand still counts and still reports progress.
        run.sink.onFrame = [&](int index) {
            if (index == k - 1) stop.Set();
        };
        // A stopped run returns 2, which tells it apart from a finished one at 0.
        EXPECT_EQ(RenderSlideshow(&run.ctx), 2);
        EXPECT_EQ(run.sink.frames, k);
        EXPECT_EQ(progressCalls, k);
    }
}

TEST(FramePipeline, EncoderErrorEndsTheExportAtOnce) {
    struct Case {
        int failAt, code, progressCalls, loads;
    };
    // Each picture has 20 frames. Index 9 lies in the first, so one picture is loaded; index 24
    // lies in the second, so two are.
    for (const Case& c : {Case{9, 5, 9, 1}, Case{24, 7, 24, 2}}) {
        SCOPED_TRACE(c.code);
        TestRun run(kRenderExport, 16, 12, 10);
        run.AddPictures({{kRed, 1, 1}, {kBlue, 1, 1, kTransitionZoom}, {kGreen, 1, 1}});
        int progressCalls = 0;
        run.ctx.progressCallback = [&](int) { ++progressCalls; };
        run.sink.failAtFrame = c.failAt;
        run.sink.failWith = c.code;
        EXPECT_EQ(RenderSlideshow(&run.ctx), c.code);
        EXPECT_EQ(run.sink.frames, c.failAt + 1);
        // The refused frame reports no progress, unlike the frame during which a stop is set:
        // failing at index 9 gives ten frames sent and nine reports.
        EXPECT_EQ(progressCalls, c.progressCalls);
        EXPECT_EQ(static_cast<int>(run.loader.loads.size()), c.loads);  // no later picture loaded
    }
}

// A slideshow of every kind of segment: pans, zooms, a turn, still pictures that cover the
// frame and pictures that leave background, transitions with and without frames, a missing
// picture. Its frames were recorded from the drawing that cleared, drew and copied every frame.
std::vector<TestPicture> EveryKindOfSegment() {
    // The segments add up to 19 s, which is 95 frames at 5 a second. The recorded hashes depend on
    // each value here, so any change to the list needs new ones.
    return {{kRed, 0, 1, kTransitionAlpha, {}, 0, {96, 64}, true},
            {kRed, 2, 1, kTransitionAlpha, {}, 20, {40, 40}, true},
            {kRed, 1, 1, kTransitionWipe, {2, 1}, 8, {200, 100}, true},
            {kRed, 1, 1, kTransitionSpin, {}, 13, {64, 48}, true},
            {kRed, 1, 0, kTransitionDoor, {}, 18, {64, 64}, true},
            {kRed, 2, 1, kTransitionZoom, {}, 20, {48, 32}, true},
            {kRed, 1, 1, kTransitionDoor, {}, 20, {48, 32}, false, true},
            {kRed, 1, 1, kTransitionCubeFly, {}, 6, {30, 50}, true},
            {kGreen, 2, 1, kTransitionBlinds, {}, 20, {60, 30}}};
}

// FNV-1a over the rows' pixels.
std::uint64_t HashFrame(const image::Raster& r, std::uint64_t h = 14695981039346656037ull) {
    // Hashes the bytes that hold pixels and leaves out row padding, whose content is not part of
    // the picture. Passing the previous result as h chains frames, so their order counts too.
    for (int y = 0; y < r.Height(); ++y)
        for (int i = 0; i < r.Width() * r.BytesPerPixel(); ++i) h = (h ^ r.Row(y)[i]) * 1099511628211ull;
    return h;
}

TEST(FramePipeline, SlideshowFramesAreTheRecordedOnes) {
    struct Case {
        const char* name;
        RenderMode mode;
        int bands;
        std::uint64_t hash;
    };
    // One band and three bands must give the same hash, because sharing the drawing may not change
    // a pixel; the preview has a hash of its own.
    for (const Case& c : {Case{"export", kRenderExport, 1, 0xaa5d245ff6a79a64},
                          Case{"export in bands", kRenderExport, 3, 0xaa5d245ff6a79a64},
                          Case{"preview", kRenderSlideshowPreview, 1, 0x1103ec36723097b0}}) {
        SCOPED_TRACE(c.name);
        TestRun run(c.mode, 48, 32, 5);
        BandWorkers bands(c.bands);
        run.ctx.motion.bands = &bands;
        run.ctx.source.background = 0xFF204060;
        run.sink.keepFrames = true;
        run.AddPictures(EveryKindOfSegment());
        EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
        ASSERT_EQ(run.sink.kept.size(), 95u);
        std::uint64_t hash = 14695981039346656037ull;
        for (const image::Raster& frame : run.sink.kept) hash = HashFrame(frame, hash);
        // On a mismatch the new hash is printed in hex, the form used in the table.
        EXPECT_EQ(hash, c.hash) << std::hex << hash;
        // What reads the frame after the run (a preview's last look) sees the last frame.
        EXPECT_EQ(HashFrame(run.ctx.frame), HashFrame(run.sink.kept.back()));
    }
}

TEST(FramePipeline, ProgressReportsTheTruncatedSumOfSteps) {
    TestRun run(kRenderExport, 8, 6, 7);
    run.AddPictures({{kRed, 1, 1}, {kRed, 2, 1}, {kRed, 1, 2}});
    // Eight seconds at 7 frames a second make 56 frames, and so 56 steps.
    const long long total = CountSlideshowFrames(run.ctx.source, FrameRate{7, 1});
    run.ctx.progressStep = ui::kProgressMax / static_cast<double>(total);
    std::vector<int> reported;
    run.ctx.progressCallback = [&](int position) { reported.push_back(position); };
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    ASSERT_EQ(static_cast<long long>(reported.size()), total);
    double sum = 0.0;
    for (std::size_t k = 0; k < reported.size(); ++k) {
        // Repeats the additions in the same order, so the rounding errors match and the truncated
        // values can be compared exactly.
        sum += run.ctx.progressStep;
        EXPECT_EQ(reported[k], static_cast<int>(sum)) << k;
    }
    // The sum of 56 rounded steps can end just under the maximum, and truncation then gives one
    // less.
    EXPECT_GE(reported.back(), ui::kProgressMax - 1);
    EXPECT_LE(reported.back(), ui::kProgressMax);
}

// The wait is the frame period less the time since the last frame: 33 - (110 - 100) = 23. The 67
// ms from 133 to 200 exceed the period, so the second frame does not sleep.
TEST(FramePipeline, PreviewFramesArePacedByThePeriod) {
    TestRun run(kRenderSlideshowPreview, 8, 6, 30);
    run.ctx.framePeriod = 33;
    run.ctx.lastTick = 100;
    run.clock.now = 110;  // ready 10 ms after the last frame: shown 23 ms later
    EXPECT_EQ(OutputFrame(&run.ctx), 0);
    ASSERT_EQ(run.clock.sleeps, (std::vector<std::uint32_t>{23}));
    EXPECT_EQ(run.ctx.lastTick, 133u);
    run.clock.now = 200;  // late: shown at once
    EXPECT_EQ(OutputFrame(&run.ctx), 0);
    EXPECT_EQ(run.clock.sleeps.size(), 1u);
    EXPECT_EQ(run.ctx.lastTick, 200u);
    run.ctx.lastTick = 0xFFFFFFF0u;  // the tick count wraps around
    run.clock.now = 5;
    EXPECT_EQ(OutputFrame(&run.ctx), 0);
    // In unsigned 32-bit arithmetic 5 - 0xFFFFFFF0 is 21, so 33 - 21 = 12 ms remain; a signed or
    // wider difference would break this at the wrap.
    EXPECT_EQ(run.clock.sleeps.back(), 12u);
    EXPECT_EQ(run.sink.frames, 3);
}

TEST(FramePipeline, PreviewStopsOnItsStopEvent) {
    TestRun run(kRenderSlideshowPreview, 8, 6, 30);
    run.AddPictures({{kRed, 1, 1}, {kBlue, 1, 1}});
    sys::AutoResetEvent stop;
    run.ctx.stopEvent = &stop;
    run.sink.onFrame = [&](int index) {
        if (index == 2) stop.Set();
    };
    EXPECT_EQ(RenderSlideshow(&run.ctx), 2);
    EXPECT_EQ(run.sink.frames, 3);
    // The event resets itself when a wait takes it, so the render has to look at it without taking
    // it, or the driver would miss the stop.
    EXPECT_TRUE(stop.IsSet());  // left for the driver that stops the run
}

TEST(FramePipeline, TransitionPreviewShowsPictureAThenOneSegment) {
    TestRun run(kRenderTransitionPreview, 32, 24, 30);
    run.sink.keepFrames = true;
    const std::string a = run.folder / "a.jpg", b = run.folder / "b.jpg";
    run.loader.Add(a, {{32, 12}, kRed});
    run.loader.Add(b, {{64, 48}, kBlue});
    // The context keeps a pointer to this transition, so it has to live until the render is over.
    StoredTransition alpha(kTransitionAlpha, {0, 0});
    run.ctx.source.stillPicturePath = a;
    run.ctx.source.incomingPicturePath = b;
    run.ctx.source.incomingMotionEffect = 20;
    run.ctx.source.displaySeconds = 3;
    run.ctx.source.transitionSeconds = 2;
    run.ctx.source.transition = &alpha;
    EXPECT_EQ(RenderTransitionPreview(&run.ctx), 0);
    EXPECT_EQ(run.sink.stills, 1);
    // Two transition and three display seconds at 30 a second; picture A is counted as a still and
    // not among the frames.
    EXPECT_EQ(run.sink.frames, 150);
    EXPECT_EQ(run.loader.loads, (std::vector<std::string>{a, b}));
    // Picture A fitted to the full width, centred; the rest of the frame left as it was.
    EXPECT_EQ(At(run.sink.lastStill, 16, 12), kRed);
    // A 32x12 picture centred in 24 rows fills rows 6 to 17, so row 2 lies above it.
    EXPECT_EQ(At(run.sink.lastStill, 16, 2), 0u);
    // The first of 60 transition frames has moved one sixtieth of the way to blue.
    EXPECT_NEAR(Channel(At(run.sink.kept[0], 16, 12), 16), 255 * 59 / 60, 1);
    EXPECT_EQ(MaxDistanceTo(run.sink.kept[59], kBlue), 0);  // the 60th frame ends the transition
    EXPECT_EQ(MaxDistanceTo(run.sink.kept[149], kBlue), 0);
}

TEST(FramePipeline, ShowFirstPictureOnlyInTheSlideshowPreview) {
    TestRun preview(kRenderSlideshowPreview, 20, 20, 25);
    preview.AddPictures({{kGreen, 1, 1, kTransitionAlpha, {}, 20, {10, 20}}, {kBlue}});
    EXPECT_EQ(ShowFirstPicture(&preview.ctx), 0);
    EXPECT_EQ(preview.sink.stills, 1);
    EXPECT_EQ(preview.sink.frames, 0);
    EXPECT_EQ(At(preview.sink.lastStill, 10, 10), kGreen);  // fitted to the full height
    // The 10x20 picture fills columns 5 to 14 of the 20, so column 2 lies beside it.
    EXPECT_EQ(At(preview.sink.lastStill, 2, 10), 0u);

    TestRun exportRun(kRenderExport, 20, 20, 25);
    exportRun.AddPictures({{kGreen}});
    // In export mode the call returns 1 before it loads or shows a picture.
    EXPECT_EQ(ShowFirstPicture(&exportRun.ctx), 1);
    EXPECT_EQ(exportRun.sink.stills, 0);
    EXPECT_TRUE(exportRun.loader.loads.empty());
}

TEST(FramePipeline, UnloadablePictureStillYieldsItsFramesOfBackground) {
    TestPicture missing{kGreen, 2, 1, kTransitionWipe, {0, 1}, 0};
    missing.missing = true;
    TestRun run(kRenderExport, 16, 12, 10);
    run.sink.keepFrames = true;
    run.ctx.source.background = kBlack;
    run.AddPictures({{kRed, 1, 1}, missing});
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    // A picture that fails to load keeps its place in time: 20 frames of red, then 30 for the
    // missing one, so the length still matches the count.
    ASSERT_EQ(run.sink.frames, 20 + 30);
    EXPECT_EQ(MaxDistanceTo(run.sink.kept.back(), kBlack), 0);
    const MotionGeometry& g = run.ctx.motion.geometry;
    EXPECT_EQ(g.w, 0.0f);  // no size taken from a picture that never loaded
    // With no picture size known, a division by it could give NaN, which would spread through the
    // later positions.
    EXPECT_FALSE(std::isnan(g.x));

    // A picture whose header reads but whose pixels do not: its size is known, its
    // frames show the background.
    TestRun corrupt(kRenderExport, 16, 12, 10);
    corrupt.sink.keepFrames = true;
    corrupt.AddPictures({{kRed, 1, 1}});
    const std::string path = corrupt.ctx.source.pictures[0]->GetWorkingCopyPath();
    // Comes after AddPictures, because the path is taken from the picture it made; this entry
    // gives the loader a known size but pixels that fail.
    corrupt.loader.Add(path, {{64, 48}, kRed, false, true});
    EXPECT_EQ(RenderSlideshow(&corrupt.ctx), 0);
    EXPECT_EQ(corrupt.sink.frames, 20);
    EXPECT_EQ(MaxDistanceTo(corrupt.sink.kept.back(), kBlack), 0);  // faded from white to the background
}

// ReadSegmentPicture brings stored values into range: wipe {9, 4} becomes {3, 1}, blinds {5, 99}
// becomes {1, 10} and negative seconds become 0. A motion effect out of range becomes 20 on either
// side, so -1 does not turn into 0, which is a pan.
TEST(FramePipeline, SegmentValuesAreMadeSafeWhenRead) {
    TestRun run(kRenderExport, 8, 6, 25);
    run.AddPictures({{kRed, 1, 1, kTransitionWipe, {9, 4}, 33},
                     {kRed, -2, -3, kTransitionAlpha, {-2, 8}, -1},
                     {kRed, 1, 1, kTransitionBlinds, {5, 99}, 21}});
    const SegmentPicture wipe = ReadSegmentPicture(run.ctx, 0);
    EXPECT_EQ(wipe.transitionParams, (TransitionParams{3, 1}));
    EXPECT_EQ(wipe.motionEffect, 20);
    const SegmentPicture alpha = ReadSegmentPicture(run.ctx, 1);
    EXPECT_EQ(alpha.transitionParams, (TransitionParams{0, 0}));
    EXPECT_EQ(alpha.pictureSeconds, 0);
    EXPECT_EQ(alpha.transitionSeconds, 0);
    EXPECT_EQ(alpha.motionEffect, 20);
    const SegmentPicture blinds = ReadSegmentPicture(run.ctx, 2);
    EXPECT_EQ(blinds.transitionParams, (TransitionParams{1, 10}));
    EXPECT_EQ(blinds.motionEffect, 20);
    // Index 3 is one past the last picture; the answer is type -1 and not a read beyond the list.
    EXPECT_EQ(ReadSegmentPicture(run.ctx, 3).transitionType, -1);
}

TEST(FramePipeline, EmptySlideshowRendersNothing) {
    TestRun run(kRenderExport, 8, 6, 25);
    // Having nothing to render counts as success, so the result is 0.
    EXPECT_EQ(RenderSlideshow(&run.ctx), 0);
    EXPECT_EQ(run.sink.frames, 0);
    EXPECT_TRUE(run.loader.loads.empty());
}
