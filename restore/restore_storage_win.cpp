/*
 * Answers the restore catalogue's questions from the real file system and from LHA archives.
 * Folder listings, single lookups and archive entries all end up as StoredFile records with sizes
 * in bytes and times in Unix seconds, so the catalogue can compare them without knowing their
 * source. The class code here keeps nothing between calls; each one reads the disk again.
 */
#include "restore/restore_storage_win.h"

#include "archive/lha_archive.h"
#include "archive/local_fs.h"
#include "common/file_io.h"
#include "common/file_time_win.h"
#include "common/handles_win.h"
#include "common/paths.h"
#include "common/win_text_win.h"

namespace orv {

namespace {

StoredFile FromFind(const WIN32_FIND_DATAW& fd, std::string relative) {
    StoredFile f;
    f.relative = std::move(relative);
    // Windows gives the size in two 32-bit halves; a high part of 1 and a low part of 0 mean
    // 4294967296 bytes. Widening before the shift keeps the high part.
    f.size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    f.time = UnixTimeOf(fd.ftLastWriteTime);
    f.attributes = fd.dwFileAttributes;
    f.folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return f;
}

} // namespace

bool FileSystemRestoreStorage::FolderExists(const std::string& folder) {
    return io::DirectoryExists(AdjustTrailingDelimiter(folder, false));
}

std::vector<StoredFile> FileSystemRestoreStorage::ListTree(const std::string& folder) {
    std::vector<StoredFile> out;
    const std::string root = AdjustTrailingDelimiter(folder, true);
    // Folders still to be read, relative to root and ending in "\"; the empty string is root
    // itself. A list instead of recursion keeps deep trees off the call stack.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        // Taken out before the listing starts, because the callback adds to pending and may move
        // its elements.
        const std::string relative = std::move(pending.back());
        pending.pop_back();
        platform::ForEachEntry(
            WinPath(root + relative), platform::kListAll | platform::kListLargeFetch,
            [&](const WIN32_FIND_DATAW& fd) {
                StoredFile f = FromFind(fd, relative + Narrow(fd.cFileName));
                // Links are shown as what they are, not followed into another tree.
                if (f.folder && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    pending.push_back(f.relative + "\\");
                // Must come after the push above, which still reads the name that this move takes
                // away.
                out.push_back(std::move(f));
            });
    }
    return out;
}

std::optional<StoredFile> FileSystemRestoreStorage::Stat(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &a))
        return std::nullopt;
    StoredFile f;
    // Just the file name, unlike in ListTree, where relative holds the path below the listed
    // folder.
    f.relative = ExtractFileName(path);
    f.size = (static_cast<uint64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
    f.time = UnixTimeOf(a.ftLastWriteTime);
    f.attributes = a.dwFileAttributes;
    f.folder = (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return f;
}

std::vector<StoredFile> FileSystemRestoreStorage::ListArchive(const std::string& archive) {
    std::vector<StoredFile> out;
    if (!io::FileExists(archive)) return out;
    std::vector<lha::Entry> entries;
    (void)lha::LhaArchive(archive).List(entries); // a damaged archive gives what comes before
    for (const lha::Entry& e : entries) {
        StoredFile f;
        f.relative = e.name;
        f.size = e.original_size;
        // The Unix time is preferred where the entry has one. A DOS stamp counts in steps of two
        // seconds, so it cannot hold an odd second exactly; DecideRestore allows for that
        // difference.
        f.time = e.unix_time ? *e.unix_time : lha::localfs::DosStampToUnixTime(e.dos_stamp);
        f.attributes = e.attribute;
        f.folder = e.is_directory;
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace orv
