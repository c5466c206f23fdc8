/*
 * Writes chosen copies back to disk, one request at a time and in the order given. For each target
 * RunRestore looks at what is there now, lets DecideRestore judge it, asks the user where needed,
 * and hands the writing to a Restorer, which copies a plain file or extracts an archive entry. A
 * failed file is counted and logged and the run goes on; only Cancel ends it early. Requests hold
 * pointers to entries, so the catalogue items they came from must stay alive and unchanged until
 * the run is over.
 */
#include "restore/restore_operation_win.h"

#include "archive/lha_archive.h"
#include "common/file_io.h"
#include "common/file_time_win.h"
#include "common/paths.h"
#include "common/temporary_name.h"
#include "common/win_text_win.h"
#include "restore/restore_storage_win.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <map>

namespace orv {

std::vector<RestoreRequest> RequestsToOriginal(const RestoreItem& item,
                                               const std::vector<const RestoreEntry*>& entries) {
    std::vector<RestoreRequest> out;
    for (const RestoreEntry* e : entries) out.push_back({e, OriginalPath(item, *e)});
    return out;
}

// Relative paths are kept, so "docs\a.txt" restored into "E:\Out" goes to "E:\Out\docs\a.txt".
std::vector<RestoreRequest> RequestsInto(const std::string& folder,
                                         const std::vector<const RestoreEntry*>& entries) {
    std::vector<RestoreRequest> out;
    const std::string base = AdjustTrailingDelimiter(folder, true);
    for (const RestoreEntry* e : entries) out.push_back({e, base + e->relative});
    return out;
}

namespace {

// The attribute bits an archive entry may pass on to the restored file; others, such as the
// directory bit, are masked out.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE;

class Restorer {
  public:
    int Write(const RestoreEntry& e, const std::string& target) {
        if (int err = io::CreateDirectories(ExtractFilePath(target))) return err;
        // A read-only file in the way would refuse to be replaced; the user has agreed to it.
        const std::wstring wide = WinPath(target);
        // Remembered for the failure path below: if the write fails, the file that was there gets
        // its old attributes back, read-only included.
        const DWORD old = GetFileAttributesW(wide.c_str());
        if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(wide.c_str(), old & ~FILE_ATTRIBUTE_READONLY);
        const int err = e.inArchive ? FromArchive(e, target) : FromFolder(e, target);
        if (err && old != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(wide.c_str(), old);
        return err;
    }

  private:
    int FromFolder(const RestoreEntry& e, const std::string& target) {
        // The temporary file lies in the target's own folder, hence normally on the same volume,
        // so it can take the target's place without a second copy of the data.
        const std::string temp =
            ExtractFilePath(target) + io::NewTemporaryName();
        // The copy carries the contents, the last-write time and the attributes.
        if (!CopyFileExW(WinPath(e.stored).c_str(), WinPath(temp).c_str(), nullptr, nullptr,
                         nullptr, COPY_FILE_FAIL_IF_EXISTS))
            return static_cast<int>(GetLastError());
        // Windows refuses to delete a read-only file, so the flag comes off while the temporary
        // file may still have to be removed. The copy's full attributes, kept in a, go onto the
        // target once it is in place.
        const std::wstring t = WinPath(temp);
        const DWORD a = GetFileAttributesW(t.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(t.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
        if (int err = io::ReplaceWithRetry(temp, target, true, 5)) {
            io::RemoveFile(temp);
            return err;
        }
        if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(WinPath(target).c_str(), a);
        return 0;
    }

    int FromArchive(const RestoreEntry& e, const std::string& target) {
        // The first request for an archive creates an empty listing and fills it; later requests
        // for the same archive reuse it. One that came out empty is read again each time.
        Listing& listing = archives_[e.stored];
        if (listing.entries.empty())
            listing.error = ErrorOf(lha::LhaArchive(e.stored).List(listing.entries));
        for (const lha::Entry& entry : listing.entries) {
            if (entry.is_directory || !lha::SameEntryName(entry.name, e.relative)) continue;
            if (const int err = ErrorOf(lha::LhaArchive(e.stored).ExtractToFile(entry, target)))
                return err;
            // A masked value of 0 becomes FILE_ATTRIBUTE_NORMAL, the value Windows uses for no
            // other attribute. For example 0x21 (read-only and archive) is kept as it is, while
            // 0x10 (directory) alone turns into normal.
            SetFileAttributesW(WinPath(target).c_str(),
                               (entry.attribute & kKeptAttributes) ? entry.attribute & kKeptAttributes
                                                                   : FILE_ATTRIBUTE_NORMAL);
            return 0;
        }
        return listing.error ? listing.error : ERROR_FILE_NOT_FOUND;
    }

    // An archive's entries as far as they could be read: a damaged archive lists those
    // before the damage, and a file not among them gets the archive's error rather than
    // "not found".
    struct Listing {
        std::vector<lha::Entry> entries;
        int error = 0;
    };
    // A failure without a system error still needs a non-zero code, because callers take 0 as
    // success.
    static int ErrorOf(const lha::Status& s) {
        return s.ok() ? 0 : (s.system_error ? s.system_error : ERROR_FILE_CORRUPT);
    }
    std::map<std::string, Listing> archives_;
};

} // namespace

RestoreOutcome RunRestore(const std::vector<RestoreRequest>& requests, ui::Prompter& prompter,
                          unsigned long owner) {
    RestoreOutcome out;
    FileSystemRestoreStorage storage;
    Restorer restorer;
    for (const RestoreRequest& r : requests) {
        const RestoreEntry& e = *r.entry;
        // Looked up just before each write, not once for the whole run, so a target written by an
        // earlier request is seen as it is now.
        const std::optional<StoredFile> existing = storage.Stat(r.target);
        // Cases that end in continue leave the file alone; those that break out of the switch go
        // on to the write below.
        switch (DecideRestore(e, existing)) {
        case RestoreAction::Same:
            ++out.same;
            out.log.push_back(str::Format1(str::kRestoreLogSame, r.target));
            continue;
        case RestoreAction::FolderInTheWay:
            ++out.failed;
            out.log.push_back(str::Format1(str::kRestoreLogFolderInTheWay, r.target));
            out.failures.push_back(out.log.back());
            continue;
        case RestoreAction::AskNewer: {
            // AskNewer is returned only when a file exists, so existing can be dereferenced here.
            const std::string text = str::FormatAll(
                str::kRestoreReplaceText,
                {r.target, std::to_string(existing->size), FormatLocalTime(existing->time),
                 std::to_string(e.size), FormatLocalTime(e.time)});
            const int answer = prompter.Message(owner, std::string(str::kRestoreReplaceCaption),
                                                text, MB_ICONQUESTION | MB_YESNOCANCEL);
            // Files already restored stay restored, and the remaining requests get no line in the
            // log.
            if (answer == IDCANCEL) {
                out.stopped = true;
                out.log.push_back(std::string(str::kRestoreStopped));
                return out;
            }
            // Any answer but Yes keeps the newer file. That is the user's choice, so it is not
            // listed among the failures.
            if (answer != IDYES) {
                ++out.kept;
                out.log.push_back(str::Format1(str::kRestoreLogKept, r.target));
                continue;
            }
            break;
        }
        case RestoreAction::Write: break;
        }
        if (int err = restorer.Write(e, r.target)) {
            ++out.failed;
            out.log.push_back(
                str::FormatAll(str::kRestoreLogFailed, {r.target, SystemErrorText(err)}));
            out.failures.push_back(out.log.back());
        } else {
            ++out.restored;
            out.log.push_back(str::Format1(str::kRestoreLogRestored, r.target));
        }
    }
    return out;
}

} // namespace orv
