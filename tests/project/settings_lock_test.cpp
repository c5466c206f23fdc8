// The settings lock across real processes: this test program starts copies of itself that
// take the lock and then either get killed or hold it forever.
#include "project/settings_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace orv {
namespace {

struct Child {
    PROCESS_INFORMATION pi{};
    ~Child() {
        if (pi.hProcess) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

// Starts this program in holder mode and waits until it holds the lock.
void StartHolder(Child& c) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring event = L"OrvaneLockTestReady" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(ready, nullptr);
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --hold-lock " + event;
    STARTUPINFOW si{sizeof si};
    ASSERT_TRUE(
        CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &c.pi));
    HANDLE both[2] = {ready, c.pi.hProcess};
    DWORD w = WaitForMultipleObjects(2, both, FALSE, 30000);
    CloseHandle(ready);
    ASSERT_EQ(w, WAIT_OBJECT_0) << "the holder did not take the lock";
}

TEST(SettingsLock, LockLeftByAKilledProcessIsClearedAtStart) {
    UnlockSettings();
    {
        Child holder;
        StartHolder(holder);
        EXPECT_TRUE(SettingsLocked());
    }                              // killed while holding
    EXPECT_TRUE(SettingsLocked()); // the flag outlives its process
    UnlockSettings();              // what both programs do at start
    EXPECT_FALSE(SettingsLocked());
}

TEST(SettingsLock, LockHeldForeverIsBrokenAfterTheWait) {
    UnlockSettings();
    Child holder;
    StartHolder(holder);
    const DWORD start = GetTickCount();
    LockSettings();
    const DWORD waited = GetTickCount() - start;
    EXPECT_TRUE(SettingsLocked());
    EXPECT_GE(waited, kSettingsLockBreakMs);
    EXPECT_LT(waited, 60000u);
    UnlockSettings();
    EXPECT_FALSE(SettingsLocked()); // every reference went, the holder's too
}

TEST(SettingsLock, FreeLockIsTakenAndReleased) {
    UnlockSettings();
    {
        SettingsLockGuard guard;
        EXPECT_TRUE(SettingsLocked());
    }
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
