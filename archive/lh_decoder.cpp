/*
 * Decodes a block-structured LZ77 and Huffman stream. Each block starts with a symbol count and
 * three code tables; its symbols are then literals, or match lengths followed by a position.
 * Output goes into a circular window that serves both as match history and as write buffer:
 * whenever it wraps, and once at the end, the new part is added to the CRC and sent to the sink.
 * Errors in the stream end the run at once, and the CRC is handed over only on success.
 */
#include "archive/lh_decoder.h"

#include "archive/bit_reader.h"
#include "archive/crc16.h"
#include "archive/huffman.h"

#include <algorithm>
#include <vector>

namespace orv::lha {
namespace {

Status Corrupt(const char* what) {
    return Status::Fail(ErrorCode::CorruptData, what);
}

// State of a single stream. Run is good for one call, since bit position, window and CRC are not
// reset.
class Decoder {
  public:
    Decoder(const LhParams& params, ByteSource& in, uint64_t packed, ByteSink& out, bool strict)
        : params_(params), strict_(strict), bits_(in, packed), out_(out),
          // Matches reaching before the start of the data read spaces, as the LHA decoders
          // that fill their window with spaces do.
          window_(params.window(), 0x20), mask_(params.window() - 1) {}

    Status Run(uint64_t size, uint16_t& crc) {
        uint64_t left = size;
        uint32_t block_left = 0;
        while (left > 0) {
            if (block_left == 0) {
                block_left = bits_.Get(16);
                // A count of zero would wrap block_left at the decrement below.
                if (block_left == 0) return Corrupt("compressed block of no symbols");
                if (Status s = ReadTables(); !s.ok()) return s;
            }
            --block_left;
            bits_.Ensure();
            int len;
            int c = c_.Decode(bits_.Peek(16), len);
            if (c < 0) return Corrupt("invalid literal/length code");
            bits_.Skip(len);
            if (c < 256) {
                Put(static_cast<uint8_t>(c));
                --left;
            } else {
                uint32_t length = static_cast<uint32_t>(c - 256 + kMinMatch);
                int slot = p_.Decode(bits_.Peek(16), len);
                if (slot < 0) return Corrupt("invalid position code");
                bits_.Skip(len);
                // Slot 5 carries four extra bits: with 0110, pos is 16 | 6 = 22 and the distance
                // 23.
                uint32_t pos = slot < 2 ? static_cast<uint32_t>(slot)
                                        : (1u << (slot - 1)) | bits_.Get(slot - 1);
                uint32_t distance = pos + 1;
                if (distance > params_.window()) return Corrupt("distance beyond the window");
                if (strict_ && distance > size - left)
                    return Corrupt("match reaches before the start of the data");
                // Tested before copying, as left would otherwise wrap and the loop run on.
                if (length > left) return Corrupt("match runs past the original size");
                Copy(distance, length);
                left -= length;
            }
            // Past its end the reader supplies zero bits, which can still decode as symbols, so
            // this is tested after each one.
            if (bits_.overrun()) return Corrupt("compressed data ends early");
            if (failed_) return Status::Fail(ErrorCode::Io, "cannot write data", failed_);
        }
        if (bits_.read_failed()) return Status::Fail(ErrorCode::Io, "cannot read the archive");
        if (block_left != 0) return Corrupt("compressed data goes on past the original size");
        // Writes the part since the last wrap. If the data ended exactly on a wrap, at_ and
        // flushed_ are both 0 and nothing is left to write.
        FlushTo(at_);
        if (failed_) return Status::Fail(ErrorCode::Io, "cannot write data", failed_);
        crc = crc_;
        return Status::Ok();
    }

  private:
    Status ReadTables() {
        // The c lengths are themselves coded with pt_, so this table has to come first.
        if (!ReadLengths(pt_, kNT, kTBits, 3)) return Corrupt("invalid code-length table");
        if (!ReadCLengths()) return Corrupt("invalid literal/length table");
        if (!ReadLengths(p_, params_.np, params_.pbit, -1))
            return Corrupt("invalid position table");
        if (bits_.overrun()) return Corrupt("compressed data ends early");
        return Status::Ok();
    }

