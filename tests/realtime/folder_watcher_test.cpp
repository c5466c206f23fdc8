// A watch thread under Wine with real folders: changes arrive, a folder that goes away and
// comes back is reported both times, and a missing folder costs no processor time.
#include "resident/realtime/folder_watcher_win.h"

#include "common/win_text_win.h"
#include "e2e/fs_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <map>

namespace orv {
namespace {

constexpr UINT kChanged = WM_APP + 1;

struct Receiver {
    HWND hwnd =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    std::map<WPARAM, int> counts; // change messages taken from the queue, by cookie
    ~Receiver() { DestroyWindow(hwnd); }
    void Drain() {
        MSG m;
        while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE))
            if (m.message == kChanged) ++counts[m.wParam];
    }
    int Count(WPARAM cookie) {
        Drain();
        return counts[cookie];
    }
    // Whether a change message with `cookie` comes (since the last Quiet).
    bool Arrives(WPARAM cookie) {
        return test::WaitUntil([&] { return Count(cookie) > 0; }, 10000);
    }
    // Waits until `w` has posted all it was told, then forgets the messages seen so far.
    void Quiet(const FolderWatcher& w) {
        Settle(w);
        Forget();
    }
    void Forget() {
        Drain();
        counts.clear();
    }
    // Pumps for `ms` (a measuring time, not a wait for something).
    void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            Drain();
        }
    }
    // Everything the system had told the watch thread when this was called is posted on
    // return: two idle rounds of the thread began after the call.
    static void Settle(const FolderWatcher& w, uint32_t rounds = 2) {
        const uint32_t seen = w.IdleRounds();
        ASSERT_TRUE(test::WaitUntil([&] { return w.IdleRounds() >= seen + rounds; }))
            << "the watch thread stopped going round";
    }
};

bool Armed(const FolderWatcher& w) {
    return test::WaitUntil([&] { return w.Armed(); });
}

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
    FolderWatcher w(folder, true, r.hwnd, kChanged, 7, 100);
    ASSERT_TRUE(Armed(w));
    // (Wine 8 reports changes below a folder only for sub-folders made after the watch began;
    // Windows for every one.)
    test::MakeFolder(folder + "\\sub");
    EXPECT_TRUE(r.Arrives(7));
    r.Quiet(w);
    test::MakeFile(folder + "\\sub\\new.txt", "x");
    EXPECT_TRUE(r.Arrives(7));
    // Without the subtree flag a change below is not seen: once the subtree's watch has
    // reported it, the system has told every watch of it, and the watch of the folder alone
    // has posted nothing when it has gone round twice since.
    FolderWatcher top(dir / "watched", false, r.hwnd, kChanged, 8, 100);
    ASSERT_TRUE(Armed(top));
    r.Quiet(w);
    r.Quiet(top);
    test::MakeFile(folder + "\\sub\\deeper.txt", "y");
    EXPECT_TRUE(r.Arrives(7));
    Receiver::Settle(top);
    EXPECT_EQ(r.Count(8), 0);
    test::MakeFile(folder + "\\top.txt", "z");
    EXPECT_TRUE(r.Arrives(8));
}

TEST(FolderWatcher, AFolderThatGoesAndComesBackIsReportedWithoutSpinning) {
    test::TempDir dir;
    const std::string folder = dir / "medium";
    test::MakeFolder(folder);
    Receiver r;
    FolderWatcher w(folder, true, r.hwnd, kChanged, 7, 100);
    ASSERT_TRUE(Armed(w));
    // The medium is pulled: the folder is gone from its place. (A deletion would do, but
    // Wine 8 keeps a folder that a handle watches until the last handle closes.)
    ASSERT_TRUE(MoveFileW(Wide(folder).c_str(), Wide(dir / "pulled").c_str()));
    EXPECT_TRUE(r.Arrives(7));
    // While it is missing the thread waits: the process stays all but idle.
    r.Quiet(w);
    EXPECT_FALSE(w.Armed());
    const uint64_t before = ProcessCpuMs();
    r.Pump(1000);
    EXPECT_LT(ProcessCpuMs() - before, 300u);
    EXPECT_EQ(r.Count(7), 0);
    test::MakeFolder(folder);
    EXPECT_TRUE(r.Arrives(7));
    // And it is watched again.
    r.Quiet(w);
    EXPECT_TRUE(w.Armed());
    test::MakeFile(folder + "\\again.txt", "a");
    EXPECT_TRUE(r.Arrives(7));
}

TEST(FolderWatcher, AMissingFolderIsWatchedFromWhenItAppears) {
    test::TempDir dir;
    Receiver r;
    const DWORD start = GetTickCount();
    {
        FolderWatcher w(dir / "later", false, r.hwnd, kChanged, 7, 100);
        // It has looked for the folder and found nothing: nothing to tell.
        Receiver::Settle(w);
        EXPECT_FALSE(w.Armed());
        EXPECT_EQ(r.Count(7), 0);
        // Its appearance counts as a change, and from then on it is watched.
        test::MakeFolder(dir / "later");
        EXPECT_TRUE(r.Arrives(7));
        r.Quiet(w);
        EXPECT_TRUE(w.Armed());
        test::MakeFile(dir / "later\\f.txt", "f");
        EXPECT_TRUE(r.Arrives(7));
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
    // Armed after the first fingerprint was taken.
    ASSERT_TRUE(Armed(w));
    r.Quiet(w);

    test::MakeFile(folder + "\\deep\\old.txt", "changed, and longer");
    EXPECT_TRUE(r.Arrives(7)) << "the changed size went unreported";

    r.Quiet(w);
    test::MakeFile(folder + "\\top.txt", "notified");
    EXPECT_TRUE(r.Arrives(7));
    // While it settles the thread waits for the settle time alone: its next round ends it,
    // after every notification of the write. The fingerprint is taken again then, and the
    // round after is a comparison, which must find nothing new.
    const uint32_t seen = w.IdleRounds();
    ASSERT_TRUE(test::WaitUntil([&] { return w.IdleRounds() >= seen + 1; }));
    r.Forget();
    ASSERT_TRUE(test::WaitUntil([&] { return w.IdleRounds() >= seen + 3; }));
    EXPECT_EQ(r.Count(7), 0) << "a notified change reported again by the comparison";

    // A local folder watched without its subtree needs no comparison; a subtree does where
    // the notifications miss existing sub-folders (these tests run under Wine).
    EXPECT_EQ(FolderWatcher::ListingCheckInterval(folder, true), FolderWatcher::kListingCheckMs);
    EXPECT_EQ(FolderWatcher::ListingCheckInterval(folder, false), 0u);
}

} // namespace
} // namespace orv
