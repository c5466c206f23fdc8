// The manager under Wine with real folders: one request after a burst, n x n requests for n
// watchers of one folder, the delay of 0 taken as one second, nothing after a rebuild, every
// folder changed after a wake-up, a pending change kept through a rebuild that keeps its folder.
#include "resident/realtime/realtime_manager.h"

#include "e2e/fs_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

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
    void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
        }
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
    Pump(300);
    DWORD last = 0;
    for (int i = 0; i < 8; ++i) {
        test::MakeFile(folder + "\\f" + std::to_string(i) + ".txt", "v" + std::to_string(i));
        last = GetTickCount();
        Pump(300);
    }
    Pump(2500);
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
    Pump(300);
    test::MakeFile(folder + "\\x.txt", "x");
    const DWORD written = GetTickCount();
    Pump(2500);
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
    Pump(300);
    manager.ClearFolders();
    test::MakeFile(folder + "\\after.txt", "a");
    Pump(1800);
    EXPECT_TRUE(requests.empty());

    manager.AddFolder(folder, false, Project("new"));
    Pump(300);
    SendMessageW(manager.WindowHandle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    Pump(1800);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "new");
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
