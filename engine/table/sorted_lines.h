#pragma once
// A set of text lines kept sorted without regard to case (NoCaseLess), each once, in little
// memory. Neighbouring lines of a list of paths share most of their bytes, so the lines are
// stored front-coded in blocks of a few dozen: each line as the length of the prefix it shares
// with the line before and the bytes after that prefix. A look-up walks one block after a
// binary search over the blocks' first lines; adding in order appends.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class SortedLines {
    struct Block {
        std::string data;
        uint32_t count = 0;
    };

  public:
    // Walks the lines in order; the line it refers to lives in the iterator.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const { return line_; }
        pointer operator->() const { return &line_; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.block_ == b.block_ && a.next_ == b.next_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) {
            return !(a == b);
        }

      private:
        friend class SortedLines;
        const_iterator(const std::vector<Block>* blocks, size_t block);
        void Load();
        const std::vector<Block>* blocks_ = nullptr;
        size_t block_ = 0;
        size_t next_ = 0; // where the entry after the current one begins
        std::string line_;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(&blocks_, 0); }
    const_iterator end() const { return const_iterator(&blocks_, blocks_.size()); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();

    // False when an equal line (case ignored) is held already; the one held first stays.
    bool insert(std::string_view line);
    bool erase(std::string_view line);
    bool contains(std::string_view line) const;
    size_t count(std::string_view line) const { return contains(line) ? 1 : 0; }
    // Keeps the lines for which `keep` is true, in order; returns how many went.
    template <typename Keep> size_t Filter(Keep&& keep) {
        SortedLines kept;
        for (const std::string& line : *this)
            if (keep(line)) kept.Append(line);
        const size_t gone = size_ - kept.size_;
        *this = std::move(kept);
        return gone;
    }
    // Bytes held (for measurements).
    size_t MemoryUsed() const;

  private:
    // Adds a line known to sort after every line held.
    void Append(std::string_view line);
    // The block whose lines `line` falls among (the last whose first line is not after it).
    size_t BlockFor(std::string_view line) const;
    static std::string_view FirstOf(const Block& b);

    std::vector<Block> blocks_;
    size_t size_ = 0;
    std::string last_; // the last line held, for appending
};

} // namespace orv
