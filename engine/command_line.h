#pragma once
// Command-line quoting by the rules of the Windows parser (CommandLineToArgvW and the C
// runtime): each argument in double quotes, an embedded quote escaped with a backslash, and
// backslashes doubled where they precede a quote or the closing quote. Text taken from
// project files can then never add an argument of its own.

#include <string>
#include <string_view>

namespace orv {

std::string QuoteArgument(std::string_view arg);

} // namespace orv
