// Adding, replacing and removing entries: every change writes a new archive beside the old
// one, copying the entries it keeps byte for byte, and replaces the old one at the end.

#include "archive/archive_input.h"
#include "archive/archive_writer.h"
#include "archive/crc16.h"
#include "archive/lh_encoder.h"
#include "archive/lha_archive.h"
#include "archive/lha_header.h"
#include "archive/lha_names.h"
#include "archive/lha_reader.h"
#include "archive/local_fs.h"
#include "archive/work_queue.h"
#include "common/file_io.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>

namespace orv::lha {

// Copies through a 64 KiB buffer: 150000 bytes go as 65536, 65536 and 18928. On an error the bytes
// written so far stay in the output, and the caller has to discard them.
int ArchiveWriter::CopyFrom(ArchiveInput& input, uint64_t offset, uint64_t length) {
    std::vector<char> buffer(1 << 16);
    while (length > 0) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (int err = input.ReadAt(offset, buffer.data(), n)) return err;
        if (int err = Write(buffer.data(), n)) return err;
        offset += n;
        length -= n;
    }
    return 0;
}

namespace {

constexpr uint64_t kMaxFileSize = 0xFFFFFFFFu; // sizes are 32 bits in the headers

Status IoFailure(const std::string& what, int err) {
    return Status::Fail(ErrorCode::Io, what, err);
}

// A name that cannot be packed, with the system's code of the reason.
Status ItemFailure(ErrorCode code, const std::string& what, int err) {
    // The system's code can override the category: a file found too large while it is read arrives
    // here as Io and leaves as TooLarge. A zero code is then replaced by one that fits the
    // category, so that a reported failure always has a system code.
    if (err == localfs::kFileTooLarge) code = ErrorCode::TooLarge;
    if (!err)
        err = code == ErrorCode::InvalidName ? localfs::kInvalidName
              : code == ErrorCode::TooLarge  ? localfs::kFileTooLarge
                                             : localfs::kShortRead;
    return Status::Fail(code, what, err);
}

// The old archive, read completely before anything changes.
struct OldArchive {
    bool exists = false;
    FileInput input;
    ArchiveScan scan;
};

// A missing file is a success with `exists` left false: Pack then starts a new archive, while
// Remove turns it into NotFound.
Status LoadOld(const std::string& path, OldArchive& old) {
    if (!io::FileExists(path)) {
        if (io::DirectoryExists(path))
            return IoFailure("the archive path is a folder: " + path, localfs::kIsFolder);
        return Status::Ok();
    }
    old.exists = true;
    if (int err = old.input.Open(path)) return IoFailure("cannot open " + path, err);
    if (Status s = ScanArchive(old.input, old.scan); !s.ok()) {
        s.message = "the archive cannot be read completely, so it is left as it is: " + s.message;
        // Format errors come without a system code, so they get the one for damage; a failed read
        // keeps its own.
        if (!s.system_error) s.system_error = localfs::kDamaged;
        return s;
    }
    // A rewrite copies only the entries the scan found, so bytes behind the end marker would be
    // lost without notice.
    if (old.scan.trailing_data)
        return Status::Fail(ErrorCode::BadHeader,
                            "data after the end of the archive, so it is left as it is",
                            localfs::kDamaged);
    return Status::Ok();
}

// Writes the new archive to a temporary file and puts it in place of the old one.
class Rewrite {
  public:
    explicit Rewrite(const std::string& path) : path_(path) {}
    // Every exit without a successful Commit ends here, including a failed rename, and the old
    // archive is then still in place. The file is closed first because Windows may refuse to
    // delete an open one.
    ~Rewrite() {
        if (!committed_ && !temp_.empty()) {
            out.Close();
            io::RemoveFile(temp_);
        }
    }
    Status Open() {
        // What a killed run left beside the archive goes first.
        std::string folder = localfs::FolderOf(path_);
        // A lone "/" is kept, since stripping it would leave an empty path instead of the root.
        if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
        io::RemoveLeftoverTemporaries(folder);
        if (int err = localfs::CreateTemporaryBeside(path_, temp_))
            return IoFailure("cannot create a temporary file beside " + path_, err);
        if (int err = out.Open(temp_)) return IoFailure("cannot open " + temp_, err);
        return Status::Ok();
    }
    Status Commit() {
        // The zero byte is the end marker at which ReadHeader stops, so it has to follow the last
        // entry.
        const uint8_t end = 0;
        if (int err = out.Write(&end, 1)) return IoFailure("cannot write " + temp_, err);
        if (int err = out.Flush()) return IoFailure("cannot write " + temp_, err);
        // Closed before the rename for the same reason as in the destructor. The committed flag is
        // set only after the rename, so a failure in any step before it still removes the
        // temporary file.
        out.Close();
        if (int err = localfs::RenameReplacing(temp_, path_))
            return IoFailure("cannot replace " + path_, err);
        committed_ = true;
        return Status::Ok();
    }
    ArchiveWriter out;

