#include "platform/child_process_win.h"

#include <vector>

namespace orv::platform {

DWORD ChildProcess::Start(const ChildProcessOptions& options) {
    Close();
    UniqueHandle job;
    if (options.killOnClose) {
        job.Reset(CreateJobObjectW(nullptr, nullptr));
        if (!job) return GetLastError();
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits))
            return GetLastError();
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (options.ownStartupInfo) GetStartupInfoW(&si);
    // CreateProcessW may write into the line.
    std::vector<wchar_t> line(options.commandLine.begin(), options.commandLine.end());
    line.push_back(L'\0');
    PROCESS_INFORMATION pi{};
    const DWORD flags = options.priorityClass | CREATE_SUSPENDED;
    // A start the system fails with an internal error (seen under Wine on a heavily loaded
    // machine, when its loader times out) is tried again a few times before it counts.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = CreateProcessW(
            options.application.empty() ? nullptr : options.application.c_str(), line.data(),
            nullptr, nullptr, FALSE, flags, nullptr,
            options.directory.empty() ? nullptr : options.directory.c_str(), &si, &pi);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (!started) return GetLastError();
    UniqueHandle process(pi.hProcess);
    UniqueHandle thread(pi.hThread);
    DWORD err = 0;
    if (job && !AssignProcessToJobObject(job.Get(), process.Get())) err = GetLastError();
    if (!err && options.priorityClass != 0 &&
        !SetPriorityClass(process.Get(), options.priorityClass))
        err = GetLastError();
    if (err) {
        TerminateProcess(process.Get(), 1);
        return err;
    }
    ResumeThread(thread.Get());
    job_ = std::move(job);
    process_ = std::move(process);
    id_ = pi.dwProcessId;
    return 0;
}

bool ChildProcess::Running() const {
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

bool ChildProcess::Wait(DWORD timeoutMs, bool pumpMessages) {
    if (!process_) return true;
    HANDLE h = process_.Get();
    if (!pumpMessages) return WaitForSingleObject(h, timeoutMs) == WAIT_OBJECT_0;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = timeoutMs == INFINITE  ? INFINITE
                     : elapsed >= timeoutMs ? 0
                                            : timeoutMs - elapsed;
        DWORD w = MsgWaitForMultipleObjects(1, &h, FALSE, left, QS_ALLINPUT);
        if (w == WAIT_OBJECT_0) return true;
        if (w == WAIT_FAILED) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leave the quit for the thread's own loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (w == WAIT_TIMEOUT) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    }
}

std::optional<DWORD> ChildProcess::ExitCode() const {
    DWORD code = 0;
    if (!process_ || !GetExitCodeProcess(process_.Get(), &code) || code == STILL_ACTIVE) {
        // STILL_ACTIVE is also a code a process can end with: ask whether it has ended.
        if (process_ && code == STILL_ACTIVE &&
            WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0)
            return code;
        return std::nullopt;
    }
    return code;
}

bool ChildProcess::Terminate(UINT exitCode) {
    return process_ && TerminateProcess(process_.Get(), exitCode);
}

void ChildProcess::Close() {
    process_.Reset();
    job_.Reset();
    id_ = 0;
}

} // namespace orv::platform
