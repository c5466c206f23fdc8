#pragma once
// Orvane's LHA (.lzh) archives: list, extract, add or replace, remove.
//
// Archives are outside input: every size and length is checked against the file before it is
// used, so a damaged archive gives an error status, never a crash or an allocation of its
// choosing. Changes write a new archive beside the old one and replace it only when the new
// one is complete; entries that are not changed are copied byte for byte.
//
// Archives written here use level-1 headers (the stored MS-DOS date and time is what List
// gives back, and every LHA reader accepts them) with -lh5- data, or -lh0- when compressing
// does not help. Names are stored in code page 932; a name that code page 932 cannot hold is
// stored in UTF-8 and marked with the code-page extension (65001).
//
// Nothing here throws except std::bad_alloc.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::lha {

enum class ErrorCode {
    None = 0,
    UnknownArchiveType, // the path's extension names no supported archiver
    Io,                 // a file operation failed; Status::system_error holds the code
    BadHeader,          // malformed header, or sizes and lengths that run past the file
    BadHeaderChecksum,  // level-0/1 header sum
    BadHeaderCrc,       // extended header 0x00
    BadDataCrc,         // CRC-16 of the extracted data
    CorruptData,        // the compressed stream is malformed or runs past its sizes
    UnsupportedMethod,  // a method this reader cannot decode
    InvalidName,        // a name that cannot be stored (absolute, "..", too long)
    TooLarge,           // a file of 4 GiB or more
    NotFound,           // no entry of that name
};

struct [[nodiscard]] Status {
    ErrorCode code = ErrorCode::None;
    int system_error = 0; // errno natively, GetLastError() on Windows
    std::string message;  // English, for logs and tools

    bool ok() const { return code == ErrorCode::None; }
    static Status Ok() { return {}; }
    static Status Fail(ErrorCode code, std::string message, int system_error = 0) {
        return Status{code, system_error, std::move(message)};
    }
};

// The text of the error the engine reports when the archive type cannot be chosen.
inline constexpr std::string_view kUnknownArchiveTypeText = "Cannnot detect archive type.";

struct Entry {
    std::string name;       // UTF-8, "\" between folders; a folder entry ends with "\"
    std::string method;     // "-lh5-", "-lh0-", "-lhd-", ... as stored (5 characters)
    uint32_t dos_stamp = 0; // local time, date << 16 | time (level 2/3: from the Unix time)
    std::optional<int64_t> unix_time; // UTC seconds, when the header carries them
    uint64_t packed_size = 0;
    uint64_t original_size = 0;
    uint16_t crc = 0; // CRC-16 of the original data
    int header_level = 0;
    uint8_t os_id = 0;
    uint16_t attribute = 0x20; // MS-DOS attributes (level 0 byte 19 or extended header 0x40)
    bool is_directory = false;
    bool name_decoded = true;   // false when the stored name bytes were not valid text
    uint64_t header_offset = 0; // where the entry starts in the archive
    uint64_t header_size = 0;   // the data follows the header
};

enum class Method { Stored, Lh5, Lh6, Lh7 };

struct PackOptions {
    int header_level = 1;        // 0, 1 or 2 (0 cannot hold names outside code page 932)
    Method method = Method::Lh5; // data that does not shrink is stored (-lh0-) anyway
    unsigned threads = 0;        // compression threads; 0 = one per processor
};

// Called with the entry name (as List gives it) while that entry is being packed: once when it
// starts and again as large files progress.
using ProgressCallback = std::function<void(const std::string& entry_name)>;

struct PackReport {
    std::vector<std::string> packed; // entry names written, in archive order
    // A name that was not packed; its old entry, if any, stays as it was.
    struct Failure {
        size_t index = 0; // position in the names given to Pack
        std::string name; // as given
        // Never 0 in system_error: GetLastError() on Windows (32 for a file open elsewhere
        // without read sharing, 2 for one that has gone, 223 for 4 GiB or more), errno natively
        // (EFBIG for 4 GiB or more).
        Status status;
    };
    std::vector<Failure> failed; // in the order of the names
};

class LhaArchive {
  public:
    explicit LhaArchive(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // All entries in archive order. On a damaged archive, the entries before the damage
    // are in `entries` and the status says what is wrong.
    Status List(std::vector<Entry>& entries) const;

    // Decodes an entry (as List gave it) and checks the CRC of its data.
    Status Extract(const Entry& entry, std::string& data) const;
    // Writes the entry's data to `target` (replaced only when the data checks out) and gives
    // it the entry's modification time.
    Status ExtractToFile(const Entry& entry, const std::string& target) const;

    // Packs the files (or folders) named relative to `base_folder` ("/" and "\" alike),
    // creating the archive when it does not exist. An entry of the same name (compared
    // without regard to case) is replaced: it is dropped and the new version appended,
    // the way LHA tools update. Names that cannot be packed (not found, not readable, open
    // elsewhere, too large, not a storable name) are listed in the report with the system's
    // code; the status stays ok, the other names are packed and the failed ones keep their old
    // entry. Fails without touching the archive when the archive cannot be read completely or
    // the new one cannot be written or put in place (Status::system_error holds the code).
    Status Pack(const std::string& base_folder, const std::vector<std::string>& names,
                const PackOptions& options = {}, const ProgressCallback& progress = {},
                PackReport* report = nullptr);

    // Removes the entries of these names ("/" and "\" alike, without regard to case); a
    // folder entry takes the entries below it along. An archive left without entries is
    // deleted. NotFound when no name matched (the archive is then untouched). A failure carries
    // the system's code in Status::system_error: that of the file operation that failed,
    // ERROR_FILE_NOT_FOUND / ENOENT for NotFound, ERROR_FILE_CORRUPT / EBADMSG for an archive
    // that cannot be read completely (and is left as it is).
    Status Remove(const std::vector<std::string>& names, int* removed = nullptr);

  private:
    std::string path_;
};

// Chooses the archiver for a path by its extension, as the engine does: only ".lzh" (in
// any case) is supported; anything else fails with UnknownArchiveType and the message
// kUnknownArchiveTypeText.
Status OpenArchive(const std::string& path, std::optional<LhaArchive>& archive);

// The name as List gives it for a relative name given with either delimiter: "\" between
// folders, no leading delimiter.
std::string NormalizeEntryName(std::string_view name);
// Whether two entry names denote the same entry (case and delimiters do not matter, nor a
// folder entry's trailing delimiter).
bool SameEntryName(std::string_view a, std::string_view b);

} // namespace orv::lha
