#pragma once
// Table files: the listing cache of folder items that use a table.
//
// Such an item takes its source listing from the project's table file instead of scanning the
// folder: the first run that needs a folder scans it and appends the listing as a block; later
// runs read the block back. The cache is keyed by folder only (not by masks).
//
// Table file (".tbl"): entries one after another, each a length L (4 bytes, little-endian,
// signed) and L bytes of text in code page 932. A block is the entry "#FOLDERLIST#", the
// folder without a trailing delimiter, then one entry per listed path (folders with a trailing
// "\") up to the next "#FOLDERLIST#" or the end of the file. Blocks are only ever appended.
// Index file (".tat"): see table_index.h.
//
// Text that code page 932 cannot hold is never lost: such a table starts with the entry
// "#UTF8#" and every entry after it is UTF-8 (readers take both kinds). A new table that needs
// it is made so; a code page 932 table that meets such text is rewritten once, atomically, as a
// UTF-8 table holding every block its index reaches (the index gets their new offsets; lines
// that reach no readable block are dropped). The index file turns to UTF-8 with a byte-order
// mark in the same way. Tables with code page 932 text only keep the original bytes.
//
// Damaged files (both files come from disk and are not trusted):
// - An entry whose length is negative, above kMaxTableEntry or past the end of the file is not
//   read; it ends the block.
// - A block is readable only when the entry at the index offset is "#FOLDERLIST#", the next
//   one is the folder (compared without regard to case, as the index is), and its listing ends
//   exactly at the next "#FOLDERLIST#" or at the end of the file. Anything else (offset
//   negative or past the end, pointing into a block, another folder, a bad or cut entry inside
//   the listing) counts as no block: ReadTable returns false and BuildTable drops the index
//   line and appends a fresh block, so that a run never works from a partial listing.
// - An index offset that is not a decimal number throws TableFormatError (the run ends with
//   its failure code) from both ReadTable and BuildTable, before anything is written.
// - Index lines without "=" are ignored.
// I/O failures are no exceptions: they are kept in LastError() and the run goes on from a scan.
//
// The same reading and building work on the two files' bytes held in memory (TableBytes), as
// the fuzzer and tests use them; the file-based calls are that work over the files.

#include "common/file_io.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr int32_t kMaxTableEntry = 262144; // bytes of text in one entry
inline constexpr std::string_view kFolderListEntry = "#FOLDERLIST#";
inline constexpr std::string_view kUtf8TableEntry = "#UTF8#";

// An index line whose offset is not a number.
class TableFormatError : public std::runtime_error {
  public:
    TableFormatError(const std::string& indexFile, const std::string& line);
    const std::string& indexFile() const { return indexFile_; }
    const std::string& line() const { return line_; }

  private:
    std::string indexFile_;
    std::string line_;
};

namespace table {
class TableStore;
}

// The table file and its index as bytes; nullopt stands for a file that does not exist.
struct TableBytes {
    std::optional<std::string> table;
    std::optional<std::string> index;
};

// Buffered reading of a table file from its start, or reading of table bytes in memory (which
// must outlive the reader); the size is taken when it is made.
class TableEntryReader {
  public:
    explicit TableEntryReader(io::File& file);
    explicit TableEntryReader(std::string_view bytes);
    bool Seek(int64_t offset); // false past the end
    int64_t Position() const { return pos_; }
    int64_t Remaining() const { return size_ - pos_; }
    // Exactly `size` bytes, or false (and Error() when the system failed).
    bool Read(char* out, size_t size);
    int Error() const { return error_; }

  private:
    io::File* file_ = nullptr;
    std::string_view bytes_; // when reading memory
    int64_t size_ = 0;
    int64_t pos_ = 0;
    std::string buffer_;
    int64_t bufferStart_ = 0;
    int error_ = 0;
};

class TQStretchableFileOperation {
  public:
    virtual ~TQStretchableFileOperation() = default;
    virtual bool BuildTable() = 0;
    virtual bool ReadTable() = 0;

    // The bytes of the next entry; nullopt when fewer than 4 bytes remain or the length is
    // negative, above kMaxTableEntry or past the end (the reader then stands after the
    // length, so that reading could go on with the next 4 bytes).
    static std::optional<std::string> ReadEntry(TableEntryReader& in);
    // Appends the length and the bytes to `out`; false (nothing appended) when the text is
    // longer than kMaxTableEntry.
    static bool WriteEntry(std::string& out, std::string_view bytes);
};

class TQOrvaneTable : public TQStretchableFileOperation {
  public:
    bool SubFolder = false;
    std::string IndexFile; // the ".tat" path
    std::string Folder;    // a trailing delimiter is ignored
    std::string TableFile; // the ".tbl" path
    std::string FileMask;
    std::vector<std::string> Files; // the listing read or built
    std::string ExcludeMask;        // applied by the engine, not part of the cache

    // The engine's folder scan: fills `list` with the paths below `folder` that match `masks`
    // (folders with a trailing "\"); false when the folder does not exist. Not set: no scan.
    std::function<bool(const std::string& folder, const std::string& masks, bool recursive,
                       std::vector<std::string>& list)>
        ListFolderFiles;

    // Files := the folder's cached listing; true when a readable block was found. False, with
    // Files empty, when the table file does not exist, the index has no line for the folder or
    // the block is not readable.
    bool ReadTable() override;
    // When the index already has a readable block for the folder: false, Files untouched.
    // Otherwise scans, appends the block and its index line: true with Files := the listing
    // (also when writing the cache failed, see LastError). A failed scan caches nothing and
    // gives false with Files empty. The index file is rewritten (sorted, atomically) whenever
    // that changes its bytes.
    bool BuildTable() override;
    // ReadTable and BuildTable on the bytes instead of the files TableFile and IndexFile.
    bool ReadTableFrom(const TableBytes& bytes);
    bool BuildTableIn(TableBytes& bytes);
    // ReadTable, and BuildTable when it finds nothing: what the engine does for such an item.
    void ReadOrBuildTable();
    // Removes the table and its index (complete runs do this).
    int DeleteTables() const;
    static int DeleteTables(const std::string& tableFile, const std::string& indexFile);

    // The system error code of the last failed file operation of the last call; 0 for none.
    int LastError() const { return lastError_; }

  private:
    bool Read(table::TableStore& store);
    bool Build(table::TableStore& store);
    int lastError_ = 0;
};

} // namespace orv
