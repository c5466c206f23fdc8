// What an uninstallation leaves behind, with the traces made the way the programs make them:
// the registry keys written by the resident program's own settings, update-entry and
// file-type code, the Startup shortcut of its start-up setting, a real installation by the
// installer; and the second stage's way on when the project list is missing, and with a batch
// of another origin in the temporary folder.
#include "common/compare.h"
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "editor/shortcut_operation_win.h"
#include "settings/settings.h"
#include "settings/settings_win.h"
#include "resident/version_box.h"
#include "resident/version_box_win.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "uninstall/window_driver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <set>

namespace orv::uninstall {
namespace {

using test::FromBuild;
using Set = std::set<std::string>;
namespace fsys = std::filesystem;

bool KeyExists(const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

std::string DefaultValue(const std::wstring& key) {
    wchar_t buf[512] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return {};
    return Narrow(buf);
}

void SetDefault(const std::wstring& key, const std::wstring& value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

std::string Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, path);
    return Narrow(path);
}

Set FilesBelow(const std::string& root) {
    Set out;
    if (!io::DirectoryExists(root)) return out;
    for (const auto& e : fsys::recursive_directory_iterator(fsys::path(Wide(root))))
        if (e.is_regular_file())
            out.insert(Narrow(fsys::relative(e.path(), fsys::path(Wide(root))).wstring()));
    return out;
}

std::wstring PendingRenames() {
    wchar_t buf[16384] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, buf,
                     &size) != ERROR_SUCCESS)
        return {};
    std::wstring out(buf, size / sizeof(wchar_t));
    for (wchar_t& c : out)
        if (c == 0) c = L'|';
    return out;
}

void ClearPendingRenames() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_WRITE, &k) == ERROR_SUCCESS) {
        RegDeleteValueW(k, L"PendingFileRenameOperations");
        RegCloseKey(k);
    }
}

const std::wstring kSettings = L"Software\\Tarvix\\Orvane";
const std::wstring kUpdate = L"Software\\Tarvix\\Update\\Orvane";
const std::wstring kUpdateParent = L"Software\\Tarvix\\Update";
const std::wstring kTarvix = L"Software\\Tarvix";
const std::wstring kExt = L"Software\\Classes\\.ovp";
const std::wstring kClass = L"Software\\Classes\\OrvaneProject";
const std::wstring kEntry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
// Keys of others beside the program's.
const std::wstring kNeighbour = L"Software\\Tarvix\\OrvaneTracesNeighbour";
const std::wstring kUpdateNeighbour = L"Software\\Tarvix\\Update\\OrvaneTracesNeighbour";
const std::wstring kClassNeighbour = L"Software\\Classes\\OrvaneTracesNeighbour";

const char* const kMenuLinks[] = {"Orvane.lnk", "Orvane のヘルプ.lnk",
                                  "Orvane のアンインストール.lnk"};

