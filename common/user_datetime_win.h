#pragma once
// A date-time as the user's locale writes it: the short date and the time without seconds.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/datetime.h"

#include <windows.h>

#include <string>

namespace orv {

std::string UserDateTimeText(DateTime value);
// The same for a local SYSTEMTIME, with the seconds when asked.
std::string UserSystemTimeText(const SYSTEMTIME& local, bool seconds);

} // namespace orv
