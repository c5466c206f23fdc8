// Copy and delete primitives on Windows.
#include "engine/fs/file_ops.h"

#include "common/file_io.h"
#include "common/handles_win.h"
#include "common/win_text_win.h"
#include "engine/fs/folder_walk_win.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace orv {
namespace {

// The attributes a copy carries over; the rest (directory, compressed, sparse, reparse
// point...) belong to how the file is stored, not to the file.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kProtectingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

int LastError() {
    return static_cast<int>(GetLastError());
}

// Removes a temporary of ours, whatever attributes it was given.
void DiscardTemporary(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

int FlushFile(const std::wstring& path) {
    const platform::UniqueHandle h(CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return LastError();
    return FlushFileBuffers(h.Get()) ? 0 : LastError();
}

} // namespace

int CreateFolders(const std::string& path) {
    if (path.empty()) throw RunError(std::string(str::kRunFolderWithoutName));
    return io::CreateDirectories(path);
}

namespace {

// Transient refusals of a replace (another program holding either file for a moment) are
// retried this often, 25 ms apart: each file of a run waits on them.
constexpr int kReplaceAttempts = 4;
// Read and written at a time; small files go in one read. Each copying thread holds a buffer
// of this size as long as the process runs; a larger one copied no faster under Wine.
constexpr DWORD kChunk = 64 * 1024;

// The name FileRenameInfo takes: the NT form of the full path.
std::wstring NtPathOf(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + path.substr(4);
    DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (need == 0) return {};
    std::wstring full(need, L'\0');
    DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need) return {};
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

int RenameOnHandle(HANDLE h, const std::wstring& ntTarget) {
    std::vector<char> buf(sizeof(FILE_RENAME_INFO) + ntTarget.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(ntTarget.size() * sizeof(wchar_t));
    std::copy(ntTarget.begin(), ntTarget.end(), info->FileName);
    int err = 0;
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (attempt) Sleep(25);
        if (SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buf.size())))
            return 0;
        err = LastError();
        if (!io::IsTransientReplaceError(err)) break;
    }
    return err;
}

// True when the file holds more than its unnamed data stream. A file system that cannot
// tell (FAT, Wine) holds none.
bool HasNamedStreams(HANDLE h) {
    alignas(8) char buf[1024];
    if (!GetFileInformationByHandleEx(h, FileStreamInfo, buf, sizeof buf))
        return GetLastError() == ERROR_MORE_DATA;
    const auto* info = reinterpret_cast<const FILE_STREAM_INFO*>(buf);
    if (info->NextEntryOffset != 0) return true;
    const std::wstring_view name(info->StreamName, info->StreamNameLength / sizeof(wchar_t));
    return !name.empty() && name != L"::$DATA";
}

using Handle = platform::UniqueHandle;

char* CopyBuffer() {
    // One per copying thread, made on its first copy.
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new char[kChunk]); // its pages are touched only as far as files fill it
    return buffer.get();
}

// What the system's copy carries and this one does not: named streams, encryption. Such files
// go through CopyFileExW instead.
constexpr DWORD kSystemCopyAttributes = FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_DIRECTORY;

// The system's copy into a temporary, then the replace by name.
int CopyThroughSystem(const std::wstring& ws, const std::string& folder,
                      const std::string& destination, DWORD sourceAttributes, bool flush) {
    std::wstring wt;
    int err = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        wt = WinPath(folder + io::NewTemporaryName());
        if (CopyFileExW(ws.c_str(), wt.c_str(), nullptr, nullptr, nullptr,
                        COPY_FILE_FAIL_IF_EXISTS)) {
            err = 0;
            break;
        }
        err = LastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            // A copy that failed on the way may have left part of the file.
            DiscardTemporary(wt);
            return err;
        }
    }
    if (err) return err;
    if (flush) {
        // Windows has given the temporary the source's attributes already; a read-only one
        // cannot be opened for the flush.
        if ((sourceAttributes & FILE_ATTRIBUTE_READONLY) &&
            !SetFileAttributesW(wt.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            err = LastError();
            DiscardTemporary(wt);
            return err;
        }
        if ((err = FlushFile(wt))) {
            DiscardTemporary(wt);
            return err;
        }
    }
    DWORD attributes = sourceAttributes & kCopiedAttributes;
    if ((attributes & ~FILE_ATTRIBUTE_ARCHIVE) != 0 &&
        !SetFileAttributesW(wt.c_str(), attributes)) {
        err = LastError();
        DiscardTemporary(wt);
        return err;
    }
    if (int e = io::ReplaceWithRetry(Narrow(wt), destination, false, kReplaceAttempts)) {
        DiscardTemporary(wt);
        return e;
    }
    return 0;
}

} // namespace

