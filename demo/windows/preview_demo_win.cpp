// The preview window on a sample project, for pictures and for trying it by hand:
//   orvpreviewdemo.exe [FOLDER]
// (beside orvengine.exe). Makes in FOLDER (default C:\orvane-preview-demo) a project with
// Japanese-named files, mirrors it once with the engine, then changes, adds and removes files
// and opens the preview of the next run.
#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "demo/windows/sample_files_win.h"
#include "engine/command_line.h"
#include "help/help_topics.h"
#include "platform/child_process_win.h"
#include "platform/help_win.h"
#include "preview/preview_window_win.h"
#include "restore/restore_storage_win.h"
#include "project/project_manager.h"
#include "report/report_receiver_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

namespace {

using namespace orv;

// Dates the file 10:15 local time on the given day of April 2025. The 0 after the month is the day
// of the week, which the conversion to a file time ignores.
void Put(const std::string& path, const std::string& text, int day) {
    WriteSampleFile(path, text, SYSTEMTIME{2025, 4, 0, static_cast<WORD>(day), 10, 15, 0, 0});
}

// Keeps the trailing backslash, which the callers rely on when they append a file name directly.
std::string ProgramDir() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ExtractFilePath(Narrow(path));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::string root =
        AdjustTrailingDelimiter(argc > 1 ? Narrow(argv[1]) : "C:\\orvane-preview-demo", true);
    const std::string src = root + "写真と書類\\";
    TQProjectSection project;
    project.ProjectPath = root + "写真と書類.ovp";
    project.Active = true;
    project.Name = "写真と書類";
    project.Destination = root + "バックアップ\\";
    project.HistoryDestination = root + "履歴\\";
    project.ErrorRange = 3;
    TQExecuteSection execute;
    execute.PerfectInterval = 5;
    execute.MaxHistory = 3;
    TQItem item = DefaultItem();
    item.Category = kCategoryFolder;
    item.Address = src;
    item.SubFolder = true;
    item.Synchronize = true;
    item.DestinationSubFolder = "写真と書類";
    // Must agree with the number of items handed to WriteItemSections below, here one.
    project.SourceItems = 1;
    TQOrvaneProjectManager writer(root + "_demo.prj");
    (void)io::CreateDirectories(root);
    writer.WriteProjectSection(project);
    writer.WriteExecuteSection(execute, project);
    writer.WriteItemSections({item}, project);

    const std::string dir = ProgramDir();
    // The destination folder serves as the mark that the first mirror was made. On a later start
    // the files stay as they are and only the project sections above are written again.
    if (!io::DirectoryExists(project.Destination)) {
        Put(src + "旅行\\京都 2025-03.jpg", std::string(245000, 'k'), 2);
        Put(src + "旅行\\奈良 2025-03.jpg", std::string(198000, 'n'), 3);
        Put(src + "書類\\家計簿.xlsx", std::string(48000, 'x'), 5);
        Put(src + "書類\\古いメモ.txt", "消える予定のメモ", 6);
        Put(src + "書類\\契約書.pdf", std::string(88000, 'p'), 7);
        // The first mirror, with a report window that only listens.
        ReportWindow reports(dir + "Orvane.ini", [](const ReportMessage&) {});
        platform::ChildProcess engine;
        platform::ChildProcessOptions o;
        o.application = Wide(dir + "orvengine.exe");
        // After the program name the engine gets the report window's handle as a decimal number,
        // the project path and an empty last argument. The report window has to exist before the
        // engine starts, since its handle is part of the command line.
        o.commandLine = Wide(QuoteArgument("orvengine.exe") + " " +
                             QuoteArgument(std::to_string(reinterpret_cast<uintptr_t>(reports.handle()))) +
                             " " + QuoteArgument(project.ProjectPath) + " " + QuoteArgument(""));
        // Start returns 0 on success, and only then is there a process to wait for. The changes
        // below have to follow the mirror; made earlier, they would be copied by it and leave the
        // preview no difference to show.
        if (engine.Start(o) == 0) engine.Wait(60000, true);
        // Gives the preview each kind of difference: one file changed in size and date (48000 to
        // 51200 bytes, day 5 to 20), two files added and one deleted.
        Put(src + "書類\\家計簿.xlsx", std::string(51200, 'x'), 20);
        Put(src + "旅行\\大阪 2025-04.jpg", std::string(312000, 'o'), 18);
        Put(src + "書類\\見積書 (改訂).docx", std::string(26500, 'd'), 19);
        DeleteFileW(WinPath(src + "書類\\古いメモ.txt").c_str());
    }

    ui::SystemPrompter prompter;
    platform::HtmlHelpService help(orv::help::HelpTopic);
    PreviewServices services;
    services.prompter = &prompter;
    services.help = &help;
    services.helpFile = ProgramDir() + "Orvane.chm"; // built beside the engine
    services.programDir = dir;
    TfrmPreview form(services, project);
    if (!form.FormCreate()) return 1;
    form.Show();
    MSG msg;
    // IsWindow is tested first, so that the loop does not wait for another message once the window
    // is gone. GetMessageW ends it too, with 0 for WM_QUIT or -1 for an error.
    while (IsWindow(form.Handle()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A true result means that the message was used up as a dialog key and must not be
        // dispatched a second time.
        if (ui::HandleDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
