#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/audio_player.h"
#include "model/project_context.h"
#include "model/slideshow.h"
#include "platform/draw/fill.h"
#include "platform/sys/events.h"
#include "platform/sys/random15.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "render/frame_presenter.h"
#include "render/latest_frame_presenter.h"
#include "render/preview_player.h"
#include "render_fakes.h"

using namespace render_test;

namespace {

// Waits on the preview thread are bounded, so a broken stop fails the test instead of
// hanging it.
constexpr int kHookTimeoutMs = 5000;

// Records what the preview thread presents: each picture's centre pixel and whether the
// whole picture is one colour, the first and last pictures, the busy changes, and whether
// the player said it was running at every call.
class FakePresenter final : public FramePresenter {
public:
    struct Shown {
        std::uint32_t centre;
        bool solid;
    };

    void Present(const image::Raster& frame) override {
        const bool running = isRunning ? isRunning() : true;
        std::function<void(int)> hook;
        int index = 0;
        {
            std::lock_guard lock(mutex);
            index = static_cast<int>(shown.size());
            const std::uint32_t centre = At(frame, frame.Width() / 2, frame.Height() / 2);
            shown.push_back({centre, MaxDistanceTo(frame, centre) == 0});
            if (shown.size() == 1) first = frame.Clone();
            last = frame.Clone();
            width = frame.Width();
            height = frame.Height();
            if (!running) ++presentedWhileNotRunning;
            hook = onPresent;
        }
        if (hook) hook(index);
    }
    void ShowBusy(bool busy) override {
        std::lock_guard lock(mutex);
        busyChanges.push_back({busy, static_cast<int>(shown.size())});
    }

    std::mutex mutex;
    std::vector<Shown> shown;
    image::Raster first, last;
    int width = 0, height = 0;
    int presentedWhileNotRunning = 0;
    std::vector<std::pair<bool, int>> busyChanges;  // state, pictures shown before it
    std::function<void(int index)> onPresent;       // on the preview thread, after recording
    std::function<bool()> isRunning;
};

// Records the music calls in order and numbers its playbacks as the music preview does.
class FakeAudio final : public AudioPlayer {
public:
    void PlayProjectAudio() override {
        calls.push_back("play");
        playback = ++started;
    }
    void StopAudio() override {
        calls.push_back("stop");
        playback = 0;
    }
    std::uint64_t CurrentPlayback() const override { return playback; }
    std::vector<std::string> calls;
    std::uint64_t started = 0;
    std::uint64_t playback = 0;
};

// Takes the posted messages from any thread.
class PostRecorder final : public ui::UserInterface {
public:
    struct Posted {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        friend bool operator==(const Posted&, const Posted&) = default;
    };
    PostRecorder() { ui::Install(this); }
    ~PostRecorder() override { ui::Install(nullptr); }
    int MessageBox(const std::string&, const std::string&, unsigned) override { return ui::kResultOk; }
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        const bool running = isRunning ? isRunning() : true;
        std::lock_guard lock(mutex);
        posted.push_back({message, wParam, lParam});
        if (!running) ++postedWhileNotRunning;
    }
    std::vector<Posted> Taken() {
        std::lock_guard lock(mutex);
        return posted;
    }

    std::function<bool()> isRunning;  // set before the first preview starts
    std::atomic<int> postedWhileNotRunning{0};

private:
    std::mutex mutex;
    std::vector<Posted> posted;
};

