// The -lh4- to -lh7- decoder over arbitrary streams, and the encoder over arbitrary data.
// Input: byte 0 chooses the method (low two bits) and whether to round-trip (bit 2); bytes
// 1-3 give the original size (at most 16 MiB, decoded into a bounded sink); the rest is the
// stream, or the data to compress and decompress again.
#include "archive/byte_io.h"
#include "archive/crc16.h"
#include "archive/lh_decoder.h"
#include "archive/lh_encoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class BoundedSink final : public orv::lha::ByteSink {
  public:
    int Write(const void*, size_t size) override {
        written_ += size;
        return written_ > (1u << 20) ? 28 /* no space */ : 0;
    }

  private:
    size_t written_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv::lha;
    if (size < 4) return 0;
    static const char* const kMethods[] = {"-lh4-", "-lh5-", "-lh6-", "-lh7-"};
    const LhParams params = *LhParamsFor(kMethods[data[0] & 3]);
    const bool round_trip = (data[0] & 4) != 0;
    const uint64_t original = data[1] | (data[2] << 8) | (static_cast<uint64_t>(data[3]) << 16);
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    uint16_t crc = 0;
    if (!round_trip) {
        MemorySource source(rest);
        BoundedSink sink;
        (void)DecodeLh(params, source, rest.size(), original, sink, crc);
        return 0;
    }
    if (data[0] & 3) { // -lh4- is read only
        const std::string packed = EncodeLh(params, rest);
        std::string back;
        StringSink sink(back);
        MemorySource source(packed);
        Status s = DecodeLh(params, source, packed.size(), rest.size(), sink, crc, true);
        if (!s.ok() || back != rest || crc != Crc16(rest)) std::abort();
    }
    return 0;
}
