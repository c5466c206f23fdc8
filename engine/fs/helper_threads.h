#pragma once
// Threads for the work a run does side by side (the parts of a tree's listing, the copies made
// ahead), kept from one use to the next. Under Wine a thread costs about a megabyte, and the
// memory of one that has ended stays until another one ends: a listing's threads that ended
// and a copy's new ones would be paid for twice, at the copy's peak.
//
// Portable.

#include <exception>
#include <functional>
#include <memory>

namespace orv {

class HelperCalls {
  public:
    // Calls `work` once on each of up to `helpers` threads of the pool as they are free (the
    // pool makes a thread when none is). `work` is called several times at once and must take
    // its share of what is left; the caller is expected to do its part too, so that the work
    // gets done however few threads are free.
    HelperCalls(unsigned helpers, std::function<void()> work);
    // Wait().
    ~HelperCalls();
    HelperCalls(const HelperCalls&) = delete;
    HelperCalls& operator=(const HelperCalls&) = delete;

    // Returns once the calls begun have returned; those not begun by then are not made.
    // What a call threw is thrown here (once).
    void Wait();

    // Threads the pool holds (for measurements and tests).
    static size_t PoolThreads();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

} // namespace orv
