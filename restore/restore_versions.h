#pragma once
// Every copy a project holds, gathered once from all its places (the current backup and each
// history generation, plain or archived): for each file of a source (its item and its name
// below the item's source base), every version of it, newest place first; and a search over
// the names of all of them, in memory. Portable: the storage is read through RestoreStorage.
#include "restore/restore_catalog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One place with the items' copies in it, and the date of the generation (the time of its
// folder; 0 for the current backup, which is of no one date).
struct CatalogPlace {
    RestorePlace place;
    int64_t time = 0;
    std::vector<RestoreItem> items;
};

struct StoredVersion {
    size_t place = 0;                  // in RestoreCatalog::Places()
    const RestoreItem* item = nullptr; // the item in that place
    const RestoreEntry* entry = nullptr;
};

struct CatalogFile {
    size_t item = 0;       // the item's position in the project
    std::string relative;  // below the item's source base
    std::string original;  // where it came from
    // The current backup first, then generation 1, 2, …; within one place the kind the item
    // uses now before a copy of the other kind.
    std::vector<StoredVersion> versions;
};

class RestoreCatalog {
  public:
    RestoreCatalog() = default;
    // Lists every place of the project once.
    RestoreCatalog(const TQProjectSection& project, const TQItems& items, RestoreStorage& storage);
    // The versions point into the places: moved, never copied.
    RestoreCatalog(RestoreCatalog&&) = default;
    RestoreCatalog& operator=(RestoreCatalog&&) = default;
    RestoreCatalog(const RestoreCatalog&) = delete;
    RestoreCatalog& operator=(const RestoreCatalog&) = delete;

    const std::vector<CatalogPlace>& Places() const { return places_; }
    // Sorted by item, then by name without regard to case; files only.
    const std::vector<CatalogFile>& Files() const { return files_; }
    size_t VersionCount() const { return versions_; }

    // The file of the item at `item` (its position in the project) named `relative`; null when
    // no place holds it.
    const CatalogFile* Find(size_t item, std::string_view relative) const;

    // The files whose name (without its folder) matches `pattern` without regard to case:
    // "*" any run, "?" one character, as the system's file masks; a pattern without either is
    // looked for anywhere in the name. Several patterns may be given, separated by ";".
    // In the order of Files(); at most `limit` of them (`*truncated` tells whether more
    // matched).
    std::vector<const CatalogFile*> Search(std::string_view pattern, size_t limit = SIZE_MAX,
                                           bool* truncated = nullptr) const;

  private:
    std::vector<CatalogPlace> places_;
    std::vector<CatalogFile> files_;
    size_t versions_ = 0;
};

// The name shown for a place: the current backup, or generation n (the newest marked).
std::string PlaceName(const RestorePlace& place);

} // namespace orv
