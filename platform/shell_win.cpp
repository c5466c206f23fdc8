/*
 * Hands files to the Windows shell for opening and looks up special folders, converting between
 * UTF-8 and UTF-16 on the way.
 */
#include "platform/shell_win.h"

#include "common/win_text_win.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace orv::platform {

bool SystemShell::Open(const std::string& file, const std::string& workingFolder) {
    const std::wstring f = Wide(file), d = Wide(workingFolder);
    // An empty working folder is passed as null, so no folder is imposed on the program.
    HINSTANCE r = ShellExecuteW(nullptr, L"open", f.c_str(), nullptr,
                                d.empty() ? nullptr : d.c_str(), SW_SHOW);
    return reinterpret_cast<INT_PTR>(r) > 32;
}

std::string SpecialFolderPath(int csidl) {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return Narrow(folder);
}

} // namespace orv::platform
