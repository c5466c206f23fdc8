#pragma once
// Rules over the paths a project names: which destinations are usable, which sub-folders stay
// below their destination, and how trees of one project nest. Portable; paths are UTF-8 with
// "\" delimiters and compare without regard to case.

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// "X:\..." or "\\server\share\...": a path that names the same place from any working folder.
bool IsAbsoluteFolderPath(std::string_view path);
bool HasControlCharacter(std::string_view text);
// A path that stays below the folder it is appended to: no leading "\" or "/", no drive or
// stream (":"), no ".." part.
bool StaysBelow(std::string_view relative);
// `path` is `folder` itself or lies below it (`folder` with or without its trailing "\").
bool IsAtOrBelow(std::string_view path, std::string_view folder);
// `path` lies below `folder`, not at it.
bool IsStrictlyBelow(std::string_view path, std::string_view folder);

// The destination sub-folder as a relative folder name: one trailing "\" and two leading ones
// are dropped.
std::string NormaliseSubFolder(std::string subFolder);

// The trees of `trees` that lie strictly below `root`, each with one trailing "\", each once.
std::vector<std::string> TreesInside(std::string_view root, const std::vector<std::string>& trees);

} // namespace orv
