/*
 * Shares the bands of a job between the calling thread and one helper, both taking band numbers in
 * RunLeftBands under m_mutex and drawing with it released. RunBands publishes a job by raising
 * m_generation, which HelperLoop compares with the last value it saw, then waits until m_done
 * reaches m_bands.
 */
#include "render/band_worker.h"

#include <system_error>

BandWorker::BandWorker() {
    try {
        m_thread = std::thread([this] { HelperLoop(); });
    } catch (const std::system_error&) {
    }
}

BandWorker::~BandWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void BandWorker::RunBands(int bands, BandFunction function, const void* job) {
    if (!m_thread.joinable() || bands <= 1) {
        for (int band = 0; band < bands; ++band) function(job, band);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_function = function;
    m_job = job;
    m_bands = bands;
    m_next = m_done = 0;
    ++m_generation;
    m_wake.notify_one();
    RunLeftBands(lock);
    // The caller may find no band left while the helper still draws one, and `job` must stay alive
    // until that call returns.
    m_finished.wait(lock, [&] { return m_done == m_bands; });
}

void BandWorker::HelperLoop() {
    std::unique_lock lock(m_mutex);
    std::uint64_t seen = 0;
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit) return;
        seen = m_generation;
        RunLeftBands(lock);
    }
}

void BandWorker::RunLeftBands(std::unique_lock<std::mutex>& lock) {
    while (m_next < m_bands) {
        const int band = m_next++;
        const BandFunction function = m_function;
        const void* job = m_job;
        lock.unlock();
        function(job, band);
        lock.lock();
        if (++m_done == m_bands) m_finished.notify_one();
    }
}