class FakeProject final : public ProjectContext {
public:
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return {}; }
    std::string GetDefaultMusicPath() const override { return {}; }
};

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        loader.Add("A.jpg", {{1024, 768}, kRed});
        loader.Add("B.jpg", {{1024, 768}, kBlue});
        presenter.isRunning = [this] { return player.IsPreviewRunning(); };
        poster.isRunning = [this] { return player.IsPreviewRunning(); };
        PreviewServices services;
        services.audio = &audio;
        services.clock = &clock;
        services.loader = &loader;
        services.pumpMessages = [this] {
            ++pumps;
            if (onPump) onPump();
        };
        player.SetServices(services);
    }

    TransitionPreviewRequest TransitionRequest(int tvStandard = 0, int aspect = 0) {
        TransitionPreviewRequest request;
        request.tvStandard = tvStandard;
        request.aspect = aspect;
        request.pictureA = "A.jpg";
        request.pictureB = "B.jpg";
        request.motionEffect = 20;
        request.displaySeconds = 3;
        request.transitionSeconds = 2;
        request.transition = &alpha;
        request.presenter = &presenter;
        return request;
    }

    // A slideshow of solid pictures, each shown `seconds` seconds after a cross-fade of
    // `seconds` seconds.
    std::unique_ptr<CSlideshow> Slideshow(const std::vector<std::uint32_t>& colours, int seconds = 1) {
        auto show = std::make_unique<CSlideshow>(project, "Show", folder.Path(), folder.Path());
        for (std::uint32_t colour : colours) {
            const std::string path = folder.Write("p" + std::to_string(pictureFiles++) + ".jpg", "");
            loader.Add(path, {{1024, 768}, colour});
            EXPECT_EQ(show->AddPictureUnchecked(path), 0);
            CPictureEffect& effect = show->GetPicture(show->GetPictureCount() - 1)->GetEffect();
            effect.SetPictureSeconds(seconds);
            effect.SetTransitionSeconds(seconds);
            effect.SetMotionEffect(20);
            effect.SetTransition(std::make_unique<StoredTransition>(kTransitionAlpha, TransitionParams{}));
        }
        return show;
    }

    SlideshowPreviewRequest SlideshowRequest(const CSlideshow& show, void* notifyWindow = nullptr) {
        SlideshowPreviewRequest request;
        request.slideshow = &show;
        request.presenter = &presenter;
        request.notifyWindow = notifyWindow;
        return request;
    }

    // Makes the preview thread wait at its picture `index` until the next stop pumps.
    void HoldAtPicture(int index) {
        presenter.onPresent = [this, index](int shown) {
            if (shown != index) return;
            reached.Set();
            EXPECT_TRUE(release.Wait(kHookTimeoutMs));
        };
        onPump = [this] { release.Set(); };
    }

    std::vector<std::uintptr_t> PostedOf(unsigned message) {
        std::vector<std::uintptr_t> generations;
        for (const PostRecorder::Posted& p : poster.Taken())
            if (p.message == message) generations.push_back(p.wParam);
        return generations;
    }

    test::TempFolder folder;
    FakeProject project;
    FakeLoader loader;
    FakeClock clock;
    FakeAudio audio;
    PostRecorder poster;
    FakePresenter presenter;
    StoredTransition alpha{kTransitionAlpha, {}};
    sys::AutoResetEvent reached, release;
    std::function<void()> onPump;
    int pumps = 0;
    int pictureFiles = 0;
    PreviewPlayer player;  // last: its thread ends before the fakes go
};

TEST_F(PreviewTest, TransitionPreviewPlaysItsSegmentBetweenTwoLooksAtPictureA) {
    const struct {
        int tvStandard, aspect;
        int height, frames, transitionFrames;
        std::uint32_t period;
    } cases[] = {
        {0, 0, 168, 150, 60, 33},  // 3 s + 2 s at 30 frames a second
        {1, 1, 126, 125, 50, 40},  // the same at 25, in the 16:9 frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tvStandard);
        presenter.shown.clear();
        clock.sleeps.clear();
        TransitionPreviewRequest request = TransitionRequest(c.tvStandard, c.aspect);
        ASSERT_EQ(player.StartTransitionPreview(&request), 0);
        player.WaitForPreviewEnd();
        EXPECT_FALSE(player.IsPreviewRunning());

        ASSERT_EQ(presenter.shown.size(), static_cast<std::size_t>(c.frames + 2));
        EXPECT_EQ(presenter.width, 224);
        EXPECT_EQ(presenter.height, c.height);
        EXPECT_EQ(presenter.shown.front().centre, kRed);
        EXPECT_EQ(presenter.shown.back().centre, kRed);
        EXPECT_EQ(MaxDistance(presenter.first, presenter.last), 0);
        // The transition frames blend; the display frames show picture B alone (fitted into
        // the wide frame between two bars of background).
        EXPECT_NE(presenter.shown[1].centre, kBlue);
        for (int f = c.transitionFrames; f < c.frames; ++f) {
            const FakePresenter::Shown& shown = presenter.shown[static_cast<std::size_t>(f + 1)];
            EXPECT_EQ(shown.centre, kBlue);
            EXPECT_EQ(shown.solid, c.aspect == 0);
        }
        // The clock never moves on its own, so each frame waits a whole period.
        EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(static_cast<std::size_t>(c.frames), c.period));
        EXPECT_EQ(presenter.presentedWhileNotRunning, 0);
    }
    EXPECT_TRUE(poster.Taken().empty());
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(PreviewTest, PictureAIsFittedOverTheBackgroundInTheWideFrame) {
    TransitionPreviewRequest request = TransitionRequest(0, 1);
    request.transition = nullptr;  // no transition: picture A, then A again
    request.background = kGreen;
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    player.WaitForPreviewEnd();
    ASSERT_EQ(presenter.shown.size(), 2u);
    // A 4:3 picture in a 224 x 126 frame: 168 wide at x = 28, green at the sides.
    EXPECT_EQ(At(presenter.last, 0, 60), kGreen);
    EXPECT_EQ(At(presenter.last, 223, 60), kGreen);
    EXPECT_EQ(At(presenter.last, 112, 60), kRed);
}

