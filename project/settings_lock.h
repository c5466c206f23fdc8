#pragma once
// The exclusive lock on the shared settings file Orvane.ini, taken by both programs around
// every access. A named kernel mutex makes taking it atomic, and a holder that dies frees it
// (the mutex is abandoned). While it is held the global atom "OrvaneAdminINIExclusive" is
// present as well, so that anything looking at the atom sees the lock.
// Advisory: a waiter breaks a lock held for more than kSettingsLockBreakMs and takes it over.
//
// Taking nests per thread: only the outermost release frees the lock.
// The environment variable ORVANE_SETTINGS_LOCK_NAME, read once, replaces the name (atom and
// kernel objects alike), so that tests running side by side in one session do not share it.

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

inline constexpr const wchar_t* kSettingsLockAtom = L"OrvaneAdminINIExclusive";
inline constexpr const wchar_t* kSettingsLockNameVariable = L"ORVANE_SETTINGS_LOCK_NAME";
inline constexpr uint32_t kSettingsLockBreakMs = 3000;

// The name in use: kSettingsLockAtom unless the environment replaces it.
const std::wstring& SettingsLockName();

// Waits until the lock is free (breaking it after kSettingsLockBreakMs), then takes it; in a
// thread that holds it already, only counts.
void LockSettings();
// Undoes one LockSettings of this thread; the outermost frees the lock.
void ReleaseSettings();
// What both programs do at start: removes every reference of the atom, whoever added it, so
// that a flag left by an ended process of an older build does not stay set.
void UnlockSettings();
// True while the atom is present.
bool SettingsLocked();

// A count shared by every process that uses the lock, moved on by each write that deletes texts
// from the mailbox (under the lock). A reader that keeps a copy of the mailbox knows by it
// whether anyone deleted a key since it read the file: a deleted key may be drawn again for
// another text, so the copy's text for it may no longer be the file's. Empty when the count
// cannot be kept (no shared section): then no copy can be trusted.
std::optional<uint32_t> MailboxDeletions();
void CountMailboxDeletion();

// Holds the lock for a scope.
class SettingsLockGuard {
  public:
    SettingsLockGuard() { LockSettings(); }
    ~SettingsLockGuard() { ReleaseSettings(); }
    SettingsLockGuard(const SettingsLockGuard&) = delete;
    SettingsLockGuard& operator=(const SettingsLockGuard&) = delete;
};

} // namespace orv
