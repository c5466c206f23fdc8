#pragma once
// Writes bits most significant first into a growing byte buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::lha {

// A run of bits: `bits` valid bits, the last byte padded with zeros.
struct BitString {
    std::vector<uint8_t> bytes;
    uint64_t bits = 0;
};

class BitWriter {
  public:
    // Continues after the bits `out` holds.
    explicit BitWriter(BitString& out) : out_(out) {
        count_ = static_cast<int>(out.bits % 8);
        if (count_) {
            acc_ = out.bytes.back() >> (8 - count_);
            out.bytes.pop_back();
        }
    }
    ~BitWriter() { Finish(); }
    uint64_t position() const { return out_.bits; }

    // Appends the low `n` (0..32) bits of `value`.
    void Put(uint32_t value, int n) {
        if (n == 0) return;
        acc_ = (acc_ << n) | (value & ((n == 32) ? 0xFFFFFFFFu : ((1u << n) - 1)));
        count_ += n;
        while (count_ >= 8) {
            count_ -= 8;
            out_.bytes.push_back(static_cast<uint8_t>(acc_ >> count_));
        }
        out_.bits += static_cast<uint64_t>(n);
    }
    // Flushes the partial byte (zero padded); further bits start a new byte.
    void Finish() {
        if (count_ > 0) {
            out_.bytes.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
            count_ = 0;
        }
    }

  private:
    BitString& out_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

// Joins bit strings one after another into bytes, without gaps. Complete bytes collect in
// bytes(), which the caller may write out and clear; the last partial byte waits for Pad().
class BitJoiner {
  public:
    void Append(const BitString& s) {
        uint64_t whole = s.bits / 8;
        if (count_ == 0) {
            bytes_.insert(bytes_.end(), s.bytes.begin(),
                          s.bytes.begin() + static_cast<long>(whole));
        } else {
            for (uint64_t i = 0; i < whole; ++i) {
                uint32_t word = (acc_ << 8) | s.bytes[i];
                bytes_.push_back(static_cast<uint8_t>(word >> count_));
                acc_ = word & ((1u << count_) - 1);
            }
        }
        if (int rest = static_cast<int>(s.bits % 8)) Push(s.bytes[whole] >> (8 - rest), rest);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }
    int pending_bits() const { return count_; }
    void Pad() {
        if (count_ > 0) {
            bytes_.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
            count_ = 0;
            acc_ = 0;
        }
    }

  private:
    void Push(uint32_t v, int n) {
        acc_ = (acc_ << n) | v;
        count_ += n;
        if (count_ >= 8) {
            count_ -= 8;
            bytes_.push_back(static_cast<uint8_t>(acc_ >> count_));
            acc_ &= (1u << count_) - 1;
        }
    }
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0; // the pending count_ (< 8) bits
    int count_ = 0;
};

inline void TruncateBits(BitString& s, uint64_t bits) {
    s.bytes.resize(static_cast<size_t>((bits + 7) / 8));
    if (bits % 8) s.bytes.back() &= static_cast<uint8_t>(0xFF00 >> (bits % 8));
    s.bits = bits;
}

} // namespace orv::lha
