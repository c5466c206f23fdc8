#pragma once
// File times (UTC, 100 ns units since 1601) against Unix seconds, and a time as the user's
// locale shows it.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <cstdint>
#include <string>

namespace orv {

// A file time as one count of 100 ns units (since 1601 for a point in time), and back.
inline uint64_t FileTimeTicks(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FILETIME FileTimeOfTicks(uint64_t ticks) {
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

// The seconds since 1970 of a file time (before 1970: negative).
int64_t UnixTimeOf(const FILETIME& t);
FILETIME FileTimeOfUnix(int64_t unixTime);

// The time as the user's short date and time show it, in local time; empty when the time
// cannot be shown.
std::string FormatLocalTime(int64_t unixTime);

} // namespace orv
