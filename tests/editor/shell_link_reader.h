/*
 * Lets tests look at what the program leaves in the user's profile and clear it away again: the
 * link in the startup folder and the registered project file type. Reading gives an empty optional
 * when the link or value cannot be had, so a test can tell "absent" from "wrong". The link's path
 * from StartupLinkPath serves both for reading it back and for the clean-up.
 */
#pragma once
// A shell link read back through the shell's own link interface.
#include "common/win_text_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <optional>
#include <string>

namespace orv::test {

struct LinkContents {
    std::string path, workDir, description;
};

inline std::optional<LinkContents> ReadShellLink(const std::string& file) {
    // The result is kept because only a successful call, S_FALSE included, may be balanced by
    // CoUninitialize. If the thread already runs in another COM mode the call fails, yet the link
    // object can still be created.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<LinkContents> out;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* pf = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)))) {
            if (SUCCEEDED(pf->Load(Wide(file).c_str(), STGM_READ))) {
                wchar_t buf[MAX_PATH] = {};
                LinkContents c;
                link->GetPath(buf, MAX_PATH, nullptr, 0);
                c.path = Narrow(buf);
                // Emptied before each call, so a getter that writes nothing yields an empty field
                // and not the previous one's text.
                buf[0] = 0;
                link->GetWorkingDirectory(buf, MAX_PATH);
                c.workDir = Narrow(buf);
                buf[0] = 0;
                link->GetDescription(buf, MAX_PATH);
                c.description = Narrow(buf);
                out = c;
            }
            pf->Release();
        }
        // Has to come before CoUninitialize, after which the object may no longer be used.
        link->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return out;
}

inline std::string StartupLinkPath() {
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, folder);
    return Narrow(folder) + "\\Orvane.lnk";
}

// Ignores case but compares only the text: a short and a long name of the same file count as
// different.
inline bool SamePath(const std::string& a, const std::string& b) {
    return CompareStringOrdinal(Wide(a).c_str(), -1, Wide(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The user's project file type, as the program writes it.
inline std::optional<std::string> UserClassDefault(const std::string& key) {
    wchar_t buf[1024];
    DWORD size = sizeof buf;
    // The null value name reads the key's default value. Text that does not fit the buffer counts
    // as no value.
    if (RegGetValueW(HKEY_CURRENT_USER, Wide("Software\\Classes\\" + key).c_str(), nullptr,
                     RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(buf);
}

// Works on the user's real keys and startup folder, not on test copies. Results are ignored, so it
// may be called when nothing is there.
inline void RemoveProjectFileTypeAndStartupLink() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.ovp");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\OrvaneProject");
    DeleteFileW(Wide(StartupLinkPath()).c_str());
}

} // namespace orv::test
