/*
 * Serves the archive code's file requests through Win32 calls, returning 0 on success and the
 * GetLastError code on failure. Times pass through FILETIME in both directions: FileTimeToDosStamp
 * makes the stamps for GetFileInfo and UnixTimeToDosStamp alike, and DosStampToUnixTime goes back
 * through local time. Paths given to the system directly are first turned into wide strings by
 * WinPath.
 */
#include "archive/local_fs.h"

#include "common/file_io.h"
#include "common/file_time_win.h"
#include "common/handles_win.h"
#include "common/win_text_win.h"

#include <windows.h>

namespace orv::lha::localfs {
namespace {

uint32_t FileTimeToDosStamp(const FILETIME& utc) {
    FILETIME local;
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
        // Out of the DOS range: the nearest end of it.
        bool late = UnixTimeOf(utc) > 0;
        return late ? ((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u)
                    : ((1u << 21) | (1u << 16));
    }
    // The date takes the high half and the time the low half: midnight on 1 January 2000 has date
    // 0x2821 and time 0, giving 0x28210000.
    return (static_cast<uint32_t>(date) << 16) | time;
}

} // namespace

int GetFileInfo(const std::string& path, FileInfo& info) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &data))
        return static_cast<int>(GetLastError());
    info.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.size = info.is_directory
                    ? 0
                    : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.unix_time = UnixTimeOf(data.ftLastWriteTime);
    info.dos_stamp = FileTimeToDosStamp(data.ftLastWriteTime);
    // The mask keeps the low six bits, which include read-only, hidden, system, directory and
    // archive; newer Windows flags above them are dropped.
    info.attributes = static_cast<uint16_t>(data.dwFileAttributes & 0x3F);
    if (!info.is_directory) info.attributes |= FILE_ATTRIBUTE_ARCHIVE;
    return 0;
}

uint32_t UnixTimeToDosStamp(int64_t unix_time) {
    return FileTimeToDosStamp(FileTimeOfUnix(unix_time));
}

int64_t DosStampToUnixTime(uint32_t dos_stamp) {
    FILETIME local, utc;
    // A stamp that names no real date, such as 0 with its month of zero, fails the conversion and
    // yields 0.
    if (!DosDateTimeToFileTime(static_cast<WORD>(dos_stamp >> 16),
                               static_cast<WORD>(dos_stamp & 0xFFFF), &local) ||
        !LocalFileTimeToFileTime(&local, &utc))
        return 0;
    return UnixTimeOf(utc);
}

int SetModificationTime(const std::string& path, int64_t unix_time) {
    // Backup semantics let a folder be opened too, and asking only for attribute access lets a
    // read-only file take a new time.
    platform::UniqueHandle h(CreateFileW(WinPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    if (!h) return static_cast<int>(GetLastError());
    FILETIME ft = FileTimeOfUnix(unix_time);
    // The null arguments leave the creation and access times as they are.
    return SetFileTime(h.Get(), nullptr, nullptr, &ft) ? 0 : static_cast<int>(GetLastError());
}

int RenameReplacing(const std::string& from, const std::string& to) {
    // Windows will not replace a read-only file (Wine does): the archive's attribute goes.
    const std::wstring wto = WinPath(to);
    const DWORD attributes = GetFileAttributesW(wto.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(wto.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return io::ReplaceWithRetry(from, to, true);
}

int CreateNewFile(const std::string& path) {
    // CREATE_NEW fails when the name exists, so checking and claiming it are one step; the handle
    // closes on return and leaves the empty file behind.
    platform::UniqueHandle h(CreateFileW(WinPath(path).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h ? 0 : static_cast<int>(GetLastError());
}

bool IsExistsError(int err) {
    return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS;
}

int LastError() {
    DWORD err = GetLastError();
    // A zero code would read as success to a caller, so it becomes kShortRead.
    return err ? static_cast<int>(err) : kShortRead;
}

} // namespace orv::lha::localfs
