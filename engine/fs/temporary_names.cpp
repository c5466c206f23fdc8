/*
 * Makes temporary file names that end in a shared suffix, and recognises names with that ending in
 * narrow or UTF-16 text.
 */
#include "engine/fs/file_ops.h"

#include <cstdio>

namespace orv {
namespace {
template <typename Char> bool EndsWithSuffix(std::basic_string_view<Char> name) {
    const std::string_view suffix = kEngineTemporarySuffix;
    // A name that is nothing but the suffix does not count.
    if (name.size() <= suffix.size()) return false;
    const size_t start = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        auto c = static_cast<char32_t>(name[start + i]);
        // Only the name is folded, and only A to Z, so the suffix has to match as it is written.
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c != static_cast<char32_t>(suffix[i])) return false;
    }
    return true;
}
} // namespace

bool IsEngineTemporaryName(std::string_view name) {
    return EndsWithSuffix(name);
}
bool IsEngineTemporaryName(std::u16string_view name) {
    return EndsWithSuffix(name);
}

std::string EngineTemporaryName(uint32_t process, uint32_t sequence) {
    char buf[32];
    // Process 26 and sequence 3 give "~1a-3"; two 8-digit numbers take 19 bytes with the closing
    // zero.
    std::snprintf(buf, sizeof buf, "~%x-%x", static_cast<unsigned>(process),
                  static_cast<unsigned>(sequence));
    return std::string(buf) + std::string(kEngineTemporarySuffix);
}

} // namespace orv
