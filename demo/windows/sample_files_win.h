#pragma once
// The sample files of the demonstration programs.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <string>

namespace orv {

// Writes `text` to `path` (its folders made) with the local time `local` as its last write.
void WriteSampleFile(const std::string& path, const std::string& text, const SYSTEMTIME& local);

} // namespace orv
