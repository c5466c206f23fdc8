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
#include <string>
#include <string_view>

namespace orv::lha {

// Bytes of input per independently compressed segment.
constexpr size_t kSegmentSize = size_t{1} << 20;

struct EncoderTuning {
    int depth = 48;          // match-finder nodes visited per position
    int nice = 128;          // a match this long is taken at once
    int region = 16384;      // positions parsed at a time (blocks join several)
    int passes = 1;          // parses per region, each with the costs of the one before
};

// Compresses data[history, size) into complete blocks appended to `out`; data[0, history)
// are the bytes before it (only the last window of them matters).
void EncodeSegment(const LhParams& params, const uint8_t* data, size_t history, size_t size,
                   BitString& out, const EncoderTuning& tuning = {});

// The whole stream for `data`, segment after segment, padded to a byte.
std::string EncodeLh(const LhParams& params, std::string_view data,
                     const EncoderTuning& tuning = {});

} // namespace orv::lha
