// orvremove.exe for real under Wine: a program folder with Orvane's files, projects with
// companions and canaries beside them, the registry keys; each choice code run by the copy in
// a temporary folder, and the window driven where it asks. Also the window in-process, with
// the prompter scripted.
#include "common/compare.h"
#include "common/file_io.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "editor/shortcut_operation_win.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "ui/scripted_prompter.h"
#include "uninstall/uninstaller_form_win.h"
#include "uninstall/window_driver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace orv::uninstall {
namespace {

using test::FromBuild;

using Set = std::set<std::string>;
namespace fsys = std::filesystem;

// Every file below `root`, relative, with "\".
Set FilesBelow(const std::string& root) {
    Set out;
    // Folders are walked but not listed, so projects\sub.ovp, which SetUp makes as a folder, is in
    // none of these sets.
    for (const auto& e : fsys::recursive_directory_iterator(fsys::path(Wide(root))))
        if (e.is_regular_file())
            out.insert(Narrow(fsys::relative(e.path(), fsys::path(Wide(root))).wstring()));
    return out;
}

Set Minus(const Set& a, const Set& b) {
    Set out;
    for (const auto& x : a)
        if (!b.count(x)) out.insert(x);
    return out;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

void MakeKey(HKEY root, const std::wstring& key) {
    HKEY k = nullptr;
    // Missing parents are created on the way, so Editor\Columns\Deep makes three levels in one
    // call. The value written below is 4 bytes long: one character and its terminator at two bytes
    // each.
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, L"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    RegCloseKey(k);
}

const std::wstring kSettingsKey = L"Software\\Tarvix\\Orvane";
const std::wstring kNeighbourKey = L"Software\\Tarvix\\OrvaneCanary";
// The file type, where the program registers it: the user's own classes.
const std::wstring kExtensionKey = L"Software\\Classes\\.ovp";
const std::wstring kClassKey = L"Software\\Classes\\OrvaneProject";
const std::wstring kClassNeighbourKey = L"Software\\Classes\\OrvaneProjectCanary";

// The pending deletions the system keeps for the next start (MOVEFILE_DELAY_UNTIL_REBOOT).
std::wstring PendingRenames() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_READ, &k) != ERROR_SUCCESS)
        return {};
    DWORD size = 0, type = 0;
    std::wstring out;
    // The first query gives just the size in bytes, hence half as many characters; the second
    // fills the buffer. The value is a run of null-terminated strings, and a bar in place of each
    // null lets it be searched and printed as one string. Without the value the result is empty.
    if (RegQueryValueExW(k, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) ==
        ERROR_SUCCESS) {
        out.resize(size / 2);
        RegQueryValueExW(k, L"PendingFileRenameOperations", nullptr, &type,
                         reinterpret_cast<BYTE*>(out.data()), &size);
        for (wchar_t& c : out)
            if (c == 0) c = L'|';
    }
    RegCloseKey(k);
    return out;
}

// The value belongs to the whole system rather than to one test, so it is removed before and after
// each run; otherwise a mark left by one case would satisfy or break the checks of the next.
void ClearPendingRenames() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_WRITE, &k) == ERROR_SUCCESS) {
        RegDeleteValueW(k, L"PendingFileRenameOperations");
        RegCloseKey(k);
    }
}

const std::string kProject = ";Orvane for Windows 9x/NT Project File\r\n\r\n[Project]\r\n"
                             "Name=p\r\nVersion=1\r\n";

