#pragma once
// Command-line quoting by the rules of the Windows parser (CommandLineToArgvW and the C
// runtime): each argument in double quotes, an embedded quote escaped with a backslash, and
// backslashes doubled where they precede a quote or the closing quote. Text taken from
// project files can then never add an argument of its own.

#include <string>
#include <string_view>
#include <vector>

namespace orv {

std::string QuoteArgument(std::string_view arg);

// The arguments of a command line (UTF-8) by the same rules, the program's name first: it
// ends at its closing quote, or at the first blank when it is not quoted, and takes no
// backslash as an escape. Blanks are spaces and tabs; 2n backslashes before a quote give n
// and the quote opens or closes a quoted part, 2n+1 give n and a quote of the text; other
// backslashes are text; inside a quoted part, a quote doubled is a quote of the text. Quoted
// arguments of QuoteArgument come back as they were, an empty one included.
std::vector<std::string> SplitCommandLine(std::string_view line);

} // namespace orv