// A program folder "prog" with the real uninstaller and the other program files, a "tmp"
// folder the processes see as their temporary folder, all processes in a job.
class Traces : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        prog = dir / "prog";
        tmp = dir / "tmp";
        ASSERT_EQ(io::CreateDirectories(tmp), 0);
        FillProgramFolder();
        CleanUp();
        job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
    }
    void TearDown() override {
        CloseHandle(job);
        CleanUp();
        CoUninitialize();
    }
    // The program folder as an unpacked copy of the program has it.
    void FillProgramFolder() {
        ASSERT_EQ(io::CreateDirectories(prog), 0);
        ASSERT_TRUE(CopyFileW(Wide(FromBuild(ORV_UNINSTALLER_EXE)).c_str(),
                              Wide(prog + "\\orvremove.exe").c_str(), FALSE));
        for (const char* n : {"Orvane.exe", "orvengine.exe", "Orvane.chm", "Orvane.ini"})
            test::WriteFile(prog + "\\" + n, n);
        test::WriteFile(prog + "\\_orvane.prj", "[Lists]\r\n");
    }
    static void CleanUp() {
        for (const std::wstring& k : {kSettings, kUpdate, kExt, kClass, kEntry, kNeighbour,
                                      kUpdateNeighbour, kClassNeighbour})
            RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str());
        DeleteFileW(Wide(Startup()).c_str());
        for (const char* l : kMenuLinks)
            DeleteFileW(Wide(Menu() + "\\" + l).c_str());
        DeleteFileW(Wide(Menu() + "\\メモ.txt").c_str());
        RemoveDirectoryW(Wide(Menu()).c_str());
        ClearPendingRenames();
    }
    static std::string Menu() { return Folder(CSIDL_PROGRAMS) + "\\Orvane"; }
    static std::string Startup() { return Folder(CSIDL_STARTUP) + "\\Orvane.lnk"; }

    HANDLE Start(const std::wstring& cmd, const std::wstring& extraEnv = {}) {
        std::wstring env;
        for (const wchar_t* p = GetEnvironmentStringsW(); *p; p += wcslen(p) + 1)
            if (_wcsnicmp(p, L"TMP=", 4) && _wcsnicmp(p, L"TEMP=", 5))
                env += std::wstring(p) + L'\0';
        env += L"TMP=" + Wide(tmp) + L'\0' + L"TEMP=" + Wide(tmp) + L'\0' + extraEnv + L'\0';
        std::wstring line = cmd;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(),
                                   nullptr, &si, &pi))
            << Narrow(cmd);
        AssignProcessToJobObject(job, pi.hProcess);
        ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    DWORD Wait(HANDLE p, DWORD ms = 60000) {
        EXPECT_EQ(WaitForSingleObject(p, ms), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(p, &code);
        CloseHandle(p);
        return code;
    }
    // The second stage as the first one starts it: the copy of `folder`'s uninstaller in tmp.
    HANDLE StartSecondStage(const std::string& folder, int code) {
        EXPECT_TRUE(CopyFileW(Wide(folder + "\\orvremove.exe").c_str(),
                              Wide(tmp + "\\orvremove.exe").c_str(), FALSE));
        return Start(L"\"" + Wide(tmp) + L"\\orvremove.exe\" Uninstall \"" + std::to_wstring(code) +
                     L"\" \"" + Wide(folder) + L"\\\"");
    }
    void RunSecondStage(const std::string& folder, int code) {
        EXPECT_EQ(Wait(StartSecondStage(folder, code)), 0u);
    }
    // The keys as the resident program writes them at its start and when it saves.
    void WriteProgramKeys() {
        const std::string exe = prog + "\\Orvane.exe";
        SaveRegistrySettings(kSettingsKey, TQOrvaneProperty{});
        WriteUpdateEntry(MakeUpdateEntry(BuiltVersion(), exe));
        RegisterProjectFileType(exe);
        ASSERT_TRUE(KeyExists(kSettings));
        ASSERT_EQ(DefaultValue(kExt), "OrvaneProject");
        ASSERT_EQ(DefaultValue(kClass + L"\\DefaultIcon"), exe + ",1");
        ASSERT_TRUE(KeyExists(kUpdate));
    }

    test::TempDir dir;
    std::string prog, tmp;
    HANDLE job = nullptr;
};

