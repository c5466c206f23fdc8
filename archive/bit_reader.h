#pragma once
// Reads the bits of a compressed stream, most significant first, from at most `limit` bytes
// of a source. Past the end it gives zero bits and remembers that the stream was overrun.

#include "archive/byte_io.h"

#include <cstdint>
#include <vector>

namespace orv::lha {

class BitReader {
  public:
    BitReader(ByteSource& source, uint64_t limit) : source_(source), left_(limit) {
        buffer_.resize(kBufferSize);
        Refill();
    }

    // The next n (1..32) bits without using them.
    uint32_t Peek(int n) {
        if (count_ < n) Refill();
        return static_cast<uint32_t>(bits_ >> (64 - n));
    }
    void Skip(int n) {
        if (count_ < n) Refill();
        bits_ <<= n;
        count_ -= n;
        consumed_ += static_cast<uint64_t>(n);
    }
    uint32_t Get(int n) {
        uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    // Keeps at least 57 bits buffered, enough for one symbol with its position.
    void Ensure() {
        if (count_ < 57) Refill();
    }

    // More bits used than the stream holds.
    bool overrun() const { return consumed_ > supplied_; }
    uint64_t consumed_bits() const { return consumed_; }
    bool read_failed() const { return read_failed_; }

  private:
    static constexpr size_t kBufferSize = 1 << 16;

    void Refill() {
        while (count_ <= 56) {
            if (pos_ == end_ && !Fill()) {
                count_ += 8; // a zero byte past the end
                continue;
            }
            bits_ |= static_cast<uint64_t>(buffer_[pos_++]) << (56 - count_);
            count_ += 8;
            supplied_ += 8;
        }
    }
    bool Fill() {
        if (left_ == 0 || read_failed_) return false;
        size_t want = left_ < kBufferSize ? static_cast<size_t>(left_) : kBufferSize;
        int64_t got = source_.Read(buffer_.data(), want);
        if (got <= 0) {
            read_failed_ = got < 0;
            left_ = 0;
            return false;
        }
        left_ -= static_cast<uint64_t>(got);
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        return true;
    }

    ByteSource& source_;
    uint64_t left_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, end_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
    uint64_t consumed_ = 0, supplied_ = 0;
    bool read_failed_ = false;
};

} // namespace orv::lha
