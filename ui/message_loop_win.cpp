#include "ui/message_loop_win.h"

#include <algorithm>

namespace orv::ui {

namespace {

thread_local LoopHooks* current = nullptr;
thread_local std::vector<PreTranslateHandler*> handlers; // newest last
thread_local LoopHooksScope* currentScope = nullptr;
thread_local bool inIdle = false; // an idle handler that runs a box of its own is not re-entered
thread_local int ownCall = 0;     // inside a call of the program's own loops
thread_local int inFilter = 0;    // inside the message filter, i.e. a loop of the system's
thread_local bool enterIdleSeen = false;

void RunIdle() {
    if (!current || !current->idle || inIdle) return;
    inIdle = true;
    struct Leave {
        ~Leave() { inIdle = false; }
    } leave;
    current->idle();
}

struct Own {
    Own() { ++ownCall; }
    ~Own() { --ownCall; }
};

LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (m->message == WM_ENTERIDLE) {
            enterIdleSeen = true;
            RunIdle();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Called by the system's dialog and menu loops for each message they take (the program's own
// loops call the hooks themselves). Where those loops send no WM_ENTERIDLE (Wine's message
// box), a message that leaves the queue empty marks the moment the loop falls idle.
LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && lParam && ownCall == 0) {
        ++inFilter;
        struct Leave {
            ~Leave() { --inFilter; }
        } leave;
        if (currentScope) currentScope->WatchSentMessages(true);
        if (PreTranslate(*reinterpret_cast<MSG*>(lParam))) return TRUE;
        if (!enterIdleSeen && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) RunIdle();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

LoopHooksScope::LoopHooksScope(LoopHooks hooks)
    : hooks_(std::move(hooks)), previous_(current), previousScope_(currentScope) {
    if (previousScope_) previousScope_->WatchSentMessages(false);
    current = &hooks_;
    currentScope = this;
    filterHook_ = SetWindowsHookExW(WH_MSGFILTER, &FilterHook, nullptr, GetCurrentThreadId());
}

LoopHooksScope::~LoopHooksScope() {
    WatchSentMessages(false);
    if (filterHook_) UnhookWindowsHookEx(filterHook_);
    current = previous_;
    currentScope = previousScope_;
}

void LoopHooksScope::WatchSentMessages(bool on) {
    // Under Wine a hook on sent messages costs three requests to the server for every message
    // the thread's windows are sent (every report of a run): it is there only while a loop of
    // the system's runs, which the message filter tells.
    if (on && !callHook_)
        callHook_ = SetWindowsHookExW(WH_CALLWNDPROC, &CallHook, nullptr, GetCurrentThreadId());
    if (!on && callHook_ && UnhookWindowsHookEx(callHook_)) callHook_ = nullptr;
}

PreTranslateHandler::PreTranslateHandler(std::function<bool(MSG&)> handler)
    : handler_(std::move(handler)) {
    handlers.push_back(this);
}

PreTranslateHandler::~PreTranslateHandler() {
    std::erase(handlers, this);
}

bool PreTranslate(MSG& msg) {
    // Called by a loop of the program's own: no loop of the system's runs on this thread
    // above it that has not taken a message since (which would arm the hook again).
    if (inFilter == 0 && currentScope) currentScope->WatchSentMessages(false);
    Own own;
    if (!handlers.empty()) {
        // A handler may add or remove handlers (a key that opens or closes a window): the ones
        // asked are those there were when the message came, while they still exist.
        const std::vector<PreTranslateHandler*> asked = handlers;
        for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
            if (std::find(handlers.begin(), handlers.end(), *it) == handlers.end()) continue;
            if ((*it)->handler_ && (*it)->handler_(msg)) return true;
        }
    }
    return current && current->preTranslate && current->preTranslate(msg);
}

bool OwnDialogMessage(HWND dialog, MSG& msg) {
    Own own;
    return IsDialogMessageW(dialog, &msg) != FALSE;
}

void LoopIdle() {
    if (inFilter == 0 && currentScope) currentScope->WatchSentMessages(false);
    RunIdle();
}

} // namespace orv::ui
