#pragma once
// A timer of a window, known by its id: WM_TIMER with that id reaches the window's
// OnMessage. Killed when the object goes (the window may already be gone by then).
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

namespace orv::ui {

class Timer {
  public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { Stop(); }

    // Starts (or restarts with a new interval) the timer `id` of `owner`.
    bool Start(HWND owner, UINT_PTR id, UINT intervalMs) {
        Stop();
        if (!SetTimer(owner, id, intervalMs, nullptr)) return false;
        owner_ = owner;
        id_ = id;
        interval_ = intervalMs;
        return true;
    }
    void Stop() {
        if (owner_ && IsWindow(owner_)) KillTimer(owner_, id_);
        owner_ = nullptr;
    }
    bool Running() const { return owner_ != nullptr; }
    UINT_PTR Id() const { return id_; }
    UINT Interval() const { return interval_; }

  private:
    HWND owner_ = nullptr;
    UINT_PTR id_ = 0;
    UINT interval_ = 0;
};

} // namespace orv::ui
