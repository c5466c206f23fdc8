/*
 * Splits, changes and compares Windows paths purely as text. The functions that extract or change
 * a part look for the last "\" or ":" and do not treat "/" as a delimiter, while PathIdentity
 * turns "/" into "\" before it starts. Its result is a key for comparing names, with case and
 * prefix differences removed.
 */
#include "common/paths.h"

#include "common/compare.h"

#include <vector>

namespace orv {

bool HasTrailingDelimiter(std::string_view path) {
    return !path.empty() && path.back() == kPathDelimiter;
}

std::string AdjustTrailingDelimiter(std::string_view path, bool include) {
    std::string out(path);
    if (HasTrailingDelimiter(path)) {
        if (!include) out.pop_back();
    } else if (include) {
        out.push_back(kPathDelimiter);
    }
    return out;
}

std::string ExtractFilePath(std::string_view path) {
    // The colon counts as a delimiter, so "C:a.txt" splits into "C:" and "a.txt".
    size_t p = path.find_last_of("\\:");
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t p = path.find_last_of("\\:");
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    // Searching for delimiters along with the dot keeps a folder's dot from counting: in
    // "C:\a.b\c" the last match is the "\" before "c", so there is no extension.
    size_t p = path.find_last_of(".\\:");
    if (p == std::string_view::npos || path[p] != '.') return {};
    return std::string(path.substr(p));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t p = path.find_last_of(".\\:");
    // `ext` brings its own dot, and an empty one just removes the old extension.
    std::string base(p != std::string_view::npos && path[p] == '.' ? path.substr(0, p) : path);
    return base + std::string(ext);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string RelativePath(std::string_view base, std::string_view path) {
    // Without its final delimiter, base "C:\a" would also match "C:\ab" and leave "b".
    if (StartsWithNoCase(path, base)) return std::string(path.substr(base.size()));
    return std::string(path);
}

std::string PathIdentity(std::string_view path) {
    std::string p(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    // The root that ".." never climbs above: "\\server\share\", "C:\", "\" or nothing.
    std::string root;
    size_t pos = 0;
    // Tested before the plain "\\?\" prefix, which matches these paths too and would leave "UNC\"
    // as an ordinary name.
    if (p.rfind("\\\\?\\UNC\\", 0) == 0) {
        p = "\\\\" + p.substr(8);
    } else if (p.rfind("\\\\?\\", 0) == 0 || p.rfind("\\\\.\\", 0) == 0) {
        p = p.substr(4);
    }
    if (p.rfind("\\\\", 0) == 0) {
        size_t server = p.find('\\', 2);
        size_t share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
        // Server and share belong to the root, so ".." cannot remove them: "\\srv\sh\..\x" gives
        // "\\SRV\SH\X".
        root = p.substr(0, share == std::string::npos ? p.size() : share) + "\\";
        pos = share == std::string::npos ? p.size() : share;
    } else if (p.size() >= 2 && p[1] == ':') {
        root = p.substr(0, 2);
        pos = 2;
        if (pos < p.size() && p[pos] == '\\') root += '\\';
    } else if (!p.empty() && p[0] == '\\') {
        root = "\\";
    }
    std::vector<std::string> names;
    while (pos < p.size()) {
        size_t end = p.find('\\', pos);
        if (end == std::string::npos) end = p.size();
        std::string name = p.substr(pos, end - pos);
        pos = end + 1;
        while (!name.empty() && (name.back() == ' ' || name.back() == '.') && name != "." &&
               name != "..")
            name.pop_back();
        // Empty names come from repeated or trailing delimiters and from the one that ends the
        // root.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // Only a path without a root keeps a ".." that has nothing to cancel: "a\..\..\b"
            // becomes "..\b", but "C:\..\b" becomes "C:\B".
            if (!names.empty() && names.back() != "..")
                names.pop_back();
            else if (root.empty())
                names.push_back(name);
            continue;
        }
        names.push_back(std::move(name));
    }
    std::string out = root;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += '\\';
        out += names[i];
    }
    return UpcaseText(out);
}

} // namespace orv
