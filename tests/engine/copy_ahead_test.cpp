// Copies made ahead by worker threads: results taken in list order are each file's own, a
// large file is never copied beside another, the workers stay within their window, the
// reporting thread is one of them (no more threads than copies at once; one worker copies
// nothing ahead), and a copy that throws throws at its own file.
#include "engine/copy_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orv {
namespace {

struct Probe {
    std::atomic<int> active{0};
    std::atomic<int> largeActive{0};
    std::atomic<bool> overlap{false};
    std::atomic<size_t> reported{0};
    std::atomic<size_t> beyondWindow{0};
    std::atomic<size_t> ahead{0}; // copies begun before their result was asked for
    std::mutex threadsMutex;
    std::set<std::thread::id> otherThreads; // copying threads besides the reporting one
    std::vector<std::atomic<bool>> done;
    explicit Probe(size_t n) : done(n) {}
};

TEST(CopyAhead, ResultsInListOrderEachAfterItsOwnCopy) {
    constexpr size_t n = 3000;
    std::vector<uint32_t> sizes(n);
    std::mt19937 rng(7);
    for (uint32_t& s : sizes)
        s = rng() % 50 == 0 ? 10000 : rng() % 100; // a few large files among small ones
    const std::thread::id reporter = std::this_thread::get_id();
    for (unsigned workers : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        Probe p(n);
        CopyAheadOptions options;
        options.workers = workers;
        options.window = 64;
        {
            CopyAhead ahead(
                n,
                [&](size_t i) {
                    if (i >= p.reported + 64) ++p.beyondWindow;
                    if (i > p.reported) ++p.ahead;
                    if (std::this_thread::get_id() != reporter) {
                        std::lock_guard lock(p.threadsMutex);
                        p.otherThreads.insert(std::this_thread::get_id());
                    }
                    const bool large = sizes[i] >= options.largeKiB;
                    const int now = ++p.active;
                    if (large) ++p.largeActive;
                    if (p.largeActive > 0 && now > 1) p.overlap = true;
                    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
                    if (large) --p.largeActive;
                    --p.active;
                    p.done[i] = true;
                    return static_cast<int>(i % 5 == 0 ? 0 : 1000 + i);
                },
                [&](size_t i) { return sizes[i]; }, options);
            for (size_t i = 0; i < n; ++i) {
                p.reported = i;
                const int r = ahead.Result(i);
                ASSERT_TRUE(p.done[i]) << i;
                ASSERT_EQ(r, static_cast<int>(i % 5 == 0 ? 0 : 1000 + i)) << i;
            }
        }
        EXPECT_FALSE(p.overlap) << "a large file was copied beside another";
        EXPECT_EQ(p.beyondWindow, 0u);
        EXPECT_LE(p.otherThreads.size(), workers - 1) << "more threads than copies at once";
        if (workers == 1) {
            EXPECT_EQ(p.ahead, 0u) << "one worker copied ahead of the reports";
        }
    }
}

TEST(CopyAhead, AThrowingCopyThrowsAtItsFileAndTheRestStops) {
    std::atomic<size_t> copied{0};
    constexpr size_t n = 10000;
    CopyAheadOptions options;
    options.workers = 4;
    options.window = 16;
    {
        CopyAhead ahead(
            n,
            [&](size_t i) -> int {
                ++copied;
                if (i == 5) throw std::runtime_error("no folder");
                return 0;
            },
            nullptr, options);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(ahead.Result(i), 0);
        EXPECT_THROW(ahead.Result(5), std::runtime_error);
    } // left with files not reported: the workers stop within the window
    EXPECT_LT(copied.load(), 5u + 16u + 4u + 1u);
}

TEST(CopyAhead, WorkerCount) {
    EXPECT_EQ(CopyAhead::WorkersFor(1, 0), 1u);
    EXPECT_GE(CopyAhead::WorkersFor(1000, 0), 2u);
    EXPECT_LE(CopyAhead::WorkersFor(1000, 0), 6u);
    EXPECT_LE(CopyAhead::WorkersFor(3, 0), 3u);
    // More workers than two copied no faster, however long the list, and each costs a thread.
    EXPECT_EQ(CopyAhead::WorkersFor(20000, 0), 2u);
    EXPECT_EQ(CopyAhead::WorkersFor(1000000, 0), 2u);
    EXPECT_EQ(CopyAhead::WorkersFor(1000, 1), 1u);
    EXPECT_EQ(CopyAhead::WorkersFor(1000, 100), 32u);
}

} // namespace
} // namespace orv
