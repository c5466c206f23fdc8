/*
 * Holds a sorted set of lines, compared without regard to case, in blocks of prefix-coded entries:
 * each entry stores how many bytes it shares with the line before it, and the rest. The first
 * entry of a block shares nothing, so a block can be decoded on its own and found by binary search
 * over the first lines. Inside a block, look-ups decode from the start. The code keeps three
 * rules: no block is empty, no block keeps more than kBlockLines lines, and last_ equals the last
 * line of the last block.
 */
#include "engine/table/sorted_lines.h"

#include "common/compare.h"

#include <algorithm>

namespace orv {
namespace {

// Lines a block holds at most; a full block that gets one more is split in two halves.
constexpr uint32_t kBlockLines = 32;

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02, and
// values below 128 take one byte.
void PutNumber(std::string& out, size_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// `at` must stand where PutNumber began a number; it ends just past it.
size_t GetNumber(const std::string& in, size_t& at) {
    size_t v = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        v |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return v;
    }
}

// `line` coded against the line before it.
void PutEntry(std::string& out, std::string_view previous, std::string_view line) {
    const size_t limit = std::min(previous.size(), line.size());
    // Bytes are compared exactly, although the order ignores case, so that each line decodes as it
    // was spelled. After "C:\data\a.txt", the line "C:\data\b.txt" is stored as 8, 5 and "b.txt".
    size_t shared = 0;
    while (shared < limit && previous[shared] == line[shared])
        ++shared;
    PutNumber(out, shared);
    PutNumber(out, line.size() - shared);
    out.append(line.substr(shared));
}

// Decodes the entry at `at` into `line` (which holds the line before it); `at` moves past it.
void GetEntry(const std::string& in, size_t& at, std::string& line) {
    const size_t shared = GetNumber(in, at);
    const size_t rest = GetNumber(in, at);
    line.resize(shared);
    line.append(in, at, rest);
    at += rest;
}

} // namespace

SortedLines::const_iterator::const_iterator(const std::vector<Block>* blocks, size_t block)
    : blocks_(blocks), block_(block) {
    Load();
}

void SortedLines::const_iterator::Load() {
    // Skips to the first entry of the current block (blocks are never empty).
    next_ = 0;
    line_.clear();
    // Past the last block `next_` stays 0 and the line stays empty.
    if (block_ < blocks_->size()) GetEntry((*blocks_)[block_].data, next_, line_);
}

SortedLines::const_iterator& SortedLines::const_iterator::operator++() {
    // `next_` is the offset just past the current entry. The iterator decodes from the block's own
    // bytes, so the set must not change while it is in use.
    const std::string& data = (*blocks_)[block_].data;
    if (next_ < data.size()) {
        GetEntry(data, next_, line_);
    } else {
        ++block_;
        Load();
    }
    return *this;
}

void SortedLines::clear() {
    blocks_.clear();
    size_ = 0;
    last_.clear();
}

// Relies on the first entry being stored whole. The view points into the block's data and ends
// with any change to it.
std::string_view SortedLines::FirstOf(const Block& b) {
    size_t at = 0;
    GetNumber(b.data, at); // 0: nothing shared
    const size_t length = GetNumber(b.data, at);
    return std::string_view(b.data).substr(at, length);
}

// Finds the last block whose first line does not sort after `line`. With first lines "b", "m" and
// "t", "p" belongs to block 1; a line before "b" goes to block 0. There must be at least one
// block.
size_t SortedLines::BlockFor(std::string_view line) const {
    auto it = std::upper_bound(
        blocks_.begin(), blocks_.end(), line,
        [](std::string_view l, const Block& b) { return CompareNoCase(l, FirstOf(b)) < 0; });
    return it == blocks_.begin() ? 0 : static_cast<size_t>(it - blocks_.begin()) - 1;
}

// `line` must sort after last_, which is the line it is coded against and is therefore replaced
// only at the end.
void SortedLines::Append(std::string_view line) {
    if (blocks_.empty() || blocks_.back().count >= kBlockLines) {
        if (!blocks_.empty()) blocks_.back().data.shrink_to_fit();
        blocks_.emplace_back();
        PutEntry(blocks_.back().data, {}, line);
    } else {
        PutEntry(blocks_.back().data, last_, line);
    }
    ++blocks_.back().count;
    ++size_;
    last_.assign(line);
}

bool SortedLines::insert(std::string_view line) {
    // Lines that arrive in order are added here without decoding a block.
    if (blocks_.empty() || CompareNoCase(line, last_) > 0) {
        Append(line);
        return true;
    }
    const size_t b = BlockFor(line);
    Block& block = blocks_[b];
    std::string previous, current;
    size_t at = 0, begin = 0;
    bool after = false; // an entry sorts after `line`; it begins at `begin`, ends at `at`
    while (at < block.data.size()) {
        begin = at;
        GetEntry(block.data, at, current);
        const int c = CompareNoCase(current, line);
        if (c == 0) return false;
        if (c > 0) {
            after = true;
            break;
        }
        previous.assign(current);
    }
    std::string data;
    data.reserve(block.data.size() + line.size() + 8);
    // Only the entry after the new line has to be coded again, because its predecessor changed.
    // The bytes behind it still follow the same line and are copied as they are. If the line
    // becomes the first of its block, `previous` is empty and it is stored whole.
    if (after) {
        data.append(block.data, 0, begin);
        PutEntry(data, previous, line);
        PutEntry(data, line, current);
        data.append(block.data, at, std::string::npos);
    } else {
        data = block.data;
        PutEntry(data, previous, line);
    }
    block.data = std::move(data);
    ++block.count;
    ++size_;
    if (!after && b + 1 == blocks_.size()) last_.assign(line);
    if (block.count > kBlockLines) {
        // The second half starts with its first line written out whole.
        size_t split = 0;
        std::string first;
        // At 33 lines the loop decodes 17 entries: `first` is the 17th, `begin` its start and
        // `split` its end. The first block keeps 16 lines and the second gets 17.
        for (uint32_t i = 0; i <= block.count / 2; ++i) {
            begin = split;
            GetEntry(block.data, split, first);
        }
        Block second;
        PutEntry(second.data, {}, first);
        second.data.append(block.data, split, std::string::npos);
        second.count = block.count - block.count / 2;
        block.data.resize(begin);
        block.data.shrink_to_fit();
        block.count = block.count / 2;
        // Inserting may move the blocks and invalidate `block`, so both halves are finished before
        // this.
        blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(b) + 1, std::move(second));
    }
    return true;
}