// A program folder "prog" with the real uninstaller and Orvane's other files, two projects
// with companions in "projects" (one listed but gone), canaries beside each, and a "tmp"
// folder that the child sees as its temporary folder.
class UninstallerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        prog = dir / "prog";
        tmp = dir / "tmp";
        projects = dir / "projects";
        for (const std::string& d : {prog, tmp, projects, projects + "\\sub.ovp"})
            ASSERT_EQ(io::CreateDirectories(d), 0);
        ASSERT_TRUE(CopyFileW(Wide(FromBuild(ORV_UNINSTALLER_EXE)).c_str(),
                              Wide(prog + "\\orvremove.exe").c_str(), FALSE));
        for (const char* n : {"Orvane.exe", "orvengine.exe", "Orvane.chm", "Orvane.txt",
                              "orvremove.jpn", "Readme.txt", "Orvane.ini", "logfile.txt",
                              "Orvane.lnk"})
            test::WriteFile(prog + "\\" + n, n);
        for (const char* n : {"a.ovp", "b.ovp"})
            test::WriteFile(projects + "\\" + n, kProject);
        for (const char* n : {"a.upd", "a.tat", "a.tbl", "b.tbl", "a.bak", "a.ovp.txt", "gone.upd",
                              "gone.tat", "keep.txt"})
            test::WriteFile(projects + "\\" + n, n);
        test::WriteFile(dir / "canary.txt", "beside the program folder");
        test::WriteFile(dir / "orvremove.exe", "beside the program folder");
        test::WriteFile(dir / "Orvane.ini", "beside the program folder");
        test::WriteFile(prog + "\\_orvane.prj",
                        ";Orvane for Windows 9x/NT Initilization File\r\n\r\n[Lists]\r\n" +
                            projects + "\\a.ovp=1\r\n" + projects + "\\b.ovp=0\r\n" + projects +
                            "\\gone.ovp=1\r\n" + projects + "\\sub.ovp=1\r\n" + prog +
                            "\\logfile.txt=1\r\nC:\\windows\\system.ini=1\r\n");
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
        MakeKey(HKEY_CURRENT_USER, kSettingsKey);
        MakeKey(HKEY_CURRENT_USER, kSettingsKey + L"\\Editor\\Columns\\Deep");
        MakeKey(HKEY_CURRENT_USER, kSettingsKey + L"\\Other");
        MakeKey(HKEY_CURRENT_USER, kNeighbourKey);
        RegisterProjectFileType(prog + "\\Orvane.exe");
        MakeKey(HKEY_CURRENT_USER, kClassKey + L"\\shell\\open\\command");
        MakeKey(HKEY_CURRENT_USER, kClassNeighbourKey);
        before = FilesBelow(dir.path());
        ClearPendingRenames();
        // Whatever a failed case leaves running dies with the job, so that it holds neither
        // the test's output nor the server.
        job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
    }
    void TearDown() override {
        if (job) CloseHandle(job);
        job = nullptr;
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kNeighbourKey.c_str());
        for (const std::wstring& k : {kExtensionKey, kClassKey, kClassNeighbourKey})
            RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str());
        ClearPendingRenames();
    }

    // Starts `exe` with `params` and TMP/TEMP pointing at the test's folder.
    HANDLE Start(const std::string& exe, const std::string& params) {
        std::wstring env;
        // The environment block is a run of null-terminated strings closed by an empty one, at
        // which the loop stops. The inherited TMP and TEMP are left out, whatever their case, and
        // the test's own are added at the end; the extra null then closes the new block.
        for (const wchar_t* p = GetEnvironmentStringsW(); *p; p += wcslen(p) + 1) {
            std::wstring v = p;
            if (_wcsnicmp(p, L"TMP=", 4) && _wcsnicmp(p, L"TEMP=", 5)) env += v + L'\0';
        }
        env += L"TMP=" + Wide(tmp) + L'\0' + L"TEMP=" + Wide(tmp) + L'\0' + L'\0';
        std::wstring cmd = L"\"" + Wide(exe) + L"\" " + Wide(params);
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        // Created suspended so that the process is in the job before it runs a single instruction.
        // What it starts later then belongs to the job too, such as the second stage or the
        // batch's interpreter.
        EXPECT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(),
                                   nullptr, &si, &pi));
        AssignProcessToJobObject(job, pi.hProcess);
        ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    // Closes the handle, so each one can be waited for once. After a time-out the code read is
    // STILL_ACTIVE, 259, so a caller's check for 0 fails as well.
    DWORD Wait(HANDLE process, DWORD ms = 60000) {
        EXPECT_EQ(WaitForSingleObject(process, ms), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return code;
    }
    // The second stage as the first one starts it, from the copy in tmp.
    void RunSecondStage(const std::string& params) {
        ASSERT_TRUE(CopyFileW(Wide(prog + "\\orvremove.exe").c_str(),
                              Wide(tmp + "\\orvremove.exe").c_str(), FALSE));
        before = FilesBelow(dir.path());
        EXPECT_EQ(Wait(Start(tmp + "\\orvremove.exe", params)), 0u);
    }
    // The folder goes in with its closing backslash, as the parameters are malformed without it.
    // The code is the sum of the choices, so Code(6) asks for 2 and 4.
    std::string Code(int code) {
        return "Uninstall \"" + std::to_string(code) + "\" \"" + prog + "\\\"";
    }
    Set Removed() { return Minus(before, FilesBelow(dir.path())); }

    test::TempDir dir;
    HANDLE job = nullptr;
    std::string prog, tmp, projects;
    Set before;
};

const Set kProgramFiles = {"prog\\Orvane.exe", "prog\\orvengine.exe", "prog\\Orvane.chm",
                           "prog\\Orvane.txt", "prog\\orvremove.exe", "prog\\orvremove.jpn",
                           "prog\\Readme.txt"};
