/*
 * Carries out the lock and condition operations with Windows slim locks and condition variables,
 * whose initial state is the null pointer the members start with.
 */
#include "common/sync.h"

#include <windows.h>

namespace orv {

// The casts below need each structure to fill its pointer member exactly.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

void SyncMutex::lock() {
    AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void SyncMutex::unlock() {
    ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

bool SyncMutex::try_lock() {
    return TryAcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)) != 0;
}

void SyncCondition::WaitOnce(SyncMutex& mutex) {
    // Releases the lock while asleep and holds it again on return. Wake-ups can be spurious, so
    // wait tests its condition in a loop.
    SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&condition_),
                              reinterpret_cast<PSRWLOCK>(&mutex.lock_), INFINITE, 0);
}

void SyncCondition::notify_one() {
    WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}

void SyncCondition::notify_all() {
    WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}

} // namespace orv
