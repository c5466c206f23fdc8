/*
 * Looks up one folder's listing in the table, or scans the folder, appends the listing as a new
 * block and notes its offset in the index. Read and Build hold the whole procedure and reach the
 * bytes through TableStore, so the same steps run over files and over memory. Build parses the
 * index, opens the table, tries the offset it has and scans only when that leads to no readable
 * block. An offset is believed only after ReadBlock has matched the block's head and folder name.
 * When the store fails, Build keeps the error in lastError_ and still uses the scanned listing.
 */
#include "engine/table/table_file.h"

#include "common/compare.h"
#include "common/paths.h"
#include "common/text.h"
#include "engine/table/table_index.h"
#include "engine/table/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv {
namespace table {
// Where the table and its index are: the two files, or their bytes in memory.
class TableStore {
  public:
    virtual ~TableStore() = default;
    // The index's bytes; `exists` is false (and the result 0) when there is no index.
    virtual int ReadIndex(std::string& out, bool& exists) = 0;
    virtual int ReplaceIndex(const std::string& bytes) = 0;
    // Opens the table for reading, or for appending (`create`: made when missing). Only for
    // reading can `exists` come back false (with the result 0).
    virtual int OpenTable(bool create, bool& exists) = 0;
    virtual TableEntryReader Reader() = 0;
    // Writes `bytes` at `end`; on failure the table is cut back to `end`.
    virtual int Append(int64_t end, std::string_view bytes) = 0;
    // Closes the table and replaces it, atomically.
    virtual int ReplaceTable(const std::string& bytes) = 0;
    virtual void CloseTable() = 0;
};
} // namespace table

namespace {
using table::TableIndex;
using table::TableStore;

class FileStore : public TableStore {
  public:
    FileStore(const std::string& tablePath, const std::string& indexPath)
        : tablePath_(tablePath), indexPath_(indexPath) {}
    int ReadIndex(std::string& out, bool& exists) override {
        exists = true;
        int err = io::ReadWholeFile(indexPath_, out);
        if (err && io::IsNotFoundError(err)) {
            exists = false;
            return 0;
        }
        return err;
    }
    int ReplaceIndex(const std::string& bytes) override {
        return io::ReplaceFileAtomically(indexPath_, bytes);
    }
    int OpenTable(bool create, bool& exists) override {
        exists = true;
        int err =
            file_.Open(tablePath_, create ? io::File::Mode::OpenOrCreate : io::File::Mode::Read);
        if (err && !create && io::IsNotFoundError(err)) {
            exists = false;
            return 0;
        }
        return err;
    }
    TableEntryReader Reader() override { return TableEntryReader(file_); }
    int Append(int64_t end, std::string_view bytes) override {
        int err = file_.Seek(static_cast<uint64_t>(end));
        if (!err) err = file_.Write(bytes.data(), bytes.size());
        // A part written is cut off again; the append's own failure is what the caller learns.
        if (err && file_.Seek(static_cast<uint64_t>(end)) == 0) (void)file_.Truncate();
        return err;
    }
    int ReplaceTable(const std::string& bytes) override {
        file_.Close(); // a file still open cannot be replaced on Windows
        return io::ReplaceFileAtomically(tablePath_, bytes);
    }
    void CloseTable() override { file_.Close(); }

  private:
    const std::string& tablePath_;
    const std::string& indexPath_;
    io::File file_;
};

// Reading never writes: `out` is null then.
class MemoryStore : public TableStore {
  public:
    // Reads come from `in` and writes go to `out`, so bytes written are not seen by a later
    // Reader(); Build takes all it needs from the old bytes.
    MemoryStore(const TableBytes& in, TableBytes* out) : in_(in), out_(out) {}
    int ReadIndex(std::string& out, bool& exists) override {
        exists = in_.index.has_value();
        out = exists ? *in_.index : std::string();
        return 0;
    }
    int ReplaceIndex(const std::string& bytes) override {
        out_->index = bytes;
        return 0;
    }
    int OpenTable(bool create, bool& exists) override {
        exists = in_.table.has_value();
        if (!exists && create) {
            out_->table.emplace();
            exists = true;
        }
        return 0;
    }
    TableEntryReader Reader() override {
        return TableEntryReader(in_.table ? std::string_view(*in_.table) : std::string_view());
    }
    int Append(int64_t end, std::string_view bytes) override {
        out_->table->resize(static_cast<size_t>(end));
        out_->table->append(bytes);
        return 0;
    }
    int ReplaceTable(const std::string& bytes) override {
        out_->table = bytes;
        return 0;
    }
    void CloseTable() override {}

