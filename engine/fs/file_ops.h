#pragma once
// Copy and delete primitives of the engine. Results are 0 when done, otherwise the system
// error code of the call that failed (taken right at that call).
//
// A copy never writes over the previous good copy in place: it lands in a temporary (see
// common/temporary_name.h) in the destination folder, which then replaces the target. A killed
// engine, a full disk or a lost medium leaves at worst a temporary beside the untouched
// target; the next run removes it (destination listings put temporaries apart from the
// files).
//
// The header is portable; the operations exist only in the Windows build.

#include "common/temporary_name.h"
#include "engine/fs/search_file.h"
#include "engine/run_error.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

inline constexpr uint32_t kUnknownAttributes = 0xFFFFFFFFu;
inline constexpr uint32_t kAbsentTarget = 0xFFFFFFFEu;

struct CopyOptions {
    // Flush the temporary to the medium before it replaces the target, so that a power cut
    // or an unplugged drive cannot leave the new name on data that never arrived.
    bool flushBeforeReplace = true;
    // What the caller's listings already tell, so that no call asks the file system again
    // for each file: the target's attributes (kAbsentTarget: there is none), and that the
    // target's folder exists. The source's come from the opened source.
    uint32_t targetAttributes = kUnknownAttributes;
    bool folderExists = false;
};

// Copies `source` over `destination` (contents, last-write time and attributes; a file with
// named streams or encrypted goes through the system's copy, which carries those too),
// creating the destination folder with its parents when missing; a read-only, hidden or system
// target is replaced. Safe to call from several threads at once. Throws RunError when
// the destination has no folder part.
[[nodiscard]] int CopyOneFile(const std::string& source, const std::string& destination,
                const CopyOptions& options = {});

// Reads both files through and compares their sizes and bytes; `same` tells whether they are
// alike. 0, or the system error code of the open or read that failed (then `same` is false).
// Safe to call from several threads at once.
[[nodiscard]] int CompareContents(const std::string& first, const std::string& second, bool& same);

// A copy that failed because another program held the source or a part of it for the moment
// (a sharing or lock violation): worth trying again later.
bool IsTransientCopyError(int result);

// Deletes a file whatever its attributes. An existing folder is removed when empty and
// gives 0 either way.
[[nodiscard]] int DeleteOneFile(const std::string& path);

// Deletes the files of the folder and of every sub-folder that ListFolders lists, stopping at
// the first file that cannot go, then removes the listed folders from the deepest up,
// stopping at the first that cannot. Hidden and system sub-folders are not entered, and
// neither are links to folders elsewhere. 0 when the folder is gone, otherwise the system
// error code of the first deletion that failed (ERROR_DIR_NOT_EMPTY for a folder that keeps
// what was not entered); a missing folder gives the system's not-found code, a file
// ERROR_DIRECTORY.
[[nodiscard]] int DeleteFolderTree(const std::string& folder);

// Creates the folder and its missing parents: 0 or the error code. Throws RunError for
// an empty path.
[[nodiscard]] int CreateFolders(const std::string& path);

// Deletes the listed temporaries whose process has ended; returns how many could not go.
size_t RemoveEngineTemporaries(const ListedFiles& temporaries);

} // namespace orv
