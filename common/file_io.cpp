#include "common/file_io.h"

#include "common/compare.h"
#include "common/temporary_name.h"

namespace orv::io {

int LastReadError(); // the system's code for a failed File::Read, in the platform's file

namespace {
int ReadOnce(const std::string& path, std::string& out, uint64_t maxSize) {
    out.clear();
    File f;
    if (int err = f.Open(path, File::Mode::Read)) return err;
    if (!f.IsDiskFile()) return kNotADiskFileError;
    int64_t size = f.Size();
    if (size > 0 && static_cast<uint64_t>(size) > maxSize) return kFileTooLargeError;
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char buf[65536];
    for (;;) {
        int64_t n = f.Read(buf, sizeof buf);
        if (n < 0) return LastReadError();
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > maxSize) return kFileTooLargeError;
    }
    return 0;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

bool IsDevicePath(std::string_view path) {
    auto delimiter = [](char c) { return c == '\\' || c == '/'; };
    auto starts = [&](std::string_view p) {
        if (path.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (path[i] != p[i] && !(delimiter(path[i]) && p[i] == '\\')) return false;
        return true;
    };
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto driveRooted = [&](std::string_view p) {
        return p.size() >= 3 && letter(p[0]) && p[1] == ':' && delimiter(p[2]);
    };
    if (starts("\\\\.\\") || starts("\\\\?\\")) {
        // Through a namespace prefix only a drive or network path is a file path.
        std::string_view rest = path.substr(4);
        const bool unc = rest.size() > 4 && AsciiUpper(rest[0]) == 'U' &&
                         AsciiUpper(rest[1]) == 'N' && AsciiUpper(rest[2]) == 'C' &&
                         delimiter(rest[3]);
        return !driveRooted(rest) && !unc;
    }
    if (driveRooted(path)) return false;
    if (path.size() > 2 && delimiter(path[0]) && delimiter(path[1])) return false; // \\server
    const size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "COM1:" ends in its colon: the name is the part before it.
    if (name.empty() && slash != std::string_view::npos && path[slash] == ':') {
        std::string_view before = path.substr(0, slash);
        const size_t s2 = before.find_last_of("\\/:");
        name = s2 == std::string_view::npos ? before : before.substr(s2 + 1);
    }
    // The system ignores the extension and trailing blanks.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    std::string upper;
    for (char c : name)
        upper += AsciiUpper(c);
    static constexpr std::string_view kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view n : kNames)
        if (upper == n) return true;
    const bool comLpt =
        upper.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
    if (comLpt && upper.size() == 4 && upper[3] >= '0' && upper[3] <= '9') return true;
    // COM and LPT with a superscript digit (UTF-8 of U+00B9, U+00B2, U+00B3).
    if (comLpt && upper.size() == 5 && static_cast<unsigned char>(upper[3]) == 0xC2) {
        const unsigned char d = static_cast<unsigned char>(upper[4]);
        if (d == 0xB9 || d == 0xB2 || d == 0xB3) return true;
    }
    return false;
}

int ReadWholeFile(const std::string& path, std::string& out, uint64_t maxSize) {
    out.clear();
#ifdef _WIN32
    if (IsDevicePath(path)) return kNotFoundError;
#endif
    // Another program may hold the file for a moment (a virus scanner, an editor saving it).
    int err = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        err = ReadOnce(path, out, maxSize);
        if (!IsSharingError(err)) break;
        PauseBriefly();
    }
    if (err) out.clear();
    return err;
}

bool IsOldTemporaryOf(std::string_view name, std::string_view targetName) {
    constexpr std::string_view kMark = ".~", kEnd = ".tmp";
    if (targetName.empty() || name.size() <= targetName.size() + kMark.size() + kEnd.size())
        return false;
    const std::string_view target = name.substr(0, targetName.size());
#ifdef _WIN32
    if (!EqualsNoCase(target, targetName)) return false;
#else
    if (target != targetName) return false;
#endif
    std::string_view rest = name.substr(targetName.size());
    if (rest.substr(0, kMark.size()) != kMark || rest.substr(rest.size() - kEnd.size()) != kEnd)
        return false;
    const std::string_view digits =
        rest.substr(kMark.size(), rest.size() - kMark.size() - kEnd.size());
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

// The temporary for a replace of `path`: the next free name of this process's form in the
// target's folder, created exclusively. `exists` tells the system's "name taken" codes.
int CreateTemporaryBeside(const std::string& path, bool (*exists)(int), File& file,
                          std::string& tmp) {
#ifdef _WIN32
    const size_t slash = path.find_last_of("\\/:");
#else
    const size_t slash = path.rfind('/');
#endif
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    int err = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        tmp = folder + NewTemporaryName();
        err = file.Open(tmp, File::Mode::CreateNew);
        if (!err || !exists(err)) break;
    }
    return err;
}

} // namespace orv::io
