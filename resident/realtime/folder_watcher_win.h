#pragma once
// The watch of one folder: a thread at idle priority waits on the system's change records for
// the folder (names, attributes, sizes and last-write times, optionally of the whole subtree;
// ReadDirectoryChangesW, which reports changes below the folder on every system and tells
// when more changes came than its buffer holds) and on a stop event, and posts a message to
// a window of the GUI thread for each notification. The quiet time and what a change leads to
// are the window's business.
//
// A change is never missed silently: when the notification cannot be armed again (the folder
// was removed, a removable medium pulled), the watcher posts once, then looks for the folder
// every few seconds without spinning, and posts again when it is back, since what it holds
// may have changed meanwhile.
//
// Where notifications are unreliable (a folder on a network share; a subtree on a system
// whose notifications miss sub-folders that existed before the watch began), the watcher
// also compares a fingerprint of the folder's listing every so often and posts when it
// differs. The fingerprint is taken again once the folder has been quiet for `settleMs`
// after a notification, that is, about when the run that the notification asks for reads
// the folder, so that a change already reported is not reported twice.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace orv {

class FolderWatcher {
  public:
    // Posts `message` with wParam `cookie` to `window` after each change. `retryMs` is how
    // often a missing folder is looked for; `listingCheckMs` how often the listing is
    // compared (0: never).
    FolderWatcher(std::string folder, bool subtree, HWND window, UINT message, WPARAM cookie,
                  DWORD retryMs = 2000, DWORD listingCheckMs = 0, DWORD settleMs = 1000);
    // Stops the thread and waits for it: no watch thread outlives its watcher.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    const std::string& Directory() const { return folder_; }
    bool SubFolder() const { return subtree_; }

    DWORD ListingCheckMs() const { return checkMs_; }

    // The watch thread's state, for those who must know when a change can no longer be missed
    // or has been told: whether the folder is watched now, how many change messages have
    // been posted, and how many idle rounds the thread has made (waits that ran to their
    // time-out with nothing signalled: the look for a missing folder or whether the folder is
    // still there, the settle time, the next comparison). Two rounds more than a caller saw
    // mean that everything the system had reported when it looked has been posted.
    bool Armed() const { return armed_.load(); }
    uint32_t Posts() const { return posts_.load(); }
    uint32_t IdleRounds() const { return idleRounds_.load(); }

    // How often a folder's listing is compared: every half minute for a folder on a network
    // share, or for a subtree where the system's notifications do not cover existing
    // sub-folders; otherwise never.
    static DWORD ListingCheckInterval(const std::string& folder, bool subtree);
    // The fingerprint of a folder's listing as the comparison takes it, for a caller that
    // compares the folder across a time without a watch (the machine's sleep).
    static void Fingerprint(const std::string& folder, bool subtree, class ListingSignature& out);
    static constexpr DWORD kListingCheckMs = 30000;

    // The notification filter of every watch.
    static constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                     FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                     FILE_NOTIFY_CHANGE_LAST_WRITE;

  private:
    void Watch();
    void Post();
    // The listing's fingerprint; false when the stop event was set meanwhile.
    bool Scan(class ListingSignature& out) const;
    // The same for any folder; `stop` (may be null) ends it early with false.
    static bool ScanListing(const std::string& folder, bool subtree, HANDLE stop,
                            class ListingSignature& out);

    std::string folder_;
    bool subtree_;
    HWND window_;
    UINT message_;
    WPARAM cookie_;
    DWORD retryMs_;
    DWORD checkMs_;
    DWORD settleMs_;
    platform::UniqueHandle stop_;
    std::atomic<bool> armed_{false};
    std::atomic<uint32_t> posts_{0};
    std::atomic<uint32_t> idleRounds_{0};
    std::thread thread_;
};

} // namespace orv
