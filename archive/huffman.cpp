/*
 * Turns symbol frequencies into length-limited code lengths, and lengths into canonical codes or
 * into decoding tables. Both directions number the codes by the same rule, so the lengths alone
 * are enough to rebuild them. A decoder needs a successful Build or a BuildSingle before its first
 * lookup, and either one replaces the earlier table.
 */
#include "archive/huffman.h"

#include <algorithm>
#include <numeric>

namespace orv::lha {

void BuildCodeLengths(const uint32_t* freq, int n, int max_length, uint8_t* lengths) {
    std::fill(lengths, lengths + n, uint8_t{0});
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
        if (freq[i]) used.push_back(i);
    if (used.size() < 2) return;

    // Huffman's construction with two queues over the leaves sorted by frequency.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] < freq[b]; });
    const size_t m = used.size();
    std::vector<uint64_t> weight(2 * m);
    std::vector<int> parent(2 * m, -1);
    for (size_t i = 0; i < m; ++i)
        weight[i] = freq[used[i]];
    size_t leaf = 0, inner = m, next = m;
    auto take = [&]() -> size_t {
        // Merged weights arise in non-decreasing order, so the lightest node is at the head of one
        // of the two queues. Ties go to the leaf, which keeps the tree shallow.
        if (leaf < m && (inner >= next || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    while (next < 2 * m - 1) {
        size_t a = take(), b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<int>(next);
        ++next;
    }
    std::vector<int> depth(2 * m, 0);
    // A parent has a higher index than its children, so going downwards from below the root finds
    // the parent's depth already set.
    for (size_t i = 2 * m - 2; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;

    // Count leaves per depth, then push leaves deeper than max_length up while keeping the
    // Kraft sum at one (the adjustment JPEG encoders use).
    std::vector<int> count(
        std::max<int>(*std::max_element(depth.begin(), depth.begin() + m), max_length) + 1, 0);
    for (size_t i = 0; i < m; ++i)
        ++count[depth[i]];
    for (int len = static_cast<int>(count.size()) - 1; len > max_length; --len) {
        while (count[len] > 0) {
            // Of two leaves at len, one takes their parent's place at len - 1 and the other pairs
            // with a leaf moved from j to j + 1. This needs at most 2^max_length used symbols, or
            // no such j exists.
            int j = len - 2;
            while (count[j] == 0)
                --j;
            count[len] -= 2;
            count[len - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }
    // Shortest codes to the most frequent symbols (used[] is in increasing frequency).
    size_t k = m;
    // Frequencies 5, 1, 1, 2 end up with lengths 1, 3, 3, 2.
    for (int len = 1; len <= max_length; ++len)
        for (int c = 0; c < count[len]; ++c)
            lengths[used[--k]] = static_cast<uint8_t>(len);
}

// Lengths 1, 3, 3, 2 give the codes 0, 110, 111, 10: each length starts after the last shorter
// code, with zero bits appended.
void AssignCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    uint32_t count[kMaxCodeLength + 1] = {};
    for (int i = 0; i < n; ++i)
        ++count[lengths[i]];
    count[0] = 0;
    uint32_t next[kMaxCodeLength + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    for (int i = 0; i < n; ++i)
        codes[i] = lengths[i] ? static_cast<uint16_t>(next[lengths[i]]++) : 0;
}

bool HuffmanDecoder::Build(const uint8_t* lengths, int n, int table_bits) {
    single_ = -1;
    table_bits_ = table_bits;
    uint32_t count[kMaxCodeLength + 1] = {};
    for (int i = 0; i < n; ++i) {
        if (lengths[i] > kMaxCodeLength) return false;
        ++count[lengths[i]];
    }
    count[0] = 0;
    int64_t left = 1;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        // left is the number of len-bit patterns still free; three codes of one bit give 2 - 3 =
        // -1 and are refused.
        left = (left << 1) - count[len];
        if (left < 0) return false;
    }

    table_.assign(size_t{1} << table_bits, 0);
    sorted_.clear();
    uint32_t code = 0;
    uint32_t next[kMaxCodeLength + 1] = {};
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
        first_[len] = code;
        count_[len] = count[len];
    }
    // Offsets of each length's symbols in sorted_ (long codes only).
    uint32_t at = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        offset_[len] = at;
        if (len > table_bits) at += count[len];
    }
    sorted_.resize(at);
    uint32_t fill[kMaxCodeLength + 1] = {};
    for (int sym = 0; sym < n; ++sym) {
        int len = lengths[sym];
        if (!len) continue;
        uint32_t c = next[len]++;
        if (len <= table_bits) {
            // A short code owns each index that begins with it: code 10 in an 8-bit table fills
            // 128 to 191.
            uint32_t lo = c << (table_bits - len), hi = (c + 1) << (table_bits - len);
            for (uint32_t i = lo; i < hi; ++i)
                table_[i] = (static_cast<uint32_t>(sym) << 8) | static_cast<uint32_t>(len);
        } else {
            // Symbols come in ascending order, as do their codes, so DecodeLong can use a code's
            // distance from first_ as the index.
            sorted_[offset_[len] + fill[len]++] = static_cast<uint16_t>(sym);
        }
    }
    return true;
}

// Decode tests single_ before the table, so the emptied table is not indexed.
void HuffmanDecoder::BuildSingle(int symbol) {
    single_ = symbol;
    table_.clear();
    sorted_.clear();
}

int HuffmanDecoder::DecodeLong(uint32_t next16, int& length) const {
    for (int len = table_bits_ + 1; len <= kMaxCodeLength; ++len) {
        uint32_t code = next16 >> (16 - len);
        uint32_t index = code - first_[len];
        if (code >= first_[len] && index < count_[len]) {
            length = len;
            return sorted_[offset_[len] + index];
        }
    }
    return -1;
}

} // namespace orv::lha
