// The restore window on a sample project, for pictures and for trying it by hand:
//   orvrestoredemo.exe [FOLDER [SEARCH]]
// makes (or reuses) in FOLDER (default: %TEMP%\orvane-restore-demo) a project whose
// destination and two history generations, one of them archived, hold a few Japanese-named
// files, and opens the window on it; with SEARCH, searched for and the first hit chosen.
#include "archive/lha_archive.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "demo/windows/sample_files_win.h"
#include "help/help_topics.h"
#include "platform/help_win.h"
#include "restore/restore_window_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

namespace {

using namespace orv;

void Put(const std::string& path, const std::string& text, int day) {
    WriteSampleFile(path, text, SYSTEMTIME{2025, 3, 0, static_cast<WORD>(day), 9, 30, 0, 0});
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::string root;
    if (argc > 1) {
        root = AdjustTrailingDelimiter(Narrow(argv[1]), true);
    } else {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = Narrow(temp) + "orvane-restore-demo\\";
    }
    TQProjectSection project;
    project.Name = "文書のバックアップ";
    project.ProjectPath = root + "文書.ovp";
    project.Destination = root + "バックアップ\\";
    project.HistoryDestination = root + "履歴\\";
    TQItem docs = DefaultItem();
    docs.Category = kCategoryFolder;
    docs.Address = "C:\\Users\\利用者\\Documents\\報告書";
    docs.DestinationSubFolder = "報告書";
    docs.SubFolder = true;
    TQItem memo = DefaultItem();
    memo.Category = kCategoryFile;
    memo.Address = "C:\\Users\\利用者\\Desktop\\メモ.txt";
    memo.DestinationSubFolder = "デスクトップ";
    TQItems items{docs, memo};

    const std::string d = project.Destination;
    Put(d + "報告書\\2025年度 月次報告.txt", std::string(18432, 'a'), 20);
    Put(d + "報告書\\議事録\\第1回 打ち合わせ.txt", std::string(5120, 'b'), 18);
    Put(d + "報告書\\議事録\\第2回 打ち合わせ.txt", std::string(6250, 'c'), 19);
    Put(d + "報告書\\見積書.csv", std::string(2210, 'd'), 12);
    Put(d + "デスクトップ\\メモ.txt", "買い物: 牛乳, パン", 21);
    Put(root + "履歴\\1\\報告書\\2025年度 月次報告.txt", std::string(17000, 'a'), 14);
    Put(root + "履歴\\1\\デスクトップ\\メモ.txt", "買い物: 牛乳", 15);
    // The older generation as an archived history keeps it.
    const std::string stage = root + "stage\\";
    Put(stage + "2025年度 月次報告.txt", std::string(15000, 'a'), 7);
    Put(stage + "議事録\\第1回 打ち合わせ.txt", std::string(4800, 'b'), 6);
    (void)io::CreateDirectories(root + "履歴\\2\\報告書");
    const std::string archive = root + "履歴\\2\\報告書\\Orvane.lzh";
    if (!io::FileExists(archive))
        (void)lha::LhaArchive(archive).Pack(stage, {"2025年度 月次報告.txt", "議事録\\第1回 打ち合わせ.txt"});
    items[0].Compression = false;

    ui::SystemPrompter prompter;
    platform::HtmlHelpService help(orv::help::HelpTopic);
    RestoreServices services;
    services.prompter = &prompter;
    services.help = &help;
    // The help file is built beside the engine, a folder up from this program's.
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        services.helpFile = ExtractFilePath(Narrow(self)) + "..\\engine\\Orvane.chm";
    }
    TfrmRestore form(services, project, items);
    if (!form.FormCreate()) return 1;
    form.Show();
    if (argc > 2) {
        form.Search(Narrow(argv[2]));
        form.lsvFiles.SelectOnly(0);
    }
    MSG msg;
    while (IsWindow(form.Handle()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (ui::HandleDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
