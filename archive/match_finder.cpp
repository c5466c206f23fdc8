#include "archive/match_finder.h"

#include <algorithm>

namespace orv::lha {
namespace {
constexpr uint32_t kNone = UINT32_MAX;
}

MatchFinder::MatchFinder(const uint8_t* data, size_t size, uint32_t window, int depth, int nice)
    : data_(data), size_(size), window_(window),
      // Distances never exceed the data, so small inputs need only a small tree.
      cyclic_size_(static_cast<uint32_t>(std::min<size_t>(window, size)) + 1), depth_(depth),
      nice_(nice) {
    // A small input needs no large hash table, and clearing one costs more than the search.
    hash_bits_ = 10;
    while (hash_bits_ < 16 && (size_t{1} << hash_bits_) < size)
        ++hash_bits_;
    head_.assign(size_t{1} << hash_bits_, kNone);
    tree_.assign(2 * size_t{cyclic_size_}, kNone);
}

template <bool kCollect> int MatchFinder::Walk(size_t pos, int limit, Match* out) {
    const uint32_t h = Hash(pos);
    uint32_t cur = head_[h];
    head_[h] = static_cast<uint32_t>(pos);
    uint32_t* left = &Node(cyclic_, 1);  // receives the next node greater than pos
    uint32_t* right = &Node(cyclic_, 0); // receives the next node less than pos
    int len_left = 0, len_right = 0;
    int best = 2, found = 0;
    const uint8_t* here = data_ + pos;
    for (int depth = depth_;; --depth) {
        uint32_t delta = cur == kNone ? 0 : static_cast<uint32_t>(pos - cur);
        if (cur == kNone || depth == 0 || delta > window_) {
            *left = *right = kNone;
            break;
        }
        uint32_t cyc = cyclic_ >= delta ? cyclic_ - delta : cyclic_ + cyclic_size_ - delta;
        uint32_t* pair = &tree_[size_t{2} * cyc];
        const uint8_t* there = data_ + cur;
        int len = std::min(len_left, len_right);
        if (there[len] == here[len]) {
            while (++len < limit && there[len] == here[len]) {
            }
            if (kCollect && len > best) {
                best = len;
                out[found++] = Match{static_cast<uint16_t>(len), static_cast<uint16_t>(delta - 1)};
            }
            if (len >= limit) {
                // Same bytes as far as we compare: pos replaces that node.
                *right = pair[0];
                *left = pair[1];
                break;
            }
        }
        if (there[len] < here[len]) {
            *right = cur;
            right = &pair[1];
            cur = *right;
            len_right = len;
        } else {
            *left = cur;
            left = &pair[0];
            cur = *left;
            len_left = len;
        }
    }
    if (++cyclic_ == cyclic_size_) cyclic_ = 0;
    return found;
}

int MatchFinder::Find(size_t pos, int max_length, Match* out) {
    size_t avail = size_ - pos;
    if (avail < 3) {
        if (++cyclic_ == cyclic_size_) cyclic_ = 0;
        return 0;
    }
    int cap = static_cast<int>(std::min<size_t>(avail, static_cast<size_t>(max_length)));
    int limit = std::min(cap, nice_);
    int n = Walk<true>(pos, limit, out);
    if (n > 0 && out[n - 1].length == limit && limit < cap) {
        // Extend the longest match beyond what the tree compares.
        const uint8_t* here = data_ + pos;
        const uint8_t* there = here - (out[n - 1].distance_minus1 + 1);
        int len = limit;
        while (len < cap && there[len] == here[len])
            ++len;
        out[n - 1].length = static_cast<uint16_t>(len);
    }
    return n;
}

void MatchFinder::Skip(size_t pos) {
    size_t avail = size_ - pos;
    if (avail < 3) {
        if (++cyclic_ == cyclic_size_) cyclic_ = 0;
        return;
    }
    Walk<false>(pos, static_cast<int>(std::min<size_t>(avail, static_cast<size_t>(nice_))),
                nullptr);
}

} // namespace orv::lha
