// The portable part of the listing: splitting mask texts.
#include "engine/fs/search_file.h"

namespace orv {

bool TQSearchFile::SplitMasks(std::string_view text, std::vector<std::string>& list) {
    if (text.empty()) return false;
    size_t blank;
    while ((blank = text.find(' ')) != std::string_view::npos) {
        list.emplace_back(text.substr(0, blank));
        text.remove_prefix(blank + 1);
    }
    list.emplace_back(text);
    return true;
}

} // namespace orv
