#pragma once
// The exclusion pass of a search: a multiset of paths compared without regard to case. Each
// path added takes out one file entry equal to it, the first remaining one first, which is
// what looking each excluded path up in the listing in turn and deleting the occurrence found
// would do, in one pass instead of one search per excluded path.

#include "engine/fs/search_file.h"

#include <string>
#include <unordered_map>

namespace orv {

class ExclusionSet {
public:
    void Add(std::string path);
    bool empty() const { return counts_.empty(); }
    // Removes the excluded file entries from `files`, keeping the order of the rest; folder
    // entries are never removed. Returns the number removed. The set is used up.
    size_t ApplyTo(ListedFiles& files);

private:
    struct NoCaseHash {
        size_t operator()(const std::string& s) const;
    };
    struct NoCaseEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> counts_;
};

} // namespace orv
