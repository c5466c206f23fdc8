#pragma once
// Small real-folder fixtures for the file-system tests (Windows paths, UTF-8).

#include "engine/fs/search_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orv::test {

// Creates the file (and its missing folders) with `content`, then gives it `attributes`.
void Touch(const std::string& path, const std::string& content = "x", DWORD attributes = 0);
void MakeFolder(const std::string& path, DWORD attributes = 0);
DWORD Attributes(const std::string& path); // INVALID_FILE_ATTRIBUTES when missing
bool Exists(const std::string& path);
std::string Content(const std::string& path);

// Sets the last-write time from a local civil time.
void SetLocalWriteTime(const std::string& path, const SYSTEMTIME& local);
uint64_t WriteTime(const std::string& path);

// Every name in `folder` (hidden ones too), sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// The paths of a listing, in order.
std::vector<std::string> Paths(const ListedFiles& files);

// A folder below `base` whose path is longer than `length` characters, made of nested
// Japanese-named folders (created).
std::string LongFolder(const std::string& base, size_t length);

// A file held open with the given sharing for the object's lifetime.
class OpenFile {
  public:
    OpenFile(const std::string& path, DWORD share);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

  private:
    HANDLE h_;
};

// Under Wine: a Unix symbolic link `name` in `folder` to `target` (relative to the folder).
// False elsewhere (the caller skips). Wine cannot remove such a link itself: RemoveUnixLink.
bool MakeUnixLink(const std::string& folder, const std::string& target, const std::string& name);
bool RemoveUnixLink(const std::string& folder, const std::string& name);

// Removes the Unix links it was told about when it goes.
class UnixLinks {
  public:
    bool Make(const std::string& folder, const std::string& target, const std::string& name) {
        if (!MakeUnixLink(folder, target, name)) return false;
        made_.push_back({folder, name});
        return true;
    }
    ~UnixLinks() {
        for (const auto& [folder, name] : made_)
            RemoveUnixLink(folder, name);
    }

  private:
    std::vector<std::pair<std::string, std::string>> made_;
};

} // namespace orv::test