TEST_F(PreviewTest, RandomMotionIsDrawnFromTheFifteenBitSourceWhenThePreviewStarts) {
    const struct {
        int draw, code;
    } cases[] = {{0, 0}, {1638, 0}, {1639, 1}, {16384, 10}, {32766, 19}, {32767, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        sys::ScopedRandom15Script script{c.draw};
        TransitionPreviewRequest request = TransitionRequest();
        request.motionEffect = 21;
        ASSERT_EQ(player.StartTransitionPreview(&request), 0);
        EXPECT_EQ(request.motionEffect, c.code);
        EXPECT_EQ(script.Remaining(), 0u);
        player.StopPreview();
    }
    // A concrete code is left as it is, and draws nothing.
    sys::ScopedRandom15Script script{5};
    TransitionPreviewRequest request = TransitionRequest();
    request.motionEffect = 7;
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    EXPECT_EQ(request.motionEffect, 7);
    EXPECT_EQ(script.Remaining(), 1u);
}

TEST_F(PreviewTest, SlideshowPreviewRunToItsEndPostsDoneThenEnded) {
    int pane = 0;
    for (void* window : {static_cast<void*>(&pane), static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(window != nullptr);
        presenter.shown.clear();
        presenter.busyChanges.clear();
        clock.sleeps.clear();
        audio.calls.clear();
        const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen, kBlue});
        SlideshowPreviewRequest request = SlideshowRequest(*show, window);
        const std::size_t postedBefore = poster.Taken().size();
        ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
        EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop", "play"}));
        player.WaitForPreviewEnd();

        // 60 frames for each picture at 30 a second, then picture 0 again. Picture 0 fades in
        // from white over its transition second and stays for its display second.
        ASSERT_EQ(presenter.shown.size(), 3 * 60u + 1u);
        EXPECT_NE(presenter.shown[0].centre, kRed);
        EXPECT_EQ(presenter.shown[29].centre, kRed);
        EXPECT_EQ(presenter.shown[59].centre, kRed);
        EXPECT_NE(presenter.shown[60].centre, kRed);
        EXPECT_EQ(presenter.shown[179].centre, kBlue);
        EXPECT_TRUE(presenter.shown.back().solid);
        EXPECT_EQ(presenter.shown.back().centre, kRed);
        // A busy second before the first frame.
        EXPECT_EQ(presenter.busyChanges, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 0}}));
        std::uint32_t leadIn = 0;
        for (std::size_t i = 0; i + 180 < clock.sleeps.size(); ++i) leadIn += clock.sleeps[i];
        EXPECT_EQ(leadIn, 1000u);

        const std::uintptr_t generation = player.GetGeneration();
        std::vector<PostRecorder::Posted> expected;
        if (window)
            expected.push_back({ui::WM_PREVIEW_DONE, generation, reinterpret_cast<std::intptr_t>(window)});
        expected.push_back({ui::WM_PREVIEW_ENDED, generation, 0});
        const std::vector<PostRecorder::Posted> posted = poster.Taken();
        EXPECT_EQ(
            std::vector<PostRecorder::Posted>(posted.begin() + static_cast<long>(postedBefore), posted.end()),
            expected);
        // The thread still counted as running when it posted.
        EXPECT_EQ(poster.postedWhileNotRunning, 0);
    }
}

