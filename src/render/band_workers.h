#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/image/raster.h"

// Threads that share one drawing by row bands: the threads, the caller among them, take
// the bands in turn until none is left, and the caller waits only for bands still being
// drawn (not for a thread that comes late). Every band draws with the same code over its
// own rows, so the pixels are the ones a single thread gives. Owned and used by one render
// thread.
//
// A frame asks for a few drawings in a row (the motion's redraw, then the transition's),
// so a thread that finished its bands watches for the next drawing for a short while
// before it sleeps, and the caller watches for the last band alike: a wake-up from sleep
// costs about as much as a small band's drawing.
class BandWorkers {
public:
    /// `threads` drawing threads in all, the caller's own included (1: no extra thread).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    /// The threads a drawing is split over, the caller's included.
    int Threads() const { return m_count; }

    /// Runs work(y0, y1) over bands of rows 0..height-1 (a few a thread, each at least a
    /// few rows, on any of the threads), and returns when every band is done.
    void Run(int height, const std::function<void(int y0, int y1)>& work);

private:
    void Loop();
    // Draws bands of the drawing `round` until none is left.
    void DrawBands(std::uint64_t round, const std::function<void(int, int)>& work, int height, int bands);

    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    // Set by Run before the round's number moves on, read by the threads after they saw it.
    const std::function<void(int, int)>* m_work = nullptr;
    int m_height = 0;
    int m_bands = 0;
    std::atomic<std::uint64_t> m_next{0};  // the drawing's round (high 32 bits), its next band (low)
    std::atomic<int> m_left{0};            // bands of the drawing not yet drawn
    std::atomic<std::uint64_t> m_round{0};
    std::atomic<bool> m_quit{false};
    int m_count = 1;
    std::vector<std::thread> m_threads;
};

/// Runs work(y0, y1) over rows 0..height-1 on `bands` (see BandWorkers::Run), or here over all
/// rows in one call when there are none (a preview, a one-thread run).
void RunInBands(BandWorkers* bands, int height, const std::function<void(int y0, int y1)>& work);

/// The number of drawing threads an export uses: the processors it may run on, up to 4.
int ExportDrawThreads();
