#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

/// A second thread that shares the drawing of each frame with the run's own thread. Run
/// hands out the bands of a job one at a time to whichever of the two threads is free, so
/// a helper that is slow to wake costs no more than drawing alone. Run is called by one
/// thread at a time.
class BandWorker {
public:
    /// Starts the helper thread; without one (no thread could start), Run draws alone.
    BandWorker();
    ~BandWorker();
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    /// Calls job(band) once for every band 0..bands-1, on this thread and the helper, and
    /// returns when every call has returned. The bands must touch disjoint memory.
    template <class Job>
    void Run(int bands, const Job& job) {
        RunBands(
            bands, [](const void* j, int band) { (*static_cast<const Job*>(j))(band); }, &job);
    }

private:
    using BandFunction = void (*)(const void* job, int band);

    void RunBands(int bands, BandFunction function, const void* job);
    void HelperLoop();
    // Takes and runs bands while any is left; called with the lock held, returns with it.
    void RunLeftBands(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    BandFunction m_function = nullptr;
    const void* m_job = nullptr;
    int m_bands = 0;
    int m_next = 0;  // the next band to hand out
    int m_done = 0;  // bands whose call returned
    std::uint64_t m_generation = 0;
    bool m_quit = false;
    std::thread m_thread;
};
