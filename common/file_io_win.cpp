#include "common/file_io.h"

#include "common/file_time_win.h"
#include "common/handles_win.h"
#include "common/temporary_name.h"
#include "common/win_text_win.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace orv::io {
namespace {
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

int LastReadError() {
    return static_cast<int>(GetLastError());
}

bool IsNotFoundError(int err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

bool IsSharingError(int err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}

void PauseBriefly() {
    Sleep(25);
}

bool FileExists(const std::string& path) {
    if (IsDevicePath(path)) return false;
    DWORD a = GetFileAttributesW(WinPath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    DWORD a = GetFileAttributesW(WinPath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int CreateTemporaryBeside(const std::string& path, bool (*exists)(int), File& file,
                          std::string& tmp);

int ReplaceFileAtomically(const std::string& path, std::string_view data, bool durable) {
    return ReplaceFileAtomicallyWith(
        path, [&](const std::function<int(std::string_view)>& put) { return put(data); }, durable);
}

int ReplaceFileAtomicallyWith(
    const std::string& path,
    const std::function<int(const std::function<int(std::string_view)>& put)>& write,
    bool durable) {
    std::string tmp;
    std::wstring wtmp;
    {
        File f;
        if (int err = CreateTemporaryBeside(
                path, [](int e) { return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS; }, f,
                tmp))
            return err;
        wtmp = WinPath(tmp);
        int err =
            write([&](std::string_view piece) { return f.Write(piece.data(), piece.size()); });
        if (!err && durable) err = f.Flush();
        if (err) {
            f.Close();
            DeleteFileW(wtmp.c_str());
            return err;
        }
    }
    const int err = ReplaceWithRetry(tmp, path, durable);
    if (err) DeleteFileW(wtmp.c_str());
    return err;
}

bool IsTransientReplaceError(int err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION ||
           err == ERROR_ACCESS_DENIED;
}

int ReplaceWithRetry(const std::string& from, const std::string& to, bool writeThrough,
                     int attempts) {
    const std::wstring wfrom = WinPath(from), wto = WinPath(to);
    int err = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt) Sleep(25);
        if (MoveFileExW(wfrom.c_str(), wto.c_str(),
                        MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0)))
            return 0;
        err = static_cast<int>(GetLastError());
        if (!IsTransientReplaceError(err)) break;
    }
    return err;
}

int RemoveFile(const std::string& path) {
    return DeleteFileW(WinPath(path).c_str()) ? 0 : static_cast<int>(GetLastError());
}

int CreateDirectories(const std::string& path) {
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    std::string p = path;
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/'))
        p.pop_back();
    if (DirectoryExists(p)) return 0;
    size_t slash = p.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && p.substr(0, slash) != "\\") {
        std::string parent = p.substr(0, slash);
        if (!(parent.size() == 2 && parent[1] == ':') && !DirectoryExists(parent)) {
            if (int err = CreateDirectories(parent)) return err;
        }
    }
    if (!CreateDirectoryW(WinPath(p).c_str(), nullptr)) {
        DWORD err = GetLastError();
        if (err != ERROR_ALREADY_EXISTS) return static_cast<int>(err);
    }
    return DirectoryExists(p) ? 0 : ERROR_DIRECTORY;
}

struct File::Impl {
    platform::UniqueHandle h;
};

File::File() : impl_(std::make_unique<Impl>()) {}
File::~File() {
    Close();
}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;

int File::Open(const std::string& path, Mode mode) {
    Close();
    DWORD access = GENERIC_READ, disp = OPEN_EXISTING;
    switch (mode) {
    case Mode::Read:
        break;
    case Mode::ReadWrite:
        access |= GENERIC_WRITE;
        break;
    case Mode::OpenOrCreate:
        access |= GENERIC_WRITE, disp = OPEN_ALWAYS;
        break;
    case Mode::CreateAlways:
        access |= GENERIC_WRITE, disp = CREATE_ALWAYS;
        break;
    case Mode::CreateNew:
        access |= GENERIC_WRITE, disp = CREATE_NEW;
        break;
    }
    HANDLE h = CreateFileW(WinPath(path).c_str(), access, kShareAll, nullptr, disp,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    impl_->h.Reset(h);
    return 0;
}

bool File::IsOpen() const {
    return impl_ && impl_->h;
}

void File::Close() {
    if (impl_) impl_->h.Reset();
}

int64_t File::Read(void* buffer, size_t size) {
    DWORD got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!ReadFile(impl_->h.Get(), buffer, want, &got, nullptr)) return -1;
    return got;
}

int File::Write(const void* data, size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(impl_->h.Get(), p, chunk, &put, nullptr))
            return static_cast<int>(GetLastError());
        if (put == 0) return ERROR_WRITE_FAULT;
        p += put;
        size -= put;
    }
    return 0;
}

