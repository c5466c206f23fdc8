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

// The seconds since 1970 of a file time (before 1970: negative).
int64_t UnixTimeOf(const FILETIME& t);
FILETIME FileTimeOfUnix(int64_t unixTime);

// The time as the user's short date and time show it, in local time; empty when the time
// cannot be shown.
std::string FormatLocalTime(int64_t unixTime);

} // namespace orv
