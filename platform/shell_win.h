#pragma once
// Opening a file with the shell's "open" verb, behind an interface: tests pass a recorder, since
// the real call can start viewers that never end.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <string>

namespace orv::platform {

class Shell {
  public:
    virtual ~Shell() = default;
    // ShellExecute "open" with SW_SHOW; true when the shell took it (result above 32).
    virtual bool Open(const std::string& file, const std::string& workingFolder) = 0;
};

class SystemShell : public Shell {
  public:
    bool Open(const std::string& file, const std::string& workingFolder) override;
};

// The path of a special folder (CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY …, with
// CSIDL_FLAG_CREATE to have it made), without a final delimiter; empty when the system has none.
std::string SpecialFolderPath(int csidl);

} // namespace orv::platform
