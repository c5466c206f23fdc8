#pragma once
// The few file-system services the archive code needs beyond common/file_io.h: file stamps,
// setting a modification time, and renaming a finished archive over the old one.

#include <cstdint>
#include <string>

namespace orv::lha::localfs {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr int kShortRead = 38; // ERROR_HANDLE_EOF
constexpr int kNotFound = 2;   // ERROR_FILE_NOT_FOUND
#else
constexpr char kSeparator = '/';
constexpr int kShortRead = 5; // EIO
constexpr int kNotFound = 2;  // ENOENT
#endif

struct FileInfo {
    bool is_directory = false;
    uint64_t size = 0;
    int64_t unix_time = 0;      // last write, UTC seconds
    uint32_t dos_stamp = 0;     // last write in local time, clamped to 1980..2107
    uint16_t attributes = 0x20; // MS-DOS attributes (0x01 read-only, 0x02 hidden, 0x04 system)
};

// 0, or the error code when the path does not exist or cannot be queried.
int GetFileInfo(const std::string& path, FileInfo& info);

// The local-time DOS stamp of a UTC time, the way file stamps are made.
uint32_t UnixTimeToDosStamp(int64_t unix_time);

// The UTC time of a local-time DOS stamp (for entries that carry no Unix time).
int64_t DosStampToUnixTime(uint32_t dos_stamp);

int SetModificationTime(const std::string& path, int64_t unix_time);

// Renames `from` over `to`, replacing it; a sharing violation is retried briefly.
int RenameReplacing(const std::string& from, const std::string& to);

// A new name for a temporary file beside `path`.
std::string TemporaryNameBeside(const std::string& path);

// `base` joined with a relative name whose folders are separated by "\".
std::string JoinNative(const std::string& base, const std::string& relative);

} // namespace orv::lha::localfs