const Set kSettingsFiles = {"prog\\Orvane.ini", "prog\\_orvane.prj"};
// These are the files that exist before the run. b.upd and b.tat are attempted as well, as the
// check of DeletedFiles shows, but cannot appear as removed.
const Set kProjectFiles = {"projects\\a.ovp", "projects\\a.upd", "projects\\a.tat",
                           "projects\\a.tbl", "projects\\b.ovp", "projects\\b.tbl"};

Set Union(std::initializer_list<Set> sets) {
    Set out;
    for (const Set& s : sets)
        out.insert(s.begin(), s.end());
    return out;
}

void ExpectSettingsKeys(bool present) {
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kSettingsKey), present);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kExtensionKey), present);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kClassKey), present);
    // Never a neighbour.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kNeighbourKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tarvix"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kClassNeighbourKey));
}

TEST_F(UninstallerRun, EachChoiceCodeRemovesExactlyItsFilesAndKeys) {
    // keys tells whether the registry keys go. Choice 4 is what removes them, so 6, which is 2 +
    // 4, takes them along with the settings files, while 1 and 8 leave them.
    struct Case {
        int code;
        Set removed;
        bool keys;
    } cases[] = {
        {1, kProgramFiles, false},
        {0, {}, false},
        {6, kSettingsFiles, true},
        {8, kProjectFiles, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        RunSecondStage(Code(c.code));
        EXPECT_EQ(Removed(), c.removed);
        ExpectSettingsKeys(!c.keys);
        // The copy marks itself for removal at the next start and writes no batch.
        EXPECT_NE(PendingRenames().find(Wide(tmp + "\\orvremove.exe")), std::wstring::npos)
            << Narrow(PendingRenames());
        EXPECT_FALSE(io::FileExists(tmp + "\\orvdel.bat"));
        EXPECT_FALSE(io::FileExists(prog + "\\orvdel.bat"));
    }
}

// The processes of the test's job by image name.
std::vector<std::wstring> JobProcessNames(HANDLE job) {
    // The system's structure ends in an array of one id; the 63 behind it make room for 64. With
    // more processes than that the query fails and the result is empty.
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[63];
    } ids{};
    ids.list.NumberOfAssignedProcesses = 64;
    std::vector<std::wstring> out;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        return out;
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                               static_cast<DWORD>(ids.list.ProcessIdList[i]));
        wchar_t image[MAX_PATH] = {};
        DWORD len = MAX_PATH;
        if (p && QueryFullProcessImageNameW(p, 0, image, &len))
            out.push_back(fsys::path(image).filename().wstring());
        if (p) CloseHandle(p);
    }
    return out;
}

// Wine reports the 9x family to a program whose version is set so; the copy then writes its
// batch beside itself and starts it, and marks nothing for the next start.
TEST_F(UninstallerRun, NinexFamilyWritesAndStartsItsBatchBesideTheCopyOnly) {
    const wchar_t* appKey = L"Software\\Wine\\AppDefaults\\orvremove.exe";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, appKey, L"Version", REG_SZ, L"win98", 12),
              ERROR_SUCCESS);
    RunSecondStage(Code(3));
    RegDeleteTreeW(HKEY_CURRENT_USER, appKey);
    EXPECT_EQ(Removed(), Union({kProgramFiles, kSettingsFiles}));
    const Set added = Minus(FilesBelow(dir.path()), before);
    EXPECT_EQ(added, Set{"tmp\\orvdel.bat"});
    EXPECT_EQ(test::ReadFile(tmp + "\\orvdel.bat"), "@echo off\r\nchoice /t:y,1\r\ndel " + tmp +
                                                        "\\orvremove.exe\r\ndel " + tmp +
                                                        "\\orvdel.bat\r\n");
    EXPECT_EQ(PendingRenames(), L"");
    // Started hidden: the command interpreter runs it (Wine's "choice" does not know the 9x
    // time-out switch and waits; the job ends it).
    EXPECT_TRUE(test::WaitUntil([&] {
        for (const std::wstring& n : JobProcessNames(job))
            if (_wcsicmp(n.c_str(), L"cmd.exe") == 0) return true;
        return false;
    }));
}

