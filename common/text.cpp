/*
 * Converts between UTF-8, code page 932 and UTF-16, and chooses the encoding of shared files.
 * Decode and Encode walk the text character by character, and the public code page functions
 * mostly just choose their escaped flag. With that flag, a byte without a meaning in the code page
 * becomes a private code point, U+F700 plus the byte, and can be turned back into that byte.
 * EncodeSharedText and DecodeSharedText are a pair: the first must write only what the second
 * reads back as the same text.
 */
#include "common/text.h"

#include <algorithm>

namespace orv {
namespace {
#include "common/cp932_table.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapeBase = 0xF700;

// Joins the two ranges of lead bytes into one row index for kDouble: 0x81 to 0x9F give 0 to 30,
// 0xE0 to 0xFC give 31 to 59. -1 means the byte is not a lead byte.
int Cp932LeadIndex(unsigned char b) {
    if (b >= 0x81 && b <= 0x9F) return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + 31;
    return -1;
}

// Decodes one character at `pos`; returns 0xFFFF when undefined and consumes one byte then.
uint16_t DecodeOne(std::string_view s, size_t& pos) {
    auto b = static_cast<unsigned char>(s[pos]);
    int lead = Cp932LeadIndex(b);
    if (lead < 0) {
        ++pos;
        return kSingle[b];
    }
    if (pos + 1 >= s.size()) {
        ++pos;
        return 0xFFFF;
    }
    auto t = static_cast<unsigned char>(s[pos + 1]);
    // Only the lead byte is consumed, so the next byte is read on its own; a line break after a
    // broken lead byte stays a line break.
    if (t < 0x40 || t > 0xFC) {
        ++pos;
        return 0xFFFF;
    }
    // An unassigned pair is consumed whole, so that its lead byte can never pair with what
    // follows when the text is written back.
    pos += 2;
    return kDouble[lead][t - 0x40];
}

int EncodeOne(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp > 0xFFFF) return -1;
    // A binary search, so kEncode must stay sorted by u in ascending order.
    auto it = std::lower_bound(std::begin(kEncode), std::end(kEncode), cp,
                               [](const Cp932Pair& p, char32_t v) { return p.u < v; });
    if (it == std::end(kEncode) || it->u != cp) return -1;
    return it->c;
}

void AppendCp932(std::string& out, int code) {
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

std::optional<std::string> Encode(std::string_view utf8, bool escaped) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++pos;
            continue;
        }
        size_t start = pos;
        char32_t cp = NextCodePoint(utf8, pos);
        // NextCodePoint returns U+FFFD both for broken input and for a real U+FFFD. Only the exact
        // bytes EF BF BD are the real one; anything else fails the whole conversion.
        if (cp == kReplacement && !(pos - start == 3 && utf8.substr(start, 3) == "\xEF\xBF\xBD"))
            return std::nullopt;
        // The range starts at 0x40 and not 0x80 because Decode escapes both bytes of an unassigned
        // pair, and the second may be as low as 0x40.
        if (escaped && cp >= kEscapeBase + 0x40 && cp <= kEscapeBase + 0xFF) {
            out.push_back(static_cast<char>(cp - kEscapeBase));
            continue;
        }
        int code = EncodeOne(cp);
        if (code < 0) return std::nullopt;
        AppendCp932(out, code);
    }
    return out;
}

std::string Decode(std::string_view s, bool escaped, bool* ok) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    bool good = true;
    size_t pos = 0;
    while (pos < s.size()) {
        auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        size_t start = pos;
        uint16_t u = DecodeOne(s, pos);
        if (u == 0xFFFF) {
            good = false;
            // Each consumed byte gets its own code point, so an unassigned pair becomes two
            // escapes from which Encode can restore both bytes.
            for (size_t i = start; i < pos; ++i)
                AppendUtf8(out,
                           escaped ? kEscapeBase + static_cast<unsigned char>(s[i]) : kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    if (ok) *ok = good;
    return out;
}
} // namespace

// Picks one to four bytes by the size of cp; U+3042 gives E3 81 82. Nothing is checked, so
// surrogates must be replaced beforehand, as Utf16ToUtf8 does.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// pos must be inside s. A rejected sequence moves pos by just one byte, so a good character right
// after a broken one is still read.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + len > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < len; ++i) {
        auto t = static_cast<unsigned char>(s[pos + i]);
        if ((t & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    // min rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 where two-byte forms
    // begin.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += len;
    return cp;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        if (NextCodePoint(text, pos) == kReplacement &&
            text.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, which gives D83D
            // and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() * 3 / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        // A high surrogate counts only with a low one right after it, and the pair uses up both
        // units. A lone surrogate of either kind becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string DecodeSharedText(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        std::string_view body = bytes.substr(kUtf8Bom.size());
        // When the bytes after the mark are not valid UTF-8, the mark is dropped and they are read
        // as code page 932.
        return IsValidUtf8(body) ? std::string(body) : Cp932ToUtf8Escaped(body);
    }
    return Cp932ToUtf8Escaped(bytes);
}

std::optional<std::string> Utf8ToCp932Exactly(std::string_view utf8) {
    std::optional<std::string> bytes = Utf8ToCp932Escaped(utf8);
    // Decoding again catches text that encodes but reads back differently. U+F781 followed by "A"
    // gives the bytes 81 41, which are read as one pair and not as an escape and a letter.
    if (bytes && Cp932ToUtf8Escaped(*bytes) != utf8) return std::nullopt;
    return bytes;
}

std::string EncodeSharedText(std::string_view utf8) {
    // Code page 932 bytes that happen to begin like the mark would be taken for UTF-8 on reading,
    // so such text is written as UTF-8 behind a real mark.
    if (auto cp = Utf8ToCp932Exactly(utf8); cp && cp->compare(0, kUtf8Bom.size(), kUtf8Bom) != 0)
        return *cp;
    std::string out(kUtf8Bom);
    out += utf8;
    return out;
}

bool IsCp932LeadByte(unsigned char byte) {
    return Cp932LeadIndex(byte) >= 0;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    return Encode(utf8, false);
}

bool CanEncodeCp932(std::string_view utf8) {
    return Encode(utf8, false).has_value();
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out) {
    bool ok;
    // out is filled even when the result is false, with U+FFFD for each undefined byte.
    out = Decode(cp932, false, &ok);
    return ok;
}

std::string Cp932ToUtf8Escaped(std::string_view cp932) {
    return Decode(cp932, true, nullptr);
}

std::optional<std::string> Utf8ToCp932Escaped(std::string_view utf8) {
    return Encode(utf8, true);
}

std::string GroupThousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: 1234567 has 6 left
        // at i = 1 and 3 at i = 4, giving 1,234,567. Testing i keeps 123 from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace orv
