#pragma once
// Driving the real programs' windows from a test process: waiting for a window, answering a
// message box, reading its text, finding a process by name.
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "support/wait_until.h"

#include <windows.h>

#include <tlhelp32.h>

#include <string>

namespace orv::uninstall {

// Finds a top-level window of class `cls` and caption `caption`, waiting up to 20 s.
inline HWND WaitWindow(const wchar_t* cls, const std::string& caption, DWORD ms = 20000) {
    HWND w = nullptr;
    test::WaitUntil([&] { return (w = FindWindowW(cls, Wide(caption).c_str())) != nullptr; }, ms);
    return w;
}

// Presses a button of a message box once it is up, until the box has gone.
inline bool Answer(HWND box, int button) {
    for (int i = 0; i < 200 && IsWindow(box); ++i) {
        HWND b = GetDlgItem(box, button);
        if (b && IsWindowVisible(box)) SendMessageW(b, BM_CLICK, 0, 0);
        Sleep(50);
    }
    return !IsWindow(box);
}

inline std::string BoxText(HWND box) {
    wchar_t text[1024] = {};
    test::WaitUntil([&] { return GetDlgItemTextW(box, 0xFFFF, text, 1024) != 0; });
    return Narrow(text);
}

inline DWORD FindProcess(const std::wstring& name, DWORD except) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W e{sizeof e};
    DWORD found = 0;
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
        if (_wcsicmp(e.szExeFile, name.c_str()) == 0 && e.th32ProcessID != except)
            found = e.th32ProcessID;
    CloseHandle(snap);
    return found;
}

// In the uninstaller's first window: checks the three boxes that start unchecked, presses
// Uninstall and answers Yes to the last question. Returns the question's text, empty when
// something was not there.
// A button of `form` by its caption, waiting while the form is still being built (a loaded
// machine shows the window before all its controls are there).
inline HWND WaitButton(HWND form, std::string_view caption, DWORD ms = 20000) {
    HWND b = nullptr;
    test::WaitUntil(
        [&] { return (b = FindWindowExW(form, nullptr, L"Button", Wide(caption).c_str())); }, ms);
    return b;
}

inline std::string ChooseAllAndConfirm(HWND form) {
    for (std::string_view caption : {str::kUninstallChoiceSettings, str::kUninstallChoiceRegistry,
                                     str::kUninstallChoiceProjects}) {
        HWND box = WaitButton(form, caption);
        if (!box) return {};
        SendMessageW(box, BM_CLICK, 0, 0);
    }
    HWND uninstall = WaitButton(form, str::kUninstallButton);
    if (!uninstall) return {};
    // Enabled once the list has been read.
    test::WaitUntil([&] { return IsWindowEnabled(uninstall) != FALSE; });
    PostMessageW(uninstall, BM_CLICK, 0, 0);
    HWND box = WaitWindow(L"#32770", std::string(str::kFinalVerificationCaption));
    if (!box) return {};
    std::string text = BoxText(box);
    return Answer(box, IDYES) ? text : std::string();
}

// A message sent to a window is handled only when its thread looks for messages: its return
// shows that the thread got back to a message loop after what it was doing.
inline bool RoundTrip(HWND w) {
    DWORD_PTR r = 0;
    return w && SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_BLOCK, 20000, &r) != 0;
}

// The uninstaller's window decides what it is to do once it has been painted, in a message it
// posts from its first paint: that is handled when the window is painted (no update region
// left) and its thread has come back to its message loop twice since (the first return may
// still come before the posted message).
inline bool FirstPaintHandled(HWND form, DWORD ms = 20000) {
    return test::WaitUntil([&] { return !IsWindow(form) || !GetUpdateRect(form, nullptr, FALSE); },
                           ms) &&
           IsWindow(form) && RoundTrip(form) && RoundTrip(form);
}

// The second stage: the uninstaller process other than `firstId`, once the first has gone.
inline HANDLE WaitSecondStage(DWORD firstId) {
    DWORD second = 0;
    test::WaitUntil([&] { return (second = FindProcess(L"orvremove.exe", firstId)) != 0; });
    return second ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, second)
                  : nullptr;
}

} // namespace orv::uninstall
