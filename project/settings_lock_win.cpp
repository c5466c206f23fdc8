#include "project/settings_lock.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

// The mutex is "<name>.<generation>". Breaking a lock cannot take a mutex from the thread that
// owns it, so the breaker moves every process on to the next generation's mutex instead: the
// generation number lives in a small named shared section. The old holder's release then
// touches only the old mutex, and the breaker holds the lock as any holder does.

namespace orv {
namespace {

struct Held {
    int depth = 0;
    HANDLE mutex = nullptr; // null when the lock was taken without one (broken, no objects)
};
thread_local Held t_held;

// A number in a small named shared section, mapped for the life of the process so that it
// outlives every single holder; null when the section cannot be made.
volatile LONG* SharedNumber(const wchar_t* suffix) {
    const std::wstring name = SettingsLockName() + suffix;
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                  name.c_str());
    if (!h) return nullptr;
    void* view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG));
    return static_cast<volatile LONG*>(view);
}

volatile LONG* Generation() {
    static volatile LONG* generation = SharedNumber(L".Generation");
    return generation;
}

volatile LONG* Deletions() {
    static volatile LONG* deletions = SharedNumber(L".MailboxDeletions");
    return deletions;
}

LONG CurrentGeneration(volatile LONG* shared) {
    return shared ? InterlockedCompareExchange(shared, 0, 0) : 0;
}

// The mutex of a generation, opened once and kept open for the life of the process: the
// object lives while some process has it open, so a holder that dies is seen as abandoned by
// every program that has used the lock before (one that comes later finds a fresh mutex, and
// the atom that the dead holder left is cleared at its start).
HANDLE MutexOf(LONG generation) {
    static std::mutex guard;
    static std::map<LONG, HANDLE> handles;
    std::lock_guard<std::mutex> lock(guard);
    auto it = handles.find(generation);
    if (it != handles.end()) return it->second;
    const std::wstring name = SettingsLockName() + L"." + std::to_wstring(generation);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex) handles.emplace(generation, mutex);
    return mutex;
}

void DropAtomReference() {
    // By name, not by a remembered value: the atom may have been cleared and its number reused.
    if (ATOM atom = GlobalFindAtomW(SettingsLockName().c_str())) GlobalDeleteAtom(atom);
}

} // namespace

const std::wstring& SettingsLockName() {
    static const std::wstring name = [] {
        std::vector<wchar_t> buf(256);
        DWORD n = GetEnvironmentVariableW(kSettingsLockNameVariable, buf.data(),
                                          static_cast<DWORD>(buf.size()));
        if (n == 0 || n >= buf.size()) return std::wstring(kSettingsLockAtom);
        return std::wstring(buf.data(), n);
    }();
    return name;
}

bool SettingsLocked() {
    return GlobalFindAtomW(SettingsLockName().c_str()) != 0;
}

void LockSettings() {
    if (t_held.depth++ > 0) return;
    volatile LONG* shared = Generation();
    for (;;) {
        const LONG generation = CurrentGeneration(shared);
        HANDLE mutex = MutexOf(generation);
        if (!mutex) break; // no kernel object: go on unserialised rather than fail the access
        const DWORD wait = WaitForSingleObject(mutex, kSettingsLockBreakMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            if (CurrentGeneration(shared) != generation) {
                // Broken while this thread waited: the lock is the next generation's now.
                ReleaseMutex(mutex);
                continue;
            }
            // A holder that died left its reference of the atom behind.
            if (wait == WAIT_ABANDONED) DropAtomReference();
            t_held.mutex = mutex;
            break;
        }
        if (wait != WAIT_TIMEOUT || !shared) break;
        // Held too long: break it. Of several breakers at once only one moves the generation,
        // and they all then queue on the new mutex.
        InterlockedCompareExchange(shared, generation + 1, generation);
    }
    GlobalAddAtomW(SettingsLockName().c_str());
}

void ReleaseSettings() {
    if (t_held.depth == 0) return;
    if (--t_held.depth > 0) return;
    DropAtomReference();
    if (t_held.mutex) {
        ReleaseMutex(t_held.mutex);
        t_held.mutex = nullptr;
    }
}

std::optional<uint32_t> MailboxDeletions() {
    volatile LONG* shared = Deletions();
    if (!shared) return std::nullopt;
    return static_cast<uint32_t>(InterlockedCompareExchange(shared, 0, 0));
}

void CountMailboxDeletion() {
    if (volatile LONG* shared = Deletions()) InterlockedIncrement(shared);
}

void UnlockSettings() {
    // Bounded: an atom table that keeps answering would otherwise hold the program forever.
    for (int i = 0; i < 65536; ++i) {
        ATOM atom = GlobalFindAtomW(SettingsLockName().c_str());
        if (!atom) return;
        GlobalDeleteAtom(atom);
    }
}

} // namespace orv
