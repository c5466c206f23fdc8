/*
 * Runs the engine as a child process, gathers the reports it sends to a window, clicks through its
 * message boxes with scripted answers and hands all of it back as an EngineRun. The executable is
 * copied into the program folder on construction, so a run needs nothing else prepared. Run and
 * RunWatched both end in RunImpl, where one thread dispatches the reports, polls for boxes and
 * watches for the end of the process. Lines and EndCode then turn the gathered reports into values
 * a test can compare.
 */
#include "e2e/engine_runner.h"

#include "common/win_text_win.h"
#include "engine/command_line.h"
#include "report/report_messages.h"
#include "report/report_receiver_win.h"

#include <gtest/gtest.h>

#include <set>

namespace orv::test {

namespace {

const char* Name(unsigned m) {
    switch (m) {
    case UM_PROJECTSTART:
        return "PROJECTSTART";
    case UM_RUNMODE:
        return "RUNMODE";
    case UM_ITEMSTEP:
        return "ITEMSTEP";
    case UM_FILEBEGIN:
        return "FILEBEGIN";
    case UM_FILEEND:
        return "FILEEND";
    case UM_PROJECTEND:
        return "PROJECTEND";
    default:
        return "?";
    }
}

struct FindBoxes {
    DWORD pid;
    std::vector<HWND> boxes;
};

// Returns TRUE on each path, since FALSE would stop EnumWindows before later boxes are seen.
// #32770 is the system's dialog class, which message boxes use.
BOOL CALLBACK CollectBox(HWND hwnd, LPARAM lp) {
    auto* f = reinterpret_cast<FindBoxes*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != f->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (std::wstring(cls) == L"#32770") f->boxes.push_back(hwnd);
    return TRUE;
}

std::string WindowText(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, w.data(), n + 1);
    w.resize(static_cast<size_t>(n));
    return Narrow(w);
}

std::string BoxText(HWND box) {
    // A message box's text is a static control with id -1, which is 0xFFFF as 16 bits.
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? WindowText(text) : std::string();
}

std::string EngineSource() {
    std::string p = ORV_ENGINE_EXE;
    // Wine maps drive Z: to the Unix root, so /build/engine.exe becomes Z:\build\engine.exe.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

} // namespace

std::vector<std::string> EngineRun::Lines() const {
    std::vector<std::string> out;
    for (const Report& r : reports) {
        std::string line = std::string(Name(r.message));
        switch (r.message) {
        case UM_PROJECTSTART:
            line += " '" + r.text + "' '" + r.text2 + "'";
            break;
        case UM_RUNMODE:
            line += " " + std::to_string(r.wParam) + " " + std::to_string(r.lParam);
            break;
        case UM_ITEMSTEP:
            line += " " + std::to_string(r.wParam);
            // These two steps carry a text; the others carry a number in lParam, giving lines such
            // as "ITEMSTEP 3 2".
            if (r.wParam == kStepItemBegin || r.wParam == kStepRegistry)
                line += " '" + r.text + "'";
            else
                line += " " + std::to_string(r.lParam);
            break;
        case UM_FILEBEGIN:
            line += " " + std::to_string(r.wParam) + " '" + r.text + "'";
            break;
        case UM_FILEEND:
            line += " " + std::to_string(r.lParam) + " '" + r.text + "'";
            break;
        case UM_PROJECTEND:
            line += " " + std::to_string(r.wParam);
            break;
        }
        out.push_back(line);
    }
    return out;
}

int EngineRun::EndCode() const {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
        if (it->message == UM_PROJECTEND) return static_cast<int>(it->wParam);
    // No PROJECTEND came: a value unlike the expected end codes, so that a comparison fails.
    return -12345;
}

ProgramFolder::ProgramFolder() {
    // FALSE lets the copy replace an existing file. The throw keeps a folder without an engine
    // from being used.
    if (!CopyFileW(WinPath(EngineSource()).c_str(), WinPath(Engine()).c_str(), FALSE))
        throw std::runtime_error("cannot copy the engine from " + EngineSource());
}

std::wstring EngineCommandLine(const std::string& exe, const std::vector<std::string>& args) {
    // Plain quotes do for the path, because a Windows file name cannot contain one; arguments can,
    // so they go through QuoteArgument.
    std::wstring cmd = L"\"" + Wide(exe) + L"\"";
    for (const std::string& a : args)
        cmd += L" " + Wide(QuoteArgument(a));
    return cmd;
}

EngineRun ProgramFolder::Run(const std::vector<std::string>& args, std::vector<int> answers,
                             bool withWindow, DWORD timeoutMs) const {
    return RunImpl(args, std::move(answers), withWindow, timeoutMs, nullptr);
}

// Scripts no answers, so a box that appears fails the test. The tick gets the process handle on
// each pass of the wait loop until the process ends.
EngineRun ProgramFolder::RunWatched(const std::vector<std::string>& args,
                                    const std::function<void(HANDLE)>& tick) const {
    return RunImpl(args, {}, true, 120000, tick);
}

EngineRun ProgramFolder::RunImpl(const std::vector<std::string>& args, std::vector<int> answers,
                                 bool withWindow, DWORD timeoutMs,
                                 const std::function<void(HANDLE)>& tick) const {
    // Declared before the window, whose callback writes into it by reference, so it is destroyed
    // after the window.
    EngineRun run;
    ReportWindow window(Ini(), [&](const ReportMessage& m) {
        // The copy amounts are kept apart, each after the number of reports before it.
        if (m.message == UM_COPYPLAN || m.message == UM_COPYDONE) {
            run.amounts.push_back({m.message, m.wParam, m.lParam, {}, {}, run.reports.size()});
            return;
        }
        run.reports.push_back({m.message, m.wParam, m.lParam, m.text, m.text2});
        // Runs inside message dispatch: while it works, no box is answered and the time limit is
        // not checked.
        if (OnReport) OnReport(run.reports.back());
    });
    std::vector<std::string> full;
    // The window handle goes first, as a decimal number; without a window, the caller's own first
    // argument takes that place.
    if (withWindow) full.push_back(std::to_string(reinterpret_cast<uintptr_t>(window.handle())));
    full.insert(full.end(), args.begin(), args.end());
    std::wstring cmd = EngineCommandLine(Engine(), full);

    // The job ends the engine with this process, whatever happens to the test.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring dir = WinPath(path());
    // Wine on a heavily loaded machine now and then fails a process start with
    // ERROR_INTERNAL_ERROR (its loader timed out on the server); a start is tried again then.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // Started suspended so that it joins the job before running any code. CreateProcessW may
        // write to the command line, hence the mutable buffer.
        started = CreateProcessW(WinPath(Engine()).c_str(), cmd.data(), nullptr, nullptr, FALSE,
                                 CREATE_SUSPENDED, nullptr, dir.c_str(), &si, &pi);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (!started) {
        ADD_FAILURE() << "cannot start the engine: " << GetLastError();
        CloseHandle(job);
        return run;
    }
    AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);

