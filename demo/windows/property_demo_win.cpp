// Shows the properties dialog on one of its pages with sample values, for looking at it (and
// for the screenshots): orvpropertydemo.exe item|project|program [page 0-6] [seconds]
// With "trial" for the page it runs the dialog in the program's own modal loop with the
// system's boxes, for a keyboard trial (tools/try-dialogs.sh): each help page asked for is
// printed as "help N", and at the end the result and the values the dialog handed back.
#include "properties/property_form_win.h"

#include "common/win_text_win.h"
#include "ui/scripted_prompter.h"
#include "ui/system_prompter_win.h"

#include <cstdio>

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <memory>

using namespace orv;

namespace {
// The date is fixed at 30 December 1899, day zero of OLE automation dates, so Time carries only an
// hour and a minute. Each entry of days is used directly as an index into WeekDay; the callers
// below pass 1 to 7, which leaves index 0 unset.
TQTime At(int day, int hour, int minute, std::initializer_list<int> days) {
    TQTime t;
    t.Day = static_cast<int8_t>(day);
    t.Time = FromCivil({1899, 12, 30, hour, minute, 0});
    for (int d : days)
        t.WeekDay[static_cast<size_t>(d)] = true;
    return t;
}
// Stands in for the help viewer in a trial run and reports success, so the dialog goes on as if
// the page had opened. The flush matters when the output goes to a pipe or file, where a line
// would otherwise sit in the buffer until later.
struct PrintedHelp : platform::Help {
    bool ShowContext(unsigned long, const std::string&, unsigned context) override {
        std::printf("help %u\n", context);
        std::fflush(stdout);
        return true;
    }
    void CloseAll() override {}
};
} // namespace

