#pragma once
// What every message loop of a program runs besides dispatching: the pre-translate hook (the
// dialog keys of modeless windows) and the idle handler (the resident program's idle measure
// counts how often its queue runs empty). The program's own loops (the main loop and the
// modal runner's) call them; the system's own loops (message boxes, dialog boxes, the common
// dialogs, menus) reach them through hooks of the thread: the message filter they call for
// each message runs the pre-translate hook, and the idle handler runs on WM_ENTERIDLE, which
// those loops send to their owner each time their queue runs empty, or, where they send none
// (Wine's message box), when a message they take leaves the queue empty. So a box or a dialog
// that is open does not stop what the main loop does.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <functional>
#include <vector>

namespace orv::ui {

struct LoopHooks {
    std::function<bool(MSG&)> preTranslate; // true: the message was taken, not dispatched
    std::function<void()> idle;             // the queue has run empty
};

// Installs `hooks` for the loops of the calling thread while the object lives (one at a time;
// a second one replaces the first until it goes). The hook that sees WM_ENTERIDLE is set when
// a loop of the system's takes its first message and removed when the program's own loops run
// again.
class LoopHooksScope {
  public:
    explicit LoopHooksScope(LoopHooks hooks);
    ~LoopHooksScope();
    LoopHooksScope(const LoopHooksScope&) = delete;
    LoopHooksScope& operator=(const LoopHooksScope&) = delete;

    // Sets or removes the hook on the messages sent to the thread's windows.
    void WatchSentMessages(bool on);
    bool WatchingSentMessages() const { return callHook_ != nullptr; }

  private:
    LoopHooks hooks_;
    LoopHooks* previous_;
    LoopHooksScope* previousScope_;
    HHOOK callHook_ = nullptr;
    HHOOK filterHook_ = nullptr;
};

// A window's own pre-translate handler (the editor's shortcuts, a modeless window's keys) that
// the loops of the calling thread ask while the object lives, beside the installed hooks: the
// newest handler first, the hooks' own last. A handler that takes a message returns true.
class PreTranslateHandler {
  public:
    explicit PreTranslateHandler(std::function<bool(MSG&)> handler);
    ~PreTranslateHandler();
    PreTranslateHandler(const PreTranslateHandler&) = delete;
    PreTranslateHandler& operator=(const PreTranslateHandler&) = delete;

  private:
    friend bool PreTranslate(MSG& msg);
    std::function<bool(MSG&)> handler_;
};

// What a loop calls: the handlers and the hooks installed for this thread, if any.
bool PreTranslate(MSG& msg);
void LoopIdle();
// IsDialogMessage for the program's own loops (whose idle moments are their own to tell).
bool OwnDialogMessage(HWND dialog, MSG& msg);

} // namespace orv::ui
