#pragma once
// The enumeration under the listings: one pass of FindFirstFileExW per folder and mask,
// entries built straight from WIN32_FIND_DATAW. Internal to engine/fs.

#include "engine/fs/file_mask.h"
#include "engine/fs/search_file.h"

#include <functional>
#include <string>
#include <string_view>

namespace orv::fs_detail {

// FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | the old volume-label bit: folders with any
// of them are neither listed nor entered.
inline constexpr uint32_t kSkippedFolderAttributes = 0x2 | 0x4 | 0x8;

struct WalkOptions {
    bool recursive = true;
    // Hand each folder's files (all of them, "*.*") to the visitor, so that a search with an
    // all-matching mask needs no second pass over the folder.
    bool captureFiles = false;
    // Enter links to folders (junctions, symbolic links), except one that leads back to a
    // folder being walked.
    bool enterLinks = true;
    // Engine temporaries seen in the enumerated folders; null to leave them among the files.
    ListedFiles* temporaries = nullptr;
};

// `files` is null when the folder was not enumerated (not recursive) or files are not
// captured; `entered` is false for a link that is listed but not entered, whose files must
// not be listed either. The visitor may take the entry and the files.
using FolderVisitor =
    std::function<void(ListedFile& folder, ListedFiles* files, bool entered)>;

// Visits `root` (whose path ends with "\") and, when recursive, every sub-folder that is
// neither hidden nor system, in listing order.
void WalkFolders(ListedFile root, const WalkOptions& options, const FolderVisitor& visit);

// Appends the files of `folder` (ending in "\") matching `mask`; engine temporaries go to
// `temporaries` when it is given. Nothing for an empty mask or a folder path with "\.\".
void EnumerateFiles(const std::string& folder, std::string_view maskText, const FileMask& mask,
                    ListedFiles& out, ListedFiles* temporaries);

bool HasCurrentFolderPart(std::string_view folder);

} // namespace orv::fs_detail