  private:
    const TableBytes& in_;
    TableBytes* out_;
};

constexpr size_t kReadChunk = 65536;

// How the entries of one table file hold their text.
struct TableText {
    bool utf8 = false;

    // A UTF-8 table may still hold an entry with broken bytes; it is decoded as code page 932
    // rather than refused, so one bad name does not cost the whole block.
    std::string Decode(std::string_view bytes) const {
        if (utf8 && IsValidUtf8(bytes)) return std::string(bytes);
        return Cp932ToUtf8Escaped(bytes);
    }
    std::optional<std::string> Encode(std::string_view text) const {
        if (utf8) return std::string(text);
        return table::EncodeCp932Exactly(text);
    }
};

struct Block {
    std::string folder;
    std::vector<std::string> files;
};

std::string FolderKey(std::string_view folder) {
    return AdjustTrailingDelimiter(folder, false);
}

// Leaves the reader after the first entry, so a block must be sought before it is read. An empty
// table or an unreadable first entry counts as code page 932.
bool IsUtf8Table(TableEntryReader& in) {
    if (!in.Seek(0)) return false;
    std::optional<std::string> first = TQStretchableFileOperation::ReadEntry(in);
    return first && *first == kUtf8TableEntry;
}

// The block at `offset` when it is readable and holds `folder`.
std::optional<Block> ReadBlock(TableEntryReader& in, const TableText& text, int64_t offset,
                               std::string_view folder) {
    if (offset < 0 || !in.Seek(offset)) return std::nullopt;
    std::optional<std::string> head = TQStretchableFileOperation::ReadEntry(in);
    if (!head || *head != kFolderListEntry) return std::nullopt;
    std::optional<std::string> name = TQStretchableFileOperation::ReadEntry(in);
    if (!name) return std::nullopt;
    Block block;
    block.folder = text.Decode(*name);
    // An index line can be out of date, for instance when the table was rewritten but saving the
    // index failed. Without this check another folder's listing would be taken for this one's.
    if (!EqualsNoCase(block.folder, folder)) return std::nullopt;
    // One to three stray bytes at the end of the file make ReadEntry fail, and the block is
    // refused. A folder with no entries gives a block with empty `files`, which is still a hit.
    while (in.Remaining() > 0) {
        std::optional<std::string> entry = TQStretchableFileOperation::ReadEntry(in);
        if (!entry) return std::nullopt; // cut or damaged: the listing would be partial
        if (*entry == kFolderListEntry) break;
        block.files.push_back(text.Decode(*entry));
    }
    return block;
}

// nullopt has two causes: text that the table's encoding cannot hold, or an entry above
// kMaxTableEntry. For folder C:\a with the one path b.txt the block takes 16 + 8 + 9 = 33 bytes,
// each entry being 4 bytes of length and its text.
std::optional<std::string> EncodeBlock(const TableText& text, std::string_view folder,
                                       const std::vector<std::string>& files) {
    std::string out;
    auto add = [&](std::string_view t) {
        std::optional<std::string> bytes = text.Encode(t);
        return bytes && TQStretchableFileOperation::WriteEntry(out, *bytes);
    };
    if (!add(kFolderListEntry) || !add(folder)) return std::nullopt;
    for (const std::string& f : files)
        if (!add(f)) return std::nullopt;
    return out;
}

// Four bytes of length and six of text, so the first block of a UTF-8 table begins at offset 10.
std::string Utf8Marker() {
    std::string out;
    TQStretchableFileOperation::WriteEntry(out, kUtf8TableEntry);
    return out;
}

// Rewrites a code page 932 table as a UTF-8 one holding every block the index reaches, in
// their order in the file, followed by `newBlock` (UTF-8) for `newFolder`. On success `index`
// holds the new offsets; on failure nothing has changed.
int ConvertToUtf8(TableStore& store, TableIndex& index, const std::string& newFolder,
                  const std::string& newBlock) {
    struct Carried {
        int64_t offset;
        std::string name;
        Block block;
    };
    std::vector<Carried> carried;
    {
        TableEntryReader in = store.Reader();
        const TableText cp932;
        for (const auto& [name, offsetText] : index.lines()) {
            std::optional<int64_t> offset = table::ParseTableOffset(offsetText);
            // Unlike the folder asked for, another folder's bad offset does not throw; its line is
            // left out of the new index.
            if (!offset) continue;
            if (std::optional<Block> block = ReadBlock(in, cp932, *offset, name))
                carried.push_back({*offset, name, std::move(*block)});
            // A failed read must stop the rewrite, since going on would drop blocks that are still
            // in the old table.
            if (in.Error()) return in.Error();
        }
    }
    std::sort(carried.begin(), carried.end(),
              [](const Carried& a, const Carried& b) { return a.offset < b.offset; });

    const TableText utf8{true};
    std::string out = Utf8Marker();
    TableIndex converted;
    for (const Carried& c : carried) {
        // Entries grow in UTF-8: one that no longer fits is left to be scanned again.
        if (std::optional<std::string> bytes = EncodeBlock(utf8, c.block.folder, c.block.files)) {
            // The length of `out` before the block is added is the block's offset: after the
            // 10-byte marker and a first block of 33 bytes, the second gets 43.
            converted.Set(c.name, std::to_string(out.size()));
            out += *bytes;
        }
    }
    converted.Set(newFolder, std::to_string(out.size()));
    out += newBlock;
    if (int err = store.ReplaceTable(out)) return err;
    index = std::move(converted);
    return 0;
}
} // namespace

