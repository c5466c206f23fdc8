#pragma once
// Regular expressions for the dates and times the programs write with the user's locale
// (GetDateFormat / GetTimeFormat with the default pictures), built from the same locale
// pictures, so that a test passes on every date and under every locale: "2027/1/3" under
// yyyy/M/d as well as "2027/01/03" under yyyy/MM/dd.

#include <string>

namespace orv::test {

// A regular expression (ECMAScript) matching any text the locale picture `picture` gives,
// e.g. "yyyy/M/d" -> "\d{4}/\d{1,2}/\d{1,2}". Quoted literals are kept as text.
std::string PatternOfPicture(const std::string& picture);
// The user default locale's short date and its time format (LOCALE_SSHORTDATE and
// LOCALE_STIMEFORMAT) as such expressions.
std::string ShortDatePattern();
std::string TimePattern();

} // namespace orv::test
