/*
 * Builds and inspects real files and folders for the file-system tests, taking UTF-8 paths and
 * passing them through WinPath for the file calls. A setup step that fails throws
 * std::runtime_error, so a test stops there instead of failing later on a wrong state. Attributes,
 * WriteTime and NamesIn report a path they cannot read through their result instead. The link
 * helpers start ln and rm through Wine and return false where that is impossible, which lets a
 * test skip.
 */
#include "fs_fixture.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "support/wait_until.h"

#include <algorithm>
#include <stdexcept>

namespace orv::test {

void Touch(const std::string& path, const std::string& content, DWORD attributes) {
    std::string folder = ExtractFilePath(path);
    if (!folder.empty() && io::CreateDirectories(folder) != 0)
        throw std::runtime_error("cannot create " + folder);
    // An earlier Touch may have left the file read-only, which would block the replacement. The
    // result is ignored because the file often does not exist yet.
    SetFileAttributesW(WinPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (int err = io::ReplaceFileAtomically(path, content, false))
        throw std::runtime_error("cannot write " + path + ": " + std::to_string(err));
    if (attributes && !SetFileAttributesW(WinPath(path).c_str(), attributes))
        throw std::runtime_error("cannot set attributes of " + path);
}

void MakeFolder(const std::string& path, DWORD attributes) {
    if (io::CreateDirectories(path) != 0) throw std::runtime_error("cannot create " + path);
    // With 0 the attributes of an existing folder stay as they are, so this cannot clear them.
    if (attributes &&
        !SetFileAttributesW(WinPath(path).c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY))
        throw std::runtime_error("cannot set attributes of " + path);
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(WinPath(path).c_str());
}

bool Exists(const std::string& path) {
    // Any failure to read the attributes counts as missing, and a folder counts as existing.
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

std::string Content(const std::string& path) {
    std::string out;
    if (io::ReadWholeFile(path, out) != 0) throw std::runtime_error("cannot read " + path);
    return out;
}

void SetLocalWriteTime(const std::string& path, const SYSTEMTIME& local) {
    FILETIME lft, ft;
    // The conversion uses the time zone offset in force now, not the one of the given date.
    if (!SystemTimeToFileTime(&local, &lft) || !LocalFileTimeToFileTime(&lft, &ft))
        throw std::runtime_error("bad time");
    // Backup semantics let a folder be opened too, and the right to write attributes is enough for
    // SetFileTime.
    HANDLE h = CreateFileW(WinPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
    // Closed before the check, so the throw leaves no handle open.
    CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot set the time of " + path);
}

uint64_t WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &d)) return 0;
    return (static_cast<uint64_t>(d.ftLastWriteTime.dwHighDateTime) << 32) |
           d.ftLastWriteTime.dwLowDateTime;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(WinPath(AdjustTrailingDelimiter(folder, true) + "*").c_str(), &fd);
    // A missing folder gives an empty result, the same as an empty folder.
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        std::wstring n = fd.cFileName;
        if (n != L"." && n != L"..") out.push_back(Narrow(n));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Paths(const ListedFiles& files) {
    std::vector<std::string> out;
    out.reserve(files.size());
    for (const auto& f : files)
        out.push_back(f.path);
    return out;
}

std::string LongFolder(const std::string& base, size_t length) {
    std::string p = base;
    // The length is counted in UTF-8 bytes. A level adds 38 while `i` has one digit: a backslash,
    // twelve characters of three bytes, the digit. From a base of 40 bytes, 300 is reached after
    // seven levels, at 306.
    for (int i = 0; p.size() < length; ++i)
        p += "\\長いフォルダ名の階層その" + std::to_string(i);
    if (io::CreateDirectories(p) != 0) throw std::runtime_error("cannot create a long folder");
    return p;
}

OpenFile::OpenFile(const std::string& path, DWORD share)
    : h_(CreateFileW(WinPath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (h_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
}

OpenFile::~OpenFile() {
    // The constructor throws on an invalid handle, so there is always a valid one to close here.
    CloseHandle(h_);
}

namespace {
// Runs a Unix program (by its Z: path) in `folder` under Wine, and waits until `done` holds:
// its process handle cannot be waited for.
template <typename Done>
bool RunUnixIn(const std::string& folder, const wchar_t* program, std::wstring cmd, Done done) {
    // The current folder of a Unix program is the Unix form of a Z: path.
    using UnixName = char*(CDECL*)(LPCWSTR);
    auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Only Wine's kernel32 exports this function; on Windows the pointer is null and the caller
    // gets false.
    if (!unixName) return false;
    char* u = unixName(Wide(folder).c_str());
    if (!u) return false;
    // The name is copied before its buffer is freed. For example, /tmp/r becomes Z:\tmp\r.
    std::string where = "Z:" + std::string(u);
    HeapFree(GetProcessHeap(), 0, u);
    for (char& c : where)
        if (c == '/') c = '\\';
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the buffer of `cmd`, which is
    // this function's own copy.
    if (!CreateProcessW(program, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Wide(where).c_str(), &si, &pi))
        return false;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return test::WaitUntil(done);
}
} // namespace

bool MakeUnixLink(const std::string& folder, const std::string& target, const std::string& name) {
    const std::string link = AdjustTrailingDelimiter(folder, true) + name;
    // Target and name go into the command unquoted, so neither may contain a blank.
    return RunUnixIn(folder, L"Z:\\bin\\ln", L"ln -s " + Wide(target) + L" " + Wide(name),
                     [&] { return Exists(link); });
}

bool RemoveUnixLink(const std::string& folder, const std::string& name) {
    const std::string link = AdjustTrailingDelimiter(folder, true) + name;
    return RunUnixIn(folder, L"Z:\\bin\\rm", L"rm -f " + Wide(name), [&] { return !Exists(link); });
}

} // namespace orv::test
