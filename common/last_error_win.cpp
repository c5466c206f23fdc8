/*
 * Throws the calling thread's last Win32 error as an exception.
 */
#include "common/last_error_win.h"

#include <windows.h>

#include <system_error>

namespace orv {

void ThrowLastError(const char* what) {
    // Read first, since building the exception may overwrite it.
    const int code = static_cast<int>(GetLastError());
    if (what) throw std::system_error(code, std::system_category(), what);
    throw std::system_error(code, std::system_category());
}

} // namespace orv