TableFormatError::TableFormatError(const std::string& indexFile, const std::string& line)
    : std::runtime_error("table index " + indexFile + ": the offset is not a number: " + line),
      indexFile_(indexFile), line_(line) {}

TableEntryReader::TableEntryReader(io::File& file) : file_(&file) {
    // A size that cannot be read becomes 0 with the error kept. Reads then stop at the bounds
    // check, and Build asks Error() before it could take the 0 for an empty table.
    size_ = file.Size();
    if (size_ < 0) {
        error_ = EIO;
        size_ = 0;
    }
}

TableEntryReader::TableEntryReader(std::string_view bytes)
    : bytes_(bytes), size_(static_cast<int64_t>(bytes.size())) {}

bool TableEntryReader::Seek(int64_t offset) {
    if (offset < 0 || offset > size_) return false;
    pos_ = offset;
    return true;
}

bool TableEntryReader::Read(char* out, size_t size) {
    if (static_cast<uint64_t>(Remaining()) < size) return false;
    if (!file_) {
        if (size > 0) std::memcpy(out, bytes_.data() + pos_, size);
        pos_ += static_cast<int64_t>(size);
        return true;
    }
    while (size > 0) {
        // In a 100000-byte file, reading 4 bytes at 0 fills the buffer with 65536. A read of 70000
        // bytes then takes the 65532 left there, refills at 65536 with the last 34464 and copies
        // 4468 of them.
        int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(buffer_.size());
        if (pos_ >= bufferStart_ && pos_ < bufferEnd) {
            size_t n = std::min(size, static_cast<size_t>(bufferEnd - pos_));
            std::memcpy(out, buffer_.data() + (pos_ - bufferStart_), n);
            out += n;
            size -= n;
            pos_ += static_cast<int64_t>(n);
            continue;
        }
        if (int err = file_->Seek(static_cast<uint64_t>(pos_))) {
            error_ = err;
            return false;
        }
        // Large reads go straight to `out`; small ones fill the buffer.
        bool direct = size >= kReadChunk;
        char* dst = out;
        size_t want = size;
        if (!direct) {
            want = static_cast<size_t>(std::min<int64_t>(kReadChunk, Remaining()));
            buffer_.resize(want);
            dst = buffer_.data();
            bufferStart_ = pos_;
        }
        size_t got = 0;
        while (got < want) {
            int64_t n = file_->Read(dst + got, want - got);
            // A result of 0 leaves error_ alone: a file that became shorter is treated like a
            // damaged block, which Build replaces, while a system failure makes Build go on from a
            // scan without writing.
            if (n < 0) error_ = EIO;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got < want) { // the file shrank while being read, or the system failed
            // The buffer was already resized to `want`, so its tail may hold no file bytes;
            // emptied, it cannot serve them to a later Read.
            buffer_.clear();
            return false;
        }
        if (direct) {
            pos_ += static_cast<int64_t>(size);
            return true;
        }
    }
    return true;
}

