/*
 * Gathers the stored copies of a project's files into one index in memory and answers lookups and
 * name searches from it. The constructor lists each place through the storage, groups the copies
 * by item and name, and sorts the groups; Find and Search then read that sorted list and leave the
 * storage alone. A version points to an item and an entry held in places_, so those must stay put
 * for as long as the index is used.
 */
#include "restore/restore_versions.h"

#include "common/compare.h"
#include "common/paths.h"
#include "common/text.h"
#include "engine/fs/file_mask.h"
#include "strings/orvane_string.h"

#include <algorithm>
#include <unordered_map>

namespace orv {

std::string PlaceName(const RestorePlace& place) {
    if (place.generation == 0) return std::string(str::kRestoreCurrent);
    if (place.generation == 1) return std::string(str::kRestoreGenerationNewest);
    return str::Format1(str::kRestoreGeneration, std::to_string(place.generation));
}

RestoreCatalog::RestoreCatalog(const TQProjectSection& project, const TQItems& items,
                               RestoreStorage& storage) {
    for (const RestorePlace& p : RestorePlaces(project, storage)) {
        CatalogPlace place{p, 0, ListRestorePlace(p, project, items, storage)};
        if (p.generation > 0)
            if (auto f = storage.Stat(AdjustTrailingDelimiter(p.root, false))) place.time = f->time;
        places_.push_back(std::move(place));
    }
    // Each file once, by its item and its name without regard to case; the places in order
    // (the current backup, then the generations from the newest), so that each file's
    // versions come newest first.
    std::unordered_map<std::string, size_t> known;
    auto add = [&](size_t place, const RestoreItem& item, const RestoreEntry& e) {
        if (e.folder) return;
        // The line break keeps number and name apart: item 1 with "2a" and item 12 with "a" would
        // otherwise share the key "12A".
        std::string key = std::to_string(item.index) + '\n' + UpcaseText(e.relative);
        // The map holds a position in files_ and not a pointer, since files_ grows. A known key
        // keeps its position, so later copies join the same record, and the spelling and original
        // path stay those of the first copy met.
        auto [at, made] = known.try_emplace(std::move(key), files_.size());
        if (made) files_.push_back({item.index, e.relative, OriginalPath(item, e), {}});
        files_[at->second].versions.push_back({place, &item, &e});
        ++versions_;
    };
    // Starts only when places_ is complete, because add keeps the addresses of the items and
    // entries in it.
    for (size_t p = 0; p < places_.size(); ++p)
        for (const RestoreItem& item : places_[p].items) {
            for (const RestoreEntry& e : item.entries) add(p, item, e);
            for (const RestoreEntry& e : item.shadowed) add(p, item, e);
        }
    // Find does a binary search in this same order, so the two comparisons must change together.
    // The positions in known no longer hold after the sort.
    std::sort(files_.begin(), files_.end(), [](const CatalogFile& a, const CatalogFile& b) {
        if (a.item != b.item) return a.item < b.item;
        return CompareNoCase(a.relative, b.relative) < 0;
    });
}

const CatalogFile* RestoreCatalog::Find(size_t item, std::string_view relative) const {
    auto at = std::lower_bound(files_.begin(), files_.end(), std::pair{item, relative},
                               [](const CatalogFile& f, const auto& key) {
                                   if (f.item != key.first) return f.item < key.first;
                                   return CompareNoCase(f.relative, key.second) < 0;
                               });
    // lower_bound gives the first file not before the key, which may have another name or belong
    // to another item.
    if (at == files_.end() || at->item != item || !EqualsNoCase(at->relative, relative))
        return nullptr;
    return &*at;
}

std::vector<const CatalogFile*> RestoreCatalog::Search(std::string_view pattern, size_t limit,
                                                       bool* truncated) const {
    if (truncated) *truncated = false;
    std::vector<FileMask> masks;
    for (size_t start = 0; start <= pattern.size();) {
        size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string_view part = pattern.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) {
            std::string text(part);
            // The system would take a name's folder part away; a name has none.
            std::replace(text.begin(), text.end(), '\\', '_');
            if (text.find_first_of("*?") == std::string::npos) {
                // "report" becomes "*report*" and so is found anywhere in a name; "*.txt" is left
                // as typed.
                text.insert(0, 1, '*');
                text += '*';
            }
            masks.emplace_back(Utf8ToUtf16(text));
        }
        start = end + 1;
    }
    std::vector<const CatalogFile*> out;
    if (masks.empty()) return out;
    for (const CatalogFile& f : files_) {
        const size_t cut = f.relative.rfind('\\');
        const std::u16string name = Utf8ToUtf16(
            cut == std::string::npos ? std::string_view(f.relative)
                                     : std::string_view(f.relative).substr(cut + 1));
        if (std::none_of(masks.begin(), masks.end(),
                         [&](const FileMask& m) { return m.MatchesAll() || m.Matches(name); }))
            continue;
        // Tested before adding, so truncated is set only when a further match exists: with a limit
        // of 2 and exactly two matches it stays false.
        if (out.size() == limit) {
            if (truncated) *truncated = true;
            break;
        }
        out.push_back(&f);
    }
    return out;
}

} // namespace orv
