#include "resident/realtime/folder_watcher_win.h"

#include "resident/realtime/listing_signature.h"

#include "common/file_time_win.h"
#include "common/win_text_win.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orv {

FolderWatcher::FolderWatcher(std::string folder, bool subtree, HWND window, UINT message,
                             WPARAM cookie, DWORD retryMs, DWORD listingCheckMs,
                             DWORD settleMs)
    : folder_(std::move(folder)), subtree_(subtree), window_(window), message_(message),
      cookie_(cookie), retryMs_(retryMs), checkMs_(listingCheckMs), settleMs_(settleMs),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (stop_) thread_ = std::thread([this] { Watch(); });
}

FolderWatcher::~FolderWatcher() {
    if (stop_) SetEvent(stop_.Get());
    if (thread_.joinable()) thread_.join();
}

void FolderWatcher::Post() {
    ++posts_; // before the message, so that no one sees it handled and not yet counted
    PostMessageW(window_, message_, cookie_, 0);
}

namespace {

// Wine reports changes in sub-folders created after a watch began, not in those that existed.
bool NotificationsMissExistingSubFolders() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool OnNetworkShare(const std::wstring& folder) {
    if (folder.rfind(L"\\\\", 0) == 0 && folder.rfind(L"\\\\?\\", 0) != 0 &&
        folder.rfind(L"\\\\.\\", 0) != 0)
        return true; // \\server\share
    if (folder.size() < 2 || folder[1] != L':') return false;
    const wchar_t root[] = {folder[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

} // namespace

DWORD FolderWatcher::ListingCheckInterval(const std::string& folder, bool subtree) {
    if (OnNetworkShare(Wide(folder))) return kListingCheckMs;
    if (subtree && NotificationsMissExistingSubFolders()) return kListingCheckMs;
    return 0;
}

bool FolderWatcher::Scan(ListingSignature& out) const {
    return ScanListing(folder_, subtree_, stop_.Get(), out);
}

void FolderWatcher::Fingerprint(const std::string& folder, bool subtree, ListingSignature& out) {
    ScanListing(folder, subtree, nullptr, out);
}

bool FolderWatcher::ScanListing(const std::string& folder, bool subtree, HANDLE stop,
                                ListingSignature& out) {
    out = ListingSignature{};
    std::vector<std::wstring> pending{L""};
    const std::wstring root = WinPath(folder);
    while (!pending.empty()) {
        if (stop && WaitForSingleObject(stop, 0) != WAIT_TIMEOUT) return false;
        const std::wstring relative = std::move(pending.back());
        pending.pop_back();
        std::wstring listed = root;
        if (!relative.empty()) {
            if (!listed.empty() && listed.back() != L'\\') listed += L'\\';
            listed += relative;
        }
        const DWORD err = platform::ForEachEntry(
            listed, platform::kListAll | platform::kListLargeFetch,
            [&](const WIN32_FIND_DATAW& fd) {
                std::wstring_view name = fd.cFileName;
                std::wstring path =
                    relative.empty() ? std::wstring(name) : relative + L'\\' + std::wstring(name);
                const uint64_t size =
                    (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
                const uint64_t time = FileTimeTicks(fd.ftLastWriteTime);
                out.Add({reinterpret_cast<const char*>(path.data()), path.size() * sizeof(wchar_t)},
                        size, time, fd.dwFileAttributes);
                if (subtree && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    pending.push_back(std::move(path));
            });
        if (err) {
            // A folder that cannot be listed counts by its name and the reason.
            const std::wstring& r = relative;
            out.Add({reinterpret_cast<const char*>(r.data()), r.size() * sizeof(wchar_t)}, err, 0,
                    0xFFFFFFFF);
        }
    }
    return true;
}

void FolderWatcher::Watch() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    const std::wstring path = WinPath(folder_);
    auto present = [&] {
        const DWORD a = GetFileAttributesW(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    };
    const platform::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) return;
    // Change records are read into this buffer only to learn that something changed; when more
    // changes arrive than it holds, the system says so with an empty result, which is a change
    // like any other.
    std::vector<DWORD> buffer(16384);
    bool lost = false; // the folder was missing: its return is a change
    bool first = true;
    for (;;) {
        platform::UniqueHandle dir(
            present() ? CreateFileW(path.c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)
                      : INVALID_HANDLE_VALUE);
        if (!dir) {
            // Not there (yet, or any more): look again later, never in a loop that spins.
            if (!first) lost = true;
            first = false;
            if (WaitForSingleObject(stop_.Get(), retryMs_) != WAIT_TIMEOUT) break;
            ++idleRounds_;
            continue;
        }
        if (lost) Post(); // back after an absence: what it holds now has to be looked at
        lost = false;
        first = false;
        bool stopped = false;
        // The listing comparison: the fingerprint to compare with, when the next comparison
        // is due, and whether a fingerprint is to be taken once the folder has settled.
        ListingSignature baseline;
        ULONGLONG nextCheck = 0, settleAt = 0;
        bool settling = false;
        if (checkMs_) {
            if (!Scan(baseline)) stopped = true;
            nextCheck = GetTickCount64() + checkMs_;
        }
        while (!stopped) {
            OVERLAPPED ov{};
            ov.hEvent = done.Get();
            ResetEvent(done.Get());
            if (!ReadDirectoryChangesW(dir.Get(), buffer.data(),
                                       static_cast<DWORD>(buffer.size() * sizeof(DWORD)), subtree_,
                                       kFilter, nullptr, &ov, nullptr)) {
                Post(); // the watch ended: treat the folder as changed and start again
                break;
            }
            // From here until the handle is closed the system keeps the folder's changes for
            // the next read, even while a notification is being handled.
            armed_ = true;
            HANDLE waits[2] = {stop_.Get(), done.Get()};
            DWORD w;
            bool gone = false;
            // A folder that is moved away or whose medium is pulled sends no record: it is
            // looked for every few seconds while nothing happens.
            for (;;) {
                DWORD timeout = retryMs_;
                const ULONGLONG now = GetTickCount64();
                if (checkMs_) {
                    const ULONGLONG due = settling ? settleAt : nextCheck;
                    timeout = static_cast<DWORD>(
                        std::min<ULONGLONG>(timeout, due > now ? due - now : 0));
                }
                w = WaitForMultipleObjects(2, waits, FALSE, timeout);
                if (w != WAIT_TIMEOUT) break;
                ++idleRounds_;
                if (!present()) {
                    gone = true;
                    break;
                }
                if (!checkMs_) continue;
                const ULONGLONG t = GetTickCount64();
                if (settling && t >= settleAt) {
                    if (!Scan(baseline)) {
                        stopped = true;
                        break;
                    }
                    settling = false;
                    nextCheck = t + checkMs_;
                } else if (!settling && t >= nextCheck) {
                    ListingSignature now;
                    if (!Scan(now)) {
                        stopped = true;
                        break;
                    }
                    if (!(now == baseline)) {
                        Post(); // a change that no notification told of
                        baseline = now;
                    }
                    nextCheck = GetTickCount64() + checkMs_;
                }
            }
            DWORD bytes = 0;
            if (w == WAIT_OBJECT_0 + 1) {
                const bool ok = GetOverlappedResult(dir.Get(), &ov, &bytes, FALSE) != 0;
                Post();
                if (checkMs_) {
                    settling = true;
                    settleAt = GetTickCount64() + settleMs_;
                }
                if (ok && present()) continue;
                break;
            }
            CancelIo(dir.Get());
            GetOverlappedResult(dir.Get(), &ov, &bytes, TRUE);
            if (gone) {
                Post(); // gone
                lost = true;
            } else {
                stopped = true;
            }
            break;
        }
        armed_ = false;
        dir.Reset();
        if (stopped || WaitForSingleObject(stop_.Get(), 0) != WAIT_TIMEOUT) break;
    }
}

} // namespace orv
