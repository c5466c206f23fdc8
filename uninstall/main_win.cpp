// orvremove.exe: removes Orvane's programs, settings, registry entries and, on request, the
// project files with their companion files.
#include "ui/system_prompter_win.h"
#include "uninstall/uninstaller_form_win.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace orv;
    ui::SystemPrompter prompter;
    uninstall::TfrmUninstaller form(uninstall::SystemServices(&prompter));
    form.OnEnd = [] { PostQuitMessage(0); };
    if (!form.FormCreate()) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(form.Handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
