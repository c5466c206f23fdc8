#pragma once
// Whole-file reads, atomic replacement and a small random-access file, over UTF-8 paths.
// On Windows the paths are converted to UTF-16 (with the "\\?\" prefix when long) and every
// open shares read, write and delete, because the two programs read and rewrite the same
// files without a common lock. Error results are system error codes (GetLastError on
// Windows, errno elsewhere); 0 is success.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::io {

#ifdef _WIN32
inline constexpr int kNotFoundError = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr int kNotADiskFileError = 50;  // ERROR_NOT_SUPPORTED
inline constexpr int kFileTooLargeError = 223; // ERROR_FILE_TOO_LARGE
#else
inline constexpr int kNotFoundError = 2;      // ENOENT
inline constexpr int kNotADiskFileError = 95; // EOPNOTSUPP
inline constexpr int kFileTooLargeError = 27; // EFBIG
#endif

// True for the codes that mean "no such file or folder".
bool IsNotFoundError(int err);
// An existing disk file: not a folder, and not a device name (CON, AUX, COM1, "\\.\...").
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path); // an existing folder
// True when the system would take `path` for a device rather than a file: a path that is not
// absolute ("X:\..." or "\\server\share\...") whose name is reserved (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9, CONIN$, CONOUT$, with any extension), and the device namespaces "\\.\" and
// "\\?\" other than a drive or network path through them. An absolute path names a file
// whatever its name (the programs open it in the "\\?\" form). Reading a device may wait for
// ever (a serial port, the console) or never end.
bool IsDevicePath(std::string_view path);
// Reads a disk file whole: a device name is not found, an open handle that is not a disk file
// (a pipe, a character device) is refused, a file larger than `maxSize` is refused, and a file
// another program holds open without sharing is tried again for a moment.
[[nodiscard]] int ReadWholeFile(const std::string& path, std::string& out, uint64_t maxSize = UINT64_MAX);
// Writes `data` to a temporary file beside `path` (common/temporary_name.h, created
// exclusively: a name that exists already is never written over, the next sequence is drawn),
// flushes it and replaces `path` with it, so that readers see either the old or the new
// content. A replace that meets a sharing violation is retried for a short while.
// With `durable` unset the data is not flushed to the medium first (for transient content).
[[nodiscard]] int ReplaceFileAtomically(const std::string& path, std::string_view data, bool durable = true);
// The same for content made piece by piece, so that a long file is never held whole: `write`
// hands each piece to `put` (0 or the error code of the write, which `write` returns).
[[nodiscard]] int ReplaceFileAtomicallyWith(
    const std::string& path,
    const std::function<int(const std::function<int(std::string_view)>& put)>& write,
    bool durable = true);
// 0 or the error code; not [[nodiscard]], since removing is most often a clean-up that may
// fail without harm (callers that depend on it check the code).
int RemoveFile(const std::string& path);
// The names of the files (not folders) directly in `folder`, the short names as well where
// the system keeps them; none when the folder cannot be listed.
std::optional<std::vector<std::string>> ListFileNames(const std::string& folder);
// Creates the folder and all missing parents; 0 when it exists afterwards.
[[nodiscard]] int CreateDirectories(const std::string& path);

#ifdef _WIN32
// The one rule for a replace that meets another program (a virus scanner, an indexer, the
// other Orvane program) holding a file for a moment: sharing, lock and access violations.
bool IsTransientReplaceError(int err);
// Moves `from` over `to` (MoveFileExW with MOVEFILE_REPLACE_EXISTING, and write-through when
// asked), retried every 25 ms while the error is transient, at most `attempts` times.
// 0 or the system error code.
[[nodiscard]] int ReplaceWithRetry(const std::string& from, const std::string& to, bool writeThrough,
                     int attempts = 40);
#endif

// The name of a new temporary of this process (common/temporary_name.h): its id, the stamp of
// its start and a sequence number no other temporary of it has had.
std::string NewTemporaryName();
// The stamp of the start of process `process` as temporary names carry it, or nothing when
// no such process runs or it cannot be asked.
std::optional<uint32_t> ProcessStartStamp(uint32_t process);
// True when `nameOrPath` names a temporary (common/temporary_name.h) whose process is neither
// this one nor running: the leftover of a run that was killed or crashed. A name with a start
// stamp is a leftover also when its id now belongs to a process that began at another time.
bool IsLeftoverTemporary(std::string_view nameOrPath);
// Deletes the leftover temporaries directly in `folder` (not below it); returns how many went.
size_t RemoveLeftoverTemporaries(const std::string& folder);
// Earlier builds wrote their temporaries as "<target>.~<1 to 8 decimal digits>.tmp" and left
// them behind when killed. Deletes those of `targetPath` (files of exactly that form beside
// it, the target's name compared as the system compares file names); returns how many went.
size_t RemoveOldTemporariesOf(const std::string& targetPath);
// True when `name` is of that older form for the target file name `targetName`.
bool IsOldTemporaryOf(std::string_view name, std::string_view targetName);

// The codes of a file that another program holds open without sharing (or locked): worth
// trying again a moment later. `PauseBriefly` waits that moment.
bool IsSharingError(int err);
void PauseBriefly();

class File {
  public:
    // CreateNew fails with the system's "exists" code when the name is taken.
    enum class Mode { Read, ReadWrite, OpenOrCreate, CreateAlways, CreateNew };
    File();
    ~File();
    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    [[nodiscard]] int Open(const std::string& path, Mode mode);
    bool IsOpen() const;
    void Close();
    // Reads up to `size` bytes; returns the count read (0 at the end), -1 on error.
    int64_t Read(void* buffer, size_t size);
    // Writes all bytes; 0 or the error code.
    [[nodiscard]] int Write(const void* data, size_t size);
    [[nodiscard]] int Seek(uint64_t offset);
    int64_t Size() const;
    // True for a regular file on a disk (not a folder, pipe, console or other device).
    bool IsDiskFile() const;
    int64_t Position() const;
    [[nodiscard]] int Flush();
    [[nodiscard]] int Truncate(); // at the current position

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orv::io
