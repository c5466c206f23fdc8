/*
 * Works out which copies a project's backup holds and what restoring one of them would do to the
 * file now in its place. RestorePlaces finds the roots, ListRestorePlace turns one root into a
 * list of items with their copies, FilesUnder picks files from such an item, and DecideRestore
 * compares one copy with the existing file. The storage is reached only through RestoreStorage,
 * and nothing here writes to it. The results of FilesUnder point into the item, so the item must
 * outlive them unchanged.
 */
#include "restore/restore_catalog.h"

#include "common/compare.h"
#include "common/temporary_name.h"
#include "common/paths.h"
#include "engine/path_rules.h"
#include "strings/orvane_string.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

std::vector<RestorePlace> RestorePlaces(const TQProjectSection& project, RestoreStorage& storage) {
    std::vector<RestorePlace> places;
    // The destination is listed without asking whether it exists; a history generation is listed
    // only when its folder does.
    if (IsAbsoluteFolderPath(project.Destination))
        places.push_back({0, AdjustTrailingDelimiter(project.Destination, true)});
    if (IsAbsoluteFolderPath(project.HistoryDestination)) {
        const std::string h = AdjustTrailingDelimiter(project.HistoryDestination, true);
        for (int n = 1; n < 100000; ++n) {
            const std::string g = h + std::to_string(n) + "\\";
            // The first missing number ends the search: with folders 1, 2 and 4 present, only 1
            // and 2 are listed.
            if (!storage.FolderExists(g)) break;
            places.push_back({n, g});
        }
    }
    return places;
}

namespace {

// For the root "D:\Backup\" and a sub-folder normalised to "docs" this gives "D:\Backup\docs\";
// without a sub-folder the item lies in the root itself.
std::string StoredFolderOf(const RestorePlace& place, const TQItem& item) {
    const std::string sub = NormaliseSubFolder(item.DestinationSubFolder);
    return sub.empty() ? place.root : place.root + AdjustTrailingDelimiter(sub, true);
}

// Both passes of ListRestorePlace use this test, so an item that is left out does not claim a
// folder either.
bool Restorable(const TQItem& item) {
    return !item.Address.empty() &&
           (item.Category == kCategoryFile || item.Category == kCategoryFolder) &&
           StaysBelow(NormaliseSubFolder(item.DestinationSubFolder));
}

void Sort(std::vector<RestoreEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const RestoreEntry& a, const RestoreEntry& b) {
        return CompareNoCase(a.relative, b.relative) < 0;
    });
}

} // namespace

std::vector<RestoreItem> ListRestorePlace(const RestorePlace& place,
                                          const TQProjectSection& project, const TQItems& items,
                                          RestoreStorage& storage) {
    // The folders of all restorable items are gathered first, because an item must give way to
    // those listed after it as well as before it.
    std::vector<std::string> folders;
    for (const TQItem& item : items)
        if (Restorable(item)) folders.push_back(StoredFolderOf(place, item));
    std::vector<RestoreItem> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const TQItem& item = items[i];
        if (!Restorable(item)) continue;
        RestoreItem r;
        r.index = i;
        r.address = item.Address;
        const bool isFolder = item.Category == kCategoryFolder;
        r.sourceBase = isFolder ? AdjustTrailingDelimiter(item.Address, true)
                                : ExtractFilePath(item.Address);
        r.storedFolder = StoredFolderOf(place, item);
        // This only decides which kind wins when both exist. In a history generation the project's
        // own setting counts too; in the destination (generation 0) the item's setting stands
        // alone.
        r.compressed = item.Compression || (place.generation > 0 && project.Compression);
        const std::string fileName = ExtractFileName(item.Address);
        // What the place holds, whatever the item's settings are now: a compression switched
        // on or off later leaves copies of the other kind behind, and they are copies all the
        // same. Where both kinds hold a file, the kind the item uses now wins.
        std::vector<RestoreEntry> archived, plain;
        const std::string archive = r.storedFolder + std::string(str::kArchiveName);
        for (StoredFile& f : storage.ListArchive(archive)) {
            // Folder entries may end in a delimiter. It is cut off so that their names compare
            // equal to those from ListTree, which carry none.
            if (HasTrailingDelimiter(f.relative)) f.relative.pop_back();
            if (f.relative.empty()) continue;
            // Items with the same stored folder share one archive path, so a file item takes only
            // the entry with its own name.
            if (!isFolder && !EqualsNoCase(f.relative, fileName)) continue;
            archived.push_back({f.relative, f.size, f.time, f.attributes, f.folder, archive, true});
        }
        if (isFolder) {
            // The folders of other items below this one are theirs.
            const std::vector<std::string> others = TreesInside(r.storedFolder, folders);
            for (const StoredFile& f : storage.ListTree(r.storedFolder)) {
                const std::string path = r.storedFolder + f.relative;
                if (std::any_of(others.begin(), others.end(),
                                [&](const std::string& o) { return IsAtOrBelow(path, o); }))
                    continue;
                if (IsTemporaryName(ExtractFileName(f.relative))) continue;
                // Only the archive directly in the item's folder matches, as the whole relative
                // path is compared; a file of that name deeper down is listed as a copy.
                if (!f.folder && EqualsNoCase(f.relative, str::kArchiveName)) continue;
                plain.push_back({f.relative, f.size, f.time, f.attributes, f.folder, path, false});
            }
        } else if (auto f = storage.Stat(r.storedFolder + fileName); f && !f->folder) {
            plain.push_back({fileName, f->size, f->time, f->attributes, false,
                             r.storedFolder + fileName, false});
        }
        auto& first = r.compressed ? archived : plain;
        auto& second = r.compressed ? plain : archived;
        // Copied, not moved: the loop below still searches first for names already taken. With
        // compression on, an archived "a.txt" and plain "A.TXT" and "b.txt" give the entries
        // "a.txt" and "b.txt", and "A.TXT" is shadowed.
        r.entries = first;
        for (RestoreEntry& e : second) {
            const bool known = std::any_of(first.begin(), first.end(), [&](const RestoreEntry& k) {
                return EqualsNoCase(k.relative, e.relative);
            });
            if (known)
                r.shadowed.push_back(std::move(e));
            else
                r.entries.push_back(std::move(e));
        }
        Sort(r.entries);
        // An item without any copy in this place is still added, with empty entries.
        out.push_back(std::move(r));
    }
    return out;
}

RestoreAction DecideRestore(const RestoreEntry& entry, const std::optional<StoredFile>& existing) {
    if (!existing) return RestoreAction::Write;
    if (existing->folder) return RestoreAction::FolderInTheWay;
    // Positive when the existing file is newer. For a copy stamped 1000, an existing file of equal
    // size at 1002 is Same, but with another size it is overwritten; at 1003 the user is asked,
    // and at 990 with any size it is overwritten.
    const int64_t difference = existing->time - entry.time;
    if (existing->size == entry.size && std::llabs(difference) <= 2) return RestoreAction::Same;
    return difference > 2 ? RestoreAction::AskNewer : RestoreAction::Write;
}

std::vector<const RestoreEntry*> FilesUnder(const RestoreItem& item, const std::string& relative) {
    std::vector<const RestoreEntry*> out;
    for (const RestoreEntry& e : item.entries) {
        if (e.folder) continue;
        if (relative.empty() || EqualsNoCase(e.relative, relative) ||
            IsStrictlyBelow(e.relative, relative))
            out.push_back(&e);
    }
    return out;
}

} // namespace orv
