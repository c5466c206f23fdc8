#pragma once
// A fresh folder per test, removed afterwards; paths in the native form of the build (POSIX
// natively, Windows under Wine), with the folder delimiter of that form.

#include <string>

namespace orv::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; } // ends without a delimiter
    std::string operator/(const std::string& name) const;
    static char Sep();

  private:
    std::string path_;
};

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// A file below the source tree (relative path with "/"), in the build's native path form.
std::string SourcePath(const std::string& relative);
// A path the build gives (a POSIX path under Wine, a native one natively) as the tests'
// programs name it: "/x/y" is "Z:\x\y" under Wine.
std::string FromBuild(std::string path);

} // namespace orv::test
