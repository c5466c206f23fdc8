#include "archive/local_fs.h"

#include <random>

namespace orv::lha::localfs {

std::string TemporaryNameBeside(const std::string& path) {
    std::random_device rd;
    return path + ".~" + std::to_string(rd() % 1000000) + ".tmp";
}

std::string JoinNative(const std::string& base, const std::string& relative) {
    std::string out = base;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += kSeparator;
    for (char c : relative) out += (c == '\\' || c == '/') ? kSeparator : c;
    return out;
}

} // namespace orv::lha::localfs