TEST_F(UninstallerRun, AllChoicesThroughTheWindowRemoveEverythingOnce) {
    HANDLE first = Start(prog + "\\orvremove.exe", "");
    // Read now because Wait closes the handle below, and WaitSecondStage takes the id after that.
    const DWORD firstId = GetProcessId(first);
    HWND form = WaitWindow(L"TfrmUninstaller", std::string(str::kUninstallerTitle));
    ASSERT_TRUE(form);
    EXPECT_EQ(ChooseAllAndConfirm(form), std::string(str::kFinalVerificationText));
    EXPECT_EQ(Wait(first), 0u);
    // The copy works from the temporary folder while the first stage has gone.
    HANDLE h = WaitSecondStage(firstId);
    ASSERT_TRUE(h);
    wchar_t image[MAX_PATH] = {};
    DWORD len = MAX_PATH;
    QueryFullProcessImageNameW(h, 0, image, &len);
    EXPECT_TRUE(EqualsNoCase(Narrow(image), tmp + "\\orvremove.exe")) << Narrow(image);
    Wait(h);
    Set removed = Union({kProgramFiles, kSettingsFiles, kProjectFiles});
    EXPECT_EQ(Removed(), removed);
    // The copy stays (it goes at the next start), everything else that is not Orvane's too.
    EXPECT_TRUE(io::FileExists(tmp + "\\orvremove.exe"));
    ExpectSettingsKeys(false);
    EXPECT_NE(PendingRenames().find(Wide(tmp + "\\orvremove.exe")), std::wstring::npos);
}

TEST_F(UninstallerRun, WordInAnotherCaseOpensTheFirstStage) {
    ASSERT_TRUE(CopyFileW(Wide(prog + "\\orvremove.exe").c_str(),
                          Wide(tmp + "\\orvremove.exe").c_str(), FALSE));
    before = FilesBelow(dir.path());
    for (const char* word : {"uninstall", "UNINSTALL"}) {
        HANDLE p = Start(tmp + "\\orvremove.exe", std::string(word) + " \"15\" \"" + prog + "\\\"");
        HWND form = WaitWindow(L"TfrmUninstaller", std::string(str::kUninstallerTitle));
        ASSERT_TRUE(form);
        // Its first paint handled: a second stage would have disabled its controls.
        ASSERT_TRUE(FirstPaintHandled(form)) << word;
        HWND uninstall =
            FindWindowExW(form, nullptr, L"Button", Wide(str::kUninstallButton).c_str());
        EXPECT_TRUE(IsWindowEnabled(uninstall)) << word;
        PostMessageW(form, WM_CLOSE, 0, 0);
        EXPECT_EQ(Wait(p), 0u);
        EXPECT_EQ(Removed(), Set{}) << word;
        ExpectSettingsKeys(true);
        EXPECT_EQ(PendingRenames(), L"");
    }
}

TEST_F(UninstallerRun, RunningResidentProgramIsRefusedAtTheFirstPaint) {
    // A window with the resident program's application title, as Orvane.exe shows it.
    HWND resident =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", Wide(str::kApplicationTitle).c_str(), WS_POPUP,
                        0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(resident);
    HANDLE p = Start(prog + "\\orvremove.exe", "");
    HWND box = WaitWindow(L"#32770", std::string(str::kDetectingOrvaneCaption));
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box), std::string(str::kDetectingOrvaneText));
    EXPECT_TRUE(Answer(box, IDOK));
    EXPECT_EQ(Wait(p), 0u);
    // Kept until the process has ended, since the refusal depends on this window being found.
    DestroyWindow(resident);
    EXPECT_EQ(Removed(), Set{});
    EXPECT_FALSE(io::FileExists(tmp + "\\orvremove.exe"));
}

// The window in this process: the prompter scripted, the system family and the starter
// replaced, the files and the registry real.
class UninstallerForm : public UninstallerRun {
  protected:
    UninstallerServices Services(std::vector<std::string> params) {
        UninstallerServices s = SystemServices(&prompter);
        s.params = std::move(params);
        s.programFile = tmp + "\\orvremove.exe";
        s.tempFolder = [this] { return tmp + "\\"; };
        s.sleep = [this](unsigned ms) { sleeps.push_back(ms); };
        s.residentRunning = [] { return false; };
        s.start = [this](const std::string& f, const std::string& p, int show) {
            started.push_back(f + "|" + p + "|" + std::to_string(show));
            return io::FileExists(f);
        };
        s.isWin9x = [] { return true; };
        return s;
    }
    // Dispatches the window's messages until it is painted and none is left: its first
    // paint, and the work that starts, have then been handled (the services' sleeps return
    // at once, and nothing of it waits on another thread).
    void Pump(TfrmUninstaller& form) {
        ASSERT_TRUE(test::WaitUntil([&] {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
            return !GetUpdateRect(form.Handle(), nullptr, FALSE) &&
                   !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        }));
    }
    ui::ScriptedPrompter prompter;
    std::vector<unsigned> sleeps;
    std::vector<std::string> started;
};

