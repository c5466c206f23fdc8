#include "engine/fs/helper_threads.h"

#include "common/sync.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace orv {

struct HelperCalls::State {
    std::function<void()> work;
    size_t running = 0;
    std::exception_ptr failure;
};

namespace {

// More than this many threads at once would only queue up in the file system.
constexpr size_t kMaxThreads = 16;

class Pool {
  public:
    void Add(const std::shared_ptr<HelperCalls::State>& state, unsigned calls) {
        std::lock_guard lock(mutex_);
        for (unsigned i = 0; i < calls; ++i)
            queue_.push_back(state);
        while (free_ < queue_.size() && threads_.size() < kMaxThreads) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (...) {
                break; // no thread to be had: the caller's own share does the work
            }
            ++free_;
        }
        change_.notify_all();
    }

    void Wait(const std::shared_ptr<HelperCalls::State>& state) {
        std::unique_lock lock(mutex_);
        std::erase(queue_, state); // not begun: not made
        change_.wait(lock, [&] { return state->running == 0; });
    }

    size_t Threads() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

  private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            change_.wait(lock, [&] { return !queue_.empty(); });
            std::shared_ptr<HelperCalls::State> state = std::move(queue_.front());
            queue_.pop_front();
            --free_;
            ++state->running;
            lock.unlock();
            std::exception_ptr failure;
            try {
                state->work();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !state->failure) state->failure = failure;
            --state->running;
            ++free_;
            change_.notify_all();
        }
    }

    SyncMutex mutex_;
    SyncCondition change_; // work queued, or a call returned
    std::deque<std::shared_ptr<HelperCalls::State>> queue_;
    std::vector<std::thread> threads_;
    size_t free_ = 0; // threads waiting for work or about to
};

// Never destroyed: its threads wait until the process ends (which, on Windows, ends them before
// anything of the program is torn down).
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

HelperCalls::HelperCalls(unsigned helpers, std::function<void()> work)
    : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    if (helpers > 0) ThePool().Add(state_, helpers);
}

HelperCalls::~HelperCalls() {
    try {
        Wait();
    } catch (...) {
        // thrown by Wait only once, and the owner that did not ask has nothing to do with it
    }
}

void HelperCalls::Wait() {
    ThePool().Wait(state_);
    if (std::exception_ptr failure = std::exchange(state_->failure, nullptr))
        std::rethrow_exception(failure);
}

size_t HelperCalls::PoolThreads() {
    return ThePool().Threads();
}

} // namespace orv
