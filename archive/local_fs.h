#pragma once
// The few file-system services the archive code needs beyond common/file_io.h: file stamps,
// setting a modification time, the temporary a new archive is written to, and renaming it over
// the old one. Error codes are the system's: GetLastError() on Windows, errno elsewhere.

#include <cstdint>
#include <string>

namespace orv::lha::localfs {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr int kShortRead = 38;     // ERROR_HANDLE_EOF
constexpr int kNotFound = 2;       // ERROR_FILE_NOT_FOUND
constexpr int kIsFolder = 5;       // ERROR_ACCESS_DENIED, what opening a folder as a file gives
constexpr int kInvalidName = 123;  // ERROR_INVALID_NAME
constexpr int kFileTooLarge = 223; // ERROR_FILE_TOO_LARGE
constexpr int kDamaged = 1392;     // ERROR_FILE_CORRUPT
#else
constexpr char kSeparator = '/';
constexpr int kShortRead = 5;     // EIO
constexpr int kNotFound = 2;      // ENOENT
constexpr int kIsFolder = 21;     // EISDIR
constexpr int kInvalidName = 22;  // EINVAL
constexpr int kFileTooLarge = 27; // EFBIG
constexpr int kDamaged = 74;      // EBADMSG
#endif

struct FileInfo {
    bool is_directory = false;
    uint64_t size = 0;
    int64_t unix_time = 0;      // last write, UTC seconds
    uint32_t dos_stamp = 0;     // last write in local time, clamped to 1980..2107
    uint16_t attributes = 0x20; // MS-DOS attributes (0x01 read-only, 0x02 hidden, 0x04 system)
};

// 0, or the error code when the path does not exist or cannot be queried.
[[nodiscard]] int GetFileInfo(const std::string& path, FileInfo& info);

// The local-time DOS stamp of a UTC time, the way file stamps are made.
uint32_t UnixTimeToDosStamp(int64_t unix_time);

// The UTC time of a local-time DOS stamp (for entries that carry no Unix time).
int64_t DosStampToUnixTime(uint32_t dos_stamp);

[[nodiscard]] int SetModificationTime(const std::string& path, int64_t unix_time);

// Renames `from` over `to`, replacing it; a sharing violation is retried briefly.
[[nodiscard]] int RenameReplacing(const std::string& from, const std::string& to);

// The folder part of `path`, with its trailing delimiter ("" for a bare name).
std::string FolderOf(const std::string& path);

// Creates a new, empty file in the folder of `target`, named in the one temporary form of the
// programs (common/temporary_name.h) with this process's id, and gives its path in `temp`.
// The name is taken exclusively: one that exists already is passed over for the next sequence.
[[nodiscard]] int CreateTemporaryBeside(const std::string& target, std::string& temp);

// Creates an empty file that must not exist yet; 0, or the error code (IsExistsError when the
// name is taken).
[[nodiscard]] int CreateNewFile(const std::string& path);
bool IsExistsError(int err);

// The system's code of the last failed call on this thread (for io::File::Read, which gives
// only -1).
int LastError();

// `base` joined with a relative name whose folders are separated by "\".
std::string JoinNative(const std::string& base, const std::string& relative);

} // namespace orv::lha::localfs