bool SortedLines::erase(std::string_view line) {
    if (blocks_.empty()) return false;
    const size_t b = BlockFor(line);
    Block& block = blocks_[b];
    std::string previous, current;
    size_t at = 0, begin = 0;
    bool found = false;
    while (at < block.data.size()) {
        begin = at;
        GetEntry(block.data, at, current);
        const int c = CompareNoCase(current, line);
        if (c > 0) return false;
        if (c == 0) {
            found = true;
            break;
        }
        previous.assign(current);
    }
    if (!found) return false;
    // Everything before the erased entry stays byte for byte.
    std::string data(block.data, 0, begin);
    if (at < block.data.size()) {
        // The entry after the one that goes is coded again against the one before it.
        std::string next = current;
        GetEntry(block.data, at, next);
        PutEntry(data, previous, next);
        data.append(block.data, at, std::string::npos);
    } else if (b + 1 == blocks_.size()) {
        last_ = previous;
    }
    block.data = std::move(data);
    --size_;
    // An empty block would break FirstOf and the iterator, so it goes at once.
    if (--block.count == 0) {
        blocks_.erase(blocks_.begin() + static_cast<ptrdiff_t>(b));
        // True when the erased block was the last one. The new last line can only be had by
        // decoding the whole block before it.
        if (b == blocks_.size()) {
            last_.clear();
            if (!blocks_.empty()) {
                const std::string& d = blocks_.back().data;
                for (size_t i = 0; i < d.size();)
                    GetEntry(d, i, last_);
            }
        }
    }
    return true;
}

bool SortedLines::contains(std::string_view line) const {
    if (blocks_.empty()) return false;
    const Block& block = blocks_[BlockFor(line)];
    std::string current;
    size_t at = 0;
    while (at < block.data.size()) {
        GetEntry(block.data, at, current);
        const int c = CompareNoCase(current, line);
        if (c == 0) return true;
        // The block is sorted, so the first line after the wanted one ends the search.
        if (c > 0) return false;
    }
    return false;
}

size_t SortedLines::MemoryUsed() const {
    // Counts reserved capacity, not the bytes in use.
    size_t n = blocks_.capacity() * sizeof(Block) + last_.capacity();
    for (const Block& b : blocks_)
        n += b.data.capacity();
    return n;
}

} // namespace orv
