#include "engine/path_list.h"

#include "common/compare.h"
#include "common/paths.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

void PathList::Add(std::string path, int32_t stamp, uint32_t attributes) {
    entries_.push_back({std::move(path), stamp, attributes, false});
    sealed_ = false;
}

void PathList::Seal() {
    if (sealed_) return;
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return CompareNoCase(a.path, b.path) < 0;
    });
    auto last = std::unique(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return EqualsNoCase(a.path, b.path);
    });
    entries_.erase(last, entries_.end());
    sealed_ = true;
}

std::ptrdiff_t PathList::Find(std::string_view path) const {
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), path,
        [](const StampedPath& e, std::string_view p) { return CompareNoCase(e.path, p) < 0; });
    if (it == entries_.end() || it->removed || !EqualsNoCase(it->path, path)) return -1;
    return it - entries_.begin();
}

bool PathList::Listed(std::string_view path) const {
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), path,
        [](const StampedPath& e, std::string_view p) { return CompareNoCase(e.path, p) < 0; });
    return it != entries_.end() && EqualsNoCase(it->path, path);
}

namespace {
std::string Relative(const std::string& base, const std::string& path) {
    if (path.size() >= base.size() && path.compare(0, base.size(), base) == 0)
        return path.substr(base.size());
    return RelativePath(base, path);
}
} // namespace

void CompareLists(const PathList& source, PathList& destination, const std::string& sourceBase,
                  const std::string& destinationBase, int32_t errorRange,
                  std::vector<CopyPair>& copies, std::vector<std::string>& removals) {
    const int64_t threshold = errorRange / 2;
    for (const StampedPath& s : source.entries()) {
        std::string d = destinationBase + Relative(sourceBase, s.path);
        std::ptrdiff_t i = destination.Find(d);
        if (i < 0) {
            copies.push_back({s.path, std::move(d), s.attributes, false, kNoAttributes});
        } else if (std::llabs(static_cast<int64_t>(s.stamp) -
                              static_cast<int64_t>(destination[i].stamp)) > threshold) {
            copies.push_back({s.path, std::move(d), s.attributes, true, destination[i].attributes});
            destination.Remove(static_cast<size_t>(i));
        }
    }
    std::string candidate;
    for (const StampedPath& d : destination.entries()) {
        if (d.removed) continue;
        candidate = sourceBase;
        candidate += Relative(destinationBase, d.path);
        if (source.Find(candidate) < 0) removals.push_back(d.path);
    }
}

} // namespace orv