    // The pt and p tables: 3-bit lengths with a unary extension; the pt table skips up to
    // three zero lengths after its third.
    bool ReadLengths(HuffmanDecoder& table, int nn, int nbit, int skip_at) {
        int n = static_cast<int>(bits_.Get(nbit));
        if (n == 0) {
            int sym = static_cast<int>(bits_.Get(nbit));
            if (sym >= nn) return false;
            table.BuildSingle(sym);
            return true;
        }
        if (n > nn) return false;
        uint8_t lengths[kNT > kMaxNP ? kNT : kMaxNP] = {};
        int i = 0;
        while (i < n) {
            int len = static_cast<int>(bits_.Get(3));
            // Each further 1 bit adds one: 111 followed by 110 is length 9.
            if (len == 7) {
                while (bits_.Get(1)) {
                    if (++len > kMaxCodeLength) return false;
                }
            }
            lengths[i++] = static_cast<uint8_t>(len);
            // This may carry i past n, which only ends the loop; lengths are stored just while i <
            // n.
            if (i == skip_at) i += static_cast<int>(bits_.Get(2));
        }
        return table.Build(lengths, nn, 8);
    }

    bool ReadCLengths() {
        int n = static_cast<int>(bits_.Get(kCBits));
        if (n == 0) {
            int sym = static_cast<int>(bits_.Get(kCBits));
            if (sym >= kNC) return false;
            c_.BuildSingle(sym);
            return true;
        }
        if (n > kNC) return false;
        uint8_t lengths[kNC] = {};
        int i = 0;
        while (i < n) {
            bits_.Ensure();
            int len;
            int t = pt_.Decode(bits_.Peek(16), len);
            if (t < 0) return false;
            bits_.Skip(len);
            if (t <= 2) {
                // With t = 1 and the bits 0101 the run is 5 + 3 = 8 zero lengths.
                int run = t == 0   ? 1
                          : t == 1 ? static_cast<int>(bits_.Get(4)) + 3
                                   : static_cast<int>(bits_.Get(9)) + 20;
                // Keeps i within n, and so within the array.
                if (run > n - i) return false;
                i += run;
            } else {
                lengths[i++] = static_cast<uint8_t>(t - 2);
            }
        }
        return c_.Build(lengths, kNC, 12);
    }

    void Put(uint8_t b) {
        window_[at_] = b;
        at_ = (at_ + 1) & mask_;
        if (at_ == 0) FlushTo(params_.window());
    }
    // Goes byte by byte because source and destination may overlap: distance 1 with length 5
    // repeats the last byte five times, each step reading what the one before wrote.
    void Copy(uint32_t distance, uint32_t length) {
        uint32_t from = (at_ - distance) & mask_;
        while (length--) {
            window_[at_] = window_[from];
            from = (from + 1) & mask_;
            at_ = (at_ + 1) & mask_;
            if (at_ == 0) FlushTo(params_.window());
        }
    }
    // Writes what the window gained since the last flush, up to `end`.
    void FlushTo(uint32_t end) {
        if (end > flushed_ && !failed_) {
            crc_ = UpdateCrc16(crc_, window_.data() + flushed_, end - flushed_);
            failed_ = out_.Write(window_.data() + flushed_, end - flushed_);
        }
        // At the window's end this becomes 0, matching at_ after its wrap.
        flushed_ = end & mask_;
    }

    LhParams params_;
    bool strict_;
    BitReader bits_;
    ByteSink& out_;
    std::vector<uint8_t> window_;
    // Wrapping with this mask requires a window size that is a power of two.
    uint32_t mask_;
    uint32_t at_ = 0, flushed_ = 0;
    uint16_t crc_ = 0;
    int failed_ = 0;
    HuffmanDecoder pt_, c_, p_;
};

} // namespace

Status DecodeLh(const LhParams& params, ByteSource& in, uint64_t packed_size,
                uint64_t original_size, ByteSink& out, uint16_t& crc, bool strict) {
    crc = 0;
    // Returns before the decoder is built, because its bit reader fetches input on construction;
    // for empty data nothing is read from in, whatever packed_size says.
    if (original_size == 0) return Status::Ok();
    Decoder d(params, in, packed_size, out, strict);
    return d.Run(original_size, crc);
}

} // namespace orv::lha