TEST_F(Traces, RegistryChoiceRemovesTheKeysTheProgramWroteAndOnlyThose) {
    struct Case {
        const char* what;
        int code;
        bool neighbours;     // keys of others beside the program's
        bool extensionTaken; // another program has taken ".ovp" over
    } cases[] = {
        {"registry alone", 4, false, false},
        {"beside others' keys", 15, true, false},
        {"extension taken over", 4, false, true},
        {"without the registry choice", 11, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CleanUp();
        FillProgramFolder();
        WriteProgramKeys();
        if (c.neighbours)
            for (const std::wstring& k : {kNeighbour, kUpdateNeighbour, kClassNeighbour})
                SetDefault(k, L"x");
        if (c.extensionTaken) SetDefault(kExt, L"Other.Document");
        RunSecondStage(prog, c.code);
        const bool removed = c.code & 4;
        EXPECT_EQ(KeyExists(kSettings), !removed);
        EXPECT_EQ(KeyExists(kUpdate), !removed);
        EXPECT_EQ(KeyExists(kClass), !removed);
        // The maker's update key goes when nothing else is left in it.
        EXPECT_EQ(KeyExists(kUpdateParent), !removed || c.neighbours);
        if (c.extensionTaken)
            EXPECT_EQ(DefaultValue(kExt), "Other.Document");
        else
            EXPECT_EQ(KeyExists(kExt), !removed);
        if (c.neighbours) {
            EXPECT_TRUE(KeyExists(kNeighbour));
            EXPECT_TRUE(KeyExists(kUpdateNeighbour));
            EXPECT_TRUE(KeyExists(kClassNeighbour));
            EXPECT_TRUE(KeyExists(kTarvix));
        }
        EXPECT_TRUE(KeyExists(L"Software\\Classes"));
    }
}

TEST_F(Traces, StartupShortcutGoesWithTheProgramItStarts) {
    const std::string other = dir / "other";
    ASSERT_EQ(io::CreateDirectories(other), 0);
    test::WriteFile(other + "\\Orvane.exe", "another copy");
    struct Case {
        const char* what;
        std::string target;
        int code;
        bool removed;
    } cases[] = {
        {"program files", prog + "\\Orvane.exe", 1, true},
        {"everything", prog + "\\Orvane.exe", 15, true},
        {"program files kept", prog + "\\Orvane.exe", 6, false},
        {"another copy's shortcut", other + "\\Orvane.exe", 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillProgramFolder();
        // As the start-up setting of the program properties makes it.
        ASSERT_TRUE(CreateStartupShortCut(c.target));
        ASSERT_TRUE(io::FileExists(Startup()));
        RunSecondStage(prog, c.code);
        EXPECT_EQ(io::FileExists(Startup()), !c.removed);
        DeleteStartupShortCut();
    }
}

// A real installation: a copy of the program elsewhere leaves it alone; its own uninstaller
// leaves no trace of it, except what the user put into its Start-menu folder.
TEST_F(Traces, InstallationGoesWithItsOwnProgramFilesOnly) {
    for (const bool userFile : {false, true}) {
        SCOPED_TRACE(userFile ? "a file of the user's in the Start-menu folder" : "plain");
        CleanUp();
        FillProgramFolder();
        const std::string inst = dir / (userFile ? "inst2\\Orvane" : "inst1\\Orvane");
        ASSERT_EQ(Wait(Start(L"\"" + Wide(FromBuild(ORV_SETUP_EXE)) + L"\" /S /STARTUP /D=" +
                             Wide(inst))),
                  0u);
        for (const char* l : kMenuLinks)
            ASSERT_TRUE(io::FileExists(Menu() + "\\" + l)) << l;
        ASSERT_TRUE(io::FileExists(Startup()));
        ASSERT_TRUE(KeyExists(kEntry));
        if (userFile) test::WriteFile(Menu() + "\\メモ.txt", "mine");

        // Another copy of the program (an unpacked zip) uninstalled with every choice.
        RunSecondStage(prog, 15);
        EXPECT_FALSE(io::FileExists(prog + "\\Orvane.exe"));
        for (const char* l : kMenuLinks)
            EXPECT_TRUE(io::FileExists(Menu() + "\\" + l)) << l;
        EXPECT_TRUE(io::FileExists(Startup()));
        EXPECT_TRUE(KeyExists(kEntry));

        // The installation's own, with the program files only.
        RunSecondStage(inst, 1);
        for (const char* l : kMenuLinks)
            EXPECT_FALSE(io::FileExists(Menu() + "\\" + l)) << l;
        EXPECT_FALSE(io::FileExists(Startup()));
        EXPECT_FALSE(KeyExists(kEntry));
        EXPECT_EQ(io::DirectoryExists(Menu()), userFile);
        if (userFile) {
            EXPECT_EQ(FilesBelow(Menu()), Set{"メモ.txt"});
        }
        EXPECT_FALSE(io::DirectoryExists(inst));
    }
}

TEST_F(Traces, MissingProjectListLeavesTheProjectsAndSaysSoAfterTheRest) {
    ASSERT_EQ(io::RemoveFile(prog + "\\_orvane.prj"), 0);
    WriteProgramKeys();
    HANDLE p = StartSecondStage(prog, 15);
    HWND box = WaitWindow(L"#32770", std::string(str::kUninstallerTitle));
    ASSERT_TRUE(box);
    const std::string text = BoxText(box);
    EXPECT_NE(text.find("\"" + prog + "\\_orvane.prj\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(str::kUninstallProjectsNotDeleted)), std::string::npos) << text;
    // By the time it says so, the other choices have been carried out.
    EXPECT_EQ(FilesBelow(prog), Set{});
    EXPECT_FALSE(KeyExists(kSettings));
    EXPECT_FALSE(KeyExists(kClass));
    EXPECT_TRUE(Answer(box, IDOK));
    EXPECT_EQ(Wait(p), 0u);
    EXPECT_NE(PendingRenames().find(Wide(tmp + "\\orvremove.exe")), std::wstring::npos);
}

// How many processes have ever been in `job`, children included.
DWORD ProcessesEverInJob(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr))
        return 0;
    return info.TotalProcesses;
}

TEST_F(Traces, BatchOfAnotherOriginInTheTemporaryFolderIsNeverRun) {
    const wchar_t* appKey = L"Software\\Wine\\AppDefaults\\orvremove.exe";
    for (const bool win9x : {false, true}) {
        SCOPED_TRACE(win9x ? "9x family" : "NT family");
        // Left by someone else: run, it would leave a mark.
        const std::string mark = dir / "ran.txt";
        const std::string leftover = "@echo off\r\necho ran> \"" + mark + "\"\r\n";
        test::WriteFile(tmp + "\\orvdel.bat", leftover);
        test::WriteFile(tmp + "\\orvdel.txt", "someone's notes");
        if (win9x) {
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, appKey, L"Version", REG_SZ, L"win98", 12),
                      ERROR_SUCCESS);
        }
        const DWORD before = ProcessesEverInJob(job);
        RunSecondStage(prog, 0);
        RegDeleteTreeW(HKEY_CURRENT_USER, appKey);
        EXPECT_EQ(test::ReadFile(tmp + "\\orvdel.bat"), leftover);
        EXPECT_EQ(test::ReadFile(tmp + "\\orvdel.txt"), "someone's notes");
        if (!win9x) {
            // Nothing started beside the uninstaller itself.
            EXPECT_EQ(ProcessesEverInJob(job), before + 1);
            EXPECT_FALSE(io::FileExists(mark));
            continue;
        }
        // A batch of its own beside the copy, removing the copy and itself by name; it is
        // started (Wine's "choice" does not know the 9x switch and waits, the job ends it).
        const std::string batch = tmp + "\\orvdel1.bat";
        EXPECT_EQ(test::ReadFile(batch), "@echo off\r\nchoice /t:y,1\r\ndel " + tmp +
                                             "\\orvremove.exe\r\ndel " + batch + "\r\n");
        EXPECT_EQ(ProcessesEverInJob(job), before + 2);
        EXPECT_FALSE(io::FileExists(mark));
    }
}

