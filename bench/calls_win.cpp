// orvbench_calls.exe: what each file-system call a mirror makes costs here, call by call, so
// that a run's time can be taken apart into its calls.
//   orvbench_calls.exe <work folder> [files (2000)] [bytes per file (1024)] [files per folder (25)]
// The work folder is made and removed again. Prints one line per call: how many, the total
// and the time per call (or per listed entry for the listings).
#include "common/sync.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a tree of small files and then runs one kind of call after another, mostly through Time,
// which prints a line and notes whether anything failed. The steps feed each other: the files made
// under src are the source of the copies, the copies under a are overwritten and deleted later,
// and the temporaries under b are renamed onto final names that later steps replace. Moving a step
// can therefore make others fail or measure something else. Window messages and thread handoffs
// follow, and the tree is removed at the end. Now supplies the seconds behind the figures, from
// the performance counter.
double Now() {
    // The counter's frequency stays fixed while the system runs, so it is asked for once, on the
    // first call.
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER x;
        QueryPerformanceFrequency(&x);
        return x;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Counts timed steps with at least one failed call, not the failed calls themselves; wmain turns
// it into the exit code.
int failures = 0;

// The callback gets the index of the call and returns whether the outcome was the expected one, so
// a step that measures a failing call returns true for the failure. Building paths inside the
// callback is part of the measured time. As an example, 2000 calls in 0.5 s print as 500.0 ms and
// 250.0 us.
void Time(const char* what, size_t n, const std::function<bool(size_t)>& call) {
    size_t failed = 0;
    double t0 = Now();
    for (size_t i = 0; i < n; ++i)
        if (!call(i)) ++failed;
    double t = Now() - t0;
    std::printf("%-58s %7zu %9.1f ms %8.1f us%s\n", what, n, t * 1e3,
                t * 1e6 / static_cast<double>(n), failed ? "  (some failed)" : "");
    if (failed) ++failures;
}

// One thread hands a number to another and waits for its answer, n times: what the copy
// workers and the reporting thread pay each time one waits for the other.
template <class Mutex, class Condition>
void TimeHandoff(const char* what, size_t n) {
    Mutex mutex;
    Condition changed;
    // Both counters are touched only under the mutex. In round i, counted from 0, the timed side
    // sets asked to i + 1 and sleeps until answered is above i; the other thread counts from 1 and
    // answers with that same number, so asked is never more than one ahead.
    size_t asked = 0, answered = 0;
    std::thread other([&] {
        std::unique_lock<Mutex> lock(mutex);
        for (size_t i = 1; i <= n; ++i) {
            // The predicate is checked before sleeping, so a request made before this thread first
            // gets the lock is not lost.
            changed.wait(lock, [&] { return asked >= i; });
            answered = i;
            changed.notify_all();
        }
    });
    Time(what, n, [&](size_t i) {
        std::unique_lock<Mutex> lock(mutex);
        asked = i + 1;
        changed.notify_all();
        changed.wait(lock, [&] { return answered > i; });
        return true;
    });
    // The thread leaves its loop after answer n, which the last timed call waited for. It must be
    // joined before the mutex and condition it uses go out of scope.
    other.join();
}

// Returns the number of entries found, including the "." and ".." entries, so a folder of 25 files
// counts as 27. A folder that cannot be opened counts as 0.
size_t List(const std::wstring& folder, FINDEX_INFO_LEVELS level, DWORD flags) {
    WIN32_FIND_DATAW fd;
    size_t n = 0;
    HANDLE h = FindFirstFileExW((folder + L"\\*").c_str(), level, &fd, FindExSearchNameMatch,
                                nullptr, flags);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do
        ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

// Works from the deepest level up, because RemoveDirectoryW takes only empty folders. Results are
// ignored, so a folder that does not exist is simply passed over.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            // Following these two would lead back into the same folder or up into its parent,
            // outside the tree to be removed.
            if (n == L"." || n == L"..") continue;
            std::wstring p = folder + L"\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(p);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(p.c_str());
            }
        } while (FindNextFileW(h, &fd));
        // An open search handle can keep the folder from disappearing, so it is closed before the
        // folder is removed.
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(
            stderr,
            "usage: orvbench_calls <work folder> [files] [bytes per file] [files per folder]\n");
        return 2;
    }
    const std::wstring work = argv[1];
    const size_t n = argc > 2 ? static_cast<size_t>(_wtoi(argv[2])) : 2000;
    const size_t bytes = argc > 3 ? static_cast<size_t>(_wtoi(argv[3])) : 1024;
    // At least 1, because name divides by it and the folder loops would never end with 0.
    const size_t perFolder =
        argc > 4 ? std::max<size_t>(1, static_cast<size_t>(_wtoi(argv[4]))) : 25;
    // Deletes whatever the named folder holds. Leftovers would make the CreateDirectoryW below
    // fail, and later the CREATE_NEW and FAIL_IF_EXISTS steps too.
    RemoveTree(work);
    if (!CreateDirectoryW(work.c_str(), nullptr)) {
        std::fprintf(stderr, "cannot make the work folder (error %lu)\n", GetLastError());
        return 1;
    }
    // Files spread over folders of perFolder files each, as in the benchmark's trees: a
    // look-up of a name that does not exist reads the whole folder under Wine.
    for (const wchar_t* d : {L"\\src", L"\\a", L"\\b", L"\\c", L"\\dirs"}) {
        CreateDirectoryW((work + d).c_str(), nullptr);
        // Rounds the number of folders up: 2000 files at 25 each give g0 to g79, and a 2001st file
        // would add g80, since 80 * 25 is below 2001.
        for (size_t g = 0; g * perFolder < n; ++g)
            CreateDirectoryW((work + d + L"\\g" + std::to_wstring(g)).c_str(), nullptr);
    }
    // An index gives the same relative path under each top folder, which is how a copy finds its
    // source. With 25 to a folder, index 57 becomes g2\file_57.dat.
    auto name = [&](const wchar_t* dir, size_t i, const wchar_t* ext = L".dat") {
        return work + dir + L"\\g" + std::to_wstring(i / perFolder) + L"\\file_" +
               std::to_wstring(i) + ext;
    };
    std::vector<char> data(bytes, 'x');
    std::printf("%zu files of %zu bytes, %zu to a folder, in %ls\n", n, bytes, perFolder,
                work.c_str());
    std::printf("%-58s %7s %12s %11s\n", "call", "calls", "total", "per call");

    Time("CreateFileW(CREATE_NEW) + WriteFile + CloseHandle", n, [&](size_t i) {
        HANDLE h = CreateFileW(name(L"\\src", i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD put;
        bool ok = WriteFile(h, data.data(), static_cast<DWORD>(bytes), &put, nullptr);
        CloseHandle(h);
        return ok;
    });
    const std::wstring src = work + L"\\src";
    // Prints its own line because its costs are per entry and per folder, not per call. Five
    // passes over 2000 files in 80 folders make 400 folder listings and, at 27 entries each, 10800
    // entries.
    auto listAll = [&](const char* what, FINDEX_INFO_LEVELS level, DWORD flags) {
        size_t listed = 0, folders = 0;
        double t0 = Now();
        for (int r = 0; r < 5; ++r)
            for (size_t g = 0; g * perFolder < n; ++g, ++folders)
                listed += List(src + L"\\g" + std::to_wstring(g), level, flags);
        double t = Now() - t0;
        std::printf("%-58s %7zu %9.1f ms %8.2f us per entry, %.1f us per folder\n", what, listed,
                    t * 1e3, t * 1e6 / static_cast<double>(listed),
                    t * 1e6 / static_cast<double>(folders));
    };
    // The basic level leaves out the short 8.3 names, and the large fetch asks for a bigger buffer
    // for each query.
    listAll("FindFirstFileExW(Basic, LARGE_FETCH) listing", FindExInfoBasic,
            FIND_FIRST_EX_LARGE_FETCH);
    // FindFirstFileW amounts to the standard level with no flags, so List can measure it as well.
    listAll("FindFirstFileW (standard) listing", FindExInfoStandard, 0);
    Time("GetFileAttributesW, existing file", n, [&](size_t i) {
        return GetFileAttributesW(name(L"\\src", i).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    // Must run before the copies fill a. Here a missing file is the expected outcome, so the test
    // is turned round.
    Time("GetFileAttributesW, missing file", n, [&](size_t i) {
        return GetFileAttributesW(name(L"\\a", i).c_str()) == INVALID_FILE_ATTRIBUTES;
    });
    Time("GetFileAttributesExW, existing file", n, [&](size_t i) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        return GetFileAttributesExW(name(L"\\src", i).c_str(), GetFileExInfoStandard, &d) != 0;
    });
    Time("GetFileAttributesW, existing folder", n,
         [&](size_t) { return GetFileAttributesW(src.c_str()) != INVALID_FILE_ATTRIBUTES; });
    Time("CreateDirectoryW, new folder", n, [&](size_t i) {
        return CreateDirectoryW((work + L"\\dirs\\d" + std::to_wstring(i)).c_str(), nullptr) != 0;
    });
    // Relies on the folders the step before has made; the refusal counts as success.
    Time("CreateDirectoryW, folder that exists (fails)", n, [&](size_t i) {
        return !CreateDirectoryW((work + L"\\dirs\\d" + std::to_wstring(i)).c_str(), nullptr);
    });
    // FALSE permits overwriting, so the next step can repeat the very same call and differ only in
    // that the target is there.
    Time("CopyFileW, new target", n, [&](size_t i) {
        return CopyFileW(name(L"\\src", i).c_str(), name(L"\\a", i).c_str(), FALSE) != 0;
    });
    Time("CopyFileW, over an existing target", n, [&](size_t i) {
        return CopyFileW(name(L"\\src", i).c_str(), name(L"\\a", i).c_str(), FALSE) != 0;
    });
    // These temporaries stay in place for the attribute, flush and rename steps that follow.
    Time("CopyFileExW(FAIL_IF_EXISTS) to a new temporary", n, [&](size_t i) {
        return CopyFileExW(name(L"\\src", i).c_str(), name(L"\\b", i, L".tmp").c_str(), nullptr,
                           nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS) != 0;
    });
    Time("SetFileAttributesW", n, [&](size_t i) {
        return SetFileAttributesW(name(L"\\b", i, L".tmp").c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
    });
    // FlushFileBuffers needs a handle with write access, though nothing is written here.
    Time("CreateFileW + FlushFileBuffers + CloseHandle", n, [&](size_t i) {
        HANDLE h = CreateFileW(name(L"\\b", i, L".tmp").c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = FlushFileBuffers(h);
        CloseHandle(h);
        return ok;
    });
    // Leaves the final names in b and frees the .tmp names, both of which the next step depends
    // on.
    Time("MoveFileExW(REPLACE_EXISTING), no target", n, [&](size_t i) {
        return MoveFileExW(name(L"\\b", i, L".tmp").c_str(), name(L"\\b", i).c_str(),
                           MOVEFILE_REPLACE_EXISTING) != 0;
    });
    Time("CopyFileExW to a temporary + MoveFileExW over the target", n, [&](size_t i) {
        std::wstring t = name(L"\\b", i, L".tmp");
        return CopyFileExW(name(L"\\src", i).c_str(), t.c_str(), nullptr, nullptr, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS) &&
               MoveFileExW(t.c_str(), name(L"\\b", i).c_str(), MOVEFILE_REPLACE_EXISTING);
    });
    // A copy that keeps its temporary open: the rename (and the flush) go through the handle
    // the copy wrote, instead of opening the file again for each.
    auto renameOnHandle = [](HANDLE h, const std::wstring& to) {
        // The structure ends in a name array of one character, so the buffer is extended by the
        // whole name. A name of 20 characters adds 40 bytes.
        std::vector<char> buf(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
        info->ReplaceIfExists = TRUE;
        info->RootDirectory = nullptr;
        // Counted in bytes, not characters, and without a terminator.
        info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
        std::copy(to.begin(), to.end(), info->FileName);
        return SetFileInformationByHandle(h, FileRenameInfo, info,
                                          static_cast<DWORD>(buf.size())) != 0;
    };
    auto ownCopy = [&](size_t i, const wchar_t* dir, bool flush) {
        HANDLE in = CreateFileW(name(L"\\src", i).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (in == INVALID_HANDLE_VALUE) return false;
        // Renaming through the handle requires DELETE access. CREATE_NEW works again in later
        // rounds because a successful copy renames its temporary away.
        HANDLE out = CreateFileW(name(dir, i, L".tmp").c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        bool ok = out != INVALID_HANDLE_VALUE;
        // Static keeps 64 KB off the stack. Sharing it between calls works because the copies run
        // one at a time on the main thread.
        static char chunk[1 << 16];
        DWORD got = 0, put = 0;
        while (ok && ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got)
            ok = WriteFile(out, chunk, got, &put, nullptr) && put == got;
        FILETIME created, accessed, written;
        // Only the last-write time is carried over; the null arguments leave creation and access
        // times as they are. CopyFileW keeps the last-write time too, so the work stays
        // comparable.
        ok = ok && GetFileTime(in, &created, &accessed, &written) &&
             SetFileTime(out, nullptr, nullptr, &written);
        if (ok && flush) ok = FlushFileBuffers(out) != 0;
        ok = ok && renameOnHandle(out, name(dir, i));
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        CloseHandle(in);
        return ok;
    };
    Time("own copy to a temporary, renamed on its handle, no target", n,
         [&](size_t i) { return ownCopy(i, L"\\c", false); });
    // The step before left a file under each final name in c, so the same calls now replace one.
    Time("the same over the target", n, [&](size_t i) { return ownCopy(i, L"\\c", false); });
    Time("the same, flushed before the rename", n,
         [&](size_t i) { return ownCopy(i, L"\\c", true); });
    Time("CopyFileExW to a temporary, then flush + rename on one handle", n, [&](size_t i) {
        std::wstring t = name(L"\\b", i, L".tmp");
        if (!CopyFileExW(name(L"\\src", i).c_str(), t.c_str(), nullptr, nullptr, nullptr,
                         COPY_FILE_FAIL_IF_EXISTS))
            return false;
        // One open serves both calls: write access for the flush and DELETE for the rename.
        HANDLE h = CreateFileW(t.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = FlushFileBuffers(h) && renameOnHandle(h, name(L"\\b", i));
        CloseHandle(h);
        return ok;
    });
    Time("CopyFileExW to a temporary, flush (own open) + MoveFileExW", n, [&](size_t i) {
        std::wstring t = name(L"\\b", i, L".tmp");
        if (!CopyFileExW(name(L"\\src", i).c_str(), t.c_str(), nullptr, nullptr, nullptr,
                         COPY_FILE_FAIL_IF_EXISTS))
            return false;
        HANDLE h = CreateFileW(t.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        // This handle serves only the flush. MoveFileExW works by name and opens the file again,
        // which is the extra cost this step shows against the one before.
        bool ok = FlushFileBuffers(h);
        CloseHandle(h);
        return ok && MoveFileExW(t.c_str(), name(L"\\b", i).c_str(), MOVEFILE_REPLACE_EXISTING);
    });
    // Reports: a window of another thread stands in for the receiving program's window.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND target = nullptr;
    // Carries the event and the place for the window handle into the thread. It lives on the stack
    // of wmain, which waits for the event before going on.
    struct Receiver {
        HANDLE ready;
        HWND* target;
    } receiver{ready, &target};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* r = static_cast<Receiver*>(p);
            *r->target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         nullptr, nullptr);
            // Signalled only after the window handle is stored, so the main thread reads target
            // once it is set. The window is created on this thread because a window's messages are
            // handled by the thread that made it.
            SetEvent(r->ready);
            MSG msg;
            // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            return 0;
        },
        &receiver, 0, nullptr);
    WaitForSingleObject(ready, INFINITE);
    // WM_NULL asks for no work, so the time is mainly that of switching to the other thread and
    // back.
    Time("SendMessageW to a window of another thread", n, [&](size_t) {
        SendMessageW(target, WM_NULL, 0, 0);
        return true;
    });
    // For a window of another thread the call returns without waiting. The SendMessageW after the
    // last one, at i + 1 == n, brings the handling of the pending messages into the total.
    Time("SendNotifyMessageW to it (then one SendMessageW to wait)", n, [&](size_t i) {
        BOOL ok = SendNotifyMessageW(target, WM_NULL, 0, 0);
        if (i + 1 == n) SendMessageW(target, WM_NULL, 0, 0);
        return ok != 0;
    });
    PostMessageW(target, WM_QUIT, 0, 0);
    // Waits five seconds at most, so a receiver that does not end cannot hang the run.
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(ready);
    // Both runs share one template and differ only in the lock and condition types, so the two
    // lines compare directly.
    TimeHandoff<std::mutex, std::condition_variable>(
        "a wait handed to a thread and back: std::condition_variable", n);
    TimeHandoff<orv::SyncMutex, orv::SyncCondition>(
        "the same: SRW lock and CONDITION_VARIABLE", n);
    Time("DeleteFileW", n, [&](size_t i) { return DeleteFileW(name(L"\\a", i).c_str()) != 0; });
    // Takes only the d folders made above, which are still empty; RemoveTree clears the rest.
    Time("RemoveDirectoryW", n, [&](size_t i) {
        return RemoveDirectoryW((work + L"\\dirs\\d" + std::to_wstring(i)).c_str()) != 0;
    });
    RemoveTree(work);
    return failures ? 1 : 0;
}
