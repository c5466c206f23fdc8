#include "project/settings_lock.h"

#include <windows.h>

namespace orv {

bool SettingsLocked() {
    return GlobalFindAtomW(kSettingsLockAtom) != 0;
}

void LockSettings() {
    const DWORD start = GetTickCount();
    while (SettingsLocked()) {
        // Give up the time slice; after the first few milliseconds sleep a tick so that the
        // holder, perhaps on the same core, gets to finish.
        Sleep(GetTickCount() - start < 5 ? 0 : 1);
        if (GetTickCount() - start > kSettingsLockBreakMs) UnlockSettings();
    }
    GlobalAddAtomW(kSettingsLockAtom);
}

void UnlockSettings() {
    // Bounded: an atom table that keeps answering would otherwise hold the program forever.
    for (int i = 0; i < 65536; ++i) {
        ATOM atom = GlobalFindAtomW(kSettingsLockAtom);
        if (!atom) return;
        GlobalDeleteAtom(atom);
    }
}

} // namespace orv
