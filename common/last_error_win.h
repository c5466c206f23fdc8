#pragma once
// The one way a Win32 call's failure leaves the code that cannot go on: a std::system_error of
// the system's category with the thread's last error, as the handlers of the windows and the
// run-ending reasons of the engine expect it.
#ifndef _WIN32
#error "Win32 only"
#endif

namespace orv {

// Throws the last error of the calling thread; `what` names the call that failed.
[[noreturn]] void ThrowLastError(const char* what = nullptr);

} // namespace orv