TEST_F(PreviewTest, SlideshowPreviewStoppedHalfWayShowsTheFirstPictureAndPostsOnlyEnded) {
    const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen, kBlue});
    SlideshowPreviewRequest request = SlideshowRequest(*show, &request);
    HoldAtPicture(75);
    ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
    ASSERT_TRUE(reached.Wait(kHookTimeoutMs));
    EXPECT_TRUE(player.IsPreviewRunning());
    player.StopPreview();

    EXPECT_FALSE(player.IsPreviewRunning());
    EXPECT_FALSE(player.IsPreviewStopping());
    EXPECT_GE(pumps, 1);
    // The frame being shown finished, then the first picture came back.
    ASSERT_EQ(presenter.shown.size(), 77u);
    EXPECT_TRUE(presenter.shown.back().solid);
    EXPECT_EQ(presenter.shown.back().centre, kRed);
    EXPECT_EQ(poster.Taken(),
              (std::vector<PostRecorder::Posted>{{ui::WM_PREVIEW_ENDED, player.GetGeneration(), 0}}));
}

TEST_F(PreviewTest, AStartWhileAStopPumpsIsRefusedAndStartsNoThread) {
    TransitionPreviewRequest request = TransitionRequest();
    const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen});
    SlideshowPreviewRequest slideshowRequest = SlideshowRequest(*show);
    HoldAtPicture(3);
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    ASSERT_TRUE(reached.Wait(kHookTimeoutMs));
    const std::uintptr_t generation = player.GetGeneration();

    std::vector<int> results;
    onPump = [&] {
        // Once released the thread ends; a slow machine may pump again before the stop sees it.
        if (!results.empty()) return;
        EXPECT_TRUE(player.IsPreviewStopping());
        EXPECT_TRUE(player.IsPreviewRunning());
        results.push_back(player.StartTransitionPreview(&request));
        results.push_back(player.StartSlideshowPreview(&slideshowRequest));
        player.StopPreview();  // returns at once: a stop is in progress
        release.Set();
    };
    player.StopPreview();

    ASSERT_EQ(results.size(), 2u);
    for (int r : results) EXPECT_EQ(r, 1);
    EXPECT_FALSE(player.IsPreviewRunning());
    EXPECT_FALSE(player.IsPreviewStopping());
    EXPECT_EQ(player.GetGeneration(), generation);
    EXPECT_TRUE(audio.calls.empty());
    // Picture A, frames 0 and 1, the held frame 2, and A again: nothing from another preview.
    EXPECT_EQ(presenter.shown.size(), 5u);
}

TEST_F(PreviewTest, AStartWhileAPreviewRunsEndsThatPreviewFirst) {
    TransitionPreviewRequest request = TransitionRequest();
    HoldAtPicture(6);
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    ASSERT_TRUE(reached.Wait(kHookTimeoutMs));
    {
        std::lock_guard lock(presenter.mutex);
        presenter.onPresent = nullptr;
    }
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    player.WaitForPreviewEnd();

    // The first run: A, frames 0 to 5, A again; then the whole second run.
    ASSERT_EQ(presenter.shown.size(), 8u + 152u);
    EXPECT_EQ(presenter.shown[7].centre, kRed);
    EXPECT_TRUE(presenter.shown[7].solid);
    EXPECT_EQ(presenter.shown[8].centre, kRed);
    EXPECT_EQ(player.GetGeneration(), 2u);
}

TEST_F(PreviewTest, ALateEndMessageOfAnEarlierPreviewLeavesTheNewMusicPlaying) {
    const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen});
    SlideshowPreviewRequest request = SlideshowRequest(*show);
    ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
    player.WaitForPreviewEnd();
    const std::uintptr_t first = PostedOf(ui::WM_PREVIEW_ENDED).at(0);

    ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
    player.WaitForPreviewEnd();
    const std::vector<std::uintptr_t> ended = PostedOf(ui::WM_PREVIEW_ENDED);
    ASSERT_EQ(ended.size(), 2u);
    const std::uintptr_t second = ended[1];
    EXPECT_NE(first, second);

    audio.calls.clear();
    EXPECT_FALSE(player.HandlePreviewEnded(first));
    EXPECT_TRUE(audio.calls.empty());
    // A transition preview plays no music of its own: the slideshow's end still stops it.
    TransitionPreviewRequest transition = TransitionRequest();
    ASSERT_EQ(player.StartTransitionPreview(&transition), 0);
    EXPECT_TRUE(player.HandlePreviewEnded(second));
    EXPECT_EQ(audio.calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(player.HandlePreviewEnded(0));
}

