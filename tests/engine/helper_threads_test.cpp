// The run's pool of helper threads: a thread that has done its share serves the next use
// instead of a new one being made, every call of a use has returned when Wait returns, what a
// call threw comes out of Wait, and a use inside a helper call does not wait on the pool.
#include "engine/fs/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orv {
namespace {

// Counts down to zero; Wait gives up after a generous guard.
class Latch {
  public:
    explicit Latch(int n) : n_(n) {}
    void Arrive() {
        std::lock_guard lock(m_);
        if (--n_ <= 0) cv_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return n_ <= 0; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int n_;
};

TEST(HelperThreads, ThreadsServeOneUseAfterAnotherAndEveryCallEndsBeforeWait) {
    size_t threads = 0;
    for (int use = 0; use < 4; ++use) {
        SCOPED_TRACE(use);
        constexpr unsigned kHelpers = 3;
        Latch allIn(kHelpers);
        std::atomic<int> running{0}, ended{0};
        {
            HelperCalls calls(kHelpers, [&] {
                ++running;
                allIn.Arrive();
                allIn.Wait(); // every helper at once: none can serve two calls
                --running;
                ++ended;
            });
            ASSERT_TRUE(allIn.Wait()) << "the helpers did not all begin";
            calls.Wait();
            EXPECT_EQ(running.load(), 0);
            EXPECT_EQ(ended.load(), static_cast<int>(kHelpers));
        }
        if (use == 0)
            threads = HelperCalls::PoolThreads();
        else
            EXPECT_EQ(HelperCalls::PoolThreads(), threads) << "a thread was made for a later use";
    }
    EXPECT_GE(threads, 3u);
}

TEST(HelperThreads, WhatACallThrewComesOutOfWaitOnce) {
    Latch in(1);
    HelperCalls calls(1, [&] {
        in.Arrive();
        throw std::runtime_error("no folder");
    });
    ASSERT_TRUE(in.Wait());
    EXPECT_THROW(calls.Wait(), std::runtime_error);
    EXPECT_NO_THROW(calls.Wait());
}

TEST(HelperThreads, AUseInsideAHelperCallEnds) {
    // Each level waits for a helper call that itself asks for helpers; the callers' own share
    // gets the work done even when the pool has no thread to spare.
    std::atomic<int> leaves{0};
    std::function<void(int)> level = [&](int depth) {
        if (depth == 0) {
            ++leaves;
            return;
        }
        std::atomic<bool> taken{false};
        auto share = [&] {
            if (!taken.exchange(true)) level(depth - 1);
        };
        HelperCalls calls(2, share);
        share();
        calls.Wait();
        level(depth - 1);
    };
    level(6);
    EXPECT_EQ(leaves.load(), 64);
}

} // namespace
} // namespace orv
