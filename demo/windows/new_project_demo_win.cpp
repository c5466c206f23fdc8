// Shows one page of the new-project dialog or of the add-item wizard for a few seconds, so
// that a picture can be taken of it:
//   orvnewprojectdemo newproject|item-path|item-property|item-registry [SECONDS]
#include "common/win_text_win.h"
#include "editor/new_item_dialog_win.h"
#include "editor/new_project_dialog_win.h"
#include "ui/modal_runner_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring ModulePath() {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    return std::wstring(buf.data(), n);
}

void CALLBACK CloseForm(HWND hwnd, UINT, UINT_PTR, DWORD) {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace orv;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring page = argc > 1 ? argv[1] : L"newproject";
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 5;
    const std::string program = Narrow(ModulePath());
    const std::string dir = program.substr(0, program.find_last_of('\\') + 1);

    ui::SystemPrompter prompter;
    ui::SystemModalRunner runner;
    if (page == L"newproject") {
        NewProjectServices s;
        s.prompter = &prompter;
        s.programDir = dir;
        TfrmNewProject form(s);
        SetTimer(form.Handle(), 1, static_cast<UINT>(seconds * 1000), CloseForm);
        runner.Run(form, nullptr);
        return 0;
    }
    NewItemServices s;
    s.prompter = &prompter;
    TfrmNewItem form(s);
    if (page == L"item-registry") {
        form.SetActivePage(form.tbsRegItem);
    } else {
        form.AppendPaths({dir.substr(0, 3) + "Data\\Docs\\", dir + "orvnewprojectdemo.exe"});
        if (page == L"item-property") form.btnNextClick();
    }
    SetTimer(form.Handle(), 1, static_cast<UINT>(seconds * 1000), CloseForm);
    runner.Run(form, nullptr);
    return 0;
}
