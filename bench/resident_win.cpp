// orvbench_resident.exe: one run through the resident program, as a user has it: Orvane.exe
// started in its program folder in automatic mode with the log on, the project of its list
// running at start, the progress window shown (or hidden); the batch is over when its log
// holds the project's end line and the progress window is gone; then the program is ended as
// at log-off.
//   orvbench_resident.exe <program folder> <timeout seconds> [--hidden]
// Prints one line with the end ("end-code 0", or 999 when the log says the run stopped) and
// exits with it (-1 when the batch did not end in time, -2 when Orvane.exe did not start).
#include "common/win_text_win.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what, DWORD error) {
    std::fprintf(stderr, "orvbench_resident: %s (error %lu)\n", what, error);
    return -2;
}

void SetSetting(HKEY key, const wchar_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

HWND TopWindowOf(DWORD pid, const wchar_t* className, const wchar_t* title) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, className, title))) {
        DWORD p = 0;
        GetWindowThreadProcessId(w, &p);
        if (p == pid) return w;
    }
    return nullptr;
}

// The log's text as the program left it (code page 932), or empty.
std::string LogText(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

struct Found {
    DWORD pid;
    std::string lines;
};

BOOL CALLBACK DescribeWindow(HWND hwnd, LPARAM lp) {
    auto* f = reinterpret_cast<Found*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != f->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[64] = {}, title[512] = {}, text[1024] = {};
    GetClassNameW(hwnd, cls, 64);
    GetWindowTextW(hwnd, title, 512);
    if (HWND t = GetDlgItem(hwnd, 0xFFFF)) GetWindowTextW(t, text, 1024);
    f->lines += "  window " + orv::Narrow(cls) + " '" + orv::Narrow(title) + "' " +
                orv::Narrow(text) + "\n";
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: orvbench_resident <program folder> <timeout s> [--hidden]\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    const DWORD timeoutMs = static_cast<DWORD>(_wtoi(argv[2])) * 1000;
    const bool hidden = argc == 4 && std::wstring(argv[3]) == L"--hidden";

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane", 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return Fail("cannot write the settings", GetLastError());
    SetSetting(key, L"Automatic", 1);
    SetSetting(key, L"LogCreation", 1);
    SetSetting(key, L"ProgressVisible", hidden ? 0 : 1);
    SetSetting(key, L"ProgressShowInDetail", 1);
    SetSetting(key, L"LogAppend", 0);
    // The program stores the log's path when it ends: another program folder's run left its own.
    const std::wstring log = folder + L"logfile.txt";
    RegSetValueExW(key, L"LogPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(log.c_str()),
                   static_cast<DWORD>((log.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    DeleteFileW(log.c_str());

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    const std::wstring exe = folder + L"Orvane.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine on a loaded machine now and then fails a start with ERROR_INTERNAL_ERROR: tried again.
    BOOL launched = FALSE;
    for (int attempt = 0; attempt < 3 && !launched; ++attempt) {
        launched = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                                 CREATE_SUSPENDED, nullptr, folder.c_str(), &si, &pi);
        if (!launched && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (!launched)
        return Fail("cannot start Orvane.exe", GetLastError());
    if (job) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);

    // The end and stop lines of the project's block, "実行終了" and "実行中止", in code page 932
    // or, in a log that holds names it cannot represent, in UTF-8.
    const std::string endLine[] = {"\x8e\xc0\x8d\x73\x8f\x49\x97\xb9", "実行終了"};
    const std::string stopLine[] = {"\x8e\xc0\x8d\x73\x92\x86\x8e\x7e", "実行中止"};
    auto holds = [](const std::string& text, const std::string (&lines)[2]) {
        return text.find(lines[0]) != std::string::npos || text.find(lines[1]) != std::string::npos;
    };
    const DWORD started = GetTickCount();
    bool over = false;
    std::string text;
    while (GetTickCount() - started < timeoutMs) {
        if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) break;
        if (TopWindowOf(pi.dwProcessId, L"TfrmProgress", nullptr)) continue;
        text = LogText(log);
        if (holds(text, endLine)) {
            over = true;
            break;
        }
    }
    if (!over) { // what the program shows instead, for the failure's reason
        Found f{pi.dwProcessId, {}};
        EnumWindows(DescribeWindow, reinterpret_cast<LPARAM>(&f));
        std::fprintf(stderr, "orvbench_resident: the batch did not end in time; its windows:\n%s",
                     f.lines.c_str());
    }
    const std::wstring title = orv::Wide("Orvane for Windows 9x/NT; Resident Program");
    if (HWND app = TopWindowOf(pi.dwProcessId, nullptr, title.c_str())) {
        DWORD_PTR r = 0;
        SendMessageTimeoutW(app, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 10000, &r);
        SendMessageTimeoutW(app, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &r);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (job) CloseHandle(job);
    if (!over) {
        std::printf("resident: end-code -1\n");
        return -1;
    }
    const int code = holds(text, stopLine) ? 999 : 0;
    std::printf("resident: end-code %d\n", code);
    return code;
}