  private:
    std::string path_, temp_;
    bool committed_ = false;
};

struct PackItem {
    size_t index = 0;  // in the names given
    std::string given; // as given
    std::string name;  // as List gives it
    std::string source;
    StoredName stored;
    localfs::FileInfo info;
    // These point into the headers of the old archive's scan, so that vector must neither change
    // nor go away while items are in use.
    std::vector<const HeaderInfo*> old; // the entries it replaces (one, unless names repeat)
};

// Fills in everything except the sizes and the CRC. It is called twice for an entry, for the
// provisional header and for the final one; both calls use the same item and options, which keeps
// the two headers equally long.
NewHeader HeaderFor(const PackItem& item, const PackOptions& options, const char* method) {
    NewHeader h;
    h.level = options.header_level;
    h.method = method;
    h.dos_stamp = item.info.dos_stamp;
    h.unix_time = item.info.unix_time;
    h.attribute = item.info.is_directory ? 0x20 : item.info.attributes;
    h.is_directory = item.info.is_directory;
    h.components = item.stored.components;
    h.code_page = item.stored.code_page;
    h.ascii = item.stored.ascii;
    return h;
}

const char* MethodId(Method m) {
    switch (m) {
    case Method::Stored:
        return "-lh0-";
    case Method::Lh5:
        return "-lh5-";
    case Method::Lh6:
        return "-lh6-";
    case Method::Lh7:
        return "-lh7-";
    }
    return "-lh5-";
}

// One piece of one file: its bytes (after the window of bytes before them) and, once a
// worker is done, their compressed form.
struct Piece {
    size_t item = 0;
    // Both are set on a file that fits one piece, on a folder, and on a file that could not be
    // opened.
    bool first = false, last = false;
    std::vector<uint8_t> input;
    size_t history = 0;
    EncodedSegment output;
    // Valid only when the piece was given to the queue; test it before waiting.
    std::future<void> done;
    int read_error = 0; // reading the file failed here: the item is not packed
    uint16_t crc = 0;   // of the whole file, on the last piece
    uint64_t size = 0;  // of the whole file, on the last piece
};

// Reads the items' files piece by piece, ahead of the writer.
class PieceReader {
  public:
    PieceReader(std::vector<PackItem>& items, uint32_t window) : items_(items), window_(window) {}

