/*
 * Holds back each run of backslashes until what follows it shows whether to double them.
 */
#include "engine/command_line.h"

namespace orv {

std::string QuoteArgument(std::string_view arg) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Two held backslashes before a quote become five.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

} // namespace orv
