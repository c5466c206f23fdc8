// Shows one page of the new-project dialog or of the add-item wizard for a few seconds, so
// that a picture can be taken of it:
//   orvnewprojectdemo newproject|item-path|item-property|item-registry [SECONDS]
// With "trial" for the seconds it stays open until it is closed, for a keyboard trial
// (tools/try-dialogs.sh), and prints the result and what the dialog handed back.
#include "common/win_text_win.h"
#include "editor/new_item_dialog_win.h"
#include "editor/new_project_dialog_win.h"
#include "ui/modal_runner_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <cstdio>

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
    const bool trial = argc > 2 && std::wstring(argv[2]) == L"trial";
    const int seconds = argc > 2 && !trial ? _wtoi(argv[2]) : 5;
    const std::string program = Narrow(ModulePath());
    const std::string dir = program.substr(0, program.find_last_of('\\') + 1);

    ui::SystemPrompter prompter;
    ui::SystemModalRunner runner;
    if (page == L"newproject") {
        NewProjectServices s;
        s.prompter = &prompter;
        s.programDir = dir;
        if (trial) {
            s.now = [] { return 46100.5; };
            const auto r = ShowNewProjectDialog(runner, nullptr, s);
            std::printf("result %d\n", r ? 1 : 2);
            if (r)
                std::printf("Name=%s\nProjectPath=%s\n", r->project.Name.c_str(),
                            r->project.ProjectPath.c_str());
            return 0;
        }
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
    if (trial) {
        const int result = runner.Run(form, nullptr);
        const editor::NewItemInput in = form.Input();
        std::printf("result %d\nlines=%zu\nfileMask=%s\nexcludeMask=%s\nregKey=%s\nregFile=%s\n",
                    result, in.lines.size(), in.fileMask.c_str(), in.excludeMask.c_str(),
                    in.regKey.c_str(), in.regFile.c_str());
        return 0;
    }
    SetTimer(form.Handle(), 1, static_cast<UINT>(seconds * 1000), CloseForm);
    runner.Run(form, nullptr);
    return 0;
}