    // Returns the pieces in item order, then null. The open file, running CRC and size carry over
    // from call to call until the item's last piece. Each item yields at least one piece, even a
    // folder or an unreadable file, so the writer sees every item start and can report it or keep
    // its old entry.
    std::unique_ptr<Piece> Next() {
        while (item_ < items_.size()) {
            PackItem& it = items_[item_];
            auto piece = std::make_unique<Piece>();
            piece->item = item_;
            if (it.info.is_directory) {
                piece->first = piece->last = true;
                ++item_;
                return piece;
            }
            if (!open_) {
                if (int err = file_.Open(it.source, io::File::Mode::Read)) {
                    piece->first = piece->last = true;
                    piece->read_error = err;
                    ++item_;
                    return piece;
                }
                open_ = true;
                first_ = true;
                crc_ = 0;
                size_ = 0;
                tail_.clear();
            }
            piece->first = first_;
            first_ = false;
            // The input is laid out as history, then new bytes. With the 8192-byte window of
            // -lh5-, the second piece of a 1.5 MiB file has 8192 bytes of history and 524288 new
            // ones, 532480 in all. Only the new ones count for the CRC and size.
            piece->history = tail_.size();
            piece->input.resize(tail_.size() + kSegmentSize);
            std::copy(tail_.begin(), tail_.end(), piece->input.begin());
            size_t got = 0;
            // A read may return fewer bytes than asked for, so only a zero result is taken as the
            // end of the file.
            while (got < kSegmentSize) {
                int64_t n =
                    file_.Read(piece->input.data() + tail_.size() + got, kSegmentSize - got);
                if (n < 0) {
                    piece->read_error = localfs::LastError();
                    break;
                }
                if (n == 0) break;
                got += static_cast<size_t>(n);
            }
            piece->input.resize(tail_.size() + got);
            crc_ = UpdateCrc16(crc_, piece->input.data() + tail_.size(), got);
            size_ += got;
            // A file that grew to 4 GiB while it was read.
            if (size_ > kMaxFileSize && !piece->read_error)
                piece->read_error = localfs::kFileTooLarge;
            // A short piece marks the end of the file. A file of exactly 1 MiB fills its first
            // piece, which is therefore not the last; an empty second piece follows and carries
            // the CRC and size.
            piece->last = piece->read_error != 0 || got < kSegmentSize;
            if (piece->last) {
                piece->crc = crc_;
                piece->size = size_;
                file_.Close();
                open_ = false;
                ++item_;
            } else {
                // A piece that is not the last holds a full segment, more than the largest window,
                // so a whole window is kept for the next piece.
                size_t keep = std::min<size_t>(piece->input.size(), window_);
                tail_.assign(piece->input.end() - static_cast<long>(keep), piece->input.end());
            }
            return piece;
        }
        return nullptr;
    }

  private:
    std::vector<PackItem>& items_;
    uint32_t window_;
    size_t item_ = 0;
    io::File file_;
    bool open_ = false, first_ = false;
    uint16_t crc_ = 0;
    uint64_t size_ = 0;
    std::vector<uint8_t> tail_;
};

// Writes the entries of the items, compressing on the work queue while reading ahead.
class EntryWriter {
  public:
    // Stored has no parameters of its own and borrows those of -lh5-, because value() needs a
    // result and the window and joiner are set up in either case. The options, callback and report
    // are held by reference and must outlive the writer.
    EntryWriter(ArchiveWriter& out, ArchiveInput* old_input, const PackOptions& options,
                const ProgressCallback& progress, PackReport& report)
        : out_(out), old_input_(old_input), options_(options), progress_(progress), report_(report),
          params_(
              LhParamsFor(MethodId(options.method == Method::Stored ? Method::Lh5 : options.method))
                  .value()) {}

    // Reads ahead, hands pieces to the workers and takes finished ones from the front of the
    // queue. The output order is thus that of the items, whichever worker finishes first.
    Status Run(std::vector<PackItem>& items) {
        unsigned threads =
            options_.threads ? options_.threads : std::thread::hardware_concurrency();
        // The hardware count may be 0 when it is unknown; clamping makes that one thread.
        threads = std::clamp(threads, 1u, 32u);
        // Declared before the queue, whose destruction finishes the jobs that use them.
        std::deque<std::unique_ptr<Piece>> pending;
        // One thread needs no workers: the pieces are then compressed as they are read.
        WorkQueue queue(threads > 1 ? threads : 0);
        // This limits memory: 8 threads keep at most 16 pieces pending, about 16 MiB of new input
        // plus their histories and output.
        const size_t ahead = threads > 1 ? 2 * size_t{threads} : 1;
        PieceReader reader(items, params_.window());
        bool more = true;
        for (;;) {
            while (more && pending.size() < ahead) {
                std::unique_ptr<Piece> p = reader.Next();
                if (!p) {
                    more = false;
                    break;
                }
                // Empty pieces, such as the one that ends a 1 MiB file, are not submitted. Their
                // output stays empty, and the joiner ignores an empty segment.
                if (Compresses(items[p->item]) && !p->read_error && p->input.size() > p->history) {
                    // The piece lives on the heap, so its address holds while the unique_ptr moves
                    // into and out of the deque. The parameters are copied so that the job does
                    // not depend on this object.
                    Piece* raw = p.get();
                    const LhParams params = params_;
                    raw->done = queue.Submit([raw, params] {
                        EncodeSegment(params, raw->input.data(), raw->history, raw->input.size(),
                                      raw->output);
                    });
                }
                pending.push_back(std::move(p));
            }
            if (pending.empty()) break;
            std::unique_ptr<Piece> p = std::move(pending.front());
            pending.pop_front();
            // Waits for the worker and rethrows anything the job threw, such as bad_alloc.
            if (p->done.valid()) p->done.get();
            if (Status s = Take(items[p->item], *p); !s.ok()) return s;
        }
        return Status::Ok();
    }

