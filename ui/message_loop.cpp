#include "ui/message_loop.h"

#include <algorithm>

namespace orv::ui {

namespace {

thread_local LoopHooks* current = nullptr;
thread_local std::vector<PreTranslateHandler*> handlers; // newest last
thread_local bool inIdle = false; // an idle handler that runs a box of its own is not re-entered
thread_local int ownCall = 0;     // inside a call of the program's own loops
thread_local bool enterIdleSeen = false;

struct Own {
    Own() { ++ownCall; }
    ~Own() { --ownCall; }
};

LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (m->message == WM_ENTERIDLE) {
            enterIdleSeen = true;
            LoopIdle();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Called by the system's dialog and menu loops for each message they take (the program's own
// loops call the hooks themselves). Where those loops send no WM_ENTERIDLE (Wine's message
// box), a message that leaves the queue empty marks the moment the loop falls idle.
LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && lParam && ownCall == 0) {
        if (PreTranslate(*reinterpret_cast<MSG*>(lParam))) return TRUE;
        if (!enterIdleSeen && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) LoopIdle();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

LoopHooksScope::LoopHooksScope(LoopHooks hooks) : hooks_(std::move(hooks)), previous_(current) {
    current = &hooks_;
    const DWORD thread = GetCurrentThreadId();
    callHook_ = SetWindowsHookExW(WH_CALLWNDPROC, &CallHook, nullptr, thread);
    filterHook_ = SetWindowsHookExW(WH_MSGFILTER, &FilterHook, nullptr, thread);
}

LoopHooksScope::~LoopHooksScope() {
    if (callHook_) UnhookWindowsHookEx(callHook_);
    if (filterHook_) UnhookWindowsHookEx(filterHook_);
    current = previous_;
}

PreTranslateHandler::PreTranslateHandler(std::function<bool(MSG&)> handler)
    : handler_(std::move(handler)) {
    handlers.push_back(this);
}

PreTranslateHandler::~PreTranslateHandler() {
    std::erase(handlers, this);
}

bool PreTranslate(MSG& msg) {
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
    if (!current || !current->idle || inIdle) return;
    inIdle = true;
    struct Leave {
        ~Leave() { inIdle = false; }
    } leave;
    current->idle();
}

} // namespace orv::ui
