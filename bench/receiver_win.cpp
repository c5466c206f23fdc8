// orvbench_receiver.exe: the resident program's side of one engine run, without a window to
// show: a report window takes every text from the mailbox as the resident program does and
// counts the reports; the engine runs with that window's handle.
//   orvbench_receiver.exe <program folder> <project file> [timeout seconds]
//   orvbench_receiver.exe --hold
// The second form keeps a window open until it is ended, so that Wine's desktop process
// stays up between runs as the desktop does on Windows (otherwise each run would pay for
// starting it).
// Prints one line with the counts per message and the end code, and exits with the end code
// (-1 when no end report came, -2 when the engine could not be started or did not end).
#include "common/win_text_win.h"
#include "report/report_messages.h"
#include "report/report_receiver_win.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Counts {
    long start = 0, mode = 0, step = 0, begin = 0, end = 0, finish = 0;
    long long textBytes = 0;
    int endCode = -1;
};

int Fail(const char* what, DWORD error) {
    std::fprintf(stderr, "orvbench_receiver: %s (error %lu)\n", what, error);
    return -2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"--hold") {
        orv::ReportWindow window("", nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        return 0;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "usage: orvbench_receiver <program folder> <project file> [timeout s]\n");
        return 2;
    }
    std::string folder = orv::Narrow(argv[1]);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const DWORD timeoutMs = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) * 1000 : INFINITE;

    Counts c;
    orv::ReportWindow window(folder + "Orvane.ini", [&](const orv::ReportMessage& m) {
        using namespace orv;
        c.textBytes += static_cast<long long>(m.text.size() + m.text2.size());
        switch (m.message) {
        case UM_PROJECTSTART:
            ++c.start;
            break;
        case UM_RUNMODE:
            ++c.mode;
            break;
        case UM_ITEMSTEP:
            ++c.step;
            break;
        case UM_FILEBEGIN:
            ++c.begin;
            break;
        case UM_FILEEND:
            ++c.end;
            break;
        case UM_PROJECTEND:
            ++c.finish;
            c.endCode = static_cast<int>(m.wParam);
            break;
        }
    });
    if (!window.handle()) return Fail("no report window", GetLastError());

    const std::wstring exe = orv::Wide(folder) + L"orvengine.exe";
    std::wstring cmd = L"\"" + exe + L"\" \"" +
                       std::to_wstring(reinterpret_cast<uintptr_t>(window.handle())) + L"\" \"" +
                       argv[2] + L"\" \"\"";
    // The engine ends with this process, whatever happens to it.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine on a loaded machine now and then fails a start with ERROR_INTERNAL_ERROR (its
    // loader timed out on the server): tried again then, as the programs do.
    BOOL launched = FALSE;
    for (int attempt = 0; attempt < 3 && !launched; ++attempt) {
        launched = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                                 CREATE_SUSPENDED, nullptr, nullptr, &si, &pi);
        if (!launched && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (!launched)
        return Fail("cannot start the engine", GetLastError());
    if (job) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);

    const DWORD started = GetTickCount();
    bool ended = false;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            DWORD spent = GetTickCount() - started;
            if (spent >= timeoutMs) break;
            left = timeoutMs - spent;
        }
        DWORD w = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, left, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (w == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (w == WAIT_TIMEOUT) break;
    }
    if (!ended) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (job) CloseHandle(job);

    std::printf("receiver: start %ld mode %ld step %ld begin %ld end %ld finish %ld text %lld "
                "end-code %d\n",
                c.start, c.mode, c.step, c.begin, c.end, c.finish, c.textBytes, c.endCode);
    if (!ended) return Fail("the engine did not end in time", 0);
    return c.endCode;
}