  private:
    bool Compresses(const PackItem& item) const {
        return options_.method != Method::Stored && !item.info.is_directory;
    }

    // Handles the next piece in order. Only failures of the new archive itself stop the run.
    Status Take(PackItem& item, Piece& p) {
        // The first piece resets the state left by the previous item and notes where the entry
        // begins, the point to which any later failure rolls back.
        if (p.first) {
            skipping_ = false;
            entry_start_ = out_.position();
            // Nothing of this entry has been written yet, so the old entry can follow without
            // truncating.
            if (p.read_error) {
                Fail(item, ItemFailure(ErrorCode::Io, "cannot read " + item.source, p.read_error));
                return KeepOld(item);
            }
            if (progress_) progress_(item.name);
            const char* method = Compresses(item)         ? MethodId(options_.method)
                                 : item.info.is_directory ? "-lhd-"
                                                          : "-lh0-";
            std::string header;
            if (Status s = BuildHeader(HeaderFor(item, options_, method), header); !s.ok()) {
                Fail(item, s);
                return KeepOld(item);
            }
            // This header only reserves the room: its sizes and CRC are still zero, and
            // FinishEntry writes over it once they are known.
            if (int err = out_.Write(header.data(), header.size()))
                return IoFailure("cannot write the archive", err);
            header_size_ = header.size();
            joiner_.emplace(params_);
        } else {
            // The reader knows nothing of failures in the writer, so the remaining pieces of a
            // failed item still arrive and are dropped here.
            if (skipping_) return Status::Ok();
            if (progress_) progress_(item.name);
        }
        if (skipping_) return Status::Ok();
        if (p.read_error) {
            Fail(item, ItemFailure(ErrorCode::Io, "cannot read " + item.source, p.read_error));
            // The half-written entry must go before the old one is copied, or its header would
            // stay in the archive with no valid data behind it.
            if (int err = out_.TruncateTo(entry_start_))
                return IoFailure("cannot write the archive", err);
            return KeepOld(item);
        }
        if (Compresses(item)) {
            // The joiner holds back the latest segment because it may be the last one, so there
            // may be nothing to write yet.
            joiner_->Append(std::move(p.output));
            if (!joiner_->bytes().empty()) {
                if (int err = out_.Write(joiner_->bytes().data(), joiner_->bytes().size()))
                    return IoFailure("cannot write the archive", err);
                joiner_->bytes().clear();
            }
        } else if (!item.info.is_directory) {
            // The history is skipped: those bytes were already written with the piece before.
            if (int err = out_.Write(p.input.data() + p.history, p.input.size() - p.history))
                return IoFailure("cannot write the archive", err);
        }
        if (!p.last) return Status::Ok();
        return FinishEntry(item, p);
    }