    // A box stays visible until it has handled its click; without this set the next pass would
    // spend another answer on it.
    std::set<HWND> answered;
    size_t next = 0;
    const DWORD start = GetTickCount();
    for (;;) {
        // A box in the other process does not wake this wait, so the timeout is also the polling
        // interval: 20 ms, or 2 ms with a tick.
        DWORD w = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, tick ? 2 : 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (w == WAIT_OBJECT_0) break;
        if (tick) tick(pi.hProcess);
        FindBoxes found{pi.dwProcessId, {}};
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.boxes) {
            if (answered.count(box)) continue;
            Prompt p{WindowText(box), BoxText(box), 0, GetWindow(box, GW_OWNER)};
            if (next < answers.size()) {
                p.answer = answers[next++];
            } else {
                ADD_FAILURE() << "unexpected message box: " << p.caption << " / " << p.text;
                // Picks a button the box has, so that the engine goes on instead of waiting for
                // the time limit.
                p.answer = GetDlgItem(box, IDCANCEL) ? IDCANCEL
                           : GetDlgItem(box, IDNO)   ? IDNO
                                                     : IDOK;
            }
            answered.insert(box);
            // The box is still open here, with the engine waiting on it.
            if (BeforeAnswer) BeforeAnswer(p);
            run.prompts.push_back(p);
            HWND button = GetDlgItem(box, p.answer);
            if (button)
                PostMessageW(button, BM_CLICK, 0, 0);
            else
                ADD_FAILURE() << "the box has no button " << p.answer << ": " << p.caption;
        }
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start > timeoutMs) {
            ADD_FAILURE() << "the engine did not end in time";
            TerminateProcess(pi.hProcess, 1);
            // TerminateProcess returns before the process is gone; the wait lets the exit code
            // settle before it is read below.
            WaitForSingleObject(pi.hProcess, 5000);
            break;
        }
    }
    // Reports sent just before the end may still wait in the queue.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    run.finished = run.exitCode != STILL_ACTIVE;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // This is the job's only handle, so closing it ends whatever still runs in the job.
    CloseHandle(job);
    // Two answers and only one box leave 1 over, which catches a question the engine failed to
    // ask.
    if (next < answers.size())
        ADD_FAILURE() << "scripted answers left unused: " << answers.size() - next;
    return run;
}

} // namespace orv::test
