#include "resident/realtime/realtime_manager_win.h"

#include <algorithm>

namespace orv {

TQRealTimeManager::TQRealTimeManager(ui::ErrorSink* errors) {
    SetErrorSink(errors);
    // The owner's window hands it the machine's sleep and wake-up (Suspend, Resume).
    Create(ui::WindowClass{L"OrvaneRealtimeManager"}, L"", WS_POPUP, WS_EX_TOOLWINDOW);
}

TQRealTimeManager::~TQRealTimeManager() {
    ClearFolders(); // every watch thread ends before the window goes
}

void TQRealTimeManager::ClearFolders() {
    watchers_.clear();
    previous_.clear();
}

void TQRealTimeManager::BeginRebuild() {
    for (auto& w : watchers_)
        previous_.push_back(std::move(w));
    watchers_.clear();
}

void TQRealTimeManager::EndRebuild() {
    previous_.clear(); // their threads end, their pending changes with them
}

TQRealTimeManager::Watcher* TQRealTimeManager::Find(UINT_PTR id) const {
    for (const auto& w : watchers_)
        if (w->id == id) return w.get();
    return nullptr;
}

void TQRealTimeManager::AddFolder(const std::string& folder, bool subFolders,
                                  const TQProjectSection& project) {
    if (Delay <= 0) Delay = 1;
    const UINT delayMs = static_cast<UINT>(Delay) * 1000;
    // The same watch before the rebuild goes on, with what it has pending.
    for (auto it = previous_.begin(); it != previous_.end(); ++it) {
        Watcher& old = **it;
        if (old.folder != folder || old.subFolders != subFolders) continue;
        old.project = project;
        old.delayMs = delayMs;
        watchers_.push_back(std::move(*it));
        previous_.erase(it);
        return;
    }
    auto w = std::make_unique<Watcher>();
    w->folder = folder;
    w->subFolders = subFolders;
    w->project = project;
    w->delayMs = delayMs;
    w->id = nextId_++;
    if (!suspended_) Watch(*w);
    watchers_.push_back(std::move(w));
}

void TQRealTimeManager::Watch(Watcher& w) {
    const DWORD check = ListingCheckMs >= 0
                            ? static_cast<DWORD>(ListingCheckMs)
                            : FolderWatcher::ListingCheckInterval(w.folder, w.subFolders);
    w.watch = std::make_unique<FolderWatcher>(w.folder, w.subFolders, Handle(), kChangeMessage,
                                              w.id, 2000, check, w.delayMs);
}

void TQRealTimeManager::Suspend() {
    if (suspended_) return;
    suspended_ = true;
    for (auto& w : watchers_) {
        // Fingerprinted while the watch still runs: a change made before the fingerprint is
        // told by the watch, one made after it is found at the wake-up.
        ListingSignature s;
        FolderWatcher::Fingerprint(w->folder, w->subFolders, s);
        w->beforeSleep = s;
        w->postsBefore += w->watch ? w->watch->Posts() : 0;
        w->watch.reset();
    }
}

void TQRealTimeManager::Resume() {
    const bool announced = suspended_;
    suspended_ = false;
    for (auto& w : watchers_) {
        if (!w->watch) Watch(*w);
        bool changed = true;
        if (announced && w->beforeSleep) {
            ListingSignature now;
            FolderWatcher::Fingerprint(w->folder, w->subFolders, now);
            changed = !(now == *w->beforeSleep);
        }
        w->beforeSleep.reset();
        if (changed) w->quiet.Start(Handle(), w->id, w->delayMs);
    }
}

void TQRealTimeManager::FolderChanged(const std::string& directory) {
    // Every watcher of exactly this folder raises the request for its own project (the
    // launcher drops duplicates). The records are copied first: a handler may rebuild the list.
    std::vector<TQProjectSection> projects;
    for (const auto& w : watchers_)
        if (w->folder == directory) projects.push_back(w->project);
    for (const TQProjectSection& p : projects)
        if (OnChange) OnChange(this, p, directory);
}

LRESULT TQRealTimeManager::Figure(WPARAM which) const {
    uint32_t n = 0;
    switch (which) {
    case kArmedWatchers:
        for (const auto& w : watchers_)
            n += w->watch && w->watch->Armed() ? 1 : 0;
        return n;
    case kChangesOnTheirWay:
        for (const auto& w : watchers_)
            n += (w->postsBefore + (w->watch ? w->watch->Posts() : 0) - w->handled) +
                 (w->quiet.Running() ? 1 : 0);
        return n;
    case kChangesHandled:
        return changesHandled_;
    case kIdleRounds:
        n = 0xFFFFFFFF;
        for (const auto& w : watchers_)
            if (w->watch) n = std::min(n, w->watch->IdleRounds());
        return n;
    default:
        return 0;
    }
}

LRESULT TQRealTimeManager::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kChangeMessage: {
        // Each change restarts the quiet time: a burst ends in one request.
        if (Watcher* w = Find(wParam)) {
            ++w->handled;
            ++changesHandled_;
            w->quiet.Start(Handle(), w->id, w->delayMs);
        }
        return 0;
    }
    case kStateQuery:
        return Figure(wParam);
    case WM_TIMER: {
        if (Watcher* w = Find(wParam)) {
            w->quiet.Stop();
            const std::string directory = w->folder;
            FolderChanged(directory);
        }
        return 0;
    }
    default:
        return Window::OnMessage(msg, wParam, lParam);
    }
}

} // namespace orv
