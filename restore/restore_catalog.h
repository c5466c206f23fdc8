#pragma once
// What can be restored of a project: its destination as it is (generation 0) and each history
// generation (1 the newest), each item's copies in them, plain or in the item's archive, and
// where each copy came from. Portable: the storage is read through an interface.
#include "project/project_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// A file or folder as the storage holds it. `relative`: below the folder listed (or the
// archive's entry name), "\" between folders.
struct StoredFile {
    std::string relative;
    uint64_t size = 0;
    int64_t time = 0; // last write, Unix seconds (UTC)
    uint32_t attributes = 0;
    bool folder = false;
};

class RestoreStorage {
  public:
    virtual ~RestoreStorage() = default;
    virtual bool FolderExists(const std::string& folder) = 0;
    // Every file and folder below `folder` (not the folder itself), in any order.
    virtual std::vector<StoredFile> ListTree(const std::string& folder) = 0;
    virtual std::optional<StoredFile> Stat(const std::string& path) = 0;
    // The entries of an archive; empty when there is none. An archive that cannot be read
    // gives what could be read before the damage.
    virtual std::vector<StoredFile> ListArchive(const std::string& archive) = 0;
};

// One place copies are kept: 0 the destination, n the history generation n.
struct RestorePlace {
    int generation = 0;
    std::string root; // with a trailing "\"
};

// The destination (when the project names one) and the generations 1, 2, … that exist
// below the history destination, without a gap, as the history rotation numbers them.
std::vector<RestorePlace> RestorePlaces(const TQProjectSection& project, RestoreStorage& storage);

struct RestoreEntry {
    std::string relative; // below the item's source base
    uint64_t size = 0;
    int64_t time = 0;
    uint32_t attributes = 0;
    bool folder = false;
    std::string stored;  // the plain copy's path, or the archive's path
    bool inArchive = false;
};

struct RestoreItem {
    size_t index = 0;         // the item's position in the project
    std::string address;      // as the project names it
    std::string sourceBase;   // where its files came from, with a trailing "\"
    std::string storedFolder; // its folder in the place, with a trailing "\"
    bool compressed = false;
    std::vector<RestoreEntry> entries; // sorted by relative name, without regard to case
    // Copies of the other kind (plain or archived) of files that `entries` holds in the kind
    // in use: still copies, shown among a file's versions.
    std::vector<RestoreEntry> shadowed;
};

// The items' copies in one place. Registry items (their exports are not files of a source)
// and items whose sub-folder would leave the place are left out; a folder item's tree does not
// take in the folders of other items that lie below it.
std::vector<RestoreItem> ListRestorePlace(const RestorePlace& place,
                                          const TQProjectSection& project, const TQItems& items,
                                          RestoreStorage& storage);

inline std::string OriginalPath(const RestoreItem& item, const RestoreEntry& entry) {
    return item.sourceBase + entry.relative;
}

// What restoring onto an existing file means: nothing there or an older file is replaced, the
// same file (size, and time within the two seconds an archive's stamp can differ) is left,
// a newer file or a folder in the way needs the user's word.
enum class RestoreAction { Write, Same, AskNewer, FolderInTheWay };
RestoreAction DecideRestore(const RestoreEntry& entry, const std::optional<StoredFile>& existing);

// The entries of `item` at or below `relative` (a file, a folder, or "" for all), files only,
// in order.
std::vector<const RestoreEntry*> FilesUnder(const RestoreItem& item, const std::string& relative);

} // namespace orv
