// The installer for real under Wine: a silent per-user installation, the program started from
// its Start-menu shortcut, and the uninstallation through the entry of the installed-programs
// list, after which nothing of the installation is left.
#include "common/compare.h"
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "uninstall/window_driver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace orv::uninstall {
namespace {

using test::FromBuild;

// Everything under this key belongs to the current user: ReadValue, KeyExists and CleanUp look
// only in HKEY_CURRENT_USER. CleanUp deletes the whole tree before and after the test, so an
// Orvane entry the account already had does not survive a run.
const std::wstring kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
const std::wstring kSettingsKey = L"Software\\Tarvix\\Orvane";

std::string Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return Narrow(path);
}

// A missing key, a missing value, a value that is not text and one too long for the buffer all
// come back as an empty string. A failed read therefore shows up as a failed comparison in the
// test, with the expected text beside it.
std::string ReadValue(const std::wstring& key, const wchar_t* name) {
    wchar_t buf[1024] = {};
    // The size is counted in bytes, not characters: 2048 for the 1024 wide characters.
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return {};
    return Narrow(buf);
}

// Any failure to open counts as absent; the handle is closed before the answer is given, so the
// check holds nothing open on a key that is about to be deleted.
bool KeyExists(const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

// The target of a shell link.
std::string LinkTarget(const std::string& lnk) {
    // COM must be initialised on this thread, which SetUp does. One shell-link object is used
    // through two interfaces: IPersistFile loads the .lnk file, then IShellLinkW gives the path
    // read from it. Each interface is released once, and any step that fails leaves the result
    // empty.
    IShellLinkW* link = nullptr;
    std::string out;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return out;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(Wide(lnk).c_str(), STGM_READ))) {
            wchar_t path[MAX_PATH] = {};
            if (SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) out = Narrow(path);
        }
        file->Release();
    }
    link->Release();
    return out;
}

class Installer : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The folder name holds a space and Japanese characters, so the set-up's command line, the
        // shortcuts and the uninstall entry are all checked with a path that needs quoting and is
        // not plain ASCII.
        inst = dir / "ユーザー programs\\Orvane";
        tmp = dir / "tmp";
        ASSERT_EQ(io::CreateDirectories(tmp), 0);
        job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        // Closing the job's last handle ends the processes in it, so a test that stops at a failed
        // ASSERT leaves no resident program or open box behind.
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
        // Removes what an interrupted earlier run may have left, as the test reads shortcuts and
        // keys that such a run could have written.
        CleanUp();
    }
    void TearDown() override {
        // The job goes first: the programs still running in it are ended before CleanUp deletes
        // the keys and shortcuts they use.
        CloseHandle(job);
        CleanUp();
        CoUninitialize();
    }
    void CleanUp() {
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
        for (const std::string& f : {Menu() + "\\Orvane.lnk", Menu() + "\\Orvane のヘルプ.lnk",
                                     Menu() + "\\Orvane のアンインストール.lnk", Startup()})
            DeleteFileW(Wide(f).c_str());
        // RemoveDirectoryW takes only an empty folder, so the shortcuts have to be deleted first;
        // a menu folder holding anything else stays.
        RemoveDirectoryW(Wide(Menu()).c_str());
    }
    static std::string Menu() { return Folder(CSIDL_PROGRAMS) + "\\Orvane"; }
    static std::string Startup() { return Folder(CSIDL_STARTUP) + "\\Orvane.lnk"; }

    // Starts a command line with TMP and TEMP in the test's folder, inside the test's job.
    HANDLE Start(std::wstring cmd) {
        std::wstring env;
        // An environment block is a run of null-terminated strings closed by an empty one, as in
        // A=1, null, B=2, null, null. The loop steps from string to string and leaves out the old
        // TMP and TEMP, so that each appears once in the new block.
        for (const wchar_t* p = GetEnvironmentStringsW(); *p; p += wcslen(p) + 1)
            if (_wcsnicmp(p, L"TMP=", 4) && _wcsnicmp(p, L"TEMP=", 5))
                env += std::wstring(p) + L'\0';
        // The last null is the empty string that closes the block; without it CreateProcessW would
        // read on past the end.
        env += L"TMP=" + Wide(tmp) + L'\0' + L"TEMP=" + Wide(tmp) + L'\0' + L'\0';
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        // Created suspended, so that the process is in the job before its first instruction runs
        // and the processes it starts belong to the job too. The command line is passed as a
        // writable copy because CreateProcessW may change it in place.
        EXPECT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(),
                                   nullptr, &si, &pi))
            << Narrow(cmd);
        AssignProcessToJobObject(job, pi.hProcess);
        ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    // Takes over the handle and closes it, so a caller must not use it afterwards. The 99 stays as
    // the code if the exit code cannot be read, which keeps that case apart from a success of 0.
    DWORD Wait(HANDLE p, DWORD ms = 60000) {
        EXPECT_EQ(WaitForSingleObject(p, ms), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(p, &code);
        CloseHandle(p);
        return code;
    }

    test::TempDir dir;
    std::string inst, tmp;
    HANDLE job = nullptr;
};

