/*
 * Paths to exclude are counted under a case-blind hash and equality, then a single pass over the
 * listing spends one count per dropped file and slides the rest down in place.
 */
#include "engine/fs/exclusion.h"

#include "common/compare.h"
#include "common/text.h"

namespace orv {

// FNV-1a over the upper-cased UTF-16 units, so that paths equal under CompareNoCase hash
// alike.
size_t ExclusionSet::NoCaseHash::operator()(const std::string& s) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](char16_t u) {
        h ^= u;
        h *= 1099511628211ull;
    };
    size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = NextCodePoint(s, pos);
        if (cp >= 0x10000) {
            // A surrogate pair is mixed in without upcasing: U+1F600 gives D83D, then DE00.
            cp -= 0x10000;
            mix(static_cast<char16_t>(0xD800 + (cp >> 10)));
            mix(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            mix(UpcaseChar(static_cast<char16_t>(cp)));
        }
    }
    return static_cast<size_t>(h);
}

bool ExclusionSet::NoCaseEqual::operator()(const std::string& a, const std::string& b) const {
    return EqualsNoCase(a, b);
}

void ExclusionSet::Add(std::string path) { ++counts_[std::move(path)]; }

size_t ExclusionSet::ApplyTo(ListedFiles& files) {
    if (counts_.empty()) return 0;
    size_t kept = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].IsFolder()) {
            auto it = counts_.find(files[i].path);
            // A spent path stays in the map at zero: after two adds of one path, its third file
            // entry is kept.
            if (it != counts_.end() && it->second > 0) {
                --it->second;
                continue;
            }
        }
        // Skipped until something has been removed, so no entry is moved onto itself.
        if (kept != i) files[kept] = std::move(files[i]);
        ++kept;
    }
    size_t removed = files.size() - kept;
    files.resize(kept);
    // Counts that found no file are dropped too.
    counts_.clear();
    return removed;
}

} // namespace orv