TEST_F(PreviewTest, TheEndOfAStoppedPreviewLeavesMusicStartedAfterItPlaying) {
    const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen});
    SlideshowPreviewRequest request = SlideshowRequest(*show);
    ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
    player.StopPreview();
    const std::uintptr_t ended = PostedOf(ui::WM_PREVIEW_ENDED).at(0);

    // Stop Preview stops the music, then Play Music starts other music before the
    // preview's end message is handled.
    audio.StopAudio();
    audio.PlayProjectAudio();
    audio.calls.clear();
    EXPECT_FALSE(player.HandlePreviewEnded(ended));
    EXPECT_TRUE(audio.calls.empty());

    // The preview's own music still playing at its end is stopped.
    ASSERT_EQ(player.StartSlideshowPreview(&request), 0);
    player.WaitForPreviewEnd();
    audio.calls.clear();
    EXPECT_TRUE(player.HandlePreviewEnded(player.GetGeneration()));
    EXPECT_EQ(audio.calls, std::vector<std::string>{"stop"});
}

TEST_F(PreviewTest, StopWhenNothingRunsOrAfterTheEndReturnsAtOnce) {
    player.StopPreview();
    EXPECT_EQ(pumps, 0);
    TransitionPreviewRequest request = TransitionRequest();
    request.displaySeconds = 0;
    request.transitionSeconds = 0;
    ASSERT_EQ(player.StartTransitionPreview(&request), 0);
    player.WaitForPreviewEnd();
    player.StopPreview();
    EXPECT_EQ(pumps, 0);
    EXPECT_FALSE(player.IsPreviewRunning());
    EXPECT_EQ(presenter.shown.size(), 2u);
}

TEST_F(PreviewTest, HundredsOfStartsAndStopsLeaveNoThreadBehind) {
    const std::unique_ptr<CSlideshow> show = Slideshow({kRed, kGreen, kBlue});
    SlideshowPreviewRequest slideshowRequest = SlideshowRequest(*show, &slideshowRequest);
    TransitionPreviewRequest transitionRequest = TransitionRequest();
    int slideshowStarts = 0;
    for (int round = 0; round < 300; ++round) {
        // Kinds 2 and 3 start while another preview runs (kind 3's is stopped by the next start).
        const int kind = round % 4;
        if (kind != 1) {
            ASSERT_EQ(player.StartTransitionPreview(&transitionRequest), 0);
        }
        if (kind == 1 || kind == 2) {
            ASSERT_EQ(player.StartSlideshowPreview(&slideshowRequest), 0);
            ++slideshowStarts;
        }
        if (kind == 3) continue;
        player.StopPreview();
        ASSERT_FALSE(player.IsPreviewRunning());
        ASSERT_FALSE(player.IsPreviewStopping());
    }
    player.StopPreview();

    EXPECT_EQ(presenter.presentedWhileNotRunning, 0);
    EXPECT_EQ(poster.postedWhileNotRunning, 0);
    const std::vector<std::uintptr_t> ended = PostedOf(ui::WM_PREVIEW_ENDED);
    EXPECT_EQ(static_cast<int>(ended.size()), slideshowStarts);
    for (std::size_t i = 1; i < ended.size(); ++i) EXPECT_LT(ended[i - 1], ended[i]);
    int plays = 0;
    for (const std::string& call : audio.calls) plays += call == "play";
    EXPECT_EQ(plays, slideshowStarts);
}

TEST(LatestFramePresenter, KeepsACopyOfTheNewestFrameForThePainter) {
    int notified = 0;
    LatestFramePresenter presenter([&] { ++notified; });
    EXPECT_FALSE(presenter.PaintLatest([](const image::Raster&) { ADD_FAILURE(); }));

    image::Raster frame = Solid(4, 3, kRed, image::PixelFormat::kBgra32);
    presenter.Present(frame);
    draw::Clear(frame, kBlue);  // the preview goes on drawing into its own frame
    std::uint32_t painted = 0;
    EXPECT_TRUE(presenter.PaintLatest([&](const image::Raster& latest) { painted = At(latest, 3, 2); }));
    EXPECT_EQ(painted, kRed);

    presenter.Present(frame);
    presenter.ShowBusy(true);
    presenter.ShowBusy(true);
    EXPECT_TRUE(presenter.IsBusy());
    EXPECT_EQ(presenter.FrameCount(), 2u);
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(presenter.PaintLatest([&](const image::Raster& latest) { painted = At(latest, 0, 0); }));
    EXPECT_EQ(painted, kBlue);

    presenter.Clear();
    EXPECT_FALSE(presenter.PaintLatest([](const image::Raster&) { ADD_FAILURE(); }));
}

}  // namespace
