#include "engine/path_list.h"

#include "common/compare.h"
#include "common/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {
// Large enough that the blocks cost nothing per name, small enough that a short list does not
// hold much it never uses.
constexpr size_t kBlockBytes = size_t{64} * 1024;
} // namespace

std::string_view PathList::Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > kBlockBytes / 4) {
        // A very long name has a block of its own; the names after it go on where they were.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
        blockBytes_ += text.size();
        std::memcpy(blocks_.back().get(), text.data(), text.size());
        return {blocks_.back().get(), text.size()};
    }
    if (text.size() > free_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        blockBytes_ += kBlockBytes;
        next_ = blocks_.back().get();
        free_ = kBlockBytes;
    }
    char* at = next_;
    std::memcpy(at, text.data(), text.size());
    next_ += text.size();
    free_ -= text.size();
    return {at, text.size()};
}

void PathList::Add(std::string_view path, int32_t stamp, uint32_t attributes, uint32_t sizeKiB) {
    entries_.push_back({Keep(path), stamp, attributes, sizeKiB, false});
    sealed_ = false;
}

void PathList::Append(PathList&& other) {
    if (other.entries_.empty()) return;
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    // The names stay in the blocks they are in; this list's next names go on in its own
    // last block.
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    for (auto& b : other.blocks_)
        blocks_.push_back(std::move(b));
    blockBytes_ += other.blockBytes_;
    sealed_ = false;
    other.Clear();
}

size_t PathList::HeldBytes() const {
    return entries_.capacity() * sizeof(StampedPath) + blockBytes_;
}

void PathList::Seal() {
    if (sealed_) return;
    // Equal paths stay in the order they were added, so std::unique below keeps the first one.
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
    // A removed entry keeps its place, which preserves the order the search needs, so the mark is
    // tested here.
    if (it == entries_.end() || it->removed || !EqualsNoCase(it->path, path)) return -1;
    return it - entries_.begin();
}

namespace {
// Where the name below `base` begins in `path` (0 when the path is not below it).
size_t RelativeStart(const std::string& base, std::string_view path) {
    if (path.size() >= base.size() && path.compare(0, base.size(), base) == 0) return base.size();
    return StartsWithNoCase(path, base) ? base.size() : 0;
}

// True when every path of the list begins with `base` byte for byte (it ends with "\"): the
// order of the list is then the order of the names below it.
bool AllBelow(const PathList& list, const std::string& base) {
    for (const StampedPath& e : list.entries())
        if (e.path.size() < base.size() || e.path.compare(0, base.size(), base) != 0) return false;
    return true;
}

// The entry of `list` (sorted) whose name below `base` equals `name` and that is not removed,
// found from `at` on, which moves up as the names asked for do: one walk over the list for
// names asked for in order.
std::ptrdiff_t FindFrom(const PathList& list, size_t baseLength, std::string_view name, size_t& at) {
    const auto& entries = list.entries();
    while (at < entries.size() && CompareNoCase(entries[at].path.substr(baseLength), name) < 0)
        ++at;
    if (at == entries.size() || entries[at].removed ||
        !EqualsNoCase(entries[at].path.substr(baseLength), name))
        return -1;
    return static_cast<std::ptrdiff_t>(at);
}
} // namespace

void CompareLists(const PathList& source, PathList& destination, const std::string& sourceBase,
                  const std::string& destinationBase, int32_t errorRange,
                  std::vector<CopyPair>& copies, std::vector<std::string>& removals) {
    const int64_t threshold = errorRange / 2;
    // At least the sources beyond the destination's count are copies: all of a first mirror's,
    // whose list then never grows (and is never held twice while it grows).
    if (source.size() > destination.size())
        copies.reserve(copies.size() + source.size() - destination.size());
    // Both lists below their bases, as listings are: walked side by side in their order.
    // Otherwise each name is looked up.
    const bool inStep = AllBelow(source, sourceBase) && AllBelow(destination, destinationBase);
    size_t at = 0;
    std::string d;
    for (const StampedPath& s : source.entries()) {
        const size_t start = RelativeStart(sourceBase, s.path);
        std::ptrdiff_t i;
        if (inStep) {
            i = FindFrom(destination, destinationBase.size(), s.path.substr(start), at);
        } else {
            d.assign(destinationBase);
            d.append(s.path, start, std::string::npos);
            i = destination.Find(d);
        }
        if (i < 0) {
            copies.push_back({s.path, static_cast<uint32_t>(start), s.attributes, kNoAttributes,
                              s.sizeKiB, false});
        } else if (std::llabs(static_cast<int64_t>(s.stamp) -
                              static_cast<int64_t>(destination[i].stamp)) > threshold) {
            copies.push_back({s.path, static_cast<uint32_t>(start), s.attributes,
                              destination[i].attributes, s.sizeKiB, true});
            destination.Remove(static_cast<size_t>(i));
        }
    }
    std::string candidate;
    at = 0;
    for (const StampedPath& e : destination.entries()) {
        if (e.removed) continue;
        const size_t start = RelativeStart(destinationBase, e.path);
        bool found;
        if (inStep) {
            found = FindFrom(source, sourceBase.size(), e.path.substr(start), at) >= 0;
        } else {
            candidate.assign(sourceBase);
            candidate.append(e.path, start, std::string::npos);
            found = source.Find(candidate) >= 0;
        }
        if (!found) removals.emplace_back(e.path);
    }
}

} // namespace orv
