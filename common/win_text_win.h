#pragma once
// UTF-8 <-> UTF-16 at the Win32 boundary, and paths in the form the wide API needs.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <string>
#include <string_view>

namespace orv {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// A path for the wide file API: long paths get the "\\?\" (or "\\?\UNC\") prefix after being
// made absolute, so that MAX_PATH never cuts them off; short paths are passed as they are.
std::wstring WinPath(std::string_view utf8);
// The system's text for an error code (Japanese on a Japanese system), without the final CR LF.
std::string SystemErrorText(unsigned long code);

} // namespace orv
