#include "common/win_text_win.h"
#include "platform/child_process_win.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::platform {
namespace {

std::wstring Child() {
    std::string p = ORV_CHILD_EXE;
    // Under Wine drive Z: normally maps the Unix root, so /build/orvchild.exe becomes
    // Z:\build\orvchild.exe once the slashes are turned.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return Wide(p);
}

ChildProcessOptions Options(const std::wstring& args, DWORD priority = 0, bool kill = false) {
    ChildProcessOptions o;
    o.application = Child();
    // The program is found through the application path. The quoted name only fills the place of
    // the first argument, so that args start at the second.
    o.commandLine = L"\"orvchild.exe\" " + args;
    o.priorityClass = priority;
    o.killOnClose = kill;
    return o;
}

struct PriorityCase {
    DWORD priority;
    // Becomes the suffix of the test's name, where GoogleTest does not accept spaces.
    const char* name;
};

class PriorityTest : public ::testing::TestWithParam<PriorityCase> {};

// The class is set on the process itself: Wine ignores it as a creation flag.
TEST_P(PriorityTest, TheChildRunsWithTheClassAsked) {
    ChildProcess p;
    // Three seconds keep the child alive while its class is read, and the kill flag ends it if a
    // check leaves the test early.
    ASSERT_EQ(p.Start(Options(L"0 3000", GetParam().priority, true)), 0u);
    EXPECT_EQ(GetPriorityClass(p.process()), GetParam().priority);
    EXPECT_TRUE(p.Terminate(0));
    EXPECT_TRUE(p.Wait(10000));
}

INSTANTIATE_TEST_SUITE_P(Classes, PriorityTest,
                         ::testing::Values(PriorityCase{IDLE_PRIORITY_CLASS, "Idle"},
                                           PriorityCase{NORMAL_PRIORITY_CLASS, "Normal"},
                                           PriorityCase{HIGH_PRIORITY_CLASS, "High"},
                                           PriorityCase{BELOW_NORMAL_PRIORITY_CLASS,
                                                        "BelowNormal"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcessTest, ExitCodeArrivesOnceTheChildHasEnded) {
    ChildProcess p;
    ASSERT_EQ(p.Start(Options(L"42 300")), 0u);
    EXPECT_TRUE(p.Running());
    EXPECT_FALSE(p.ExitCode().has_value());
    EXPECT_TRUE(p.Wait(20000));
    EXPECT_EQ(p.ExitCode(), std::optional<DWORD>(42));
    // STILL_ACTIVE (259) is a code like any other once the process has ended.
    ChildProcess q;
    ASSERT_EQ(q.Start(Options(L"259")), 0u);
    // Windows reports 259 for a process that is still running, so the code alone cannot tell
    // whether this child has ended.
    EXPECT_TRUE(q.Wait(20000, true));
    EXPECT_EQ(q.ExitCode(), std::optional<DWORD>(259));
}

TEST(ChildProcessTest, TerminateGivesItsExitCode) {
    ChildProcess p;
    ASSERT_EQ(p.Start(Options(L"0 60000")), 0u);
    // A wait that times out returns false and leaves the child running, so Terminate still has
    // something to end.
    EXPECT_FALSE(p.Wait(100));
    EXPECT_TRUE(p.Terminate(7));
    // Termination is only requested by the call before; the exit code is read after the process
    // has really ended.
    EXPECT_TRUE(p.Wait(10000));
    EXPECT_EQ(p.ExitCode(), std::optional<DWORD>(7));
}

TEST(ChildProcessTest, TheJobEndsTheChildWhenItsOwnerGoes) {
    HANDLE h = nullptr;
    {
        ChildProcess p;
        ASSERT_EQ(p.Start(Options(L"0 60000", 0, true)), 0u);
        // A handle of the test's own keeps the process object reachable after p has gone out of
        // scope and closed its side.
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), p.process(), GetCurrentProcess(), &h,
                                    SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, 0));
    }
    EXPECT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
    CloseHandle(h);

    // Without the job the child outlives its owner object.
    {
        ChildProcess p;
        ASSERT_EQ(p.Start(Options(L"0 1500")), 0u);
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), p.process(), GetCurrentProcess(), &h,
                                    SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, 0));
    }
    // At 200 ms a child that lives for 1500 ms must still be running; the longer wait then sees it
    // end by itself.
    EXPECT_EQ(WaitForSingleObject(h, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(h, 20000), WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST(ChildProcessTest, WaitingWithMessagesKeepsTheThreadsWindowsServed) {
    // A message posted to this thread is dispatched while the wait goes on.
    static int seen = 0;
    // The timer callback can capture nothing, so the counter is static and needs a reset when the
    // test is repeated in one process.
    seen = 0;
    // A timer without a window runs its callback only when this thread dispatches messages. A wait
    // that merely blocked would leave the count at zero.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++seen; });
    ChildProcess p;
    ASSERT_EQ(p.Start(Options(L"0 600")), 0u);
    EXPECT_TRUE(p.Wait(20000, true));
    KillTimer(nullptr, timer);
    EXPECT_GT(seen, 0);
}

TEST(ChildProcessTest, AProgramThatIsNotThereGivesTheSystemsCode) {
    ChildProcess p;
    ChildProcessOptions o = Options(L"0");
    o.application = L"C:\\no such folder\\orvchild.exe";
    // The folder itself is missing, hence the path error and not the one for a missing file.
    EXPECT_EQ(p.Start(o), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(p.Started());
}

} // namespace
} // namespace orv::platform
