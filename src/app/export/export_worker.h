#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/events.h"

class CProfileGroupList;
class CSlideshow;
class ExportServices;

/// What one export run makes, taken on the user-interface thread as the run starts.
struct ExportPlan {
    std::vector<std::shared_ptr<const CSlideshow>> slideshows;  ///< in export order
    std::vector<std::int64_t> frames;                           ///< each slideshow's frame count
    std::int64_t totalFrames = 0;                               ///< the project's
    std::string programFolder;
    const CProfileGroupList* profiles = nullptr;
    std::uint32_t background = 0xFF000000;  ///< opaque black around the pictures
    int aspect = 0;                         ///< the preferences' aspect ratio (0 4:3, 1 16:9)
    /// Called on the worker as each slideshow's export begins (the project's current slideshow
    /// follows it); may be empty.
    std::function<void(int index)> makeCurrent;
};

/// One export run on a thread of its own: the soundtrack, then every slideshow's movie in
/// order until the first result that is not 0. Where the services' movies can take the
/// soundtrack later, it is made on a thread of its own while the first movie starts; a
/// soundtrack that fails then fails the run as it would have before any movie. A movie that failed or was
/// stopped leaves no part of it, and the movie of its name from before as it was; the joined soundtrack is
/// removed at the run's end, whatever its outcome. The worker touches no window: it publishes its progress as
/// one position (with at most one notice pending) and, at its end, its result.
class ExportWorker {
public:
    /// Both are called on the worker thread and may only post to the user-interface thread:
    /// `progressWaiting` when a new position waits and no earlier notice is pending (the
    /// user-interface thread then takes it with TakeProgress); `finished` once, after the
    /// result is set.
    struct Notices {
        std::function<void()> progressWaiting;
        std::function<void()> finished;
    };

    ExportWorker(ExportServices& services, ExportPlan plan, Notices notices);
    /// Asks a run that still goes on to stop and joins its thread.
    ~ExportWorker();
    ExportWorker(const ExportWorker&) = delete;
    ExportWorker& operator=(const ExportWorker&) = delete;

    /// Starts the thread; false when it cannot be made (nothing runs then).
    bool Start();
    /// Asks the run to stop: the soundtrack and the movie in hand end with 2.
    void RequestStop() { m_stop.Set(); }
    /// Waits up to `timeoutMs` for the run to end; true once it has ended (every later call
    /// too).
    bool WaitFinished(int timeoutMs) const;
    bool IsFinished() const { return WaitFinished(0); }
    /// Joins the thread: at once when the run has ended, else when it ends.
    void Join();
    /// The run's result once it has ended: 0 every movie made, 1 failed, 2 stopped, or the
    /// converter's or encoder's own code.
    int Result() const { return m_result.load(); }
    /// Once the run has ended: why it failed, for the user ("" when it did not fail or was
    /// stopped): what failed and the file.
    const std::string& FailureReason() const { return m_failure; }
    /// Once the run has ended: the picture files that could not be read, each once, in the
    /// order the movies met them.
    const std::vector<std::string>& UnreadPictures() const { return m_unreadPictures; }
    /// The latest position (0..ui::kProgressMax) and leaves the next one free to notify.
    int TakeProgress();

private:
    void Run();
    /// `awaitSoundtrack` as VideoJob has it: empty when the soundtrack is complete.
    int ExportSlideshow(int index, std::int64_t framesBefore, const std::string& soundtrack,
                        std::function<int(bool block)> awaitSoundtrack);
    void Publish(int position);
    void Finish(int result);

    ExportServices& m_services;
    const ExportPlan m_plan;
    const Notices m_notices;
    sys::AutoResetEvent m_stop;
    std::atomic<int> m_position{0};
    std::atomic<bool> m_progressPending{false};
    std::atomic<int> m_result{0};
    // Written by the worker before it finishes; read once it has.
    std::string m_failure;
    std::vector<std::string> m_unreadPictures;
    mutable std::mutex m_finishedMutex;
    mutable std::condition_variable m_finishedCv;
    bool m_finished = false;
    std::thread m_thread;
};
