/*
 * Takes paths apart by their characters alone, without asking the file system. The extract
 * functions cut after the last "\" or ":", so "C:a.txt" gives "C:" and "a.txt". A "/" does not
 * count as a delimiter.
 */
#include "common/paths.h"

#include "common/compare.h"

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
    size_t p = path.find_last_of("\\:");
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t p = path.find_last_of("\\:");
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    // Searching for dots and delimiters together keeps a dot in a folder name from counting: in
    // "C:\a.b\c" the last hit is the "\", so there is no extension.
    size_t p = path.find_last_of(".\\:");
    if (p == std::string_view::npos || path[p] != '.') return {};
    return std::string(path.substr(p));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t p = path.find_last_of(".\\:");
    std::string base(p != std::string_view::npos && path[p] == '.' ? path.substr(0, p) : path);
    // ext is appended as given and must bring its own dot.
    return base + std::string(ext);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string RelativePath(std::string_view base, std::string_view path) {
    if (StartsWithNoCase(path, base)) return std::string(path.substr(base.size()));
    return std::string(path);
}

} // namespace orv
