#pragma once
// Case-insensitive comparison with Windows file-name semantics: UTF-16 code units are
// compared ordinally after the system's simple upper-case mapping (the mapping NTFS and
// CompareStringOrdinal use). This one ordering is used everywhere a list is kept sorted.

#include <string>
#include <string_view>

namespace orv {

int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b) == 0;
}
char16_t UpcaseChar(char16_t c);
std::string UpcaseText(std::string_view text);

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNoCase(a, b) < 0;
    }
};

} // namespace orv