// A mode other than item or program is treated as project, in the set-up as well as in the printed
// result.
int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"project";
    const bool trial = argc > 2 && std::wstring(argv[2]) == L"trial";
    // -1 stands for no page asked for and leaves the dialog on the page it opens with. A word
    // other than trial that is not a number is read as page 0.
    int page = argc > 2 && !trial ? std::wcstol(argv[2], nullptr, 10) : -1;
    DWORD seconds = argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 6;

    // A project list of three projects in a folder of the demo's own.
    wchar_t temp[MAX_PATH];
    // GetTempPathW returns a path that ends in a backslash, so the folder name can be appended
    // directly.
    GetTempPathW(MAX_PATH, temp);
    const std::string folder = Narrow(temp) + "orvpropertydemo\\";
    // The result is not looked at: the call also fails when the folder is left from an earlier
    // run, and then it can simply be used again.
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
    TQOrvaneProjectManager manager(folder + "_orvane.prj");
    TQOrvaneProperty settings = DefaultSettings("C:\\Program Files\\Orvane\\");
    settings.ProgressVisible = true;
    settings.LogCreation = true;
    settings.IdleValue = 40;
    settings.KernelPriority = 1;
    settings.RealtimeDelay = 5;
    // Only the program mode gets projects in the list. They are stored as 0.ovp to 2.ovp, and the
    // middle one is inactive.
    if (mode == L"program") {
        const char* names[] = {"毎日のバックアップ", "写真の保管", "設定のレジストリ"};
        for (int i = 0; i < 3; ++i) {
            TQProjectSection p;
            p.ProjectPath = folder + std::to_string(i) + ".ovp";
            p.Name = names[i];
            p.Active = i != 1;
            p.Version = 1;
            p.Destination = "D:\\Backup\\";
            manager.WriteProjectSection(p);
        }
    }

    ListUpdateSubscribers listUpdate;
    PropertyServices services;
    ui::ScriptedPrompter prompter; // nothing is asked while the demo only shows
    ui::SystemPrompter boxes;
    PrintedHelp help;
    // The cast gives both branches the type Prompter*; two pointers to different derived classes
    // have no common type for the conditional operator.
    services.prompter = trial ? static_cast<ui::Prompter*>(&boxes) : &prompter;
    if (trial) services.help = &help;
    services.settings = &settings;
    services.manager = &manager;
    services.listUpdate = &listUpdate;
    // Fixed readings, so what the dialog shows does not depend on the load of the machine.
    services.cpuUsage = [] { return 12; };
    services.oiiValue = [] { return 118; };
    TfrmProperty form(services);
    // The record that belongs to the mode is filled before the dialog is run or opened further
    // down.
    if (mode == L"item") {
        form.Mode = kModeItem;
        form.ItemRecord.Category = kCategoryFolder;
        form.ItemRecord.Timing = kTimingAlways;
        form.ItemRecord.Address = "C:\\Users\\利用者\\Documents";
        form.ItemRecord.SubFolder = true;
        form.ItemRecord.FileMask = "*.*";
        form.ItemRecord.ExcludeMask = "*.tmp;~*.*";
        form.ItemRecord.Synchronize = true;
        form.ItemRecord.DestinationSubFolder = "マイドキュメント";
        form.DestinationSubFolders = {"マイドキュメント", "写真"};
    } else if (mode == L"program") {
        form.Mode = kModeProgram;
    } else {
        form.Mode = kModeProject;
        TQProjectSection& p = form.ProjectRecord;
        p.ProjectPath = "C:\\Users\\利用者\\Documents\\毎日のバックアップ.ovp";
        p.Active = true;
        p.Version = 1;
        p.Name = "毎日のバックアップ";
        p.FirstCreatedDate = FromCivil({2026, 4, 1, 9, 30, 0});
        p.UpdateDate = FromCivil({2026, 12, 20, 18, 5, 12});
        p.LastExecutedDate = FromCivil({2026, 12, 21, 6, 0, 3});
        p.Destination = "V:\\Backup\\";
        p.HistoryDestination = "W:\\History\\";
        p.SourceItems = 4;
        p.ConfirmDeleteFile = true;
        p.CheckDestinationSerial = true;
        p.DestinationSerial = "ORVTEST";
        p.ErrorRange = 3;
        TQExecuteSection& e = form.ExecuteRecord;
        // The appointment kinds are flags and can be joined: this project has both an interval and
        // the fixed times set below.
        e.Appointment = kAppointInterval | kAppointTime;
        e.Interval = 90;
        e.IdleTime = 5;
        e.PerfectInterval = 5;
        e.MaxHistory = 10;
        // Two times: 12:30 with Day 0 and week days 2 to 6, and 3:00 with Day 1 and all seven
        // days.
        e.Times = {At(0, 12, 30, {2, 3, 4, 5, 6}), At(1, 3, 0, {1, 2, 3, 4, 5, 6, 7})};
    }
    if (trial) {
        ui::SystemModalRunner runner;
        const int result = runner.Run(form, nullptr);
        // Item and project values are read back from the form's records, the program's from
        // settings, to which the services point.
        if (mode == L"item")
            std::printf(
                "result %d\nAddress=%s\nFileMask=%s\nExcludeMask=%s\nDestinationSubFolder=%s\n",
                result, form.ItemRecord.Address.c_str(), form.ItemRecord.FileMask.c_str(),
                form.ItemRecord.ExcludeMask.c_str(), form.ItemRecord.DestinationSubFolder.c_str());
        else if (mode == L"program")
            std::printf("result %d\nLogSizeLimit=%d\nRealtimeDelay=%d\nEngineSilenceMinutes=%d\n"
                        "IdleValue=%d\n",
                        result, static_cast<int>(settings.LogSizeLimit),
                        static_cast<int>(settings.RealtimeDelay),
                        static_cast<int>(settings.EngineSilenceMinutes),
                        static_cast<int>(settings.IdleValue));
        else
            std::printf("result %d\nName=%s\nPerfectInterval=%d\nMaxHistory=%d\nInterval=%d\n",
                        result, form.ProjectRecord.Name.c_str(), form.ExecuteRecord.PerfectInterval,
                        form.ExecuteRecord.MaxHistory, form.ExecuteRecord.Interval);
        return 0;
    }
    if (!form.OpenModal(nullptr)) return 1;
    // The page is switched after OpenModal, when the dialog exists.
    if (page >= 0) form.ShowPage(page);
    // The loop looks at the signed difference to this tick, not at which tick is larger, so it
    // also works when GetTickCount wraps to 0. With end at 5 and the clock at 0xFFFFFFF0, the
    // difference is 21 ms still to go.
    DWORD end = GetTickCount() + seconds * 1000;
    MSG msg;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        // The queue is emptied before each wait, because the wait does not wake for messages that
        // an earlier peek has already seen. Its limit of 50 ms brings the loop back to the time
        // check when no input arrives.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // The dialog is taken down before the files of its project list are deleted.
    form.Destroy();
    // In the other modes these files were never written and the deletion just fails. The folder
    // comes last, since RemoveDirectoryW removes only an empty one.
    for (int i = 0; i < 3; ++i)
        DeleteFileW(Wide(folder + std::to_string(i) + ".ovp").c_str());
    DeleteFileW(Wide(folder + "_orvane.prj").c_str());
    RemoveDirectoryW(Wide(folder).c_str());
    return 0;
}
