#pragma once
// Canonical Huffman codes as the -lh5- stream uses them: codes are assigned in order of
// length and, within a length, of symbol; no code is longer than 16 bits.

#include "archive/lh_method.h"

#include <cstdint>
#include <vector>

namespace orv::lha {

// Code lengths (0 for unused symbols, at most max_length) that minimise the coded size of
// symbols with these frequencies. With fewer than two used symbols every length is 0: the
// stream has a separate form for a table of a single symbol.
void BuildCodeLengths(const uint32_t* freq, int n, int max_length, uint8_t* lengths);

// The codes of the canonical assignment; lengths must form a prefix code.
void AssignCodes(const uint8_t* lengths, int n, uint16_t* codes);

// Decoding table. The first `table_bits` bits of a code are looked up directly, longer codes
// are resolved by length.
class HuffmanDecoder {
  public:
    // False when the lengths are out of range or overfill the code space. An incomplete code
    // is accepted; its unassigned bit patterns decode as errors.
    bool Build(const uint8_t* lengths, int n, int table_bits);
    // A table of one symbol, coded with no bits at all.
    void BuildSingle(int symbol);

    // Decodes from the next 16 bits of the stream (most significant first). Returns the
    // symbol and sets `length` to the bits it used, or -1 when no code matches.
    int Decode(uint32_t next16, int& length) const {
        if (single_ >= 0) {
            length = 0;
            return single_;
        }
        uint32_t e = table_[next16 >> (16 - table_bits_)];
        if (e & 0xFF) {
            length = static_cast<int>(e & 0xFF);
            return static_cast<int>(e >> 8);
        }
        return DecodeLong(next16, length);
    }

  private:
    int DecodeLong(uint32_t next16, int& length) const;

    int single_ = -1;
    int table_bits_ = 1;
    std::vector<uint32_t> table_; // symbol << 8 | length; 0 = longer than table_bits_
    // For codes longer than table_bits_: per length, the first code, the number of codes and
    // where their symbols start in sorted_.
    uint32_t first_[kMaxCodeLength + 1]{};
    uint32_t count_[kMaxCodeLength + 1]{};
    uint32_t offset_[kMaxCodeLength + 1]{};
    std::vector<uint16_t> sorted_;
};

} // namespace orv::lha
