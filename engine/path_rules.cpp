/*
 * Judges paths by their text alone, without asking the file system. The syntax checks look at
 * single characters and at the parts between delimiters. The nesting checks give both paths a
 * trailing delimiter and compare prefixes without regard to case; TreesInside builds on them to
 * pick out the trees under a root.
 */
#include "engine/path_rules.h"

#include "common/compare.h"
#include "common/paths.h"

namespace orv {
namespace {
bool IsDelimiter(char c) {
    return c == '\\' || c == '/';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

bool IsAbsoluteFolderPath(std::string_view p) {
    if (p.size() >= 3 && IsLetter(p[0]) && p[1] == ':' && IsDelimiter(p[2])) return true;
    // \\server\share: both names present.
    if (p.size() < 5 || !IsDelimiter(p[0]) || !IsDelimiter(p[1])) return false;
    // For "\\srv\data" the scan stops at index 5, and a name must begin at index 6. An empty
    // server name stops it at 2, and "\\srv\" has nothing after the delimiter; both are refused.
    size_t server = 2;
    while (server < p.size() && !IsDelimiter(p[server]))
        ++server;
    if (server == 2 || server + 1 >= p.size()) return false;
    return !IsDelimiter(p[server + 1]);
}

bool HasControlCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// An empty path passes, as does a single "." part. "a\..\b", "..." and ". ." are refused, while
// "a.." passes because it holds a letter.
bool StaysBelow(std::string_view r) {
    if (!r.empty() && IsDelimiter(r[0])) return false;
    if (r.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= r.size()) {
        size_t end = start;
        while (end < r.size() && !IsDelimiter(r[end]))
            ++end;
        // ".." and what Windows reads as it: a name of dots and blanks with two dots or more.
        size_t dots = 0;
        bool onlyDots = end > start;
        for (size_t i = start; i < end; ++i) {
            if (r[i] == '.')
                ++dots;
            else if (r[i] != ' ')
                onlyDots = false;
        }
        if (onlyDots && dots >= 2) return false;
        start = end + 1;
    }
    return true;
}

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
    // With both delimiters in place "C:\Database" is not taken to be below "C:\Data", and a folder
    // still matches itself.
    const std::string f = AdjustTrailingDelimiter(folder, true);
    const std::string p = AdjustTrailingDelimiter(path, true);
    return p.size() >= f.size() && EqualsNoCase(std::string_view(p).substr(0, f.size()), f);
}

bool IsStrictlyBelow(std::string_view path, std::string_view folder) {
    return IsAtOrBelow(path, folder) && AdjustTrailingDelimiter(path, true).size() >
                                            AdjustTrailingDelimiter(folder, true).size();
}

std::vector<std::string> TreesInside(std::string_view root, const std::vector<std::string>& trees) {
    std::vector<std::string> inside;
    for (const std::string& t : trees) {
        if (t.empty() || !IsStrictlyBelow(t, root)) continue;
        std::string tree = AdjustTrailingDelimiter(t, true);
        bool known = false;
        // Trees that differ only in case count as one; the spelling met first stays.
        for (const std::string& i : inside)
            known = known || EqualsNoCase(i, tree);
        if (!known) inside.push_back(std::move(tree));
    }
    return inside;
}

std::string NormaliseSubFolder(std::string s) {
    // The end is trimmed before the start: "\\a\" becomes "a". A single leading "\" is left in
    // place, and StaysBelow refuses such a path.
    if (HasTrailingDelimiter(s)) s.pop_back();
    if (s.rfind("\\\\", 0) == 0) s.erase(0, 2);
    return s;
}

} // namespace orv
