// A watch thread under Wine with real folders: changes arrive, a folder that goes away and
// comes back is reported both times, and a missing folder costs no processor time.
#include "resident/realtime/folder_watcher.h"

#include "common/win_text.h"
#include "e2e/fs_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr UINT kChanged = WM_APP + 1;

struct Receiver {
    HWND hwnd =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~Receiver() { DestroyWindow(hwnd); }
    // Pumps for up to `ms`; returns how many change messages with `cookie` arrived.
    int Pump(DWORD ms, WPARAM cookie = 7, int enough = 1 << 30) {
        int seen = 0;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms && seen < enough) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG m;
            while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE))
                if (m.message == kChanged && m.wParam == cookie) ++seen;
        }
        return seen;
    }
};

uint64_t ProcessCpuMs() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto v = [](const FILETIME& t) {
        return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000;
    };
    return v(k) + v(u);
}

TEST(FolderWatcher, ReportsChangesInTheSubtree) {
    test::TempDir dir;
    const std::string folder = dir / "watched";
    test::MakeFolder(folder);
    Receiver r;
    FolderWatcher w(folder, true, r.hwnd, kChanged, 7);
    Sleep(400);
    // (Wine 8 reports changes below a folder only for sub-folders made after the watch began;
    // Windows for every one.)
    test::MakeFolder(folder + "\\sub");
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
    r.Pump(300);
    test::MakeFile(folder + "\\sub\\new.txt", "x");
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
    // Without the subtree flag a change below is not seen.
    FolderWatcher top(dir / "watched", false, r.hwnd, kChanged, 8);
    Sleep(400);
    r.Pump(300, 8);
    test::MakeFile(folder + "\\sub\\deeper.txt", "y");
    EXPECT_EQ(r.Pump(800, 8), 0);
    test::MakeFile(folder + "\\top.txt", "z");
    EXPECT_GE(r.Pump(3000, 8, 1), 1);
}

TEST(FolderWatcher, AFolderThatGoesAndComesBackIsReportedWithoutSpinning) {
    test::TempDir dir;
    const std::string folder = dir / "medium";
    test::MakeFolder(folder);
    Receiver r;
    FolderWatcher w(folder, true, r.hwnd, kChanged, 7, 100);
    Sleep(400);
    // The medium is pulled: the folder is gone from its place. (A deletion would do, but
    // Wine 8 keeps a folder that a handle watches until the last handle closes.)
    ASSERT_TRUE(MoveFileW(Wide(folder).c_str(), Wide(dir / "pulled").c_str()));
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
    // While it is missing the thread waits: the process stays all but idle.
    r.Pump(200);
    const uint64_t before = ProcessCpuMs();
    r.Pump(1000);
    EXPECT_LT(ProcessCpuMs() - before, 300u);
    test::MakeFolder(folder);
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
    // And it is watched again.
    r.Pump(300);
    test::MakeFile(folder + "\\again.txt", "a");
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
}

TEST(FolderWatcher, AMissingFolderIsWatchedFromWhenItAppears) {
    test::TempDir dir;
    Receiver r;
    const DWORD start = GetTickCount();
    {
        FolderWatcher w(dir / "later", false, r.hwnd, kChanged, 7, 100);
        EXPECT_EQ(r.Pump(300), 0);
        // Its appearance counts as a change, and from then on it is watched.
        test::MakeFolder(dir / "later");
        EXPECT_GE(r.Pump(3000, 7, 1), 1);
        r.Pump(300);
        test::MakeFile(dir / "later\\f.txt", "f");
        EXPECT_GE(r.Pump(3000, 7, 1), 1);
    }
    // The destructor stopped and joined its thread at once.
    EXPECT_LT(GetTickCount() - start, 8000u);
}

// The listing comparison: a change that no notification reports (here, in a sub-folder that
// existed before the watch began, which Wine's notifications do not cover; on Windows, in a
// folder of a network share) is still reported, and a change that was notified is not
// reported a second time by the comparison after it.
TEST(FolderWatcher, TheListingComparisonReportsWhatNotificationsMiss) {
    test::TempDir dir;
    const std::string folder = dir / "share";
    test::MakeFile(folder + "\\deep\\old.txt", "old");
    Receiver r;
    FolderWatcher w(folder, true, r.hwnd, kChanged, 7, 2000, 300, 200);
    Sleep(400);
    r.Pump(300);

    test::MakeFile(folder + "\\deep\\old.txt", "changed, and longer");
    EXPECT_GE(r.Pump(3000, 7, 1), 1) << "the changed size went unreported";

    r.Pump(1000); // settled
    test::MakeFile(folder + "\\top.txt", "notified");
    EXPECT_GE(r.Pump(3000, 7, 1), 1);
    r.Pump(500); // the notifications of that write, and the fingerprint taken after them
    EXPECT_EQ(r.Pump(1200), 0) << "a notified change reported again by the comparison";

    // A local folder watched without its subtree needs no comparison; a subtree does where
    // the notifications miss existing sub-folders (these tests run under Wine).
    EXPECT_EQ(FolderWatcher::ListingCheckInterval(folder, true), FolderWatcher::kListingCheckMs);
    EXPECT_EQ(FolderWatcher::ListingCheckInterval(folder, false), 0u);
}

} // namespace
} // namespace orv
