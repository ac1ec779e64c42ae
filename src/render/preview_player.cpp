/*
 * Plays one preview at a time, of a transition or a slideshow, on a thread that draws into the
 * request's presenter. A start stops the preview before it, copies the request into a PreviewRun
 * and hands that to StartThread; the thread renders, shows the first picture again and reports its
 * end. The player and its thread share the run's two events and m_running. The run must stay in
 * place until the thread is joined, so each path joins before replacing it. Slideshow previews
 * also play the project's audio, which HandlePreviewEnded stops by matching the run's generation.
 */
#include "render/preview_player.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "model/audio_player.h"
#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "platform/draw/fill.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "platform/sys/random15.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "render/frame_pipeline.h"
#include "render/frame_presenter.h"
#include "render/frame_sink.h"
#include "render/render_clock.h"
#include "render/render_context.h"

namespace {

// The transition preview's frame: 224 x 168 is 4:3, and 224 x 126 is 16:9. A slideshow preview
// takes its size from the request.
constexpr int kPreviewWidth = 224;
constexpr int kPreviewHeight = 168;
constexpr int kPreviewWideHeight = 126;
// The slideshow preview waits this long before its first frame, and looks for a stop this
// often meanwhile.
constexpr std::uint32_t kSlideshowLeadInMs = 1000;
constexpr std::uint32_t kLeadInStepMs = 40;
// How long a stop waits for the thread between two passes of message pumping.
constexpr int kStopPollMs = 5;

FrameRate FramesPerSecond(int tvStandard) {
    return tvStandard == 1 ? FrameRate{25, 1} : FrameRate{30, 1};
}

// Whole milliseconds: 1000 / 25 is 40, and 1000 / 30 is cut to 33.
int FramePeriodMs(int tvStandard) {
    return tvStandard == 1 ? 40 : 33;
}

// The transition a preview shows, copied when it starts, so the page may change or delete
// its own while the preview runs.
class PreviewTransition final : public CTransition {
public:
    explicit PreviewTransition(const CTransition& shown) : CTransition(shown.GetType(), shown.GetParams()) {}
};

// Hands the run's frames and stills to the request's presenter.
class PresenterSink final : public FrameSink {
public:
    explicit PresenterSink(FramePresenter* presenter) : m_presenter(presenter) {}
    // Gives 0 even without a presenter, so a missing window does not show up as a failed frame.
    int TakeFrame(const image::Raster& frame) override {
        if (m_presenter) m_presenter->Present(frame);
        return 0;
    }
    void ShowStill(const image::Raster& frame) override {
        if (m_presenter) m_presenter->Present(frame);
    }

private:
    FramePresenter* m_presenter;
};

}  // namespace

// One preview: its events, its generation and everything its thread reads, taken from the
// request when it starts.
struct PreviewRun {
    // Stays 0 until StartThread numbers the run; HandlePreviewEnded takes 0 for no run.
    std::uintptr_t generation = 0;
    // Set by the player to ask for an end; `finished` is the thread's answer.
    sys::AutoResetEvent stop;
    sys::AutoResetEvent finished;
    PreviewServices services;

    bool slideshow = false;
    int tvStandard = 0;
    int width = 0;
    int height = 0;
    // Not owned and may be null. The thread uses it up to its end, also for the closing picture
    // after a stop, so it must live until the thread is joined.
    FramePresenter* presenter = nullptr;
    std::uint32_t background = 0xFF000000;

    // Transition preview.
    std::string pictureA, pictureB;
    int motionEffect = kMotionNone;
    int displaySeconds = 0;
    int transitionSeconds = 0;
    // Null when the request brought no transition.
    std::unique_ptr<PreviewTransition> transition;

    // Slideshow preview.
    std::vector<std::shared_ptr<const CPictureItem>> pictures;
    void* notifyWindow = nullptr;
};

