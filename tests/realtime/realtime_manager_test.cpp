// The manager under Wine with real folders: one request after a burst, n x n requests for n
// watchers of one folder, the delay of 0 taken as one second, nothing after a rebuild, every
// folder changed after a wake-up.
#include "resident/realtime/realtime_manager.h"

#include "e2e/fs_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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
    // Members are destroyed in reverse order, so the manager goes before the temporary folder it
    // watches is removed.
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
            // The null window takes messages for any window of this thread, the manager's own
            // included. Without this dispatch the manager would not get its posted messages while
            // a test waits.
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
    // The writes come about 300 ms apart, well inside the quiet time of one second, so each one
    // has to restart the wait. A wait counted from the first write would run out inside this loop
    // and give more than one request.
    for (int i = 0; i < 8; ++i) {
        test::MakeFile(folder + "\\f" + std::to_string(i) + ".txt", "v" + std::to_string(i));
        last = GetTickCount();
        Pump(300);
    }
    Pump(2500);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "p");
    EXPECT_EQ(requests[0].folder, folder);
    // The bound is 900 and not 1000 because timers and GetTickCount advance in coarse steps.
    EXPECT_GE(requests[0].tick - last, 900u);
}

TEST_F(ManagerTest, EveryWatcherOfAFolderRequestsForEveryOne) {
    const std::string folder = dir / "shared";
    test::MakeFolder(folder);
    manager.Delay = 0; // taken as one second
    manager.AddFolder(folder, false, Project("a"));
    manager.AddFolder(folder, false, Project("b"));
    // This folder is not touched, so "c" must be missing from the names below.
    manager.AddFolder(dir / "other", false, Project("c"));
    Pump(300);
    test::MakeFile(folder + "\\x.txt", "x");
    const DWORD written = GetTickCount();
    Pump(2500);
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> names;
    for (const Request& r : requests)
        names.push_back(r.project);
    // Two watchers see the write and each asks for both projects in the order they were added,
    // hence a, b twice.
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
    // SendMessageW runs the window procedure before it returns. No file is written after the
    // folder is added, so the one request below comes from the wake-up.
    SendMessageW(manager.WindowHandle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    Pump(1800);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].project, "new");
}

} // namespace
} // namespace orv
