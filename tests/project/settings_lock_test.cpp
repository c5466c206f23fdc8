// The settings lock across real processes and threads: this test program starts copies of
// itself that take the lock and then either get killed or hold it forever. Every run uses a
// lock name of its own (set before the first use, inherited by the copies), so that tests
// running beside it in the same wineserver neither see nor take its lock.
#include "project/settings_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

struct Child {
    PROCESS_INFORMATION pi{};
    ~Child() { Kill(); }
    void Kill() {
        if (pi.hProcess) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
            pi = {};
        }
    }
};

// Starts this program in holder mode and waits until it holds the lock.
void StartHolder(Child& c) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring event = SettingsLockName() + L"Ready";
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(ready, nullptr);
    ResetEvent(ready);
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --hold-lock " + event;
    STARTUPINFOW si{sizeof si};
    ASSERT_TRUE(
        CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &c.pi));
    HANDLE both[2] = {ready, c.pi.hProcess};
    DWORD w = WaitForMultipleObjects(2, both, FALSE, 30000);
    CloseHandle(ready);
    ASSERT_EQ(w, WAIT_OBJECT_0) << "the holder did not take the lock";
}

// A thread that takes the lock, tells when it has it, and releases it when told.
struct Contender {
    std::atomic<bool> holds{false};
    std::atomic<bool> release{false};
    std::thread thread{[this] {
        LockSettings();
        holds = true;
        while (!release)
            Sleep(1);
        ReleaseSettings();
    }};
    ~Contender() {
        release = true;
        thread.join();
    }
    bool WaitHolds(DWORD ms) {
        for (DWORD start = GetTickCount(); !holds && GetTickCount() - start < ms;)
            Sleep(5);
        return holds;
    }
};

TEST(SettingsLock, TheNameIsThisTestsOwn) {
    EXPECT_NE(SettingsLockName(), std::wstring(kSettingsLockAtom));
}

TEST(SettingsLock, FreeLockIsTakenAndReleased) {
    UnlockSettings();
    {
        SettingsLockGuard guard;
        EXPECT_TRUE(SettingsLocked());
    }
    EXPECT_FALSE(SettingsLocked());
}

TEST(SettingsLock, NestedGuardsReleaseOnlyAtTheOutermost) {
    UnlockSettings();
    std::optional<Contender> other;
    {
        SettingsLockGuard outer;
        {
            SettingsLockGuard inner;
            SettingsLockGuard innermost;
        }
        EXPECT_TRUE(SettingsLocked());
        other.emplace();
        EXPECT_FALSE(other->WaitHolds(300)) << "the inner guards released the outer lock";
    }
    EXPECT_TRUE(other->WaitHolds(5000));
    other.reset();
    EXPECT_FALSE(SettingsLocked());
}

TEST(SettingsLock, ThreadsNeverHoldItTogether) {
    UnlockSettings();
    std::atomic<int> inside{0}, overlaps{0}, entries{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                SettingsLockGuard guard;
                if (inside.fetch_add(1) != 0) ++overlaps;
                ++entries;
                if (i % 16 == 0) Sleep(0);
                inside.fetch_sub(1);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(entries.load(), 1200);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_FALSE(SettingsLocked());
}

TEST(SettingsLock, LockOfAKilledProcessIsFreeAtOnce) {
    UnlockSettings();
    // As a program that has used the lock before: it keeps the lock's objects open.
    { SettingsLockGuard used; }
    Child holder;
    StartHolder(holder);
    EXPECT_TRUE(SettingsLocked());
    holder.Kill();
    EXPECT_TRUE(SettingsLocked()); // the atom outlives its process
    const DWORD start = GetTickCount();
    LockSettings();
    EXPECT_LT(GetTickCount() - start, kSettingsLockBreakMs) << "the lock was not freed";
    ReleaseSettings();
    EXPECT_FALSE(SettingsLocked()); // the dead holder's reference went with the lock
}

TEST(SettingsLock, AtomLeftBehindIsClearedAtStart) {
    UnlockSettings();
    // What an ended process of an older build, which knew only the atom, leaves behind.
    GlobalAddAtomW(SettingsLockName().c_str());
    GlobalAddAtomW(SettingsLockName().c_str());
    EXPECT_TRUE(SettingsLocked());
    UnlockSettings(); // what both programs do at start
    EXPECT_FALSE(SettingsLocked());
    SettingsLockGuard guard; // and the lock itself is free
    EXPECT_TRUE(SettingsLocked());
}

TEST(SettingsLock, LockHeldForeverIsBrokenAfterTheWaitAndTakenOver) {
    UnlockSettings();
    Child holder;
    StartHolder(holder);
    const DWORD start = GetTickCount();
    LockSettings();
    const DWORD waited = GetTickCount() - start;
    EXPECT_TRUE(SettingsLocked());
    EXPECT_GE(waited, kSettingsLockBreakMs);
    EXPECT_LT(waited, 60000u);
    {
        // Taken over: the next waiter waits for the breaker, not for the old holder.
        Contender other;
        EXPECT_FALSE(other.WaitHolds(500));
        ReleaseSettings();
        EXPECT_TRUE(other.WaitHolds(kSettingsLockBreakMs / 2)) << "the breaker did not release";
    }
    EXPECT_TRUE(SettingsLocked()); // the old holder still holds its reference
    UnlockSettings();
    EXPECT_FALSE(SettingsLocked());
}

} // namespace
} // namespace orv

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--hold-lock") {
        orv::LockSettings();
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
        if (ready) SetEvent(ready);
        Sleep(INFINITE);
        return 0;
    }
    const std::wstring name = L"OrvaneLockTest" + std::to_wstring(GetCurrentProcessId());
    SetEnvironmentVariableW(orv::kSettingsLockNameVariable, name.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
