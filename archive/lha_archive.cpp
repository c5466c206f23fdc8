/*
 * Lists an archive and decodes single entries, either into memory or onto disk. The object keeps
 * only a path, so each call opens the archive afresh, and an entry from an earlier listing is
 * matched against the header now at its offset before its data is decoded. Both extractions run
 * the same decoder into a ByteSink: one fills a string, the other a temporary file that takes the
 * target's place after decoding and flushing have succeeded.
 */
#include "archive/lha_archive.h"

#include "archive/archive_input.h"
#include "archive/lha_reader.h"
#include "archive/local_fs.h"
#include "common/compare.h"
#include "common/file_io.h"
#include "common/paths.h"

namespace orv::lha {
namespace {

// Memory extraction is for tests and tools; a header may claim up to 4 GiB.
constexpr uint64_t kMaxExtractToMemory = uint64_t{1} << 30;

Status OpenInput(const std::string& path, FileInput& input) {
    if (int err = input.Open(path)) return Status::Fail(ErrorCode::Io, "cannot open " + path, err);
    return Status::Ok();
}

// The entry's header, read again: the archive may have changed since it was listed.
Status Relocate(ArchiveInput& input, const Entry& entry, HeaderInfo& header) {
    HeaderResult r;
    Status s = ReadHeader(input, entry.header_offset, header, r);
    if (s.code == ErrorCode::Io) return s;
    // The offset alone proves nothing, since a rewritten archive may hold another entry there. A
    // header that cannot be parsed counts as a missing entry too; only a failed read keeps its own
    // status.
    if (!s.ok() || r != HeaderResult::Entry || header.entry.name != entry.name ||
        header.entry.packed_size != entry.packed_size ||
        header.entry.original_size != entry.original_size || header.entry.crc != entry.crc)
        return Status::Fail(ErrorCode::NotFound, "the archive no longer holds " + entry.name);
    return Status::Ok();
}

class FileSink final : public ByteSink {
  public:
    explicit FileSink(io::File& f) : f_(f) {}
    int Write(const void* data, size_t size) override { return f_.Write(data, size); }

  private:
    io::File& f_;
};

} // namespace

// Judges the extension alone and opens nothing, so Ok does not mean that the file exists.
Status OpenArchive(const std::string& path, std::optional<LhaArchive>& archive) {
    archive.reset();
    if (!EqualsNoCase(ExtractFileExt(path), ".lzh"))
        return Status::Fail(ErrorCode::UnknownArchiveType, std::string(kUnknownArchiveTypeText));
    archive.emplace(path);
    return Status::Ok();
}

Status LhaArchive::List(std::vector<Entry>& entries) const {
    entries.clear();
    FileInput input;
    if (Status s = OpenInput(path_, input); !s.ok()) return s;
    ArchiveScan scan;
    Status s = ScanArchive(input, scan);
    entries.reserve(scan.headers.size());
    // The scan's status waits until the headers it gathered have been moved out.
    for (auto& h : scan.headers)
        entries.push_back(std::move(h.entry));
    return s;
}

Status LhaArchive::Extract(const Entry& entry, std::string& data) const {
    data.clear();
    FileInput input;
    if (Status s = OpenInput(path_, input); !s.ok()) return s;
    HeaderInfo h;
    if (Status s = Relocate(input, entry, h); !s.ok()) return s;
    if (h.entry.original_size > kMaxExtractToMemory)
        return Status::Fail(ErrorCode::TooLarge, "entry too large to extract to memory");
    StringSink sink(data);
    Status s = DecodeEntry(input, h, sink);
    // Blocks decoded before a failure are dropped, so a caller never sees partial data.
    if (!s.ok()) data.clear();
    return s;
}

Status LhaArchive::ExtractToFile(const Entry& entry, const std::string& target) const {
    FileInput input;
    if (Status s = OpenInput(path_, input); !s.ok()) return s;
    HeaderInfo h;
    if (Status s = Relocate(input, entry, h); !s.ok()) return s;
    std::string temp;
    if (int err = localfs::CreateTemporaryBeside(target, temp))
        return Status::Fail(ErrorCode::Io, "cannot create a temporary file beside " + target, err);
    Status s;
    {
        // The scope closes the file before it is renamed or removed below, which Windows commonly
        // refuses while a file is open.
        io::File out;
        if (int err = out.Open(temp, io::File::Mode::ReadWrite)) {
            // This return bypasses the shared cleanup further down, so it removes the temporary
            // file itself.
            io::RemoveFile(temp);
            return Status::Fail(ErrorCode::Io, "cannot open " + temp, err);
        }
        FileSink sink(out);
        s = DecodeEntry(input, h, sink);
        if (s.ok()) {
            if (int err = out.Flush()) s = Status::Fail(ErrorCode::Io, "cannot write " + temp, err);
        }
    }
    if (s.ok()) {
        if (int err = localfs::RenameReplacing(temp, target))
            s = Status::Fail(ErrorCode::Io, "cannot replace " + target, err);
    }
    if (!s.ok()) {
        io::RemoveFile(temp);
        return s;
    }
    int64_t t =
        h.entry.unix_time ? *h.entry.unix_time : localfs::DosStampToUnixTime(h.entry.dos_stamp);
    // The contents are in place; a time that cannot be set leaves the file its own.
    (void)localfs::SetModificationTime(target, t);
    return Status::Ok();
}

} // namespace orv::lha
