#pragma once
// The exclusive lock on the shared settings file Orvane.ini: a system-wide named flag (the
// global atom "OrvaneAdminINIExclusive") that both programs take around every access.
// Advisory: a waiter breaks a lock held for more than 3000 ms.

#include <cstdint>

namespace orv {

inline constexpr const wchar_t* kSettingsLockAtom = L"OrvaneAdminINIExclusive";
inline constexpr uint32_t kSettingsLockBreakMs = 3000;

// Waits until the flag is gone (breaking it after kSettingsLockBreakMs), then takes it.
void LockSettings();
// Removes every reference of the flag, whoever added it.
void UnlockSettings();
bool SettingsLocked();

// Holds the lock for a scope.
class SettingsLockGuard {
  public:
    SettingsLockGuard() { LockSettings(); }
    ~SettingsLockGuard() { UnlockSettings(); }
    SettingsLockGuard(const SettingsLockGuard&) = delete;
    SettingsLockGuard& operator=(const SettingsLockGuard&) = delete;
};

} // namespace orv
