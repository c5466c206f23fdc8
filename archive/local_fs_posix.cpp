/*
 * Serves the archive code's file requests through POSIX calls, returning 0 on success and the
 * errno value on failure. GetFileInfo fills its result from a single stat and derives the DOS
 * stamp through UnixTimeToDosStamp, so queried and converted stamps agree. Nothing is kept between
 * calls except the thread's errno, which LastError reads.
 */
#include "archive/local_fs.h"

#include "common/datetime.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace orv::lha::localfs {

int GetFileInfo(const std::string& path, FileInfo& info) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    info.is_directory = S_ISDIR(st.st_mode);
    info.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    info.unix_time = st.st_mtime;
    info.dos_stamp = UnixTimeToDosStamp(st.st_mtime);
    info.attributes = info.is_directory ? 0x10 : 0x20;
    // Only the owner's write bit counts: a file of mode 0444 gets 0x20 | 0x01 = 0x21.
    if (!(st.st_mode & S_IWUSR)) info.attributes |= 0x01;
    return 0;
}

uint32_t UnixTimeToDosStamp(int64_t unix_time) {
    time_t t = static_cast<time_t>(unix_time);
    struct tm tm {};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (0u << 25) | (1u << 21) | (1u << 16);
    CivilTime c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    // A leap second can arrive as 60 and is held to 59.
    c.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    if (c.year > 2107) {
        c = CivilTime{2107, 12, 31, 23, 59, 58};
    }
    return PackDosStamp(c);
}

int64_t DosStampToUnixTime(uint32_t dos_stamp) {
    CivilTime c = UnpackDosStamp(dos_stamp);
    struct tm tm {};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // With -1, mktime itself works out whether daylight saving applied on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

int SetModificationTime(const std::string& path, int64_t unix_time) {
    struct timeval tv[2] = {};
    tv[0].tv_sec = tv[1].tv_sec = static_cast<time_t>(unix_time);
    return ::utimes(path.c_str(), tv) == 0 ? 0 : errno;
}

int RenameReplacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CreateNewFile(const std::string& path) {
    // O_EXCL makes the existence check and the creation one step, so two processes can't both take
    // the same name.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool IsExistsError(int err) {
    return err == EEXIST;
}

int LastError() {
    return errno ? errno : kShortRead;
}

} // namespace orv::lha::localfs
