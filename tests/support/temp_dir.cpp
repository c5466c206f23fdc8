/*
 * Makes and removes the tests' temporary folders and reads, writes and names their files. Paths
 * are kept as UTF-8 strings and turned into the system's form only at the calls that need it. The
 * removal has one way for Windows and one for POSIX, and both first lift the attributes or
 * permissions that would keep an entry from being deleted.
 */
#include "support/temp_dir.h"

#include "common/file_io.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include "common/win_text_win.h"
#include <windows.h>
#endif

namespace orv::test {
namespace fs = std::filesystem;

#ifdef _WIN32
// Goes through the wide form, because a path made from a narrow string on Windows would be read in
// the active code page.
static fs::path P(const std::string& utf8) {
    return fs::path(orv::Wide(utf8));
}
static std::string S(const fs::path& p) {
    return orv::Narrow(p.wstring());
}
#else
static fs::path P(const std::string& utf8) {
    return fs::path(utf8);
}
static std::string S(const fs::path& p) {
    return p.string();
}
#endif

char TempDir::Sep() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

TempDir::TempDir() {
    std::random_device rd;
    fs::path base = fs::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        fs::path p = base / ("orvtest-" + std::to_string(rd()));
        std::error_code ec;
        // False both when the name is taken and when the call fails. Either way another random
        // name is tried, up to 100 times, before the constructor throws.
        if (fs::create_directory(p, ec)) {
            path_ = S(p);
            // operator/ puts in the delimiter itself, so one left at the end would be doubled.
            while (!path_.empty() && path_.back() == Sep())
                path_.pop_back();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

#ifdef _WIN32
// Removes a tree through the wide API with long-path names, whatever the attributes; links to
// folders are removed, never followed.
static void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(orv::WinPath(path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Without this the recursion would enter the folder itself and its parent.
            if (name == L"." || name == L"..") continue;
            std::string child = path + "\\" + orv::Narrow(name);
            std::wstring w = orv::WinPath(child);
            // DeleteFileW refuses a read-only file. The test below uses the attributes from the
            // search, so it still sees what the entry was.
            SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(child);
            else if (!DeleteFileW(w.c_str()))
                RemoveDirectoryW(w.c_str());
        } while (FindNextFileW(h, &fd));
        // An open search handle can keep the folder from being removed, so it is closed first.
        FindClose(h);
    }
    RemoveDirectoryW(orv::WinPath(path).c_str());
}
#endif

TempDir::~TempDir() {
    // Errors are left in ec and not thrown, so a failed clean-up doesn't end the test program.
    std::error_code ec;
#ifdef _WIN32
    RemoveTree(path_);
#else
    // Each entry gets the owner's rights before the iterator moves on, so that a folder is
    // readable by the time it is entered and writable when its contents are removed.
    for (auto it = fs::recursive_directory_iterator(P(path_), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(P(path_), ec);
#endif
}

std::string TempDir::operator/(const std::string& name) const {
    return path_ + Sep() + name;
}

std::string ReadFile(const std::string& path) {
    std::string out;
    if (io::ReadWholeFile(path, out) != 0) throw std::runtime_error("cannot read " + path);
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given; in text mode Windows would write "\n" as two
    // characters.
    std::ofstream f(P(path), std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SourcePath(const std::string& relative) {
    std::string p = std::string(ORV_SOURCE_DIR) + "/" + relative;
#ifdef _WIN32
    // Wine maps the Unix root to drive Z:.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
#endif
    return p;
}

// Natively the path comes back unchanged. Under Windows only a path that begins with "/" gets the
// drive, while one with a drive letter just has its slashes turned.
std::string FromBuild(std::string p) {
#ifdef _WIN32
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
#endif
    return p;
}

} // namespace orv::test
