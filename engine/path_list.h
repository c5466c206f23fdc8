#pragma once
// The engine's source and destination lists: paths with their DOS stamps, kept sorted without
// regard to case and without duplicates. Entries are appended in any order and sorted once
// (Seal); look-ups are binary searches; removal marks an entry instead of moving the rest.
// The paths are kept one after another in large blocks rather than one allocation each, and
// an entry is a view of its path with the few numbers the comparison needs: a list of a
// million files costs about the length of its paths and 32 bytes an entry.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr int32_t kNoStamp = -1; // folders and missing files

inline constexpr uint32_t kNoAttributes = 0xFFFFFFFFu; // not known from a listing

// The size of a file in KiB, rounded up and capped: enough to tell small files from large.
inline uint32_t SizeInKiB(uint64_t bytes) {
    const uint64_t k = (bytes + 1023) / 1024;
    return k > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(k);
}

// One entry of a list. Its path lives in the list's store of names and stays where it is for
// the list's life (sorting moves the entries, never the names).
struct StampedPath {
    std::string_view path;
    int32_t stamp = kNoStamp;
    uint32_t attributes = kNoAttributes;
    uint32_t sizeKiB = 0; // from the listing; 0 when not known
    bool removed = false;
};

class PathList {
  public:
    PathList() = default;
    PathList(PathList&&) = default;
    PathList& operator=(PathList&&) = default;
    // The entries' paths point into this list's own store: a copy would share it.
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;

    void Clear() {
        entries_.clear();
        entries_.shrink_to_fit();
        blocks_.clear();
        next_ = nullptr;
        free_ = 0;
        blockBytes_ = 0;
        sealed_ = true;
    }
    void Add(std::string_view path, int32_t stamp, uint32_t attributes = kNoAttributes,
             uint32_t sizeKiB = 0);
    void Reserve(size_t n) { entries_.reserve(entries_.size() + n); }
    // Appends the entries of `other` in its order, taking its store along; `other` is left
    // empty.
    void Append(PathList&& other);
    // Sorts and drops duplicates (the first added of equal paths stays).
    void Seal();
    // Index of the entry equal to `path` (case ignored) that is not removed, or -1.
    std::ptrdiff_t Find(std::string_view path) const;
    void Remove(size_t index) { entries_[index].removed = true; }
    size_t size() const { return entries_.size(); }
    const StampedPath& operator[](size_t i) const { return entries_[i]; }
    const std::vector<StampedPath>& entries() const { return entries_; }
    // Applies `change` to every path and seals again (e.g. "/" to "\").
    template <typename F> void Transform(F&& change) {
        std::string p;
        for (auto& e : entries_) {
            p.assign(e.path);
            change(p);
            if (p != e.path) e.path = Keep(p);
        }
        sealed_ = false;
        Seal();
    }
    // Drops the entries for which `drop` is true, keeping the order.
    template <typename F> void EraseIf(F&& drop) {
        std::erase_if(entries_, [&](const StampedPath& e) { return drop(e); });
    }
    // Bytes the list holds (for measurements).
    size_t HeldBytes() const;

  private:
    // A copy of `text` in the store.
    std::string_view Keep(std::string_view text);

    std::vector<StampedPath> entries_;
    // The names, one after another in blocks that never move.
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;  // where the next name goes
    size_t free_ = 0;       // bytes left there
    size_t blockBytes_ = 0; // bytes of all the blocks
    bool sealed_ = true;
};

// A file to copy: its source is an entry of the source list, which outlives the pair; the
// destination is made from it when needed, so that a long copy list holds no path twice.
struct CopyPair {
    std::string_view source;
    uint32_t relativeStart = 0; // where the name below the source base begins in `source`
    uint32_t sourceAttributes = kNoAttributes;
    uint32_t destinationAttributes = kNoAttributes;
    uint32_t sizeKiB = 0;           // the source's, as listed
    bool destinationListed = false; // the destination was in the destination list

    std::string Destination(std::string_view destinationBase) const {
        std::string d(destinationBase);
        d += source.substr(relativeStart);
        return d;
    }
};

// The comparison of one item: `sourceBase` and `destinationBase` end with "\". Sources not at
// the destination, or whose stamps differ by more than errorRange / 2 (as signed 32-bit packed
// values), go into `copies`, and a changed destination entry leaves the destination list; the
// destination entries left whose source counterpart is not listed go into `removals`, in list
// order.
void CompareLists(const PathList& source, PathList& destination, const std::string& sourceBase,
                  const std::string& destinationBase, int32_t errorRange,
                  std::vector<CopyPair>& copies, std::vector<std::string>& removals);

} // namespace orv
