// Orvane.exe: one instance per session, found by its application title.
#include "common/win_text_win.h"
#include "help/help_topics.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "progress/progress_window_win.h"
#include "resident/main_form_win.h"
#include "ui/window_win.h"
#include "strings/orvane_string.h"
#include "ui/message_loop_win.h"
#include "ui/modal_runner_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring ModulePath() {
    // 32768 characters cover the longest path Windows allows. The call returns the length without
    // the terminator, and 0 on failure, which gives an empty string.
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    return std::wstring(buf.data(), n);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace orv;
    if (HWND first = FindWindowW(nullptr, Wide(str::kApplicationTitle).c_str())) {
        if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
        SetForegroundWindow(first);
        return 0;
    }
    const std::string program = Narrow(ModulePath());
    const std::string dir = program.substr(0, program.find_last_of('\\') + 1);

    ui::SystemPrompter prompter;
    platform::SystemShell shell;
    platform::HtmlHelpService help(orv::help::HelpTopic);
    ui::SystemModalRunner modalRunner;
    MainFormServices services;
    services.prompter = &prompter;
    services.modalRunner = &modalRunner;
    services.shell = &shell;
    services.help = &help;
    services.createProgressWindow = [](const ProgressHost& host) {
        return CreateProgressWindow(host);
    };
    services.programDir = dir;
    services.programFile = program;

    TfrmMain form(services);
    ApplicationWindow application(&form);
    if (!application.CreateWindowed()) return 1;
    if (!form.CreateForm()) return 1;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            if (ui::PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        form.ReleaseRetired();
        ui::LoopIdle(); // the form's ApplicationIdle, as in every other loop
        WaitMessage();
    }
}
