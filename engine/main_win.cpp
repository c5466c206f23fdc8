// orvengine.exe: one run of one project per process. The exit code is always 0; the result
// of the run is the end code of its last report.
#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "engine/command_line.h"
#include "engine/engine_win.h"
#include "project/settings_lock.h"

#include <windows.h>

namespace {
orv::TQOrvaneEngine* running = nullptr;

LONG WINAPI OnFault(EXCEPTION_POINTERS*) {
    if (running) running->ReportCrash();
    ExitProcess(0);
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A lock left by a process that ended while holding it must not block the run.
    orv::UnlockSettings();

    // Split here rather than by the shell's library, whose loading is a good part of the
    // start of a run under Wine.
    std::vector<std::string> args = orv::SplitCommandLine(orv::Narrow(GetCommandLineW()));
    args.erase(args.begin());
    wchar_t exe[32768];
    DWORD n = GetModuleFileNameW(nullptr, exe, 32768);
    std::string folder = orv::ExtractFilePath(orv::Narrow(std::wstring(exe, n)));
    {
        orv::TQOrvaneEngine engine(folder);
        running = &engine;
        SetUnhandledExceptionFilter(OnFault);
        engine.Run(args);
        running = nullptr;
    }
    // The archiver's response file, if one was left in the current folder.
    if (orv::io::FileExists("@temp")) orv::io::RemoveFile("@temp");
    ExitProcess(0);
}
