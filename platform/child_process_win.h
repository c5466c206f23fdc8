#pragma once
// One child process: started suspended so that its priority class can be set on the process
// itself (Wine ignores the class given as a creation flag), optionally inside a job object that
// ends it when its owner goes, then resumed.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"

#include <optional>
#include <string>

namespace orv::platform {

struct ChildProcessOptions {
    std::wstring application;   // full path of the program; empty: the first field of the line
    std::wstring commandLine;   // the whole line, the program's own name first
    std::wstring directory;     // working folder; empty: this process's
    DWORD priorityClass = 0;    // HIGH_PRIORITY_CLASS, ...; 0 leaves the class to the system
    bool killOnClose = false;   // the child ends when this object (or this process) goes
    bool ownStartupInfo = true; // hand the child this process's startup information
};

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess() = default;
    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) noexcept = default;

    // 0 or the system's error code of the failed call. A process held before is forgotten
    // (and ended, when it was started with killOnClose).
    [[nodiscard]] DWORD Start(const ChildProcessOptions& options);
    bool Started() const { return static_cast<bool>(process_); }
    bool Running() const;
    // True once the process has ended. With `pumpMessages` the calling thread's messages are
    // dispatched meanwhile, so that its windows stay responsive (and can receive sent
    // messages from the child).
    bool Wait(DWORD timeoutMs, bool pumpMessages = false);
    // The exit code once the process has ended.
    std::optional<DWORD> ExitCode() const;
    bool Terminate(UINT exitCode);
    // Forgets the process: its handles are closed (a job with killOnClose ends it).
    void Close();

    HANDLE process() const { return process_.Get(); }
    DWORD id() const { return id_; }

  private:
    UniqueHandle job_;
    UniqueHandle process_;
    DWORD id_ = 0;
};

} // namespace orv::platform