    Status FinishEntry(PackItem& item, Piece& p) {
        // Releases the segment the joiner still holds. This has to come before the packed size is
        // measured from the output position below.
        joiner_->Finish();
        if (!joiner_->bytes().empty()) {
            if (int err = out_.Write(joiner_->bytes().data(), joiner_->bytes().size()))
                return IoFailure("cannot write the archive", err);
            joiner_->bytes().clear();
        }
        const uint64_t data_start = entry_start_ + header_size_;
        NewHeader h = HeaderFor(item, options_, item.info.is_directory ? "-lhd-" : "-lh0-");
        h.original_size = p.size;
        h.crc = p.crc;
        h.packed_size = out_.position() - data_start;
        // A file of 100 bytes packed into 60 keeps its method; one packed into 100, or 20 bytes
        // packed into 7, is stored. An empty file skips this and stays -lh0-.
        if (Compresses(item) && p.size > 0) {
            // Stored when compressing does not help, and for streams so short that some
            // readers refuse them.
            if (h.packed_size < p.size && h.packed_size >= 8) {
                h.method = MethodId(options_.method);
            } else {
                // Cuts off only the compressed data; the provisional header stays where it is.
                if (int err = out_.TruncateTo(data_start))
                    return IoFailure("cannot write the archive", err);
                if (Status s = StoreAgain(item, p, h); !s.ok()) {
                    Fail(item, s);
                    if (int err = out_.TruncateTo(entry_start_))
                        return IoFailure("cannot write the archive", err);
                    return KeepOld(item);
                }
            }
        }
        // Built again from the same item with the real sizes and CRC. This may fail where the
        // first build did not, since sizes that do not fit 32 bits show up only now.
        std::string header;
        if (Status s = BuildHeader(h, header); !s.ok()) {
            Fail(item, s);
            if (int err = out_.TruncateTo(entry_start_))
                return IoFailure("cannot write the archive", err);
            return KeepOld(item);
        }
        // Only the sizes, the CRC and the five-character method can differ from the provisional
        // header, so the new one covers it exactly and the data behind it stays intact.
        if (int err = out_.WriteAt(entry_start_, header.data(), header.size()))
            return IoFailure("cannot write the archive", err);
        // Recorded only once the header is final, because Pack takes an empty list to mean that
        // nothing needs replacing.
        report_.packed.push_back(item.name);
        return Status::Ok();
    }

    // Writes the file's bytes as they are, from memory when the piece holds all of them.
    Status StoreAgain(PackItem& item, Piece& p, NewHeader& h) {
        h.method = "-lh0-";
        // Only the last piece gets here, so being the first as well means that it holds the whole
        // file, and the CRC and original size set by the caller still fit. For longer files the
        // earlier pieces are gone and the source is read a second time; that includes a file of
        // exactly 1 MiB, which took two pieces.
        if (p.first) {
            if (int err = out_.Write(p.input.data() + p.history, p.input.size() - p.history))
                return IoFailure("cannot write the archive", err);
            h.packed_size = p.input.size() - p.history;
            return Status::Ok();
        }
        io::File f;
        if (int err = f.Open(item.source, io::File::Mode::Read))
            return IoFailure("cannot read " + item.source, err);
        std::vector<char> buffer(1 << 16);
        uint16_t crc = 0;
        uint64_t size = 0;
        for (;;) {
            int64_t n = f.Read(buffer.data(), buffer.size());
            if (n < 0) return IoFailure("cannot read " + item.source, localfs::LastError());
            if (n == 0) break;
            crc = UpdateCrc16(crc, buffer.data(), static_cast<size_t>(n));
            size += static_cast<uint64_t>(n);
            if (int err = out_.Write(buffer.data(), static_cast<size_t>(n)))
                return IoFailure("cannot write the archive", err);
        }
        // The file may have changed since it was compressed: describe what was stored.
        h.crc = crc;
        h.original_size = h.packed_size = size;
        return Status::Ok();
    }

    // Only records the failure and makes the item's later pieces be skipped. The caller still has
    // to cut off what was written and call KeepOld.
    void Fail(const PackItem& item, const Status& s) {
        skipping_ = true;
        report_.failed.push_back(
            {item.index, item.given, ItemFailure(s.code, s.message, s.system_error)});
    }

