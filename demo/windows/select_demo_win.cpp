// Shows the select-and-run dialog on sample projects, for looking at it (and for the
// screenshots): orvselectdemo.exe [select|time] [seconds]. It closes itself after the time.
// With "trial" for the seconds it stays open until it is closed, for a keyboard trial
// (tools/try-dialogs.sh), and prints the result and the time panel's values.
#include "editor/select_project_win.h"

#include "ui/system_prompter_win.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

HWND g_dialog = nullptr;

void CALLBACK CloseDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (g_dialog) PostMessageW(g_dialog, WM_CLOSE, 0, 0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace orv;
    const bool time = argc > 1 && std::wcscmp(argv[1], L"time") == 0;
    const bool trial = argc > 2 && std::wcscmp(argv[2], L"trial") == 0;
    const UINT seconds =
        argc > 2 && !trial ? static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10)) : 6;
    TQProjectSections projects;
    const std::pair<const char*, bool> samples[] = {
        {"毎日のバックアップ", true}, {"写真とビデオ", false}, {"仕事の書類", true},
        {"レジストリの設定", true},   {"メールの保存", false},
    };
    // The last good runs: yesterday evening, none yet, a fortnight ago, ...
    const DateTime good[] = {-0.2, 0, -14.6, -1.9, 0};
    const DateTime today = static_cast<DateTime>(static_cast<int64_t>(NowLocal()));
    size_t n = 0;
    for (auto [name, active] : samples) {
        TQProjectSection p;
        p.Name = name;
        p.Active = active;
        if (good[n] != 0) p.LastGoodRunDate = today + good[n];
        ++n;
        projects.push_back(p);
    }
    ui::SystemPrompter boxes; // what OK says of a wrong time, for trying it by hand
    editor::TfrmSelectProject dialog(projects, nullptr, "", &boxes);
    if (!dialog.CreateForm(nullptr)) return 1;
    g_dialog = dialog.Handle();
    if (time) {
        dialog.TimeSetting = true;
        dialog.PresetTime({15, 9, 30, {false, true, false, true, false, true, false}});
    }
    dialog.clbProjectList.SetItemIndex(0);
    ui::SystemModalRunner runner;
    if (trial) {
        const int result = runner.Run(dialog, nullptr);
        const auto t = dialog.ReadTime();
        std::printf("result %d\nDay=%d\nTime=%d:%02d\nWeekDays=", result, t.Day, t.Hour, t.Minute);
        for (bool d : t.WeekDays)
            std::printf("%d", d ? 1 : 0);
        std::printf("\n");
        return 0;
    }
    SetTimer(nullptr, 0, seconds * 1000, &CloseDialog);
    return runner.Run(dialog, nullptr) == IDCANCEL ? 0 : 1;
}
