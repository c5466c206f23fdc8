#pragma once
// Encoder of the -lh5- (and -lh6-, -lh7-) streams.
//
// The input is cut into segments that are compressed independently (each with the window of
// bytes before it as history) into whole blocks, so that segments can be compressed on
// several threads and joined bit by bit; the output does not depend on the thread count.
// Within a segment, matches are collected with a binary-tree match finder and the parse is
// chosen by a shortest-path search over the costs of the codes the block will use.

#include "archive/bit_writer.h"
#include "archive/lh_method.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::lha {

// Bytes of input per independently compressed segment.
constexpr size_t kSegmentSize = size_t{1} << 20;

struct EncoderTuning {
    int depth = 48;     // match-finder nodes visited per position
    int nice = 128;     // a match this long is taken at once
    int region = 16384; // positions parsed at a time (blocks join several)
    int passes = 1;     // parses per region, each with the costs of the one before
};

// One segment's blocks, and where its last symbol lies: the end of a stream may need
// rewriting once its position in the stream is known (see StreamJoiner).
struct EncodedSegment {
    BitString bits;
    uint64_t last_block_bit = 0;      // the symbol count of the last block
    uint64_t last_symbol_bit = 0;     // the code of the last symbol
    bool last_code_empty = false;     // the last block has one c symbol, coded with no bits
    std::vector<uint32_t> last_block; // its symbols, should the end need writing again
};

// Compresses data[history, size) into complete blocks; data[0, history) are the bytes
// before it (only the last window of them matters).
void EncodeSegment(const LhParams& params, const uint8_t* data, size_t history, size_t size,
                   EncodedSegment& out, const EncoderTuning& tuning = {});

// Joins segments into one stream. Some readers (unar) read eight bits ahead when they decode
// a symbol and give up when fewer are left, so the last symbol's code must not start inside
// the last byte; where it would, the last block is written again with padded tables.
class StreamJoiner {
  public:
    explicit StreamJoiner(const LhParams& params) : params_(params) {}
    // Takes the next segment; an empty one is ignored.
    void Append(EncodedSegment&& segment);
    // Ends the stream: fixes its end and pads the last byte.
    void Finish();
    // Complete bytes so far; the caller may write them out and clear them.
    std::vector<uint8_t>& bytes() { return joiner_.bytes(); }

  private:
    LhParams params_;
    BitJoiner joiner_;
    std::optional<EncodedSegment> held_; // the latest segment: it may be the last
};

// The whole stream for `data`, segment after segment, padded to a byte.
std::string EncodeLh(const LhParams& params, std::string_view data,
                     const EncoderTuning& tuning = {});

} // namespace orv::lha
