#include "archive/local_fs.h"

#include <atomic>
#include <chrono>

namespace orv::lha::localfs {

std::string TemporaryNameBeside(const std::string& path) {
    // Unique enough beside one archive: the clock, the process's counter and an address.
    static std::atomic<unsigned> counter{0};
    auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix =
        now * 1000003ULL + counter++ * 7919ULL + reinterpret_cast<uintptr_t>(&counter);
    return path + ".~" + std::to_string(mix % 100000000ULL) + ".tmp";
}

std::string JoinNative(const std::string& base, const std::string& relative) {
    std::string out = base;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += kSeparator;
    for (char c : relative)
        out += (c == '\\' || c == '/') ? kSeparator : c;
    return out;
}

} // namespace orv::lha::localfs
