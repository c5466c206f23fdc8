#include "resident/realtime/realtime_manager.h"

#include <algorithm>

namespace orv {

TQRealTimeManager::TQRealTimeManager(ui::ErrorSink* errors) {
    SetErrorSink(errors);
    // A hidden top-level window, so that the power broadcast of a wake-up reaches it.
    Create(ui::WindowClass{L"OrvaneRealtimeManager"}, L"", WS_POPUP, WS_EX_TOOLWINDOW);
}

TQRealTimeManager::~TQRealTimeManager() {
    ClearFolders(); // every watch thread ends before the window goes
}

void TQRealTimeManager::ClearFolders() {
    watchers_.clear();
    generation_ = (generation_ + 1) & 0xFFFF;
    if (generation_ == 0) generation_ = 1;
}

void TQRealTimeManager::AddFolder(const std::string& folder, bool subFolders,
                                  const TQProjectSection& project) {
    if (watchers_.size() >= 0xFFFF) return;
    auto w = std::make_unique<Watcher>();
    w->project = project;
    if (Delay <= 0) Delay = 1;
    w->delayMs = static_cast<UINT>(Delay) * 1000;
    const DWORD check = ListingCheckMs >= 0
                            ? static_cast<DWORD>(ListingCheckMs)
                            : FolderWatcher::ListingCheckInterval(folder, subFolders);
    w->watch = std::make_unique<FolderWatcher>(folder, subFolders, Handle(), kChangeMessage,
                                               Cookie(watchers_.size()), 2000, check, w->delayMs);
    watchers_.push_back(std::move(w));
}

void TQRealTimeManager::FolderChanged(const std::string& directory) {
    // Every watcher of exactly this folder raises the request for its own project (the
    // launcher drops duplicates). The records are copied first: a handler may rebuild the list.
    std::vector<TQProjectSection> projects;
    for (const auto& w : watchers_)
        if (w->watch->Directory() == directory) projects.push_back(w->project);
    for (const TQProjectSection& p : projects)
        if (OnChange) OnChange(this, p, directory);
}

LRESULT TQRealTimeManager::Figure(WPARAM which) const {
    uint32_t n = 0;
    switch (which) {
    case kArmedWatchers:
        for (const auto& w : watchers_)
            n += w->watch->Armed() ? 1 : 0;
        return n;
    case kChangesOnTheirWay:
        for (const auto& w : watchers_)
            n += (w->watch->Posts() - w->handled) + (w->quiet.Running() ? 1 : 0);
        return n;
    case kChangesHandled:
        return changesHandled_;
    case kIdleRounds:
        n = 0xFFFFFFFF;
        for (const auto& w : watchers_)
            n = std::min(n, w->watch->IdleRounds());
        return n;
    default:
        return 0;
    }
}

LRESULT TQRealTimeManager::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kChangeMessage: {
        if ((wParam >> 16) != generation_) return 0;
        const size_t i = wParam & 0xFFFF;
        if (i < watchers_.size()) {
            // Each change restarts the quiet time: a burst ends in one request.
            Watcher& w = *watchers_[i];
            ++w.handled;
            ++changesHandled_;
            w.quiet.Start(Handle(), i + 1, w.delayMs);
        }
        return 0;
    }
    case kStateQuery:
        return Figure(wParam);
    case WM_TIMER: {
        const size_t i = static_cast<size_t>(wParam) - 1;
        if (i < watchers_.size()) {
            watchers_[i]->quiet.Stop();
            const std::string directory = watchers_[i]->watch->Directory();
            FolderChanged(directory);
        }
        return 0;
    }
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
            for (size_t i = 0; i < watchers_.size(); ++i)
                watchers_[i]->quiet.Start(Handle(), i + 1, watchers_[i]->delayMs);
        }
        return TRUE;
    default:
        return Window::OnMessage(msg, wParam, lParam);
    }
}

} // namespace orv