int File::Seek(uint64_t offset) {
    LARGE_INTEGER li;
    li.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(impl_->h.Get(), li, nullptr, FILE_BEGIN)
               ? 0
               : static_cast<int>(GetLastError());
}

bool File::IsDiskFile() const {
    if (GetFileType(impl_->h.Get()) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(impl_->h.Get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t File::Size() const {
    LARGE_INTEGER li;
    return GetFileSizeEx(impl_->h.Get(), &li) ? li.QuadPart : -1;
}

int64_t File::Position() const {
    LARGE_INTEGER zero{}, pos{};
    return SetFilePointerEx(impl_->h.Get(), zero, &pos, FILE_CURRENT) ? pos.QuadPart : -1;
}

int File::Flush() {
    return FlushFileBuffers(impl_->h.Get()) ? 0 : static_cast<int>(GetLastError());
}

int File::Truncate() {
    return SetEndOfFile(impl_->h.Get()) ? 0 : static_cast<int>(GetLastError());
}

} // namespace orv::io

namespace orv::io {

namespace {

// Milliseconds of the process's creation time, modulo 2^32: two processes that share an id
// one after the other almost never share this too.
uint32_t StampOf(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return static_cast<uint32_t>(FileTimeTicks(created) / 10000);
}

uint32_t OwnStamp() {
    static const uint32_t stamp = StampOf(GetCurrentProcess());
    return stamp;
}

} // namespace

std::string NewTemporaryName() {
    return TemporaryName(GetCurrentProcessId(), OwnStamp(), NextTemporarySequence());
}

std::optional<uint32_t> ProcessStartStamp(uint32_t process) {
    if (process == GetCurrentProcessId()) return OwnStamp();
    const platform::UniqueHandle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!h) return std::nullopt;
    return StampOf(h.Get());
}

bool IsLeftoverTemporary(std::string_view nameOrPath) {
    std::optional<TemporaryTag> tag = TemporaryTagOf(nameOrPath);
    if (!tag) return false;
    if (tag->process == GetCurrentProcessId()) return tag->started && *tag->started != OwnStamp();
    platform::UniqueHandle h(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, tag->process));
    if (!h) h.Reset(OpenProcess(SYNCHRONIZE, FALSE, tag->process));
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    bool leftover = WaitForSingleObject(h.Get(), 0) == WAIT_OBJECT_0;
    if (!leftover && tag->started) {
        // The id is taken; by the process that made the file only if it began then.
        FILETIME c{}, e{}, k{}, u{};
        if (GetProcessTimes(h.Get(), &c, &e, &k, &u)) leftover = StampOf(h.Get()) != *tag->started;
    }
    return leftover;
}

std::optional<std::vector<std::string>> ListFileNames(const std::string& folder) {
    std::vector<std::string> names;
    const DWORD err = platform::ForEachEntry(WinPath(folder),
                                             platform::kListFiles | platform::kListShortNames |
                                                 platform::kListLargeFetch,
                                             [&](const WIN32_FIND_DATAW& fd) {
                                                 names.push_back(Narrow(fd.cFileName));
                                                 if (fd.cAlternateFileName[0])
                                                     names.push_back(Narrow(fd.cAlternateFileName));
                                             });
    if (err) return std::nullopt;
    return names;
}

size_t RemoveLeftoverTemporaries(const std::string& folder) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
    std::vector<std::string> leftovers;
    platform::ForEachEntry(
        WinPath(folder), platform::kListFiles,
        [&](const WIN32_FIND_DATAW& fd) {
            std::string name = Narrow(fd.cFileName);
            if (IsLeftoverTemporary(name)) leftovers.push_back(dir + name);
        },
        L"~*" + Wide(kTemporarySuffix));
    size_t removed = 0;
    for (const std::string& path : leftovers) {
        const std::wstring w = WinPath(path);
        SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(w.c_str())) ++removed;
    }
    return removed;
}

size_t RemoveOldTemporariesOf(const std::string& targetPath) {
    const size_t slash = targetPath.find_last_of("\\/:");
    const std::string dir =
        slash == std::string::npos ? std::string() : targetPath.substr(0, slash + 1);
    const std::string name = targetPath.substr(dir.size());
    if (name.empty()) return 0;
    std::vector<std::string> old;
    platform::ForEachEntry(
        WinPath(dir), platform::kListFiles,
        [&](const WIN32_FIND_DATAW& fd) {
            std::string found = Narrow(fd.cFileName);
            if (IsOldTemporaryOf(found, name)) old.push_back(dir + found);
        },
        Wide(name) + L".~*.tmp");
    size_t removed = 0;
    for (const std::string& path : old) {
        const std::wstring w = WinPath(path);
        SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(w.c_str())) ++removed;
    }
    return removed;
}

} // namespace orv::io
