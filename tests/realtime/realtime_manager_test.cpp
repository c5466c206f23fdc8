// The manager under Wine with real folders: one request after a burst, n x n requests for n
// watchers of one folder, the delay of 0 taken as one second, nothing after a rebuild, every
// folder changed after a wake-up the system did not announce, only the folders changed during
// an announced sleep after it, a pending change kept through a rebuild that keeps its folder.
#include "resident/realtime/realtime_manager_win.h"

#include "e2e/fs_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// One call of OnChange. The tick is read inside the callback, so a test can measure how long after
// a write the request came.
struct Request {
    std::string project, folder;
    DWORD tick;
};

struct ManagerTest : ::testing::Test {
    test::TempDir dir;
    TQRealTimeManager manager;
    std::vector<Request> requests;
    void SetUp() override {
        manager.OnChange = [this](void*, TQProjectSection p, const std::string& folder) {
            requests.push_back({p.Name, folder, GetTickCount()});
        };
    }
    // Pumps for `ms`: the time between the changes of a burst.
    void Pump(DWORD ms) {
        PumpUntil([] { return false; }, ms);
    }
    // Pumps until `done` holds; false when `ms` passed first.
    template <class Done> bool PumpUntil(Done&& done, DWORD ms = 20000) {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
            if (done()) return true;
            if (GetTickCount() - start >= ms) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    uint32_t Figure(WPARAM which) {
        return static_cast<uint32_t>(
            SendMessageW(manager.WindowHandle(), TQRealTimeManager::kStateQuery, which, 0));
    }
    bool Armed(uint32_t watchers) {
        return PumpUntil([&] { return Figure(TQRealTimeManager::kArmedWatchers) == watchers; });
    }
    // Once `changes` more change messages have reached the manager, waits until each has led
    // to its request: no change is on its way any more.
    bool Requested(uint32_t handledBefore, uint32_t changes = 1) {
        return PumpUntil([&] {
            return Figure(TQRealTimeManager::kChangesHandled) >= handledBefore + changes &&
                   Figure(TQRealTimeManager::kChangesOnTheirWay) == 0;
        });
    }
    static TQProjectSection Project(const std::string& name) {
        TQProjectSection p;
        p.Name = name;
        return p;
    }
};

TEST_F(ManagerTest, ABurstOfChangesGivesOneRequestAfterTheQuietTime) {
    const std::string folder = dir / "src";
    test::MakeFolder(folder);
    manager.Delay = 1;
    manager.AddFolder(folder, true, Project("p"));
    ASSERT_TRUE(Armed(1));
    const uint32_t handled = Figure(TQRealTimeManager::kChangesHandled);
    DWORD last = 0;
    for (int i = 0; i < 8; ++i) {
        test::MakeFile(folder + "\\f" + std::to_string(i) + ".txt", "v" + std::to_string(i));
        last = GetTickCount();
        Pump(300);
    }
    ASSERT_TRUE(Requested(handled, 8));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "p");
    EXPECT_EQ(requests[0].folder, folder);
    EXPECT_GE(requests[0].tick - last, 900u);
}

TEST_F(ManagerTest, EveryWatcherOfAFolderRequestsForEveryOne) {
    const std::string folder = dir / "shared";
    test::MakeFolder(folder);
    manager.Delay = 0; // taken as one second
    manager.AddFolder(folder, false, Project("a"));
    manager.AddFolder(folder, false, Project("b"));
    manager.AddFolder(dir / "other", false, Project("c"));
    ASSERT_TRUE(Armed(2)); // the missing folder is not watched yet
    const uint32_t handled = Figure(TQRealTimeManager::kChangesHandled);
    test::MakeFile(folder + "\\x.txt", "x");
    const DWORD written = GetTickCount();
    ASSERT_TRUE(Requested(handled, 2));
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> names;
    for (const Request& r : requests)
        names.push_back(r.project);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_GE(requests[0].tick - written, 900u);
}

