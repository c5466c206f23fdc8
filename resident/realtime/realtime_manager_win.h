#pragma once
// TQRealTimeManager: the watchers of the real-time items of the active projects, rebuilt on
// every load of the project list. Each watcher keeps a copy of its project's record; a change
// restarts the watcher's quiet-time timer, and when the folder has been quiet for the delay,
// every watcher of that same folder raises OnChange with its project and the folder.
// A rebuild (every run's start and end reloads the list) keeps the watch of each folder that
// is still watched, with a change still waiting for its quiet time and that time's clock;
// the folders no longer watched are dropped with what they had pending.
// Across the machine's sleep the watches are stopped: before it sleeps each watched folder's
// listing is fingerprinted, and after it wakes the watches are made anew and each folder whose
// listing differs (or that could not be fingerprinted) counts as changed, so that what changed
// while the machine slept, or from another machine on a share, is found without running every
// real-time project at each wake-up.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "project/project_records.h"
#include "resident/realtime/folder_watcher_win.h"
#include "resident/realtime/listing_signature.h"
#include "ui/timer_win.h"
#include "ui/window_win.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class TQRealTimeManager : private ui::Window {
  public:
    // The message a watch thread posts for a change (the component's own number).
    static constexpr UINT kChangeMessage = 1280;
    // Sent to the manager's window (from this or another process), it answers with one figure
    // of its state, chosen by wParam: what a program that watches this one needs to know
    // when a change can no longer be missed, or when every change made so far has led to its
    // request.
    static constexpr UINT kStateQuery = kChangeMessage + 1;
    enum StateFigure : WPARAM {
        kArmedWatchers = 0, // watchers whose folder is being watched now
        kChangesOnTheirWay, // changes posted and not yet handled, and quiet times running
        kChangesHandled,    // change messages handled since the manager began
        kIdleRounds,        // the fewest idle rounds of a watch thread (FolderWatcher::
                            // IdleRounds); 0xFFFFFFFF without watchers
    };

    explicit TQRealTimeManager(ui::ErrorSink* errors = nullptr);
    ~TQRealTimeManager() override;

    void ClearFolders();
    // A rebuild: the folders added between the two calls are the new set. A folder that was
    // watched before (same path, same subtree flag) keeps its watch and its pending change,
    // with the new project record and delay; the rest are dropped at EndRebuild.
    void BeginRebuild();
    void EndRebuild();
    // Watches `folder` (its whole subtree with `subFolders`) for `project`. The quiet time is
    // `Delay` seconds, 0 taken as 1.
    void AddFolder(const std::string& folder, bool subFolders, const TQProjectSection& project);
    void FolderChanged(const std::string& directory);
    // The machine goes to sleep: every watched folder is fingerprinted, then its watch stops.
    // Folders added before Resume are watched from Resume on, and count as changed then.
    void Suspend();
    // The machine is awake: the watches are made anew, and each folder whose listing differs
    // from before the sleep starts its quiet time as a change would. Without a Suspend before
    // (a wake-up the system did not announce) every folder counts as changed.
    void Resume();
    bool Suspended() const { return suspended_; }

    int32_t Delay = 1;
    TQTriggerEvent OnChange;
    // How often the watchers made from now on compare their folders' listings, in
    // milliseconds; negative: as FolderWatcher::ListingCheckInterval decides for each.
    int32_t ListingCheckMs = -1;

    size_t Count() const { return watchers_.size(); }
    // A change of watcher `i` waits for its quiet time.
    bool Pending(size_t i) const { return watchers_[i]->quiet.Running(); }
    const std::string& Directory(size_t i) const { return watchers_[i]->folder; }
    HWND WindowHandle() const { return Handle(); }

  private:
    struct Watcher {
        std::string folder;
        bool subFolders = false;
        std::unique_ptr<FolderWatcher> watch; // none while the machine sleeps
        std::optional<ListingSignature> beforeSleep;
        TQProjectSection project;
        ui::Timer quiet;
        UINT delayMs = 1000;
        UINT_PTR id = 0;
        uint32_t handled = 0;     // change messages of this watcher handled
        uint32_t postsBefore = 0; // change messages its watches before the last sleep posted
    };
    LRESULT Figure(WPARAM which) const;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    Watcher* Find(UINT_PTR id) const;
    void Watch(Watcher& w);

    // Watchers are known to their threads (the message's wParam) and to their quiet timers by
    // an id never given twice, so that a message of a dropped watcher finds nobody.
    std::vector<std::unique_ptr<Watcher>> watchers_;
    std::vector<std::unique_ptr<Watcher>> previous_; // during a rebuild: the watches before it
    UINT_PTR nextId_ = 1;
    uint32_t changesHandled_ = 0;
    bool suspended_ = false;
};

} // namespace orv
