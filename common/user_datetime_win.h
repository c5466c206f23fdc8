#pragma once
// A date-time as the user's locale writes it: the short date and the time without seconds.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/datetime.h"

#include <string>

namespace orv {

std::string UserDateTimeText(DateTime value);

} // namespace orv