namespace {

using Run = PreviewRun;

// Sets up the run's context; false when its bitmaps cannot be made.
bool InitPreviewContext(RenderContext& ctx, Run& run, RenderMode mode, PresenterSink& sink,
                        SystemRenderClock& systemClock) {
    if (!InitRenderContext(ctx, mode, run.width, run.height)) return false;
    ctx.framesPerSecond = FramesPerSecond(run.tvStandard);
    ctx.framePeriod = FramePeriodMs(run.tvStandard);
    ctx.stopEvent = &run.stop;
    // The context keeps the addresses of the sink and the clock, so the caller must keep both
    // alive as long as it renders with the context.
    ctx.sink = &sink;
    ctx.clock = run.services.clock ? run.services.clock : &systemClock;
    ctx.loader = run.services.loader;
    ctx.source.background = run.background;
    // The frame starts (and every closing picture is drawn) over the background, so no
    // transparent or stale pixels reach the window.
    draw::Clear(ctx.frame, run.background);
    return true;
}

void RunTransitionPreview(Run& run) {
    RenderContext ctx;
    PresenterSink sink(run.presenter);
    SystemRenderClock systemClock;
    if (!InitPreviewContext(ctx, run, kRenderTransitionPreview, sink, systemClock)) return;
    ctx.source.stillPicturePath = run.pictureA;
    ctx.source.incomingPicturePath = run.pictureB;
    ctx.source.incomingMotionEffect = run.motionEffect;
    ctx.source.displaySeconds = run.displaySeconds;
    ctx.source.transitionSeconds = run.transitionSeconds;
    ctx.source.transition = run.transition.get();
    RenderTransitionPreview(&ctx);
    // Picture A once more, whether the preview was stopped or not.
    draw::Clear(ctx.frame, run.background);
    RenderFirstPicture(&ctx);
}

// Waits the slideshow preview's lead-in second; false when a stop came meanwhile.
bool WaitLeadIn(Run& run, RenderClock& clock) {
    if (run.presenter) run.presenter->ShowBusy(true);
    std::uint32_t waited = 0;
    bool stopped = run.stop.IsSet();
    while (!stopped && waited < kSlideshowLeadInMs) {
        // 25 steps of 40 ms make up the second, so a stop is noticed after about one step; the
        // minimum keeps the last step from passing the total.
        const std::uint32_t step = std::min(kLeadInStepMs, kSlideshowLeadInMs - waited);
        clock.SleepMs(step);
        waited += step;
        stopped = run.stop.IsSet();
    }
    if (run.presenter) run.presenter->ShowBusy(false);
    return !stopped;
}

// 0 after the last frame, 2 when stopped, 1 when the frame could not be made.
int RunSlideshowPreview(Run& run) {
    RenderContext ctx;
    PresenterSink sink(run.presenter);
    SystemRenderClock systemClock;
    if (!InitPreviewContext(ctx, run, kRenderSlideshowPreview, sink, systemClock)) return 1;
    ctx.source.pictures = run.pictures;
    // A stop during the lead-in skips the rendering and counts as 2, but the first picture is
    // still shown below.
    const int result = WaitLeadIn(run, *ctx.clock) ? RenderSlideshow(&ctx) : 2;
    draw::Clear(ctx.frame, run.background);
    ShowFirstPicture(&ctx);
    return result;
}

void PreviewThread(Run& run, std::atomic<bool>& running) {
    if (run.slideshow) {
        const int result = RunSlideshowPreview(run);
        // The done message goes out only when the slideshow ran to its last frame; the ended
        // message below follows a stop or a failure as well.
        if (result == 0 && run.notifyWindow)
            ui::PostMessage(ui::WM_PREVIEW_DONE, run.generation,
                            reinterpret_cast<std::intptr_t>(run.notifyWindow));
        ui::PostMessage(ui::WM_PREVIEW_ENDED, run.generation, 0);
    } else {
        RunTransitionPreview(run);
    }
    // Comes after all drawing and posting, because StopPreview stops pumping messages once it sees
    // this event. When m_running turns false, the thread has only to return, so a plain join is
    // short.
    run.finished.Set();
    running.store(false);
}

}  // namespace

PreviewPlayer::PreviewPlayer(PreviewServices services) : m_services(std::move(services)) {}

PreviewPlayer::~PreviewPlayer() {
    // Unlike StopPreview, this joins without pumping messages.
    if (m_run && m_running.load()) m_run->stop.Set();
    JoinThread();
}

void PreviewPlayer::SetServices(PreviewServices services) {
    m_services = std::move(services);
}

