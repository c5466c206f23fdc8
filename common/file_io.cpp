#include "common/file_io.h"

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

} // namespace orv::io
