#include "render/band_workers.h"

#include <algorithm>
#include <chrono>

#include "platform/sys/processors.h"

namespace {

// How long a thread watches for its next band, or the caller for the last band, before
// it sleeps.
constexpr std::chrono::microseconds kWatch{200};

// True as soon as done() holds, false when kWatch passed without it.
template <class Done>
bool WatchFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int spins = 0;; ++spins) {
        if (done()) return true;
        if ((spins & 63) == 63 && std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::yield();
    }
}

// Band i of n over `height` rows.
void BandOf(int i, int n, int height, int& y0, int& y1) {
    y0 = static_cast<int>(static_cast<long long>(height) * i / n);
    y1 = static_cast<int>(static_cast<long long>(height) * (i + 1) / n);
}

// A drawing is cut into this many bands a thread, so that a thread whose bands hold little
// (the empty rows around a shrunken picture) takes more of them.
constexpr int kBandsPerThread = 4;
constexpr int kFewestRowsPerBand = 8;

}  // namespace

BandWorkers::BandWorkers(int threads) : m_count(std::max(1, threads)) {
    for (int i = 1; i < m_count; ++i) m_threads.emplace_back([this] { Loop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_quit.store(true);
    }
    m_start.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void BandWorkers::Run(int height, const std::function<void(int, int)>& work) {
    const int n = Threads();
    if (n == 1 || height < 2 * n) {
        if (height > 0) work(0, height);
        return;
    }
    std::uint64_t round = 0;
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_height = height;
        m_bands = std::clamp(height / kFewestRowsPerBand, n, n * kBandsPerThread);
        m_left.store(m_bands);
        round = m_round.fetch_add(1) + 1;
        m_next.store(round << 32);
    }
    m_start.notify_all();
    DrawBands(round, work, height, m_bands);
    // Only bands being drawn are waited for: a thread that comes late finds none left.
    if (!WatchFor([this] { return m_left.load() == 0; })) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_left.load() == 0; });
    }
    std::lock_guard lock(m_mutex);
    m_work = nullptr;
}

void BandWorkers::DrawBands(std::uint64_t round, const std::function<void(int, int)>& work, int height,
                            int bands) {
    const std::uint64_t tag = round & 0xFFFFFFFFu;
    for (;;) {
        // A band is taken only from the drawing of `round`, so a thread that still holds an
        // earlier drawing's work takes nothing of a later one.
        std::uint64_t next = m_next.load();
        do {
            if ((next >> 32) != tag || static_cast<int>(next & 0xFFFFFFFFu) >= bands) return;
        } while (!m_next.compare_exchange_weak(next, next + 1));
        int y0 = 0, y1 = 0;
        BandOf(static_cast<int>(next & 0xFFFFFFFFu), bands, height, y0, y1);
        work(y0, y1);
        if (m_left.fetch_sub(1) == 1) {
            // Taking the lock orders the count before a caller that is about to sleep.
            { std::lock_guard lock(m_mutex); }
            m_done.notify_one();
        }
    }
}

void BandWorkers::Loop() {
    std::uint64_t seen = 0;
    for (;;) {
        const auto started = [&] { return m_quit.load() || m_round.load() != seen; };
        if (!WatchFor(started)) {
            std::unique_lock lock(m_mutex);
            m_start.wait(lock, started);
        }
        const std::function<void(int, int)>* work = nullptr;
        int height = 0, bands = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit.load()) return;
            seen = m_round.load();
            work = m_work;
            height = m_height;
            bands = m_bands;
        }
        if (work) DrawBands(seen, *work, height, bands);  // none: that drawing ended already
    }
}

void RunInBands(BandWorkers* bands, int height, const std::function<void(int, int)>& work) {
    if (bands)
        bands->Run(height, work);
    else if (height > 0)
        work(0, height);
}

int ExportDrawThreads() {
    return std::clamp(sys::UsableProcessors(), 1, 4);
}
