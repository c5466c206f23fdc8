// Copy and delete primitives on Windows.
#include "engine/fs/file_ops.h"

#include "common/file_io.h"
#include "common/win_text.h"
#include "engine/fs/folder_walk_win.h"

#include <windows.h>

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
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    int err = FlushFileBuffers(h) ? 0 : LastError();
    CloseHandle(h);
    return err;
}

} // namespace

int CreateFolders(const std::string& path) {
    if (path.empty()) throw EngineRunError("a folder to create has no name");
    return io::CreateDirectories(path);
}

int CopyOneFile(const std::string& source, const std::string& destination,
                const CopyOptions& options) {
    const std::string folder = ExtractFilePath(destination);
    if (folder.empty())
        throw EngineRunError("the copy of " + source + " has no destination folder");

    // The source's attributes first: the source may be the destination.
    const std::wstring ws = WinPath(source);
    DWORD sourceAttributes = options.sourceAttributes;
    if (sourceAttributes == kUnknownAttributes) {
        sourceAttributes = GetFileAttributesW(ws.c_str());
        if (sourceAttributes == INVALID_FILE_ATTRIBUTES) return LastError();
    }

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

    // Into a temporary of a name no one else uses: a leftover of an earlier process with the
    // same id is skipped, never overwritten.
    std::wstring wt;
    int err = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        wt = WinPath(folder + TemporaryName(GetCurrentProcessId(), NextTemporarySequence()));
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

    if (options.flushBeforeReplace) {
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
    // Wine's CopyFileExW carries no attributes: set them here, before the replace, so that the
    // target never shows without them. A read-only temporary still replaces the target.
    // A plain file needs no call: the copy made the temporary plain already.
    DWORD attributes = sourceAttributes & kCopiedAttributes;
    if ((attributes & ~FILE_ATTRIBUTE_ARCHIVE) != 0 &&
        !SetFileAttributesW(wt.c_str(), attributes)) {
        err = LastError();
        DiscardTemporary(wt);
        return err;
    }

    // Another program (a virus scanner, an indexer) may hold either file for a moment: a few
    // short tries, since each file of a run waits on them.
    const std::string temporary = Narrow(wt);
    if (int e = io::ReplaceWithRetry(temporary, destination, false, 4)) {
        DiscardTemporary(wt);
        return e;
    }
    return 0;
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
