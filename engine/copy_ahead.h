#pragma once
// Copies of a list of files made by a few workers ahead of the thread that reports them: that
// thread takes each file's result in list order (Result waits for it), so what it reports is
// what a copy of one file after another would report. The reporting thread is one of the
// workers: while it waits for a result it copies the next file itself, so that `workers`
// copies at once cost `workers - 1` threads (a thread is about a megabyte under Wine), and
// one worker copies each file in order when its result is asked for. Files are handed out in
// list order, never more than a window ahead of the one being reported. Small files are copied side
// by side; a large one waits until the copies under way have finished and is then copied
// alone, so that large files are streamed without competing for one disk.
//
// Portable: the copy itself is the caller's function.

#include "common/sync.h"
#include "engine/fs/helper_threads.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

struct CopyAheadOptions {
    // Copies at once, the reporting thread's among them.
    unsigned workers = 4;
    // Files at least this large (KiB) are copied alone.
    uint32_t largeKiB = 4096;
    // How far the workers may run ahead of the file being reported.
    size_t window = 512;
    // Called first on each worker thread (the platform's thread priority, for one).
    std::function<void()> onWorkerStart;
};

class CopyAhead {
  public:
    // `copy(i)` copies file i and returns its result; `sizeKiB(i)` tells how large it is.
    // The worker threads start at once.
    CopyAhead(size_t count, std::function<int(size_t)> copy,
              std::function<uint32_t(size_t)> sizeKiB, CopyAheadOptions options = {});
    // Waits for the copies under way; files not begun are not copied.
    ~CopyAhead();
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;

    // Waits until file i (taken in increasing order) has been copied and returns its result;
    // what the copy threw is thrown here.
    int Result(size_t i);

    // The number of workers for `count` files when nothing else decides: one (the reporting
    // thread) for a single file, otherwise two; `fixed` (from the environment, for tests)
    // wins when it is not 0.
    static unsigned WorkersFor(size_t count, unsigned fixed);

  private:
    void Work();
    // Hands out the next file and copies it on this thread. With `wait`, waits until a file
    // may be handed out; false when there is none (the list is done or the copies stop), or,
    // without `wait`, none within the window now.
    bool CopyNext(std::unique_lock<SyncMutex>& lock, bool wait);
    bool MayHandOut() const { return next_ < count_ && next_ < reporting_ + options_.window; }

    const size_t count_;
    const std::function<int(size_t)> copy_;
    const std::function<uint32_t(size_t)> sizeKiB_;
    const CopyAheadOptions options_;

    SyncMutex mutex_;
    SyncCondition done_;   // a result came (the reporting thread waits)
    SyncCondition change_; // the window moved or a large copy may begin
    size_t next_ = 0;                // the next file to hand out
    size_t reporting_ = 0;           // the file the reporting thread waits for or took last
    size_t activeSmall_ = 0;
    size_t largeWaiting_ = 0;
    bool largeActive_ = false;
    bool stop_ = false;
    std::vector<int> results_;
    std::vector<char> finished_;
    std::vector<std::pair<size_t, std::exception_ptr>> failures_; // copies that threw
    std::unique_ptr<HelperCalls> helpers_; // the workers besides the reporting thread
};

} // namespace orv
