#include "engine/copy_ahead.h"

#include <algorithm>

namespace orv {

CopyAhead::CopyAhead(size_t count, std::function<int(size_t)> copy,
                     std::function<uint32_t(size_t)> sizeKiB, CopyAheadOptions options)
    : count_(count), copy_(std::move(copy)), sizeKiB_(std::move(sizeKiB)),
      options_(std::move(options)), results_(count, 0), finished_(count, 0) {
    // The reporting thread is the first worker.
    const unsigned helpers = count == 0 ? 0 : std::max(1u, options_.workers) - 1;
    helpers_ = std::make_unique<HelperCalls>(helpers, [this] { Work(); });
}

CopyAhead::~CopyAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    change_.notify_all();
    helpers_.reset(); // waits for the copies under way
}

unsigned CopyAhead::WorkersFor(size_t count, unsigned fixed) {
    if (fixed != 0) return std::min(fixed, 32u);
    if (count < 2) return 1;
    // The copies wait mostly on the file system (under Wine on its one server process), not on
    // a processor: measured on first mirrors of 20,000 and 100,000 files, two workers were as
    // fast as three or six. Each worker but the reporting thread costs a thread (about a
    // megabyte under Wine) and each a copy buffer: two.
    return 2;
}

int CopyAhead::Result(size_t i) {
    std::unique_lock lock(mutex_);
    if (i > reporting_) {
        // Workers wait on the window only when they have reached its end.
        const bool blocked = next_ < count_ && next_ >= reporting_ + options_.window;
        reporting_ = i;
        if (blocked) change_.notify_all();
    }
    // While the file is not done, this thread copies what the others have not taken; once
    // nothing is left within the window, only the copies under way can finish it.
    while (finished_[i] == 0 && !stop_ && MayHandOut())
        CopyNext(lock, false);
    done_.wait(lock, [&] { return finished_[i] != 0; });
    for (const auto& [index, failure] : failures_)
        if (index == i) std::rethrow_exception(failure);
    return results_[i];
}

void CopyAhead::Work() {
    if (options_.onWorkerStart) options_.onWorkerStart();
    std::unique_lock lock(mutex_);
    while (CopyNext(lock, true)) {
    }
}

bool CopyAhead::CopyNext(std::unique_lock<SyncMutex>& lock, bool wait) {
    if (wait) change_.wait(lock, [&] { return stop_ || next_ >= count_ || MayHandOut(); });
    if (stop_ || !MayHandOut()) return false;
    const size_t i = next_++;
    const bool large = sizeKiB_ && sizeKiB_(i) >= options_.largeKiB;
    if (large) {
        ++largeWaiting_;
        change_.wait(lock, [&] { return stop_ || (activeSmall_ == 0 && !largeActive_); });
        --largeWaiting_;
        if (stop_) return false;
        largeActive_ = true;
    } else {
        change_.wait(lock, [&] { return stop_ || (largeWaiting_ == 0 && !largeActive_); });
        if (stop_) return false;
        ++activeSmall_;
    }
    lock.unlock();
    int result = 0;
    std::exception_ptr failure;
    try {
        result = copy_(i);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (large)
        largeActive_ = false;
    else
        --activeSmall_;
    results_[i] = result;
    finished_[i] = 1;
    if (failure) failures_.emplace_back(i, failure);
    if (large || (activeSmall_ == 0 && largeWaiting_ != 0)) change_.notify_all();
    if (i == reporting_) done_.notify_one();
    return true;
}

} // namespace orv
