/*
 * Walks an archive header by header, and unpacks single entries while checking their CRC-16. The
 * scan hops from each header over its packed data to the next without decoding anything, and the
 * HeaderInfo values it collects carry the data offset and sizes that DecodeEntry needs later.
 * Stored data passes through a sink that computes the CRC on the way out; compressed data leaves
 * that to DecodeLh.
 */
#include "archive/lha_reader.h"

#include "archive/crc16.h"
#include "archive/lh_decoder.h"
#include "archive/lh_method.h"

#include <vector>

namespace orv::lha {

Status ScanArchive(ArchiveInput& input, ArchiveScan& scan) {
    scan = ArchiveScan{};
    uint64_t offset = 0;
    for (;;) {
        HeaderInfo h;
        HeaderResult r;
        Status s = ReadHeader(input, offset, h, r);
        if (!s.ok()) {
            s.message += " (entry at offset " + std::to_string(offset) + ")";
            scan.end_offset = offset;
            return s;
        }
        if (r == HeaderResult::End) break;
        // Packed data sits directly behind its header: data at 40 with 100 packed bytes puts the
        // next header at 140. This has to come before the move below, which may empty h.
        offset = h.data_offset + h.entry.packed_size;
        scan.headers.push_back(std::move(h));
    }
    scan.end_offset = offset;
    // End at exactly input.size() means the file just stopped; short of that, there is a marker
    // byte to step over.
    scan.has_end_marker = offset < input.size();
    // What follows the end marker is not part of the archive, but anything other than
    // padding there means the archive is not what it seems.
    uint64_t at = offset + 1;
    std::vector<uint8_t> buffer(1 << 16);
    while (scan.has_end_marker && at < input.size()) {
        // With 70000 bytes left, this reads 65536 and then 4464.
        size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), input.size() - at));
        if (int err = input.ReadAt(at, buffer.data(), n))
            return Status::Fail(ErrorCode::Io, "cannot read the archive", err);
        for (size_t i = 0; i < n; ++i)
            if (buffer[i] != 0) scan.trailing_data = true;
        if (scan.trailing_data) break;
        at += n;
    }
    return Status::Ok();
}

namespace {

class CrcSink final : public ByteSink {
  public:
    explicit CrcSink(ByteSink& out) : out_(out) {}
    int Write(const void* data, size_t size) override {
        crc = UpdateCrc16(crc, data, size);
        written += size;
        return out_.Write(data, size);
    }
    uint16_t crc = 0;
    uint64_t written = 0;

  private:
    ByteSink& out_;
};

} // namespace

Status DecodeEntry(ArchiveInput& input, const HeaderInfo& header, ByteSink& out) {
    const Entry& e = header.entry;
    RangeSource source(input, header.data_offset, e.packed_size);
    uint16_t crc = 0;
    // A directory entry has no data, so it returns before the CRC comparison.
    if (e.method == "-lhd-") return Status::Ok();
    if (e.method == "-lh0-" || e.method == "-lz4-") {
        if (e.packed_size != e.original_size)
            return Status::Fail(ErrorCode::CorruptData, "stored entry whose sizes differ");
        CrcSink sink(out);
        std::vector<char> buffer(1 << 16);
        for (;;) {
            int64_t n = source.Read(buffer.data(), buffer.size());
            if (n < 0)
                return Status::Fail(ErrorCode::Io, "cannot read the archive", source.error());
            if (n == 0) break;
            if (int err = sink.Write(buffer.data(), static_cast<size_t>(n)))
                return Status::Fail(ErrorCode::Io, "cannot write data", err);
        }
        crc = sink.crc;
    } else if (auto params = LhParamsFor(e.method)) {
        if (Status s = DecodeLh(*params, source, e.packed_size, e.original_size, out, crc); !s.ok())
            return s;
    } else {
        return Status::Fail(ErrorCode::UnsupportedMethod, "unsupported method " + e.method);
    }
    // Stored bytes have already reached out by now, so a caller must discard its output on
    // failure.
    if (crc != e.crc) return Status::Fail(ErrorCode::BadDataCrc, "CRC mismatch in " + e.name);
    return Status::Ok();
}

} // namespace orv::lha