int CopyOneFile(const std::string& source, const std::string& destination,
                const CopyOptions& options) {
    const std::string folder = ExtractFilePath(destination);
    if (folder.empty())
        throw RunError(str::Format1(str::kRunCopyWithoutFolder, source));

    // The source first: it may be the destination.
    const std::wstring ws = WinPath(source);
    Handle in(CreateFileW(ws.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in) return LastError();
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(in.Get(), FileBasicInfo, &basic, sizeof basic))
        return LastError();
    const DWORD sourceAttributes = basic.FileAttributes;

    const std::wstring wd = WinPath(destination);
    DWORD targetAttributes = options.targetAttributes;
    if (targetAttributes == kUnknownAttributes) targetAttributes = GetFileAttributesW(wd.c_str());
    if (targetAttributes == INVALID_FILE_ATTRIBUTES || targetAttributes == kAbsentTarget) {
        if (!options.folderExists) {
            if (int err = CreateFolders(folder)) return err;
        }
    } else if ((targetAttributes & kProtectingAttributes) &&
               !(targetAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!SetFileAttributesW(wd.c_str(), FILE_ATTRIBUTE_ARCHIVE)) return LastError();
    }

    const std::wstring ntTarget = NtPathOf(wd);
    if ((sourceAttributes & kSystemCopyAttributes) || ntTarget.empty() ||
        HasNamedStreams(in.Get())) {
        in.Reset();
        return CopyThroughSystem(ws, folder, destination, sourceAttributes,
                                 options.flushBeforeReplace);
    }

    // Into a temporary of a name no one else uses: a leftover of an earlier process with the
    // same id is skipped, never overwritten. It is written, stamped, flushed and renamed over
    // the target through the one handle.
    std::wstring wt;
    Handle out;
    for (int attempt = 0; attempt < 16 && !out; ++attempt) {
        wt = WinPath(folder + io::NewTemporaryName());
        out.Reset(CreateFileW(wt.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!out) {
            const int err = LastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return err;
        }
    }
    if (!out) return ERROR_FILE_EXISTS;
    auto fail = [&](int err) {
        out.Reset();
        DiscardTemporary(wt);
        return err;
    };

    char* buffer = CopyBuffer();
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.Get(), buffer, kChunk, &got, nullptr)) return fail(LastError());
        if (got == 0) break;
        DWORD put = 0;
        if (!WriteFile(out.Get(), buffer, got, &put, nullptr)) return fail(LastError());
        if (put != got) return fail(ERROR_DISK_FULL);
    }
    in.Reset();

    // The last-write time and the attributes in one call, after the last write; a read-only
    // temporary still flushes and renames through its handle.
    FILE_BASIC_INFO stamp{};
    stamp.LastWriteTime = basic.LastWriteTime;
    stamp.FileAttributes = sourceAttributes & kCopiedAttributes;
    if (stamp.FileAttributes == 0) stamp.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &stamp, sizeof stamp))
        return fail(LastError());
    if (options.flushBeforeReplace && !FlushFileBuffers(out.Get())) return fail(LastError());
    if (int err = RenameOnHandle(out.Get(), ntTarget)) {
        // A file system that cannot rename through a handle still renames by name.
        if (err != ERROR_INVALID_PARAMETER && err != ERROR_NOT_SUPPORTED &&
            err != ERROR_INVALID_FUNCTION)
            return fail(err); // discarded by name: it may be read-only by now
        out.Reset();
        if (int e = io::ReplaceWithRetry(Narrow(wt), destination, false, kReplaceAttempts)) {
            DiscardTemporary(wt);
            return e;
        }
    }
    return 0;
}

namespace {

// The second file's half of a comparison; one per comparing thread, like the copy buffer.
char* CompareBuffer() {
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new char[kChunk]);
    return buffer.get();
}

// Reads up to `size` bytes, fewer only at the end of the file.
bool ReadFull(HANDLE h, char* buffer, DWORD size, DWORD& got) {
    got = 0;
    while (got < size) {
        DWORD n = 0;
        if (!ReadFile(h, buffer + got, size - got, &n, nullptr)) return false;
        if (n == 0) break;
        got += n;
    }
    return true;
}

} // namespace