    // An item that could not be packed keeps its old entry.
    Status KeepOld(const PackItem& item) {
        skipping_ = true;
        if (!old_input_) return Status::Ok();
        for (const HeaderInfo* h : item.old) {
            const Entry& e = h->entry;
            // The header and data lie next to each other, so one range copies the entry unchanged.
            if (int err =
                    out_.CopyFrom(*old_input_, e.header_offset, e.header_size + e.packed_size))
                return IoFailure("cannot copy an entry", err);
        }
        return Status::Ok();
    }

    ArchiveWriter& out_;
    ArchiveInput* old_input_;
    const PackOptions& options_;
    const ProgressCallback& progress_;
    PackReport& report_;
    LhParams params_;
    // Valid from an item's first piece on; together with the header size it gives the start of the
    // data.
    uint64_t entry_start_ = 0;
    size_t header_size_ = 0;
    // Replaced at the first piece of each entry that gets a header, so no bits pass from one
    // stream to the next.
    std::optional<StreamJoiner> joiner_;
    bool skipping_ = false;
};

} // namespace

// Works in stages: read the old archive, check the names against the disk, copy the entries that
// stay, append the new ones, commit. Until the commit all output goes to the temporary file, so
// returning early at any point leaves the old archive as it was.
Status LhaArchive::Pack(const std::string& base_folder, const std::vector<std::string>& names,
                        const PackOptions& options, const ProgressCallback& progress,
                        PackReport* report) {
    PackReport local;
    PackReport& rep = report ? *report : local;
    rep = PackReport{};
    if (options.header_level < 0 || options.header_level > 2)
        return Status::Fail(ErrorCode::InvalidName, "header level must be 0, 1 or 2");

    OldArchive old;
    if (Status s = LoadOld(path_, old); !s.ok()) return s;

    std::vector<PackItem> items;
    std::unordered_map<std::string, size_t> item_of; // entry key -> index in items
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string& raw = names[index];
        PackItem item;
        item.index = index;
        item.given = raw;
        auto fail = [&](ErrorCode code, const std::string& what, int err) {
            rep.failed.push_back({index, raw, ItemFailure(code, what, err)});
        };
        std::vector<std::string> components;
        if (!SplitRelativeName(raw, components)) {
            fail(ErrorCode::InvalidName, "not a relative name: " + raw, 0);
            continue;
        }
        item.name = NormalizeEntryName(raw);
        // The delimiter is dropped whether or not the caller gave one, and added back below if the
        // disk says that this is a folder.
        if (!item.name.empty() && item.name.back() == '\\') item.name.pop_back();
        const std::string key = EntryKey(item.name);
        // The first mention wins, and case does not matter: "A.txt" and "a.TXT" make one item. A
        // name enters the map only after passing all checks, so a repeated name that failed is
        // tried and reported again.
        if (item_of.count(key)) continue; // named twice
        item.source = localfs::JoinNative(base_folder, item.name);
        if (int err = localfs::GetFileInfo(item.source, item.info)) {
            fail(ErrorCode::Io, "cannot find " + item.source, err);
            continue;
        }
        if (item.info.size > kMaxFileSize) {
            fail(ErrorCode::TooLarge, "file too large for the archive: " + item.source, 0);
            continue;
        }
        if (item.info.is_directory) item.name += '\\';
        item.stored = EncodeName(components);
        // The size before the push is the index the item is about to get.
        item_of.emplace(key, items.size());
        items.push_back(std::move(item));
    }
    // Failures in the order of the names, however far each got.
    struct InNameOrder {
        // Runs at every return from here on, also when the writer stops early. Sorting is needed
        // because failures found while packing are appended after those found while checking
        // names.
        ~InNameOrder() {
            std::stable_sort(failed.begin(), failed.end(),
                             [](const auto& a, const auto& b) { return a.index < b.index; });
        }
        std::vector<PackReport::Failure>& failed;
    } in_name_order{rep.failed};
    // With nothing to pack, no temporary file is made and a missing archive is not created.
    if (items.empty()) return Status::Ok();

    std::vector<bool> replaced(old.scan.headers.size(), false);
    for (size_t i = 0; i < old.scan.headers.size(); ++i) {
        auto it = item_of.find(EntryKey(old.scan.headers[i].entry.name));
        if (it == item_of.end()) continue;
        // An archive may hold the same name more than once; the new entry replaces all of them,
        // and all are kept if packing it fails.
        items[it->second].old.push_back(&old.scan.headers[i]);
        replaced[i] = true;
    }

    Rewrite rewrite(path_);
    if (Status s = rewrite.Open(); !s.ok()) return s;
    // Entries that stay, in their order and byte for byte; then the new ones.
    for (size_t i = 0; i < old.scan.headers.size(); ++i) {
        if (replaced[i]) continue;
        const Entry& e = old.scan.headers[i].entry;
        if (int err =
                rewrite.out.CopyFrom(old.input, e.header_offset, e.header_size + e.packed_size))
            return IoFailure("cannot copy an entry", err);
    }
    EntryWriter writer(rewrite.out, old.exists ? &old.input : nullptr, options, progress, rep);
    if (Status s = writer.Run(items); !s.ok()) return s;
    // Names that could not be packed are in the report; with none packed nothing changes.
    if (rep.packed.empty()) return Status::Ok();
    // Windows may refuse to replace a file that is still open, so this comes before the commit,
    // and after the writer, which may copy old entries until its end.
    old.input.Close();
    return rewrite.Commit();
}