std::optional<std::string> TQStretchableFileOperation::ReadEntry(TableEntryReader& in) {
    if (in.Remaining() < 4) return std::nullopt;
    unsigned char b[4];
    if (!in.Read(reinterpret_cast<char*>(b), 4)) return std::nullopt;
    // Going through unsigned values keeps high bytes from being sign-extended. 0C 00 00 00 gives
    // 12, and FF FF FF FF gives -1, which is refused below.
    auto length = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                       uint32_t{b[3]} << 24);
    // Tested before the string is made, so a damaged length cannot ask for a huge allocation. A
    // length of 0 passes and gives an empty string, not nullopt.
    if (length < 0 || length > kMaxTableEntry || length > in.Remaining()) return std::nullopt;
    std::string text(static_cast<size_t>(length), '\0');
    if (!in.Read(text.data(), text.size())) return std::nullopt;
    return text;
}

bool TQStretchableFileOperation::WriteEntry(std::string& out, std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(kMaxTableEntry)) return false;
    auto n = static_cast<uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(n >> shift));
    out += bytes;
    return true;
}

bool TQOrvaneTable::ReadTable() {
    FileStore store(TableFile, IndexFile);
    return Read(store);
}

bool TQOrvaneTable::ReadTableFrom(const TableBytes& bytes) {
    MemoryStore store(bytes, nullptr);
    return Read(store);
}

bool TQOrvaneTable::BuildTable() {
    FileStore store(TableFile, IndexFile);
    return Build(store);
}

bool TQOrvaneTable::BuildTableIn(TableBytes& bytes) {
    // Reading goes on from a copy, which the writes to `bytes` cannot move under the reader.
    const TableBytes before = bytes;
    MemoryStore store(before, &bytes);
    return Build(store);
}

bool TQOrvaneTable::Read(TableStore& store) {
    lastError_ = 0;
    Files.clear();
    const std::string key = FolderKey(Folder);
    bool exists = true;
    // The table is asked for before the index, so a missing table gives a plain false even when
    // the folder's index line is malformed.
    if (int err = store.OpenTable(false, exists)) {
        lastError_ = err;
        return false;
    }
    if (!exists) return false;
    std::string indexBytes;
    if (int err = store.ReadIndex(indexBytes, exists)) {
        lastError_ = err;
        return false;
    }
    if (!exists) return false;
    TableIndex index = TableIndex::Parse(indexBytes);
    const std::string* offsetText = index.Find(key);
    if (!offsetText) return false;
    std::optional<int64_t> offset = table::ParseTableOffset(*offsetText);
    if (!offset) throw TableFormatError(IndexFile, key + "=" + *offsetText);

    TableEntryReader in = store.Reader();
    const TableText text{IsUtf8Table(in)};
    std::optional<Block> block = ReadBlock(in, text, *offset, key);
    lastError_ = in.Error();
    if (!block) return false;
    Files = std::move(block->files);
    return true;
}

