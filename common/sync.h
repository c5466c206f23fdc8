#pragma once
// A mutex and a condition variable for threads that hand work to each other many times a
// second. On Windows they are the system's slim reader/writer lock and condition variable,
// which wait in the process (under Wine on a futex); the standard ones of this tool chain wait
// on events and semaphores, which under Wine are requests to its one server process, the same
// process every file operation waits on. Elsewhere they are the standard ones.

#include <mutex>

#ifdef _WIN32
namespace orv {

class SyncMutex {
  public:
    SyncMutex() = default;
    SyncMutex(const SyncMutex&) = delete;
    SyncMutex& operator=(const SyncMutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

  private:
    friend class SyncCondition;
    void* lock_ = nullptr; // an SRWLOCK
};

class SyncCondition {
  public:
    SyncCondition() = default;
    SyncCondition(const SyncCondition&) = delete;
    SyncCondition& operator=(const SyncCondition&) = delete;
    template <class Ready>
    void wait(std::unique_lock<SyncMutex>& lock, Ready ready) {
        while (!ready())
            WaitOnce(*lock.mutex());
    }
    void notify_one();
    void notify_all();

  private:
    void WaitOnce(SyncMutex& mutex);
    void* condition_ = nullptr; // a CONDITION_VARIABLE
};

} // namespace orv
#else
#include <condition_variable>
namespace orv {
using SyncMutex = std::mutex;
using SyncCondition = std::condition_variable;
} // namespace orv
#endif
