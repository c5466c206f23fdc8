#pragma once
// Finds earlier occurrences of the bytes at each position inside a sliding window, with a
// binary tree per hash of three bytes: each search walks the tree of its hash and re-roots it
// at the current position, yielding matches of increasing length, each at the nearest
// distance found for it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::lha {

struct Match {
    uint16_t length;
    uint16_t distance_minus1;
};

class MatchFinder {
  public:
    // `data` holds `size` bytes; positions must be visited in increasing order, each once,
    // by Find or Skip. `depth` bounds the nodes visited per position; a match of `nice`
    // bytes ends the search.
    MatchFinder(const uint8_t* data, size_t size, uint32_t window, int depth, int nice);

    // Writes the matches at `pos` (lengths ≥ 3, increasing, at most `max_length` long) to
    // `out` and returns how many. The longest is extended past `nice` up to `max_length`.
    int Find(size_t pos, int max_length, Match* out);
    // Visits `pos` without collecting matches.
    void Skip(size_t pos);

    static constexpr int kMaxMatches = 260;

  private:
    uint32_t Hash(size_t pos) const {
        uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
        return (v * 2654435761u) >> (32 - hash_bits_);
    }
    uint32_t& Node(uint32_t cyclic, int side) { return tree_[2 * cyclic + side]; }
    template <bool kCollect> int Walk(size_t pos, int limit, Match* out);

    const uint8_t* data_;
    size_t size_;
    uint32_t window_;
    uint32_t cyclic_size_;
    uint32_t cyclic_ = 0; // cyclic index of the current position
    int depth_, nice_;
    int hash_bits_;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> tree_;
};

} // namespace orv::lha
