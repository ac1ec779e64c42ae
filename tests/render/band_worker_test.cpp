/*
 * Checks that BandWorker::Run calls its function once for each band number before it returns, and
 * that a second thread takes part.
 */
#include "render/band_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(BandWorker, EveryBandRunsOnceBeforeRunReturns) {
    BandWorker worker;
    std::vector<int> calls(5);
    for (int run = 0; run < 3000; ++run) {
        // Band counts cycle through 1 to 5, so one worker is reused with a changing number of
        // bands.
        const int bands = 1 + run % 5;
        std::fill(calls.begin(), calls.end(), 0);
        // Each band writes only its own element, so plain ints need no lock.
        worker.Run(bands, [&](int band) { ++calls[static_cast<std::size_t>(band)]; });
        for (int band = 0; band < 5; ++band)
            ASSERT_EQ(calls[static_cast<std::size_t>(band)], band < bands ? 1 : 0) << "run " << run;
    }
    worker.Run(0, [&](int) { FAIL() << "no band to run"; });
}

TEST(BandWorker, TheHelperTakesABandWhileTheCallerIsBusy) {
    BandWorker worker;
    std::atomic<int> started{0};
    std::atomic<bool> bothRan{false};
    worker.Run(2, [&](int) {
        ++started;
        // Whichever band comes first waits for the other, which only another thread can run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline turns a missing helper into a failed check instead of a hang.
        while (started.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (started.load() == 2) bothRan = true;
    });
    EXPECT_TRUE(bothRan);
}
