#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "render/preview_requests.h"

class AudioPlayer;
class PictureLoader;
class RenderClock;
struct PreviewRun;

/// What the previews need from the program around them.
struct PreviewServices {
    /// The music a slideshow preview plays and stops; none: no music.
    AudioPlayer* audio = nullptr;
    /// Processes the user interface's waiting messages, called again and again while a stop
    /// waits for the preview thread (so the windows keep painting); none: the stop just waits.
    std::function<void()> pumpMessages;
    /// Paces the frames on the preview thread; none: the system clock.
    RenderClock* clock = nullptr;
    /// Loads the pictures on the preview thread; none: the image kit.
    PictureLoader* loader = nullptr;
};

/// The single preview thread of the program: a transition preview (one transition between
/// two sample pictures) or a slideshow preview (a whole slideshow with the project's
/// music), never both. Frames are paced at 30 (33 ms) or 25 (40 ms) a second and handed to
/// the request's presenter; the preview thread paints nothing itself.
///
/// Every preview gets a generation number (1, 2, ...). A slideshow preview posts
/// WM_PREVIEW_ENDED whenever it ends, and before it WM_PREVIEW_DONE when it ran to its end
/// and its request names a window; both carry the generation in wParam (and DONE the window
/// in lParam), so the receiver can tell a late message of an earlier preview.
///
/// Starts, stops and the flags' readers run on the user-interface thread. A stop or a new
/// start returns only after the old thread has ended and been joined, so IsPreviewRunning
/// is true while any preview thread runs.
class PreviewPlayer {
public:
    explicit PreviewPlayer(PreviewServices services = {});
    /// Stops a running preview (without pumping messages) and joins its thread.
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    /// Replaces the services; takes effect at the next start.
    void SetServices(PreviewServices services);

    /// Stops a running preview and starts a transition preview of the request. A motion
    /// code of 21 is first replaced in the request by Random15() * 20 / 32767 (0..20). 0
    /// started; 1 refused because a stop is in progress (or for no request, or when no thread
    /// could be made).
    int StartTransitionPreview(TransitionPreviewRequest* request);

    /// Stops the music and a running preview, starts the project's music and a slideshow
    /// preview of the request. 0 started; 1 refused because a stop is in progress (or as
    /// above).
    int StartSlideshowPreview(SlideshowPreviewRequest* request);

    /// Ends the running preview: the frame being shown finishes, the preview shows its
    /// closing picture, and the call returns when the thread has ended, pumping messages
    /// meanwhile. Returns at once when no preview runs or a stop is already in progress.
    void StopPreview();

    /// Waits, without stopping it and without pumping messages, until the running preview
    /// has ended on its own, then joins its thread. Returns at once when none runs.
    void WaitForPreviewEnd();

    /// True from a start until its thread has ended.
    bool IsPreviewRunning() const { return m_running.load(); }
    /// True while StopPreview waits.
    bool IsPreviewStopping() const { return m_stopping.load(); }

    /// The generation of the latest preview started; 0 before the first.
    std::uintptr_t GetGeneration() const { return m_generation; }

    /// The main window's handling of WM_PREVIEW_ENDED: stops the music when the message
    /// comes from the latest slideshow preview and that preview's music still plays; ignores
    /// it (false) when another slideshow preview has started since, or other music (Play
    /// Music after a stop) has taken the player's place, whose music must go on.
    bool HandlePreviewEnded(std::uintptr_t generation);

private:
    bool StartThread(std::unique_ptr<PreviewRun> run);
    void JoinThread();

    PreviewServices m_services;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::uintptr_t m_generation = 0;
    std::uintptr_t m_musicGeneration = 0;  // of the latest slideshow preview
    std::uint64_t m_musicPlayback = 0;     // the playback that preview started
    std::unique_ptr<PreviewRun> m_run;     // the current or last preview's events and data
    std::thread m_thread;
};
