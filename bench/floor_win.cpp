// orvbench_floor.exe: the least work a mirror of one folder can do, as the yardstick the
// engine is measured against. It lists both trees with the fastest listing call, compares
// by last-write time, copies what differs with CopyFileW and deletes what is gone.
//   orvbench_floor.exe <source folder> <destination folder>
// Hidden and system sub-folders are not entered (as the engine does), so both do the same
// work. Prints one line: listed, copied, deleted and failed counts. Exit 0 when nothing failed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Entry {
    std::wstring rel; // relative path; no trailing delimiter
    FILETIME written{};
    DWORD attributes = 0;
    bool folder = false;
};

// Folder first, then its files and sub-folders, depth-first.
void List(const std::wstring& root, std::vector<Entry>& out) {
    std::vector<std::wstring> pending{L""};
    WIN32_FIND_DATAW fd;
    while (!pending.empty()) {
        std::wstring rel = std::move(pending.back());
        pending.pop_back();
        std::wstring pattern = root + rel + L"*";
        HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            const wchar_t* n = fd.cFileName;
            if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
            Entry e{rel + n, fd.ftLastWriteTime, fd.dwFileAttributes,
                    (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
            if (e.folder) {
                if (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
                pending.push_back(e.rel + L"\\");
            }
            out.push_back(std::move(e));
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
}

std::wstring Key(const std::wstring& rel) {
    std::wstring k = rel;
    if (!k.empty()) CharUpperBuffW(k.data(), static_cast<DWORD>(k.size()));
    return k;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

std::wstring Folder(std::wstring s) {
    if (s.empty() || s.back() != L'\\') s += L'\\';
    return s;
}

// The destination folder with its missing parents.
void MakeFolders(const std::wstring& folder) {
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
         at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
}

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvbench_floor <source folder> <destination folder>\n");
        return 2;
    }
    const std::wstring src = Folder(argv[1]), dst = Folder(argv[2]);
    std::vector<Entry> source, destination;
    List(src, source);
    MakeFolders(dst);
    List(dst, destination);

    std::unordered_map<std::wstring, size_t> atDestination;
    atDestination.reserve(destination.size());
    for (size_t i = 0; i < destination.size(); ++i)
        atDestination.emplace(Key(destination[i].rel), i);
    std::vector<bool> kept(destination.size(), false);

    size_t copied = 0, deleted = 0, failed = 0;
    for (const Entry& e : source) {
        auto it = atDestination.find(Key(e.rel));
        const Entry* d = nullptr;
        if (it != atDestination.end()) {
            kept[it->second] = true;
            d = &destination[it->second];
        }
        const std::wstring to = dst + e.rel;
        if (e.folder) {
            if (!d && !CreateDirectoryW(to.c_str(), nullptr)) ++failed;
            continue;
        }
        if (d && !d->folder && SameTime(d->written, e.written)) continue;
        const std::wstring from = src + e.rel;
        BOOL ok = CopyFileW(from.c_str(), to.c_str(), FALSE);
        if (!ok && GetLastError() == ERROR_ACCESS_DENIED) {
            SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
            ok = CopyFileW(from.c_str(), to.c_str(), FALSE);
        }
        // CopyFileW does not carry these under Wine.
        if (ok && (e.attributes & kKeptAttributes))
            SetFileAttributesW(to.c_str(), e.attributes & kKeptAttributes);
        if (ok)
            ++copied;
        else
            ++failed;
    }
    // Files first, then folders from the deepest up.
    std::vector<size_t> goneFolders;
    for (size_t i = 0; i < destination.size(); ++i) {
        if (kept[i]) continue;
        const Entry& d = destination[i];
        if (d.folder) {
            goneFolders.push_back(i);
            continue;
        }
        const std::wstring path = dst + d.rel;
        BOOL ok = DeleteFileW(path.c_str());
        if (!ok && GetLastError() == ERROR_ACCESS_DENIED) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ok = DeleteFileW(path.c_str());
        }
        if (ok)
            ++deleted;
        else
            ++failed;
    }
    std::sort(goneFolders.begin(), goneFolders.end(), [&](size_t a, size_t b) {
        return destination[a].rel.size() > destination[b].rel.size();
    });
    for (size_t i : goneFolders) {
        if (RemoveDirectoryW((dst + destination[i].rel).c_str()))
            ++deleted;
        else
            ++failed;
    }
    std::printf("floor: listed %zu+%zu copied %zu deleted %zu failed %zu\n", source.size(),
                destination.size(), copied, deleted, failed);
    return failed ? 1 : 0;
}
