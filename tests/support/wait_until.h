#pragma once
// Waiting on a condition instead of a time: `done` is looked at every few milliseconds until it
// holds, with a generous time-out only as a guard against a hang. Tests wait with it for what
// shows that something is ready or has happened (a window, a file, a state of the program),
// never for a guessed time.

#include <chrono>
#include <thread>

namespace orv::test {

// True as soon as `done()` holds; false when `timeoutMs` passed first.
template <class Done> bool WaitUntil(Done&& done, unsigned timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace orv::test
