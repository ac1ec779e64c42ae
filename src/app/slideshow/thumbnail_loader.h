#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CPictureItem;
class CSlideshow;

namespace thumbnails {

/// The thumbnail loader: one thread that makes the thumbnails of a slideshow's pictures from
/// a start index on, one after another, and hands each to the user-interface thread.
///
/// Thread contract: Start, Stop and the state queries run on the user-interface thread. The
/// thread only calls CPictureItem::MakeThumbnail and posts: for each picture a task (through
/// ui::PostTask) that calls the `shown` callback with the run id, the index and the picture,
/// and at the end (after the last picture, or after a stop) WM_THUMBNAILS_READY with the
/// slideshow's index (through ui::PostMessage). A task runs the callback only while the
/// loader object exists; the callback compares the run id and the picture to what its
/// window shows now. The slideshow must stay alive until Stop or the loader's end.
class ThumbnailLoader {
public:
    /// Called on the user-interface thread for each picture whose thumbnail was made.
    using Shown = std::function<void(int run, int index, const std::shared_ptr<CPictureItem>& picture)>;

    explicit ThumbnailLoader(Shown shown);
    /// Stops a running loader and waits for its thread.
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    /// Starts a run over the slideshow's pictures from `startIndex` (its picture count read
    /// again each round) at a size index; the new run's id. Refused (-1) while a run works
    /// or is being stopped, or for a null slideshow. A thread that ended on its own is joined
    /// first; the stop request of an earlier run never reaches this one.
    int Start(const CSlideshow* slideshow, int startIndex, int sizeIndex);
    /// Asks a working run to stop after the picture it is making and returns once its thread
    /// has ended; returns at once when no run works (joining a thread that ended on its own)
    /// or when a stop is under way.
    void Stop();

    /// A run has started and not yet taken its last step.
    bool IsRunning() const { return m_running->load(); }
    /// Stop is waiting for the thread.
    bool IsStopping() const { return m_stopping; }
    /// The id of the latest run (0 before the first).
    int CurrentRun() const { return m_run; }

private:
    struct Token;
    static void Work(std::weak_ptr<Token> token, std::shared_ptr<std::atomic<bool>> stop,
                     std::shared_ptr<std::atomic<bool>> running, const CSlideshow* slideshow, int run,
                     int startIndex, int sizeIndex);

    // The posted tasks reach the callback through a weak pointer to this, so a task queued
    // after the loader went does nothing.
    std::shared_ptr<Token> m_token;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_running;
    bool m_stopping = false;
    int m_run = 0;
    std::thread m_thread;
};

}  // namespace thumbnails