TEST_F(ManagerTest, ARebuildDropsTheOldWatchersAndAWakeUpCountsAsAChange) {
    const std::string folder = dir / "w";
    test::MakeFolder(folder);
    manager.AddFolder(folder, false, Project("old"));
    ASSERT_TRUE(Armed(1));
    manager.ClearFolders();
    EXPECT_EQ(Figure(TQRealTimeManager::kArmedWatchers), 0u);
    test::MakeFile(folder + "\\after.txt", "a");

    // The new watcher's request comes after a quiet time that began after the write: a
    // request of the old watcher would have come first.
    manager.AddFolder(folder, false, Project("new"));
    ASSERT_TRUE(Armed(1));
    manager.Resume(); // no sleep announced before: anything may have changed
    EXPECT_EQ(Figure(TQRealTimeManager::kChangesOnTheirWay), 1u);
    ASSERT_TRUE(PumpUntil(
        [&] { return !requests.empty() && Figure(TQRealTimeManager::kChangesOnTheirWay) == 0; }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "new");
}

// Across a sleep the watches are stopped; what changed meanwhile is found by the listing, for
// the folders that changed only, also for a folder added while the machine was going to sleep.
TEST_F(ManagerTest, AfterASleepOnlyTheFoldersChangedMeanwhileRequest) {
    const std::string changed = dir / "changed", same = dir / "same", deep = dir / "deep";
    for (const std::string& f : {changed, same, deep + "\\sub"})
        test::MakeFolder(f);
    test::MakeFile(same + "\\keep.txt", "k");
    test::MakeFile(deep + "\\sub\\old.txt", "old");
    manager.AddFolder(changed, false, Project("changed"));
    manager.AddFolder(same, false, Project("same"));
    manager.AddFolder(deep, true, Project("deep"));
    ASSERT_TRUE(Armed(3));
    const uint32_t handled = Figure(TQRealTimeManager::kChangesHandled);

    manager.Suspend();
    EXPECT_EQ(Figure(TQRealTimeManager::kArmedWatchers), 0u) << "no watch runs during the sleep";
    test::MakeFile(changed + "\\new.txt", "n");
    test::MakeFile(deep + "\\sub\\old.txt", "rewritten"); // deep in an existing sub-folder
    const std::string late = dir / "late";
    test::MakeFolder(late);
    manager.AddFolder(late, false, Project("late")); // not fingerprinted: counts as changed
    Pump(200);
    EXPECT_EQ(Figure(TQRealTimeManager::kChangesHandled), handled);

    manager.Resume();
    ASSERT_TRUE(Armed(4));
    ASSERT_TRUE(PumpUntil(
        [&] { return requests.size() >= 3 && Figure(TQRealTimeManager::kChangesOnTheirWay) == 0; }));
    std::vector<std::string> names;
    for (const Request& r : requests)
        names.push_back(r.project);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"changed", "deep", "late"}));

    // Watched again: a change after the wake-up is told as before.
    requests.clear();
    const uint32_t before = Figure(TQRealTimeManager::kChangesHandled);
    test::MakeFile(same + "\\after.txt", "a");
    ASSERT_TRUE(Requested(before));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "same");
}

// The list is reloaded at every run's start and end, in the middle of a folder's quiet time.
// A folder still watched after the rebuild keeps its pending change and the clock of its quiet
// time, and reports it with the project record of the rebuild; a folder no longer watched is
// dropped with its pending change.
TEST_F(ManagerTest, ARebuildKeepsThePendingChangeOfAFolderStillWatched) {
    const std::string kept = dir / "kept", gone = dir / "gone";
    test::MakeFolder(kept);
    test::MakeFolder(gone);
    manager.Delay = 5;
    manager.AddFolder(gone, false, Project("gone"));
    manager.AddFolder(kept, true, Project("before"));
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < 30000)
            Pump(10);
        return done();
    };
    // A change of `folder` until its watcher has one pending (the watch starts on a thread of
    // its own, which may not be armed yet); when the last one was made.
    auto change = [&](const std::string& folder, size_t watcher) {
        DWORD at = 0;
        for (int n = 0; !manager.Pending(watcher) && n < 600; ++n) {
            test::MakeFile(folder + "\\f.txt", std::to_string(n));
            at = GetTickCount();
            pumpUntil([&] { return manager.Pending(watcher) || GetTickCount() - at >= 50; });
        }
        return at;
    };
    // The folder to be dropped changes first: its quiet time would end first.
    change(gone, 0);
    ASSERT_TRUE(manager.Pending(0));
    const DWORD written = change(kept, 1);
    ASSERT_TRUE(manager.Pending(1));
    // Three fifths into the quiet time, the rebuild.
    ASSERT_TRUE(pumpUntil([&] { return GetTickCount() - written >= 3000; }));
    ASSERT_TRUE(requests.empty());
    manager.BeginRebuild();
    manager.AddFolder(kept, true, Project("after"));
    manager.AddFolder(dir / "new", false, Project("new"));
    manager.EndRebuild();
    const DWORD rebuilt = GetTickCount();
    ASSERT_EQ(manager.Count(), 2u);
    EXPECT_TRUE(manager.Pending(0));

    ASSERT_TRUE(pumpUntil([&] { return !requests.empty(); })) << "the pending change was lost";
    ASSERT_EQ(requests.size(), 1u) << requests[0].project;
    EXPECT_EQ(requests[0].project, "after");
    EXPECT_EQ(requests[0].folder, kept);
    // The quiet time ran on from the change, not from the rebuild.
    EXPECT_LT(requests[0].tick - rebuilt, 4000u); // from the rebuild it would be 5000
    EXPECT_GE(requests[0].tick - written, 4900u);
}

} // namespace
} // namespace orv
