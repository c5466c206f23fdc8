#include "common/file_io.h"

#include "common/temporary_name.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace orv::io {

int LastReadError() {
    return errno ? errno : EIO;
}

bool IsNotFoundError(int err) {
    return err == ENOENT || err == ENOTDIR;
}

bool IsSharingError(int) {
    return false; // no mandatory sharing modes here
}

void PauseBriefly() {
    timespec ts{};
    ts.tv_nsec = 25L * 1000 * 1000;
    nanosleep(&ts, nullptr);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CreateTemporaryBeside(const std::string& path, bool (*exists)(int),
                          File& file, std::string& tmp);

int ReplaceFileAtomically(const std::string& path, std::string_view data, bool durable) {
    return ReplaceFileAtomicallyWith(
        path, [&](const std::function<int(std::string_view)>& put) { return put(data); }, durable);
}

int ReplaceFileAtomicallyWith(
    const std::string& path,
    const std::function<int(const std::function<int(std::string_view)>& put)>& write,
    bool durable) {
    std::string tmp;
    {
        File f;
        if (int err = CreateTemporaryBeside(
                path, [](int e) { return e == EEXIST; }, f, tmp))
            return err;
        int err =
            write([&](std::string_view piece) { return f.Write(piece.data(), piece.size()); });
        if (!err && durable) err = f.Flush();
        if (err) {
            f.Close();
            ::unlink(tmp.c_str());
            return err;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return err;
    }
    return 0;
}

int RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int CreateDirectories(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (DirectoryExists(path)) return 0;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    size_t slash = p.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (int err = CreateDirectories(p.substr(0, slash))) return err;
    }
    if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    return DirectoryExists(p) ? 0 : ENOTDIR;
}

struct File::Impl {
    int fd = -1;
};

File::File() : impl_(std::make_unique<Impl>()) {}
File::~File() {
    Close();
}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;

int File::Open(const std::string& path, Mode mode) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::OpenOrCreate:
        flags |= O_RDWR | O_CREAT;
        break;
    case Mode::CreateAlways:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case Mode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    impl_->fd = ::open(path.c_str(), flags, 0666);
    if (impl_->fd < 0) return errno;
    struct stat st {};
    if (::fstat(impl_->fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        Close();
        return EISDIR;
    }
    return 0;
}

bool File::IsOpen() const {
    return impl_ && impl_->fd >= 0;
}

void File::Close() {
    if (impl_ && impl_->fd >= 0) {
        ::close(impl_->fd);
        impl_->fd = -1;
    }
}

int64_t File::Read(void* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(impl_->fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int File::Write(const void* data, size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(impl_->fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int File::Seek(uint64_t offset) {
    return ::lseek(impl_->fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

bool File::IsDiskFile() const {
    struct stat st {};
    return ::fstat(impl_->fd, &st) == 0 && S_ISREG(st.st_mode);
}

int64_t File::Size() const {
    struct stat st {};
    return ::fstat(impl_->fd, &st) == 0 ? st.st_size : -1;
}

int64_t File::Position() const {
    return ::lseek(impl_->fd, 0, SEEK_CUR);
}

int File::Flush() {
    return ::fsync(impl_->fd) == 0 ? 0 : errno;
}

int File::Truncate() {
    off_t pos = ::lseek(impl_->fd, 0, SEEK_CUR);
    return ::ftruncate(impl_->fd, pos) == 0 ? 0 : errno;
}

} // namespace orv::io

namespace orv::io {

namespace {

// The start time of the process in clock ticks since boot (field 22 of /proc/<pid>/stat),
// modulo 2^32; nothing where /proc cannot tell.
std::optional<uint32_t> StampOf(pid_t pid) {
    std::string stat;
    if (ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", stat) != 0) return std::nullopt;
    // The command name in parentheses may hold spaces: fields are counted after its end.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (at < stat.size() && stat[at] == ' ')
            ++at;
        const size_t begin = at;
        while (at < stat.size() && stat[at] != ' ')
            ++at;
        if (field == 22) {
            if (begin == at) return std::nullopt;
            return static_cast<uint32_t>(std::strtoull(stat.c_str() + begin, nullptr, 10));
        }
    }
    return std::nullopt;
}

uint32_t OwnStamp() {
    static const uint32_t stamp = StampOf(::getpid()).value_or(0);
    return stamp;
}

} // namespace

std::string NewTemporaryName() {
    return TemporaryName(static_cast<uint32_t>(::getpid()), OwnStamp(), NextTemporarySequence());
}

std::optional<uint32_t> ProcessStartStamp(uint32_t process) {
    if (process == 0 || process > static_cast<uint32_t>(std::numeric_limits<pid_t>::max()))
        return std::nullopt;
    if (static_cast<pid_t>(process) == ::getpid()) return OwnStamp();
    return StampOf(static_cast<pid_t>(process));
}

bool IsLeftoverTemporary(std::string_view nameOrPath) {
    std::optional<TemporaryTag> tag = TemporaryTagOf(nameOrPath);
    if (!tag) return false;
    // 0 and numbers beyond pid_t are no process (kill would address a process group).
    if (tag->process == 0 ||
        tag->process > static_cast<uint32_t>(std::numeric_limits<pid_t>::max()))
        return true;
    const auto pid = static_cast<pid_t>(tag->process);
    if (pid == ::getpid()) return tag->started && *tag->started != OwnStamp();
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    if (!tag->started) return false;
    // The id is taken; by the process that made the file only if it began then.
    const std::optional<uint32_t> stamp = StampOf(pid);
    return stamp && *stamp != *tag->started;
}

std::optional<std::vector<std::string>> ListFileNames(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (e->d_type != DT_DIR) names.push_back(e->d_name);
    ::closedir(dir);
    return names;
}

size_t RemoveLeftoverTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(dir))
        if (IsLeftoverTemporary(e->d_name)) leftovers.push_back(e->d_name);
    ::closedir(dir);
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base.push_back('/');
    size_t removed = 0;
    for (const std::string& name : leftovers)
        if (::unlink((base + name).c_str()) == 0) ++removed;
    return removed;
}

size_t RemoveOldTemporariesOf(const std::string& targetPath) {
    const size_t slash = targetPath.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : targetPath.substr(0, slash + 1);
    const std::string name = targetPath.substr(dir.size());
    if (name.empty()) return 0;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    std::vector<std::string> old;
    while (dirent* e = ::readdir(d)) {
        struct stat st {};
        if (IsOldTemporaryOf(e->d_name, name) && ::lstat((dir + e->d_name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            old.push_back(dir + e->d_name);
    }
    ::closedir(d);
    size_t removed = 0;
    for (const std::string& path : old)
        if (::unlink(path.c_str()) == 0) ++removed;
    return removed;
}

} // namespace orv::io