TEST_F(Installer, InstallsStartsFromItsShortcutAndUninstallsThroughTheProgramsList) {
    // Silent, with the optional Startup shortcut, into a folder of the user's.
    const std::string setup = FromBuild(ORV_SETUP_EXE);
    // The folder after /D= has a space but no quotes, so it must stay the last thing on the
    // command line.
    ASSERT_EQ(Wait(Start(L"\"" + Wide(setup) + L"\" /S /STARTUP /D=" + Wide(inst))), 0u);
    for (const char* f :
         {"Orvane.exe", "orvengine.exe", "orvremove.exe", "Orvane.chm", "Readme.txt"})
        EXPECT_TRUE(io::FileExists(inst + "\\" + f)) << f;
    EXPECT_EQ(LinkTarget(Menu() + "\\Orvane.lnk"), inst + "\\Orvane.exe");
    EXPECT_EQ(LinkTarget(Startup()), inst + "\\Orvane.exe");
    EXPECT_EQ(ReadValue(kUninstallKey, L"DisplayName"), "Orvane");
    EXPECT_EQ(ReadValue(kUninstallKey, L"InstallLocation"), inst);
    const std::string uninstall = ReadValue(kUninstallKey, L"UninstallString");
    EXPECT_EQ(uninstall, "\"" + inst + "\\orvremove.exe\"");

    // A project the user made, listed in the program folder's list.
    const std::string project = dir / "projects\\p.ovp";
    ASSERT_EQ(io::CreateDirectories(dir / "projects"), 0);
    test::WriteFile(project, "[Project]\r\nName=p\r\nVersion=1\r\nDestination=" + (dir / "dst\\") +
                                 "\r\nSourceItems=0\r\n[ExecuteOption]\r\nAppointment=0\r\n");
    test::WriteFile(dir / "projects\\p.upd", "x");
    test::WriteFile(dir / "projects\\keep.txt", "x");
    test::WriteFile(inst + "\\_orvane.prj", "[Lists]\r\n" + project + "=1\r\n");

    // The program from its Start-menu shortcut, as the shell starts it; it passes its start-up
    // check (the help file installed beside it) and stays resident until the session ends.
    SHELLEXECUTEINFOW sei{sizeof sei};
    const std::wstring lnk = Wide(Menu() + "\\Orvane.lnk");
    // NO_UI makes a failed start return to the test instead of waiting in an error box nobody
    // would answer. The process handle asked for can still be null after a success, hence the
    // checks before it is used.
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpFile = lnk.c_str();
    sei.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&sei));
    if (sei.hProcess) AssignProcessToJobObject(job, sei.hProcess);
    HWND app = WaitWindow(nullptr, std::string(str::kApplicationTitle));
    ASSERT_TRUE(app) << "Orvane did not start from its shortcut";
    DWORD pid = 0;
    // The process is found through its window rather than through the shell's handle, and its
    // image path then shows that the installed copy is the one running.
    GetWindowThreadProcessId(app, &pid);
    HANDLE resident = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    wchar_t image[MAX_PATH] = {};
    DWORD len = MAX_PATH;
    QueryFullProcessImageNameW(resident, 0, image, &len);
    EXPECT_TRUE(EqualsNoCase(Narrow(image), inst + "\\Orvane.exe")) << Narrow(image);
    DWORD_PTR r = 0;
    // The two messages Windows sends at the end of a session, in their order. The time limits keep
    // a program that hangs from blocking the test here; it fails at the wait below instead.
    SendMessageTimeoutW(app, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 10000, &r);
    SendMessageTimeoutW(app, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &r);
    EXPECT_EQ(WaitForSingleObject(resident, 20000), WAIT_OBJECT_0);
    CloseHandle(resident);
    if (sei.hProcess) CloseHandle(sei.hProcess);
    // Also shows that there are settings to remove; otherwise the check after the uninstallation
    // would pass without proving anything.
    EXPECT_TRUE(KeyExists(kSettingsKey)) << "the program saved no settings";

    // The installed-programs entry, every choice.
    HANDLE first = Start(Wide(uninstall));
    // Taken now because Wait closes the handle, and the id is still needed to find the second
    // process once the first has ended.
    const DWORD firstId = GetProcessId(first);
    HWND form = WaitWindow(L"TfrmUninstaller", std::string(str::kUninstallerTitle));
    ASSERT_TRUE(form);
    EXPECT_EQ(ChooseAllAndConfirm(form), std::string(str::kFinalVerificationText));
    EXPECT_EQ(Wait(first), 0u);
    HANDLE second = WaitSecondStage(firstId);
    ASSERT_TRUE(second);
    AssignProcessToJobObject(job, second);
    Wait(second);

    for (const char* f : {"Orvane.exe", "orvengine.exe", "orvremove.exe", "Orvane.chm",
                          "_orvane.prj", "Orvane.ini"})
        EXPECT_FALSE(io::FileExists(inst + "\\" + f)) << f;
    EXPECT_FALSE(io::FileExists(project));
    EXPECT_FALSE(io::FileExists(dir / "projects\\p.upd"));
    EXPECT_TRUE(io::FileExists(dir / "projects\\keep.txt"));
    EXPECT_FALSE(KeyExists(kSettingsKey));
    // No trace of the installation: neither its folder nor its shortcuts nor its entry.
    EXPECT_FALSE(io::DirectoryExists(inst));
    EXPECT_FALSE(io::FileExists(Startup()));
    EXPECT_FALSE(io::DirectoryExists(Menu()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
}

} // namespace
} // namespace orv::uninstall
