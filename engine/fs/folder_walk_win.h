#pragma once
// The enumeration under the listings. A walk enumerates each folder once ("*.*"): its
// sub-folders lead the walk on, and its files are handed to the visitor in a compact table
// (name, attributes, size, time), so that a search matches all its masks and exclusions
// against that one enumeration and builds entries only for the files it keeps.
// Internal to engine/fs.

#include "engine/fs/file_mask.h"
#include "engine/fs/search_file.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _WIN32_FIND_DATAW;

namespace orv::fs_detail {

// FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | the old volume-label bit: folders with any
// of them are neither listed nor entered.
inline constexpr uint32_t kSkippedFolderAttributes = 0x2 | 0x4 | 0x8;

// The files of one folder as the enumeration returned them, in its order.
class FolderFiles {
  public:
    size_t size() const { return files_.size(); }
    std::u16string_view Name(size_t i) const {
        return std::u16string_view(names_).substr(files_[i].nameBegin, files_[i].nameLength);
    }
    std::string Path(size_t i) const;
    ListedFile Entry(size_t i) const;

    void Reset(const std::string& folder);
    void Add(const _WIN32_FIND_DATAW& fd);

  private:
    struct File {
        uint32_t nameBegin, nameLength;
        uint32_t attributes;
        uint64_t size;
        uint64_t lastWrite;
    };
    std::string folder_;
    std::u16string names_;
    std::vector<File> files_;
};

struct WalkOptions {
    // Off: the root alone, enumerated only when its files are wanted.
    bool recursive = true;
    // Hand each folder's files to the visitor.
    bool captureFiles = false;
    // Enter links to folders (junctions, symbolic links), except one that leads back to a
    // folder being walked.
    bool enterLinks = true;
    // Temporaries seen in the enumerated folders go here rather than among the files (only
    // destination listings ask for this: in a source they are the user's files).
    ListedFiles* temporaries = nullptr;
    // Sub-folders (paths ending in "\") that are neither listed nor entered.
    std::vector<std::string> skipFolders;
    // Folders that could not be enumerated, with the system error code.
    std::vector<std::pair<std::string, int>>* unlisted = nullptr;
};

// `files` is null when the folder's files were not enumerated; `entered` is false for a link
// that is listed but not entered and for a folder that could not be enumerated, whose files
// are not listed either. The visitor may take the entry.
using FolderVisitor =
    std::function<void(ListedFile& folder, const FolderFiles* files, bool entered)>;

// Visits `root` (whose path ends with "\") and, when recursive, every sub-folder that is
// neither hidden nor system, in listing order.
void WalkFolders(ListedFile root, const WalkOptions& options, const FolderVisitor& visit);

// WalkFolders with the trees of the root's sub-folders walked by up to `threads` threads at
// once. Part 0 is the root itself (and, when the walk is not split, everything); part k is the
// tree of the root's k-th sub-folder. `prepare` learns the number of parts first; then
// `visitorFor(k)` gives each part's visitor, which is called on the thread walking that part,
// in that part's listing order. The parts in order are the listing of one walk; temporaries
// and unlisted folders arrive in that order too.
// `finished(k)`, when given, is called on that thread once part k (k > 0) has been walked.
void WalkFoldersSplit(ListedFile root, const WalkOptions& options, unsigned threads,
                      const std::function<void(size_t parts)>& prepare,
                      const std::function<FolderVisitor(size_t part)>& visitorFor,
                      const std::function<void(size_t part)>& finished = nullptr);

// Appends the files of `folder` (ending in "\") matching `mask`, asking the system with the
// mask; engine temporaries go to `temporaries` when it is given. Nothing for an empty mask or
// a folder path with "\.\".
void EnumerateFiles(const std::string& folder, std::string_view maskText, const FileMask& mask,
                    ListedFiles& out, ListedFiles* temporaries);

bool HasCurrentFolderPart(std::string_view folder);

} // namespace orv::fs_detail
