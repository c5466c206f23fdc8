#pragma once
// Small file-tree helpers for end-to-end tests (Windows paths, UTF-8).

#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

void MakeFolder(const std::string& path);
void MakeFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);
std::string Content(const std::string& path);
// Sets the last-write time to a local date-time.
void SetLocalWriteTime(const std::string& path, int y, int mo, int d, int h, int mi, int s);
void SetAttributes(const std::string& path, uint32_t attributes);
uint32_t Attributes(const std::string& path);
// Every file and folder below `root`, relative, folders with a trailing "\", sorted.
std::vector<std::string> Tree(const std::string& root);

} // namespace orv::test
