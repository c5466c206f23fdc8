// The archive reader over arbitrary bytes: walk every header, decode every entry. Errors are
// expected; crashes, hangs and allocations of the input's choosing are not. The input stays
// in memory. Entries are decoded into a sink that stops after 256 KiB (four of the largest
// windows, so matches across window wraps are reached), so a header claiming gigabytes, or a
// block of zero-bit codes that repeats one long match, costs little.
#include "archive/archive_input.h"
#include "archive/lha_reader.h"

#include <cstdint>
#include <cstdlib>

namespace {

class BoundedSink final : public orv::lha::ByteSink {
  public:
    int Write(const void*, size_t size) override {
        written_ += size;
        return written_ > (1u << 18) ? 28 /* no space */ : 0;
    }

  private:
    size_t written_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv::lha;
    MemoryInput input(std::string_view(reinterpret_cast<const char*>(data), size));
    ArchiveScan scan;
    Status s = ScanArchive(input, scan);
    uint64_t end = 0;
    for (const HeaderInfo& h : scan.headers) {
        // Headers follow one another and lie inside the input.
        if (h.entry.header_offset < end || h.data_offset + h.entry.packed_size > size) std::abort();
        end = h.data_offset + h.entry.packed_size;
        BoundedSink sink;
        (void)DecodeEntry(input, h, sink);
    }
    if (s.ok() && scan.end_offset != end) std::abort();
    return 0;
}
