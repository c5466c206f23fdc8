#pragma once
// LogLock: the process-local flag "OrvaneAdminINIExclusive" in the local atom table around
// every access to the log lines; a wait of more than 3000 ms breaks it.
#ifndef _WIN32
#error "Win32 only"
#endif

namespace orv {

inline constexpr const wchar_t* kLogLockName = L"OrvaneAdminINIExclusive";
inline constexpr unsigned kLogLockBreakMs = 3000;

// Throw std::system_error when the table cannot be changed.
void TakeLogLock();
void ReleaseLogLock();

} // namespace orv
