/*
 * Uses the presence of a local atom as a lock: taking it waits until the name is gone, then adds
 * it; releasing removes it.
 */
#include "resident/log_lock_win.h"

#include "platform/atoms_win.h"

#include <windows.h>

#include <system_error>

namespace orv {

void TakeLogLock() {
    const DWORD start = GetTickCount();
    while (platform::LocalAtomExists(kLogLockName)) {
        Sleep(0);
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > kLogLockBreakMs) platform::RemoveLocalAtom(kLogLockName);
    }
    if (unsigned long err = platform::AddLocalAtom(kLogLockName))
        throw std::system_error(static_cast<int>(err), std::system_category(), "log lock");
}

void ReleaseLogLock() {
    platform::RemoveLocalAtom(kLogLockName);
}

} // namespace orv