int PreviewPlayer::StartTransitionPreview(TransitionPreviewRequest* request) {
    // A message pumped by StopPreview can lead back here; starting then would replace the run that
    // is being stopped, so the call is refused.
    if (!request || m_stopping.load()) return 1;
    StopPreview();
    // The drawn effect is written back to the caller's request, which no longer says random
    // afterwards.
    if (request->motionEffect == kMotionEffectRandom)
        request->motionEffect = sys::Random15() * 20 / sys::kRandom15Max;

    auto run = std::make_unique<PreviewRun>();
    run->slideshow = false;
    run->tvStandard = request->tvStandard;
    run->width = kPreviewWidth;
    run->height = request->aspect == 1 ? kPreviewWideHeight : kPreviewHeight;
    run->presenter = request->presenter;
    run->background = request->background;
    run->pictureA = request->pictureA;
    run->pictureB = request->pictureB;
    run->motionEffect = request->motionEffect;
    run->displaySeconds = request->displaySeconds;
    run->transitionSeconds = request->transitionSeconds;
    if (request->transition) run->transition = std::make_unique<PreviewTransition>(*request->transition);
    return StartThread(std::move(run)) ? 0 : 1;
}

int PreviewPlayer::StartSlideshowPreview(SlideshowPreviewRequest* request) {
    if (!request || m_stopping.load()) return 1;
    if (m_services.audio) m_services.audio->StopAudio();
    StopPreview();

    auto run = std::make_unique<PreviewRun>();
    run->slideshow = true;
    run->tvStandard = request->tvStandard;
    run->width = request->width;
    run->height = request->height;
    run->presenter = request->presenter;
    run->background = request->background;
    run->notifyWindow = request->notifyWindow;
    if (request->slideshow)
        for (std::shared_ptr<CPictureItem>& picture : request->slideshow->GetPictures())
            run->pictures.push_back(std::move(picture));

    if (m_services.audio) m_services.audio->PlayProjectAudio();
    if (!StartThread(std::move(run))) {
        if (m_services.audio) m_services.audio->StopAudio();
        return 1;
    }
    // StartThread has just numbered the run. Generation and playback together tell
    // HandlePreviewEnded which music belongs to this preview.
    m_musicGeneration = m_generation;
    m_musicPlayback = m_services.audio ? m_services.audio->CurrentPlayback() : 0;
    return 0;
}

bool PreviewPlayer::StartThread(std::unique_ptr<PreviewRun> run) {
    // The old thread must be gone first: it reads the run replaced below, and assigning to a
    // std::thread that is still joinable ends the program.
    JoinThread();
    run->generation = ++m_generation;
    run->services = m_services;
    m_run = std::move(run);
    // Set before the thread starts, since a short run could store its false first and then be
    // marked as running for good.
    m_running.store(true);
    try {
        m_thread = std::thread(PreviewThread, std::ref(*m_run), std::ref(m_running));
    } catch (const std::system_error& e) {
        // No thread will ever set `finished`, so a StopPreview that saw m_running true would wait
        // without end.
        m_running.store(false);
        WriteLog(std::string("Preview thread could not be started: ") + e.what());
        return false;
    }
    return true;
}

void PreviewPlayer::StopPreview() {
    if (m_stopping.load()) return;
    // The thread came to its end by itself but still has to be joined.
    if (!m_running.load()) {
        JoinThread();
        return;
    }
    // Pumped messages may call the player again; while this is set, starts return 1, and
    // StopPreview and WaitForPreviewEnd return at once.
    m_stopping.store(true);
    m_run->stop.Set();
    // A copy, so that a pumped message calling SetServices cannot replace the function while it
    // runs. With a pump the wait is cut into 5 ms turns; without one it blocks until the thread is
    // done.
    const std::function<void()> pump = m_services.pumpMessages;
    while (!m_run->finished.Wait(pump ? kStopPollMs : sys::AutoResetEvent::kInfinite)) pump();
    JoinThread();
    m_stopping.store(false);
}

void PreviewPlayer::WaitForPreviewEnd() {
    // Sets no stop: the preview plays to its end while the caller blocks.
    if (m_stopping.load()) return;
    JoinThread();
}

void PreviewPlayer::JoinThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool PreviewPlayer::HandlePreviewEnded(std::uintptr_t generation) {
    // A late message is ignored: if preview 3 ends after slideshow preview 4 has started its
    // music, 3 does not match 4 and the music plays on.
    if (generation == 0 || generation != m_musicGeneration) return false;
    // Another playback has begun since, so the audio is no longer this preview's to stop.
    if (m_services.audio && m_services.audio->CurrentPlayback() != m_musicPlayback) return false;
    if (m_services.audio) m_services.audio->StopAudio();
    return true;
}