// An older copy of the uninstaller in the temporary folder, held by someone so that it cannot
// be written over (but could be started): the first stage says so and starts nothing.
TEST_F(Traces, FirstStageStartsOnlyTheCopyItMade) {
    const std::string copy = tmp + "\\orvremove.exe";
    ASSERT_TRUE(CopyFileW(Wide(prog + "\\orvremove.exe").c_str(), Wide(copy).c_str(), FALSE));
    HANDLE held = CreateFileW(Wide(copy).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Set before = FilesBelow(prog);
    const DWORD started = ProcessesEverInJob(job);
    HANDLE first = Start(L"\"" + Wide(prog) + L"\\orvremove.exe\"");
    HWND form = WaitWindow(L"TfrmUninstaller", std::string(str::kUninstallerTitle));
    ASSERT_TRUE(form);
    EXPECT_EQ(ChooseAllAndConfirm(form), std::string(str::kFinalVerificationText));
    HWND box = WaitWindow(L"#32770", std::string(str::kUninstallerTitle));
    ASSERT_TRUE(box);
    const std::string text = BoxText(box);
    EXPECT_EQ(text.rfind(str::Format1(str::kUninstallCopyError, copy), 0), 0u) << text;
    EXPECT_GT(text.size(), str::Format1(str::kUninstallCopyError, copy).size()) << text;
    EXPECT_TRUE(Answer(box, IDOK));
    // The window stays for another try or for closing.
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(IsWindowEnabled(WaitButton(form, str::kUninstallButton)));
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(first), 0u);
    CloseHandle(held);
    EXPECT_EQ(ProcessesEverInJob(job), started + 1);
    EXPECT_EQ(FilesBelow(prog), before);
}

} // namespace
} // namespace orv::uninstall