bool TQOrvaneTable::Build(TableStore& store) {
    lastError_ = 0;
    const std::string key = FolderKey(Folder);
    auto scan = [&](std::vector<std::string>& list) {
        list.clear();
        return ListFolderFiles && ListFolderFiles(Folder, FileMask, SubFolder, list);
    };
    // When the cache cannot be read or written the run still gets a true listing.
    auto scanOnly = [&](int err) {
        lastError_ = err;
        std::vector<std::string> list;
        bool ok = scan(list);
        Files = ok ? std::move(list) : std::vector<std::string>{};
        return ok;
    };

    std::string indexBytes;
    bool indexExists = true;
    if (int err = store.ReadIndex(indexBytes, indexExists)) return scanOnly(err);
    TableIndex index = TableIndex::Parse(indexBytes);
    std::optional<int64_t> cachedOffset;
    if (const std::string* offsetText = index.Find(key)) {
        cachedOffset = table::ParseTableOffset(*offsetText);
        // Thrown before OpenTable below, which could create the table. Only this folder's line is
        // checked; bad offsets of other folders do not stop the build.
        if (!cachedOffset) throw TableFormatError(IndexFile, key + "=" + *offsetText);
    }
    // Compares with the bytes read, so an unchanged index is not written again, while a new order
    // or a dropped line counts as a change. An earlier error is kept over the index's own.
    auto saveIndex = [&] {
        std::string bytes = index.Serialize();
        if (indexExists && bytes == indexBytes) return;
        if (int err = store.ReplaceIndex(bytes); err && !lastError_) lastError_ = err;
    };

    bool tableExists = true;
    if (int err = store.OpenTable(true, tableExists)) return scanOnly(err);
    TableEntryReader in = store.Reader();
    if (in.Error()) return scanOnly(in.Error());
    // Remaining() is the whole size only while the reader is at 0, so this comes before
    // IsUtf8Table moves it. It serves as both the append position and the new block's offset.
    const int64_t end = in.Remaining();
    const TableText text{end > 0 && IsUtf8Table(in)};
    if (cachedOffset) {
        if (ReadBlock(in, text, *cachedOffset, key)) {
            saveIndex();
            return false;
        }
        if (in.Error()) return scanOnly(in.Error());
        // Only the copy in memory changes here; saveIndex writes it on both ways out below, so the
        // bad line goes even when the scan fails.
        index.Erase(key); // no readable block there: make a fresh one
    }

    std::vector<std::string> listing;
    if (!scan(listing)) {
        Files.clear();
        saveIndex();
        return false;
    }

    std::optional<std::string> block = EncodeBlock(text, key, listing);
    std::string utf8Block;
    // A second try in UTF-8 tells the causes apart: if it works, the text did not fit code page
    // 932; if not, an entry is too long and utf8Block stays empty.
    if (!block && !text.utf8) {
        if (std::optional<std::string> b = EncodeBlock(TableText{true}, key, listing))
            utf8Block = std::move(*b);
    }
    if (block) {
        // Appended after whatever the file holds; the index line is written only after the
        // block, so that it never leads to a half-written one.
        if (int err = store.Append(end, *block)) {
            // The folder has no index line at this point, so after a failed append the saved index
            // does not point at a missing block.
            lastError_ = err;
        } else {
            index.Set(key, std::to_string(end));
        }
    } else if (!utf8Block.empty() && end == 0) {
        // An empty table can become UTF-8 without a rewrite; the marker has to be its first entry,
        // so the block's offset is 10, not 0.
        std::string bytes = Utf8Marker();
        const size_t at = bytes.size();
        bytes += utf8Block;
        if (int err = store.Append(0, bytes)) {
            lastError_ = err;
        } else {
            index.Set(key, std::to_string(at));
        }
    } else if (!utf8Block.empty()) {
        if (int err = ConvertToUtf8(store, index, key, utf8Block)) lastError_ = err;
    }
    // Otherwise an entry is too long for any table: the listing is used without a cache.
    store.CloseTable();
    saveIndex();
    Files = std::move(listing);
    return true;
}

void TQOrvaneTable::ReadOrBuildTable() {
    if (!ReadTable()) BuildTable();
}

int TQOrvaneTable::DeleteTables() const {
    return DeleteTables(TableFile, IndexFile);
}

int TQOrvaneTable::DeleteTables(const std::string& tableFile, const std::string& indexFile) {
    int result = 0;
    for (const std::string* path : {&tableFile, &indexFile}) {
        // Both files are tried even when the first cannot be removed, and the first failure is
        // returned. A file already gone counts as removed.
        int err = io::RemoveFile(*path);
        if (err && !io::IsNotFoundError(err) && !result) result = err;
    }
    return result;
}

} // namespace orv
