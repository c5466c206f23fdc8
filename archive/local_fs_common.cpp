#include "archive/local_fs.h"

#include "common/file_io.h"
#include "common/temporary_name.h"

namespace orv::lha::localfs {

std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of(kSeparator == '/' ? "/" : "\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

int CreateTemporaryBeside(const std::string& target, std::string& temp) {
    const std::string folder = FolderOf(target);
    int err = 0;
    // A name that is taken belongs to a temporary of an earlier process of the same id, or to
    // a user's file: the next sequence is tried, a bounded number of times.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp = folder + io::NewTemporaryName();
        err = CreateNewFile(temp);
        if (!IsExistsError(err)) break;
    }
    if (err) temp.clear();
    return err;
}

std::string JoinNative(const std::string& base, const std::string& relative) {
    std::string out = base;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += kSeparator;
    for (char c : relative)
        out += (c == '\\' || c == '/') ? kSeparator : c;
    return out;
}

} // namespace orv::lha::localfs
