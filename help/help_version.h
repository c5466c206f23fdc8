#pragma once
// The title compiled into Orvane.chm. The resident program checks at start that its help file
// carries exactly this title, so a help file of another version or program is refused; the
// build takes the text from here for the help project, so both always agree.
#include <string_view>

namespace orv::help {

inline constexpr std::string_view kHelpTitlePrefix = "Orvane ヘルプ ";
inline constexpr std::string_view kHelpTitle = "Orvane ヘルプ 1.0";

} // namespace orv::help
