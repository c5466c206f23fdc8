#pragma once
// Listings of folders and files for the engine.
//
// A listing is a list of full paths in a fixed order: for each folder, the folder's own entry
// (ending in "\"), then its files mask by mask in the order the masks are written, each mask's
// files in the order the file system enumerates them. Folders come depth-first, each before
// its sub-folders, siblings in enumeration order. A file that matches two masks is listed
// twice; callers sort and drop duplicates.
//
// Every entry carries what the enumeration already returned (last-write stamp, attributes,
// size), so that nobody has to ask the file system again per entry.
//
// Engine temporaries (see file_ops.h) are never listed among the files of a search; the
// listing functions that take a `temporaries` list put them there instead, so that the engine
// can remove the leftovers of an interrupted run without a second look at the folders.
//
// The header is portable; the listing itself exists only in the Windows build.

#include "common/paths.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

// The stamp of folders and of files that are missing.
inline constexpr int32_t kNoFileStamp = -1;
// The stamp used for last-write times the DOS form cannot hold (before 1980, after 2107):
// 1980-01-01 00:00:00.
inline constexpr int32_t kStamp1980 = 0x00210000;

struct ListedFile {
    std::string path;             // full path; a folder's ends with "\"
    int32_t stamp = kNoFileStamp; // last write in local time, DOS form (date high, time low)
    uint32_t attributes = 0;      // FILE_ATTRIBUTE_* as the enumeration reported them
    uint64_t size = 0;            // bytes (0 for folders)

    bool IsFolder() const { return HasTrailingDelimiter(path); }
};
using ListedFiles = std::vector<ListedFile>;

// Stateless listing operations.
struct TQSearchFile {
    // Splits a mask text at each blank. False for an empty text. Two blanks in a row give an
    // empty mask, which lists nothing. Appends to `list`.
    static bool SplitMasks(std::string_view text, std::vector<std::string>& list);

    // Appends `folder` (with a trailing delimiter) when `recursive` is unset or `list` is
    // empty; then, when `recursive`, every sub-folder that is neither hidden nor system, each
    // followed by its own sub-folders. Engine temporaries seen on the way go to
    // `temporaries` when it is given.
    static void ListFolders(const std::string& folder, bool recursive, ListedFiles& list,
                            ListedFiles* temporaries = nullptr);

    // Appends the files (never folders) of `folder` (ending in "\") that match `mask`,
    // whatever their attributes. Nothing when the folder path contains "\.\" or the mask is
    // empty. Engine temporaries go to `temporaries` instead when it is given.
    static void ListFilesInFolder(const std::string& folder, std::string_view mask,
                                  ListedFiles& list, ListedFiles* temporaries = nullptr);

    // ListFilesInFolder for each mask of `masks` in turn.
    static void ListFilesByMasks(const std::string& folder, std::string_view masks,
                                 ListedFiles& list, ListedFiles* temporaries = nullptr);

    static std::string AdjustTrailingDelimiter(std::string_view path, bool include) {
        return orv::AdjustTrailingDelimiter(path, include);
    }
};

// The search of one folder item.
class TQOrvaneSearchFile {
  public:
    bool SubFolder = false;
    bool UseTable = false;
    std::string Folder;
    std::string FileMask;    // masks separated by blanks, e.g. "*.txt *.log"
    std::string ProjectPath; // the project file; its table files sit beside it
    std::string ExcludeMask; // files matching these are left out (folders never are)

    // Destination listings: temporaries go to Temporaries instead of Files, and links to
    // folders are listed but not entered (what a link leads to is not the backup's).
    bool SplitTemporaries = false;
    bool EnterLinks = true;
    // Sub-folders (with their trailing "\") that are neither listed nor entered.
    std::vector<std::string> SkipFolders;
    // Threads that list the trees of the folder's sub-folders side by side; the listing is
    // the same whatever the number.
    unsigned Threads = 1;

    ListedFiles Files; // the listing, in the order described above
    // When set, a walk of the folders hands its entries over here instead of into Files: the
    // listing is cut into parts (Parts learns how many, before the first entry), each part's
    // entries are handed over in order on the thread that walks it, and the parts in order
    // are the listing. The entry may be taken. A listing from tables still fills Files, and
    // what a failed listing handed over is no listing.
    std::function<void(size_t parts)> Parts;
    std::function<void(size_t part, ListedFile& entry)> Take;
    // With SplitTemporaries: the temporaries in the listed folders, whatever the masks; never
    // in Files. In a destination they are leftovers of an interrupted run.
    ListedFiles Temporaries;
    // Why Execute returned false: the system error code of the folder's absence or of its
    // enumeration (ERROR_BAD_PATHNAME for a path with "\.\"); 0 after a listing.
    int ListError = 0;
    // Sub-folders (trailing "\") that could not be enumerated, with the error code: their
    // contents are unknown, not absent.
    std::vector<std::pair<std::string, int>> Unlisted;

    // Set by the engine to list from table files instead of the file system when UseTable is
    // set. It fills Files and returns true; false (no usable table) lets the folders be scanned.
    std::function<bool(TQOrvaneSearchFile&)> TableListing;

    // Lists Folder (whose trailing delimiter is removed). False when it is not a folder or
    // could not be enumerated (ListError tells why).
    bool Execute();
    // Deletes the project's table files (ProjectPath with ".tbl" and ".tat").
    void DeleteTables() const;
};

// The stamp of one file (GetFileAttributesEx); kNoFileStamp for folders and missing files.
// `attributes` (when given) receives the file's attributes, or 0xFFFFFFFF when there is none.
int32_t FileStamp(const std::string& path, uint32_t* attributes = nullptr);
// A FILETIME (100 ns since 1601, UTC) as a stamp: converted to local time with the current
// bias, packed into the DOS form; kStamp1980 when the DOS form cannot hold it.
int32_t DosStampOfFileTime(uint64_t fileTime);

} // namespace orv
