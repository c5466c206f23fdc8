/*
 * Builds and parses command lines with matching escape rules, so that a quoted argument survives
 * the round trip. Both directions turn on runs of backslashes, whose meaning depends on whether a
 * quote follows.
 */
#include "engine/command_line.h"

namespace orv {

std::string QuoteArgument(std::string_view arg) {
    std::string out = "\"";
    size_t backslashes = 0;
    // Backslashes are only counted here and written once the next character is known. For a\"b the
    // count is 1 at the quote, so 3 backslashes go out before it.
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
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

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    // The program's name.
    std::string name;
    if (i < line.size() && line[i] == '"') {
        const size_t end = line.find('"', i + 1);
        // Without a closing quote the name takes the rest of the line.
        name.assign(line.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
        i = end == std::string_view::npos ? line.size() : end + 1;
    } else {
        while (i < line.size() && !blank(line[i]))
            name.push_back(line[i++]);
    }
    args.push_back(std::move(name));
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i == line.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !blank(line[i]))) {
            const char c = line[i];
            if (c == '\\') {
                size_t n = 0;
                while (i < line.size() && line[i] == '\\')
                    ++n, ++i;
                // An even run leaves the quote for the next pass, which treats it as a delimiter;
                // three backslashes and a quote give one backslash and a literal quote.
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        arg.push_back('"');
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg.push_back(c);
            ++i;
        }
        // Also reached with empty text, so "" yields an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace orv