// Marks the entries to drop first, then either deletes the archive or writes a new one from the
// rest. Names that match nothing are passed over as long as another one matches.
Status LhaArchive::Remove(const std::vector<std::string>& names, int* removed) {
    if (removed) *removed = 0;
    OldArchive old;
    if (Status s = LoadOld(path_, old); !s.ok()) return s;
    if (!old.exists)
        return Status::Fail(ErrorCode::NotFound, "no archive " + path_, localfs::kNotFound);

    const auto& headers = old.scan.headers;
    std::vector<std::string> keys;
    keys.reserve(headers.size());
    for (const auto& h : headers)
        keys.push_back(EntryKey(h.entry.name));
    std::vector<bool> drop(headers.size(), false);
    for (const std::string& raw : names) {
        const std::string key = EntryKey(raw);
        // A trailing delimiter asks for the contents of a folder even when the archive has no
        // entry for the folder itself. Without one, the contents go only if a matching entry is a
        // folder.
        bool folder = !raw.empty() && (raw.back() == '\\' || raw.back() == '/');
        for (size_t i = 0; i < headers.size(); ++i) {
            if (keys[i] != key) continue;
            drop[i] = true;
            folder = folder || headers[i].entry.is_directory;
        }
        if (folder && !key.empty()) {
            // The delimiter ends the prefix so that "DOCS\" matches "DOCS\A.TXT" but not
            // "DOCS2\A.TXT".
            const std::string prefix = key + '\\';
            for (size_t i = 0; i < headers.size(); ++i)
                if (keys[i].compare(0, prefix.size(), prefix) == 0) drop[i] = true;
        }
    }
    // Counting marks instead of matches means that an entry hit by two names counts once.
    int count = static_cast<int>(std::count(drop.begin(), drop.end(), true));
    if (count == 0)
        return Status::Fail(ErrorCode::NotFound, "no such entry in " + path_, localfs::kNotFound);
    if (removed) *removed = count;

    if (static_cast<size_t>(count) == headers.size()) {
        // The archive is closed first, since Windows may not delete a file that is open.
        old.input.Close();
        if (int err = io::RemoveFile(path_)) return IoFailure("cannot delete " + path_, err);
        return Status::Ok();
    }
    Rewrite rewrite(path_);
    if (Status s = rewrite.Open(); !s.ok()) return s;
    for (size_t i = 0; i < headers.size(); ++i) {
        if (drop[i]) continue;
        const Entry& e = headers[i].entry;
        if (int err =
                rewrite.out.CopyFrom(old.input, e.header_offset, e.header_size + e.packed_size))
            return IoFailure("cannot copy an entry", err);
    }
    // All kept entries are copied by now, and the old file must be closed before the new one takes
    // its place.
    old.input.Close();
    return rewrite.Commit();
}

} // namespace orv::lha
