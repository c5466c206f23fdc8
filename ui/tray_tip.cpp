#include "ui/tray_tip.h"

namespace orv::ui {

namespace {
// A byte that is not 10xxxxxx starts a character.
bool Starts(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}
} // namespace

std::string CutTrayTip(std::string_view utf8, size_t chars) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (!Starts(utf8[i])) continue;
        if (seen == chars) return std::string(utf8.substr(0, i));
        ++seen;
    }
    return std::string(utf8);
}

size_t TrayTextLength(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        n += Starts(c);
    return n;
}

} // namespace orv::ui
