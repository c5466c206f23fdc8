/*
 * Connects the uninstaller's window to Windows, filling one structure with functions over the
 * system calls and the program's file and registry helpers. The program's path and parameters are
 * read once, when SystemServices runs; the other services ask the system at the time of the call.
 * Registry access is fixed to HKEY_CURRENT_USER, and file deletion passes the same plain-file test
 * that the collection uses.
 */
#include "uninstall/uninstaller_form_win.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "platform/shell_win.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

// The system as the uninstaller uses it: the real services behind its seam.
namespace orv::uninstall {

namespace {

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(WinPath(path).c_str());
}

// Only plain files are ever deleted: never a folder, never a file the system marks as its own.
bool IsPlainFileAttr(DWORD a) {
    // Hidden or archive files still count as plain; a missing path, a folder or a system file does
    // not.
    return a != INVALID_FILE_ATTRIBUTES &&
           !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM));
}

} // namespace

bool DeleteKeyTree(std::string_view key) {
    return platform::TQRegEx(HKEY_CURRENT_USER).DeleteKey("\\" + std::string(key));
}

namespace {

bool DeleteKeyIfEmpty(std::string_view key) {
    return platform::DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, std::string(key));
}

std::optional<std::string> ReadString(std::string_view key, std::string_view value) {
    return platform::ReadRegistryString(HKEY_CURRENT_USER, std::string(key), std::string(value));
}

// The file a shell link points at; empty when it cannot be read.
std::string ReadLinkTarget(const std::string& link) {
    // A thread that already has COM in this mode gets S_FALSE, which counts as success and needs
    // its own CoUninitialize. A thread in another mode gets a failure, which must not be balanced.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string out;
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(
                shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[32768] = {};
            // The link is read but not resolved, so the shell does not search for a moved target.
            // GetPath returns S_FALSE, also a success code, when the link holds no file path,
            // hence the comparison with S_OK.
            if (SUCCEEDED(file->Load(Wide(link).c_str(), STGM_READ)) &&
                shellLink->GetPath(path, 32768, nullptr, 0) == S_OK)
                out = Narrow(path);
            file->Release();
        }
        shellLink->Release();
    }
    // Comes after both interfaces are released, since they must not outlive COM.
    if (SUCCEEDED(init)) CoUninitialize();
    return out;
}

} // namespace

UninstallerServices SystemServices(ui::Prompter* prompter) {
    UninstallerServices s;
    s.prompter = prompter;
    // Far larger than MAX_PATH, so that a long program path is not cut off.
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    s.programFile = Narrow(std::wstring(buf.data(), n));
    // Split by the program's own rule: the usual Windows rule would read the \" at the end of the
    // folder parameter as a quote character inside it.
    std::vector<std::string> all = SplitCommandLine(Narrow(GetCommandLineW()));
    if (!all.empty()) s.params.assign(all.begin() + 1, all.end());
    s.residentRunning = [] {
        // Matches the title alone, whatever the window class, so the uninstaller's own caption
        // must differ from it.
        return FindWindowW(nullptr, Wide(str::kApplicationTitle).c_str()) != nullptr;
    };
    s.tempFolder = [] {
        wchar_t temp[MAX_PATH + 1] = {};
        DWORD len = GetTempPathW(MAX_PATH + 1, temp);
        return AdjustTrailingDelimiter(Narrow(std::wstring(temp, len)), true);
    };
    s.copyFile = [](const std::string& from, const std::string& to) {
        // FALSE lets the copy replace a file of the same name, such as one left by an earlier run.
        return CopyFileW(WinPath(from).c_str(), WinPath(to).c_str(), FALSE) != FALSE;
    };
    s.start = [](const std::string& file, const std::string& params, int show) {
        SHELLEXECUTEINFOW sei{sizeof sei};
        // Named variables, because the structure keeps bare pointers that must stay valid until
        // ShellExecuteExW returns.
        const std::wstring f = Wide(file), p = Wide(params);
        // Windows shows no error box of its own; the caller reports the failure from the last
        // error.
        sei.fMask = SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = L"open";
        sei.lpFile = f.c_str();
        sei.lpParameters = p.empty() ? nullptr : p.c_str();
        // Started in its own folder, so that it holds no lock on the folder it removes.
        const std::wstring dir = Wide(ExtractFilePath(file));
        sei.lpDirectory = dir.empty() ? nullptr : dir.c_str();
        sei.nShow = show;
        return ShellExecuteExW(&sei) != FALSE;
    };
    s.isWin9x = [] {
        // The size must be set for the call to work. If it fails, the platform stays 0 and the
        // answer is false.
        OSVERSIONINFOW v{sizeof v};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GetVersionExW(&v);
#pragma GCC diagnostic pop
        return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    };
    s.sleep = [](unsigned ms) { Sleep(ms); };
    s.deleteFile = [](const std::string& path) {
        // Tested again at the moment of deletion, as the file may have changed since it was
        // collected.
        if (!IsPlainFileAttr(Attributes(path))) return false;
        return DeleteFileW(WinPath(path).c_str()) != FALSE;
    };
    s.deleteKey = [](std::string_view key) { return DeleteKeyTree(key); };
    s.deleteKeyIfEmpty = DeleteKeyIfEmpty;
    s.readValue = ReadString;
    s.associationsChanged = [] {
        // The flush waits until the notice is delivered, which matters because the process ends
        // soon afterwards.
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    };
    s.specialFolder = [](int csidl) { return platform::SpecialFolderPath(csidl); };
    s.linkTarget = ReadLinkTarget;
    s.exists = [](const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; };
    s.removeEmptyFolder = [](const std::string& folder) {
        // Windows refuses to remove a folder that still holds something, so callers need not look
        // inside first.
        return RemoveDirectoryW(WinPath(AdjustTrailingDelimiter(folder, false)).c_str()) != FALSE;
    };
    s.deleteAtRestart = [](const std::string& path) {
        // A null destination with this flag means deletion at the next start, which also works for
        // the running program's file.
        return MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    };
    s.createNewFile = [](const std::string& path, const std::string& bytes) {
        io::File f;
        if (f.Open(path, io::File::Mode::CreateNew) != 0) return false;
        const bool ok = f.Write(bytes.data(), bytes.size()) == 0 && f.Flush() == 0;
        // Closed first, so that the removal below is not blocked by this open handle.
        f.Close();
        // A half-written batch is not left behind, and the false result keeps the caller from
        // starting it.
        if (!ok) io::RemoveFile(path);
        return ok;
    };
    s.files.isPlainFile = [](const std::string& path) { return IsPlainFileAttr(Attributes(path)); };
    s.files.read = [](const std::string& path) -> std::optional<std::string> {
        std::string bytes;
        // An empty file gives an empty string, which stays distinct from a failed read.
        if (io::ReadWholeFile(path, bytes) != 0) return std::nullopt;
        return bytes;
    };
    return s;
}

} // namespace orv::uninstall