TEST_F(UninstallerForm, SecondStageShowsItsStepsAndDeletesInSortedOrder) {
    ASSERT_TRUE(CopyFileW(Wide(prog + "\\orvremove.exe").c_str(),
                          Wide(tmp + "\\orvremove.exe").c_str(), FALSE));
    before = FilesBelow(dir.path());
    TfrmUninstaller form(Services({"Uninstall", "13", prog + "\\"}));
    ASSERT_TRUE(form.FormCreate());
    Pump(form);
    ASSERT_TRUE(form.Finished());
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(sleeps, (std::vector<unsigned>{1500, 5000}));
    // The boxes show the code, disabled; the texts are the completion's.
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_FALSE(form.CheckBox2.Checked());
    EXPECT_TRUE(form.CheckBox3.Checked());
    EXPECT_TRUE(form.CheckBox4.Checked());
    EXPECT_FALSE(form.CheckBox1.Enabled());
    EXPECT_EQ(form.Label1.Text(), std::string(str::kUninstallDeleteSoon));
    EXPECT_EQ(form.Label2.Text(), std::string(str::kUninstallCompleted));
    EXPECT_EQ(form.ProgressBar1.Maximum(), 15);
    EXPECT_EQ(form.ProgressBar1.Position(), 15);
    // Deleted in sorted order, companions attempted whether or not they exist.
    std::vector<std::string> expected;
    for (const char* n : {"a.ovp", "a.tat", "a.tbl", "a.upd", "b.ovp", "b.tat", "b.tbl", "b.upd"})
        expected.push_back(projects + "\\" + n);
    for (const char* n : {"Orvane.chm", "Orvane.exe", "Orvane.txt", "orvengine.exe",
                          "orvremove.exe", "orvremove.jpn", "Readme.txt"})
        expected.push_back(prog + "\\" + n);
    std::sort(expected.begin(), expected.end(), NoCaseLess{});
    EXPECT_EQ(form.DeletedFiles(), expected);
    EXPECT_EQ(Removed(), Union({kProgramFiles, kProjectFiles}));
    EXPECT_EQ(test::ReadFile(tmp + "\\orvdel.bat"), "@echo off\r\nchoice /t:y,1\r\ndel " + tmp +
                                                        "\\orvremove.exe\r\ndel " + tmp +
                                                        "\\orvdel.bat\r\n");
    EXPECT_FALSE(io::FileExists(prog + "\\orvdel.bat"));
    EXPECT_EQ(started, (std::vector<std::string>{tmp + "\\orvdel.bat||0"}));
    EXPECT_EQ(PendingRenames(), L"");
    ExpectSettingsKeys(false);
}

TEST_F(UninstallerForm, FirstStageAsksThenStartsTheCopyWithTheCode) {
    struct Case {
        int answer;
        bool started;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const Case& c : cases) {
        prompter.ExpectMessage(std::string(str::kFinalVerificationCaption),
                               std::string(str::kFinalVerificationText),
                               MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, c.answer);
        UninstallerServices s = Services({});
        s.programFile = prog + "\\orvremove.exe";
        started.clear();
        // Deleted so that the check after the click can find just a copy made in this case.
        DeleteFileW(Wide(tmp + "\\orvremove.exe").c_str());
        TfrmUninstaller form(std::move(s));
        ASSERT_TRUE(form.FormCreate());
        Pump(form);
        EXPECT_FALSE(form.Finished());
        EXPECT_EQ(form.ChoiceCode(), 1);
        EXPECT_FALSE(form.Label2.Visible());
        EXPECT_FALSE(form.ProgressBar1.Visible());
        // The program's box is already ticked, so this adds 8 to the 1 and the copy is to be
        // started with 9.
        form.CheckBox4.SetChecked(true);
        form.btnUninstall.Click();
        EXPECT_EQ(form.Finished(), c.started);
        EXPECT_EQ(io::FileExists(tmp + "\\orvremove.exe"), c.started);
        if (c.started)
            EXPECT_EQ(started, (std::vector<std::string>{
                                   tmp + "\\orvremove.exe|Uninstall \"9\" \"" + prog + "\\\"|1"}));
        else
            EXPECT_TRUE(started.empty());
    }
    EXPECT_EQ(prompter.Verdict(), "");
    // Both answers leave the files in place: deleting is the second stage's work, and here its
    // start was merely noted.
    EXPECT_EQ(Removed(), Set{});
}

} // namespace
} // namespace orv::uninstall
