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
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <string>
#include <thread>

namespace orv {

class FolderWatcher {
  public:
    // Posts `message` with wParam `cookie` to `window` after each change. `retryMs` is how
    // often a missing folder is looked for.
    FolderWatcher(std::string folder, bool subtree, HWND window, UINT message, WPARAM cookie,
                  DWORD retryMs = 2000);
    // Stops the thread and waits for it: no watch thread outlives its watcher.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    const std::string& Directory() const { return folder_; }
    bool SubFolder() const { return subtree_; }

    // The notification filter of every watch.
    static constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                     FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                     FILE_NOTIFY_CHANGE_LAST_WRITE;

  private:
    void Watch();
    void Post() const;

    std::string folder_;
    bool subtree_;
    HWND window_;
    UINT message_;
    WPARAM cookie_;
    DWORD retryMs_;
    HANDLE stop_;
    std::thread thread_;
};

} // namespace orv
