#include "common/compare.h"

#include "common/text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace orv {
namespace {
#include "common/upcase_table.inc"

// Reads the next UTF-16 code unit of a UTF-8 string (the second half of a surrogate pair is
// returned on the next call), so that ordering follows UTF-16 as on Windows.
struct Utf16Cursor {
    std::string_view s;
    size_t pos = 0;
    char16_t pendingLow = 0;

    bool Done() const { return pos >= s.size() && pendingLow == 0; }
    char16_t Next() {
        if (pendingLow) {
            char16_t c = pendingLow;
            pendingLow = 0;
            return c;
        }
        auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            ++pos;
            return b;
        }
        char32_t cp = NextCodePoint(s, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            pendingLow = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            return static_cast<char16_t>(0xD800 + (cp >> 10));
        }
        return static_cast<char16_t>(cp);
    }
};
} // namespace

char16_t UpcaseChar(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    auto it = std::lower_bound(std::begin(kUpcase), std::end(kUpcase), c,
                               [](const uint16_t(&p)[2], char16_t v) { return p[0] < v; });
    return (it != std::end(kUpcase) && (*it)[0] == c) ? static_cast<char16_t>((*it)[1]) : c;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    // Equal bytes are skipped fast, ASCII letters are folded in place, and only text that
    // differs outside ASCII goes through UTF-16 (ASCII orders the same in both forms).
    size_t i = 0;
    const size_t n = std::min(a.size(), b.size());
    while (i < n) {
        while (i < n && a[i] == b[i])
            ++i;
        if (i == n) break;
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80) {
            // Back to the start of the character both strings share the beginning of.
            while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
                --i;
            break;
        }
        x = (x >= 'a' && x <= 'z') ? x - 32 : x;
        y = (y >= 'a' && y <= 'z') ? y - 32 : y;
        if (x != y) return x < y ? -1 : 1;
        ++i;
    }
    if (i == n) {
        if (a.size() == b.size()) return 0;
        return a.size() < b.size() ? -1 : 1;
    }
    Utf16Cursor ca{a.substr(i)}, cb{b.substr(i)};
    while (!ca.Done() && !cb.Done()) {
        char16_t x = UpcaseChar(ca.Next());
        char16_t y = UpcaseChar(cb.Next());
        if (x != y) return x < y ? -1 : 1;
    }
    if (ca.Done() && cb.Done()) return 0;
    return ca.Done() ? -1 : 1;
}

std::string UpcaseText(std::string_view text) {
    std::u16string w = Utf8ToUtf16(text);
    for (auto& c : w)
        c = UpcaseChar(c);
    return Utf16ToUtf8(w);
}

} // namespace orv