int CompareContents(const std::string& first, const std::string& second, bool& same) {
    same = false;
    auto open = [](const std::string& path) {
        return CreateFileW(WinPath(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    Handle a(open(first));
    if (!a) return LastError();
    Handle b(open(second));
    if (!b) return LastError();
    LARGE_INTEGER sizeA{}, sizeB{};
    if (!GetFileSizeEx(a.Get(), &sizeA) || !GetFileSizeEx(b.Get(), &sizeB)) return LastError();
    if (sizeA.QuadPart != sizeB.QuadPart) return 0;
    char* bufferA = CopyBuffer();
    char* bufferB = CompareBuffer();
    for (;;) {
        DWORD gotA = 0, gotB = 0;
        if (!ReadFull(a.Get(), bufferA, kChunk, gotA) || !ReadFull(b.Get(), bufferB, kChunk, gotB))
            return LastError();
        if (gotA != gotB || std::memcmp(bufferA, bufferB, gotA) != 0) return 0;
        if (gotA < kChunk) break;
    }
    same = true;
    return 0;
}

bool IsTransientCopyError(int result) {
    return result == ERROR_SHARING_VIOLATION || result == ERROR_LOCK_VIOLATION;
}

int DeleteOneFile(const std::string& path) {
    const std::wstring w = WinPath(path);
    const DWORD a = GetFileAttributesW(w.c_str());
    const bool protectedEntry = a != INVALID_FILE_ATTRIBUTES && (a & kProtectingAttributes);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        // Removed only when empty; a folder that stays keeps its attributes.
        if (protectedEntry) SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        if (!RemoveDirectoryW(w.c_str()) && protectedEntry) SetFileAttributesW(w.c_str(), a);
        return 0;
    }
    if (protectedEntry) SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (DeleteFileW(w.c_str())) return 0;
    const int err = LastError();
    if (protectedEntry) SetFileAttributesW(w.c_str(), a);
    return err;
}

int DeleteFolderTree(const std::string& folder) {
    // Every failure gives a code: a failed call that left none still counts as failed.
    auto failure = [](int err) { return err != 0 ? err : static_cast<int>(ERROR_GEN_FAILURE); };
    ListedFile root;
    root.path = AdjustTrailingDelimiter(folder, true);
    const std::wstring wroot = WinPath(root.path);
    // Asked without the delimiter, so that a file reads as a file and not as a missing path.
    std::string bare = AdjustTrailingDelimiter(folder, false);
    if (bare.empty() || bare.back() == ':') bare = root.path;
    const DWORD rootAttributes = GetFileAttributesW(WinPath(bare).c_str());
    if (rootAttributes == INVALID_FILE_ATTRIBUTES) return failure(LastError());
    if (!(rootAttributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
    // A link is removed as a link; what it leads to is not ours.
    if (rootAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveDirectoryW(wroot.c_str()) ? 0 : failure(LastError());
    root.attributes = rootAttributes;

    ListedFiles folders;
    int fileError = 0;
    fs_detail::WalkOptions options;
    options.captureFiles = true;
    options.enterLinks = false; // never delete what a link leads to
    fs_detail::WalkFolders(std::move(root), options,
                           [&](ListedFile& f, const fs_detail::FolderFiles* files, bool entered) {
                               if (fileError == 0 && entered && files &&
                                   !fs_detail::HasCurrentFolderPart(f.path)) {
                                   for (size_t i = 0; i < files->size(); ++i) {
                                       if (int err = DeleteOneFile(files->Path(i))) {
                                           fileError = failure(err);
                                           break;
                                       }
                                   }
                               }
                               folders.push_back(std::move(f));
                           });
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const std::wstring w = WinPath(it->path);
        if (it->attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        if (!RemoveDirectoryW(w.c_str())) {
            const int err = failure(LastError());
            return fileError != 0 ? fileError : err;
        }
    }
    return 0;
}

size_t RemoveEngineTemporaries(const ListedFiles& temporaries) {
    size_t failed = 0;
    // Only those whose process has ended: another program's copy may be under way.
    for (const ListedFile& t : temporaries)
        if (io::IsLeftoverTemporary(t.path) && DeleteOneFile(t.path) != 0) ++failed;
    return failed;
}

} // namespace orv
