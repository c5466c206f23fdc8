#pragma once
// Path helpers over UTF-8 Windows paths ("\" delimiters). Because the text is UTF-8, the
// second byte of a double-byte character can never be mistaken for a delimiter.

#include <string>
#include <string_view>

namespace orv {

constexpr char kPathDelimiter = '\\';

// Adds (include) or removes one trailing "\"; an empty path with include becomes "\".
std::string AdjustTrailingDelimiter(std::string_view path, bool include);
bool HasTrailingDelimiter(std::string_view path);

// "C:\a\b.txt" -> "C:\a\" (the folder with its delimiter; empty when there is none).
std::string ExtractFilePath(std::string_view path);
// "C:\a\b.txt" -> "b.txt".
std::string ExtractFileName(std::string_view path);
// "C:\a\b.txt" -> ".txt" (empty when the last name has no dot).
std::string ExtractFileExt(std::string_view path);
// Replaces the extension of the last name (or appends one).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// The part of `path` after `base` (which ends with a delimiter) when `path` starts with it
// (compared without regard to case); otherwise `path` unchanged.
std::string RelativePath(std::string_view base, std::string_view path);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// The form in which two names of one file compare equal: "/" as "\", repeated delimiters as
// one (the "\\" of a network path kept), "." and ".." resolved (never above the root), a
// trailing delimiter, blanks and dots of each name dropped as the system drops them, and the
// whole upper-cased with the file-name mapping (common/compare.h).
std::string PathIdentity(std::string_view path);

} // namespace orv
