/*
 * Hands a file to ShellExecuteW and turns its result into a bool.
 */
#include "platform/shell.h"

#include "common/win_text.h"

#include <windows.h>

#include <shellapi.h>

namespace orv::platform {

bool SystemShell::Open(const std::string& file, const std::string& workingFolder) {
    const std::wstring f = Wide(file), d = Wide(workingFolder);
    // The result is no real module handle but a number, with errors at 32 or below.
    HINSTANCE r = ShellExecuteW(nullptr, L"open", f.c_str(), nullptr,
                                d.empty() ? nullptr : d.c_str(), SW_SHOW);
    return reinterpret_cast<INT_PTR>(r) > 32;
}

} // namespace orv::platform
