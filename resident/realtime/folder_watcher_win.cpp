#include "resident/realtime/folder_watcher.h"

#include "common/win_text.h"

#include <vector>

namespace orv {

FolderWatcher::FolderWatcher(std::string folder, bool subtree, HWND window, UINT message,
                             WPARAM cookie, DWORD retryMs)
    : folder_(std::move(folder)), subtree_(subtree), window_(window), message_(message),
      cookie_(cookie), retryMs_(retryMs), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (stop_) thread_ = std::thread([this] { Watch(); });
}

FolderWatcher::~FolderWatcher() {
    if (stop_) SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    if (stop_) CloseHandle(stop_);
}

void FolderWatcher::Post() const {
    PostMessageW(window_, message_, cookie_, 0);
}

void FolderWatcher::Watch() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    const std::wstring path = WinPath(folder_);
    auto present = [&] {
        const DWORD a = GetFileAttributesW(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    };
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) return;
    // Change records are read into this buffer only to learn that something changed; when more
    // changes arrive than it holds, the system says so with an empty result, which is a change
    // like any other.
    std::vector<DWORD> buffer(16384);
    bool lost = false; // the folder was missing: its return is a change
    bool first = true;
    for (;;) {
        HANDLE dir = present()
                         ? CreateFileW(path.c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)
                         : INVALID_HANDLE_VALUE;
        if (dir == INVALID_HANDLE_VALUE) {
            // Not there (yet, or any more): look again later, never in a loop that spins.
            if (!first) lost = true;
            first = false;
            if (WaitForSingleObject(stop_, retryMs_) != WAIT_TIMEOUT) break;
            continue;
        }
        if (lost) Post(); // back after an absence: what it holds now has to be looked at
        lost = false;
        first = false;
        bool stopped = false;
        for (;;) {
            OVERLAPPED ov{};
            ov.hEvent = done;
            ResetEvent(done);
            if (!ReadDirectoryChangesW(dir, buffer.data(),
                                       static_cast<DWORD>(buffer.size() * sizeof(DWORD)), subtree_,
                                       kFilter, nullptr, &ov, nullptr)) {
                Post(); // the watch ended: treat the folder as changed and start again
                break;
            }
            HANDLE waits[2] = {stop_, done};
            DWORD w;
            // A folder that is moved away or whose medium is pulled sends no record: it is
            // looked for every few seconds while nothing happens.
            while ((w = WaitForMultipleObjects(2, waits, FALSE, retryMs_)) == WAIT_TIMEOUT &&
                   present()) {
            }
            DWORD bytes = 0;
            if (w == WAIT_OBJECT_0 + 1) {
                const bool ok = GetOverlappedResult(dir, &ov, &bytes, FALSE) != 0;
                Post();
                if (ok && present()) continue;
                break;
            }
            CancelIo(dir);
            GetOverlappedResult(dir, &ov, &bytes, TRUE);
            if (w == WAIT_TIMEOUT) {
                Post(); // gone
                lost = true;
            } else {
                stopped = true;
            }
            break;
        }
        CloseHandle(dir);
        if (stopped || WaitForSingleObject(stop_, 0) != WAIT_TIMEOUT) break;
    }
    CloseHandle(done);
}

} // namespace orv
