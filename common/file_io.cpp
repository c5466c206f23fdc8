#include "common/file_io.h"

#include "common/compare.h"
#include "common/temporary_name.h"

namespace orv::io {

int LastReadError(); // the system's code for a failed File::Read, in the platform's file

int ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    File f;
    if (int err = f.Open(path, File::Mode::Read)) return err;
    int64_t size = f.Size();
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char buf[65536];
    for (;;) {
        int64_t n = f.Read(buf, sizeof buf);
        if (n < 0) return LastReadError();
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return 0;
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
    const size_t slash = path.find_last_of(
#ifdef _WIN32
        "\\/:"
#else
        "/"
#endif
    );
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
