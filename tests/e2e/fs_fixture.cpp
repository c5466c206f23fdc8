/*
 * Builds and inspects the real files that the end-to-end tests work on. Creating content goes from
 * MakeFile through MakeFolder, so parent folders appear by themselves, and a folder that cannot be
 * made or a file that cannot be opened for dating throws and ends the test. Tree turns a folder
 * into a sorted list that tests compare whole.
 */
#include "e2e/fs_fixture.h"

#include "common/file_io.h"
#include "common/win_text_win.h"
#include "support/temp_dir.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace orv::test {

void MakeFolder(const std::string& path) {
    if (io::CreateDirectories(path) != 0) throw std::runtime_error("cannot make " + path);
}

void MakeFile(const std::string& path, const std::string& content) {
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos) MakeFolder(path.substr(0, slash));
    WriteFile(path, content);
}

// True for files and folders alike.
bool Exists(const std::string& path) {
    return GetFileAttributesW(WinPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Content(const std::string& path) {
    return ReadFile(path);
}

void SetLocalWriteTime(const std::string& path, int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    FILETIME local, utc;
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    // The backup flag allows a folder to be opened too, and full sharing lets this work while
    // others have the file open.
    HANDLE f = CreateFileW(WinPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    SetFileTime(f, nullptr, nullptr, &utc);
    CloseHandle(f);
}

void SetAttributes(const std::string& path, uint32_t attributes) {
    SetFileAttributesW(WinPath(path).c_str(), attributes);
}

// A missing path gives INVALID_FILE_ATTRIBUTES with every bit set, so testing one bit does not
// prove that the file exists.
uint32_t Attributes(const std::string& path) {
    return GetFileAttributesW(WinPath(path).c_str());
}

namespace {
// `rel` is empty or ends with a backslash, so it can be joined directly: "m\" and "a.txt" give
// "m\a.txt".
void Walk(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(WinPath(root + "\\" + rel + "*").c_str(), &fd);
    // A folder that is missing adds nothing, so Tree returns an empty list for it.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = Narrow(fd.cFileName);
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(rel + name + "\\");
            Walk(root, rel + name + "\\", out);
        } else {
            out.push_back(rel + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}
} // namespace

std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    Walk(root, "", out);
    // The order of enumeration depends on the file system.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace orv::test
