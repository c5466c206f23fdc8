#pragma once
// Decoder of the -lh4- to -lh7- streams.

#include "archive/byte_io.h"
#include "archive/lh_method.h"
#include "archive/lha_archive.h"

#include <cstdint>

namespace orv::lha {

// Decodes `packed_size` bytes of `in` into exactly `original_size` bytes written to `out`, and
// gives the CRC-16 of what it wrote. CorruptData when the stream is malformed, ends before
// the original size is reached, or holds symbols past it. Bytes left over after the last
// block are ignored.
//
// A match may reach before the start of the data, where it reads spaces as the LHA decoders
// do that fill their window with spaces; `strict` makes that an error instead (for checking
// streams that must decode alike in every reader).
Status DecodeLh(const LhParams& params, ByteSource& in, uint64_t packed_size,
                uint64_t original_size, ByteSink& out, uint16_t& crc, bool strict = false);

} // namespace orv::lha
