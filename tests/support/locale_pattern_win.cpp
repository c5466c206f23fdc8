/*
 * Turns a locale's date or time picture into a regular expression by reading it from left to
 * right: a quoted literal is copied, a run of one letter becomes digits or a name, and the rest is
 * matched as it stands. The two public functions without an argument fetch the user's picture from
 * Windows and pass it through the same conversion.
 */
#include "support/locale_pattern.h"

#include "common/win_text_win.h"

#include <windows.h>

namespace orv::test {
namespace {

std::string Escaped(char c) {
    static const std::string special = R"(\^$.|?*+()[]{}/-)";
    return special.find(c) != std::string::npos ? std::string("\\") + c : std::string(1, c);
}

std::string LocaleText(LCTYPE type) {
    wchar_t buf[128] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buf, 128);
    // The returned length counts the closing null, hence n - 1. A failed call returns 0 and gives
    // an empty text, from which an empty pattern follows.
    return n > 0 ? Narrow(std::wstring(buf, static_cast<size_t>(n - 1))) : std::string();
}

} // namespace

std::string PatternOfPicture(const std::string& picture) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') { // a quoted literal; '' inside is one quote
            size_t j = i + 1;
            for (; j < picture.size(); ++j) {
                if (picture[j] != '\'') {
                    out += Escaped(picture[j]);
                } else if (j + 1 < picture.size() && picture[j + 1] == '\'') {
                    out += "'";
                    ++j;
                } else {
                    break;
                }
            }
            // Goes on behind the closing quote. If the quote is never closed, j is at the end and
            // the outer loop stops.
            i = j + 1;
            continue;
        }
        // The length of a run decides its form: "M" allows one or two digits, "MM" wants exactly
        // two.
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case 'y':
            out += run <= 2 ? (run == 1 ? R"(\d{1,2})" : R"(\d{2})") : R"(\d{4,5})";
            break;
        case 'M':
        case 'd':
            if (run >= 3) // month or weekday names of the locale
                out += R"([^\s\d/.\-:]+)";
            else
                out += run == 1 ? R"(\d{1,2})" : R"(\d{2})";
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            out += run == 1 ? R"(\d{1,2})" : R"(\d{2})";
            break;
        case 't': // AM/PM designators of the locale
            // May match nothing, since a locale can have empty designators.
            out += R"([^\s\d]*)";
            break;
        case 'g': // era
            out += R"([^\s\d]*)";
            break;
        default:
            // Separators are repeated as often as they occur and escaped, so the "." of "d.M.yyyy"
            // matches only a dot.
            for (size_t k = 0; k < run; ++k)
                out += Escaped(c);
        }
        i += run;
    }
    return out;
}

std::string ShortDatePattern() {
    return PatternOfPicture(LocaleText(LOCALE_SSHORTDATE));
}

std::string TimePattern() {
    return PatternOfPicture(LocaleText(LOCALE_STIMEFORMAT));
}

} // namespace orv::test
