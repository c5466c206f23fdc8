#pragma once
// The notification area keeps the first 62 characters of a tooltip; the icon cuts the text
// itself, on a character boundary, so that what it keeps is what the shell shows. Portable.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::ui {

inline constexpr size_t kTrayTipLength = 62;

// The first `chars` characters (code points) of a UTF-8 text; a character is never split.
std::string CutTrayTip(std::string_view utf8, size_t chars = kTrayTipLength);
// The number of characters (code points) of a UTF-8 text.
size_t TrayTextLength(std::string_view utf8);

} // namespace orv::ui
