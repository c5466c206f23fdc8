// Orvane.exe started in a program folder without a project list, as a new user starts it:
// the list-missing question both ways, then the new-project dialog, driven from this process
// as a user would, cancelled (only the list goes, the program ends) or completed (the first
// project is written and listed, and the next start finds it).
#include "newproject/expected_files.h"

#include "common/file_io.h"
#include "common/win_text_win.h"
#include "editor/new_item_dialog_win.h"
#include "editor/new_project_dialog_win.h"
#include "platform/child_process_win.h"
#include "project/project_manager.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace orv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The settings key as a new user has it (none), put back afterwards: HKCU is shared by every
// test of the server, which is why these tests hold a resource lock.
class NewUserKey {
  public:
    // Copies each value's name, type and raw bytes into saved_ before the key is deleted, so that
    // the destructor can write them back. When the key cannot be opened, existed_ stays false and
    // there is nothing to put back.
    NewUserKey() {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &k) == ERROR_SUCCESS) {
            existed_ = true;
            for (DWORD i = 0;; ++i) {
                wchar_t name[256];
                DWORD nameLen = 256, type = 0, size = 0;
                // Without a data buffer this call gives only the name, the type and the size; the
                // size then makes the buffer for the second call.
                if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, nullptr, &size) !=
                    ERROR_SUCCESS)
                    break;
                std::vector<BYTE> data(size);
                // The first call replaced the buffer size with the length of the name, without its
                // terminator. A five-letter name would leave 5, one too few for the second call,
                // which needs room for 6.
                nameLen = 256;
                RegEnumValueW(k, i, name, &nameLen, nullptr, &type, data.data(), &size);
                saved_[name] = {type, data};
            }
            RegCloseKey(k);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    }
    ~NewUserKey() {
        // Goes first, so that values the program wrote during the test do not survive beside the
        // restored ones.
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        // An empty saved_ could not tell this case: a key that was there without values is made
        // again, one that was absent stays absent.
        if (!existed_) return;
        HKEY k = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
        for (auto& [name, v] : saved_)
            RegSetValueExW(k, name.c_str(), 0, v.first, v.second.data(),
                           static_cast<DWORD>(v.second.size()));
        RegCloseKey(k);
    }

  private:
    static constexpr const wchar_t* kKey = L"Software\\Tarvix\\Orvane";
    bool existed_ = false;
    std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> saved_;
};

// Sends WM_GETTEXT itself because GetWindowTextW does not read the text of a control in another
// process. The buffer starts zeroed, so a window that does not answer within 5 seconds gives an
// empty string.
std::string TextOf(HWND w) {
    wchar_t buf[4096] = {};
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), SMTO_BLOCK, 5000, &r);
    return Narrow(buf);
}

struct Box {
    std::string caption, text;
};

// Each search goes on after the window found last. The class name alone is not enough, since
// another process may have such a window, and one that is not yet shown does not count.
HWND TopWindowOf(DWORD pid, const wchar_t* className) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, className, nullptr))) {
        DWORD p = 0;
        GetWindowThreadProcessId(w, &p);
        if (p == pid && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

// Searches by title instead of class and, unlike TopWindowOf, takes a hidden window too.
HWND ApplicationWindowOf(DWORD pid) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, nullptr, Wide(str::kApplicationTitle).c_str()))) {
        DWORD p = 0;
        GetWindowThreadProcessId(w, &p);
        if (p == pid) return w;
    }
    return nullptr;
}

// A set, so that two listings compare equal whatever order the file system gives them in.
// Subfolders are included, and a folder that cannot be listed gives an empty set.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> out;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((Wide(dir) + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring n = d.cFileName;
        if (n != L"." && n != L"..") out.insert(Narrow(n));
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return out;
}

// The order of the members matters: folder is built from dir, and list from folder. Destruction
// runs backwards, so the settings key is restored last.
struct FirstStart : ::testing::Test {
    NewUserKey key;
    TempDir dir;
    std::string folder = dir.path() + "\\";
    std::string list = folder + "_orvane.prj";
    // Until appends here in the order the boxes came, across calls, until a test clears it.
    std::vector<Box> boxes;
    int folderAnswer = IDNO; // the question whether to make a missing save folder

    void SetUp() override {
        ASSERT_TRUE(CopyFileW(Wide(test::FromBuild(ORV_RESIDENT_EXE)).c_str(),
                              Wide(folder + "Orvane.exe").c_str(), FALSE));
        // The program and its help file belong together.
        ASSERT_TRUE(CopyFileW(Wide(test::FromBuild(ORV_HELP_CHM)).c_str(),
                              Wide(folder + "Orvane.chm").c_str(), FALSE));
        // The process id in the name keeps two test processes running at once apart. It is set
        // before any Start, because a child gets its environment when it is created.
        SetEnvironmentVariableW(
            L"ORVANE_SETTINGS_LOCK_NAME",
            (L"OrvaneFirstStartTest" + std::to_wstring(GetCurrentProcessId())).c_str());
    }

    // The path is quoted in the command line because the temporary folder may have spaces in its
    // name. The result is 0 on success, which the tests assert.
    DWORD Start(platform::ChildProcess& p) {
        platform::ChildProcessOptions o;
        o.application = Wide(folder + "Orvane.exe");
        o.commandLine = L"\"" + o.application + L"\"";
        o.directory = Wide(dir.path());
        o.killOnClose = true;
        return p.Start(o);
    }

    // Runs until `done` holds or the process ends, answering each box once: the list-missing
    // question with `answer`, the rest with their first button. A first start of a user may
    // also ask about the Startup folder: No, which registers nothing.
    bool Until(platform::ChildProcess& p, const std::function<bool()>& done, int answer,
               DWORD timeoutMs = 60000) {
        // The click is only posted, so an answered box can still be up in the next rounds; without
        // this set it would be recorded and clicked again.
        std::set<HWND> seen;
        const DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        while (GetTickCount() - start < timeoutMs) {
            if (done()) return true;
            HWND w = nullptr;
            // This is the window class of system dialogs in general, so boxes of other programs
            // turn up here and are sorted out by process id.
            while ((w = FindWindowExW(nullptr, w, L"#32770", nullptr))) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                // The insert comes last on purpose: a box that is still hidden is not marked as
                // seen, and a later round can pick it up once it is visible.
                if (pid != p.id() || !IsWindowVisible(w) || !seen.insert(w).second) continue;
                HWND t = GetDlgItem(w, 0xFFFF);
                Box b{TextOf(w), t ? TextOf(t) : std::string()};
                // OK if the box has such a button, otherwise No; the lines below override this for
                // the questions a test decides.
                int id = GetDlgItem(w, IDOK) ? IDOK : IDNO;
                if (b.caption == str::kListMissingCaption) id = answer;
                // Only the start is compared, because the text also names the folder, which
                // differs from run to run.
                if (b.text.rfind("保存場所のフォルダがありません", 0) == 0) id = folderAnswer;
                // This question may or may not come, so it is left out of boxes; recording it
                // would upset the exact comparisons in the tests.
                if (b.caption == "スタートアップへの登録")
                    id = IDNO;
                else
                    boxes.push_back(b);
                // Posted and not sent, so this loop goes on while the program handles the click
                // and perhaps opens the next window.
                PostMessageW(GetDlgItem(w, id), BM_CLICK, 0, 0);
            }
            // The wait is also the pause between two rounds. If the program has ended, the
            // condition gets one last look, so a file written just before the exit still counts.
            if (p.Wait(50)) return done();
        }
        return false;
    }

    // The result of Until is not needed: the condition stores what it finds, so after a timeout or
    // an early exit the returned handle is null, and the tests assert on that.
    HWND WaitForDialog(platform::ChildProcess& p, int answer) {
        HWND dialog = nullptr;
        Until(
            p, [&] { return (dialog = TopWindowOf(p.id(), L"TfrmNewProject")) != nullptr; },
            answer);
        return dialog;
    }

    // After the first project the wizard comes, on its path page.
    HWND WaitForWizard(platform::ChildProcess& p) {
        HWND wizard = nullptr;
        // The box that announces the first items comes before the wizard; Until answers it on the
        // way and adds it to boxes.
        Until(
            p, [&] { return (wizard = TopWindowOf(p.id(), L"TfrmNewItem")) != nullptr; }, IDNO);
        return wizard;
    }
    static Box FirstItemsBox() {
        return {std::string(str::kFirstItemsCaption), std::string(str::kFirstItemsText)};
    }

    // Sends the dialog the notification a clicked button would give. It is posted, so the call
    // returns before the dialog has acted, and two presses are handled in their order.
    static void Press(HWND dialog, int id) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // Ends the program as Windows does at logoff: first the question, then the notice. False means
    // no application window, a refusal or a process still running after 20 seconds.
    static bool EndSession(platform::ChildProcess& p) {
        HWND app = ApplicationWindowOf(p.id());
        if (!app) return false;
        DWORD_PTR r = 0;
        SendMessageTimeoutW(app, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 10000, &r);
        // r starts at 0, so a question that timed out counts as a refusal.
        if (r != TRUE) return false;
        SendMessageTimeoutW(app, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &r);
        return p.Wait(20000);
    }

    // The boxes due before the new-project dialog, in order; the help notice follows only a Yes.
    // Tests compare the whole vector, so an extra box fails them too.
    std::vector<Box> Questions(bool helpWanted) const {
        std::vector<Box> q{
            {std::string(str::kListMissingCaption), std::string(str::kListMissingText)}};
        if (helpWanted)
            q.push_back(
                {std::string(str::kHtmlHelpNoticeCaption), std::string(str::kHtmlHelpNoticeText)});
        return q;
    }
};

bool operator==(const Box& a, const Box& b) {
    return a.caption == b.caption && a.text == b.text;
}
// Lets GoogleTest show a differing box as readable text.
void PrintTo(const Box& b, std::ostream* os) {
    *os << b.caption << " / " << b.text;
}

TEST_F(FirstStart, CancelledDeletesOnlyTheNewListAndEnds) {
    // Both rounds use the same folder, so the second also shows that the deleted list counts as
    // missing again.
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "help wanted" : "no help");
        boxes.clear();
        const std::set<std::string> before = Names(dir.path());
        platform::ChildProcess p;
        ASSERT_EQ(Start(p), 0u);
        HWND dialog = WaitForDialog(p, answer);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(boxes, Questions(answer == IDYES));
        EXPECT_EQ(TextOf(dialog), "新規プロジェクト");
        EXPECT_TRUE(io::FileExists(list)) << "the manager made the list before it asked";
        EXPECT_EQ(ReadFile(list), kListFileHeader);
        Press(dialog, IDCANCEL);
        // Nothing closes the program here; it has to end by itself after the cancel.
        ASSERT_TRUE(p.Wait(20000)) << "the program goes on after a cancelled first project";
        EXPECT_EQ(p.ExitCode().value_or(12345), 0u);

        EXPECT_FALSE(io::FileExists(list));
        EXPECT_FALSE(io::FileExists(folder + "Project1.ovp"));
        std::set<std::string> after = Names(dir.path());
        after.erase("Orvane.ini"); // the settings file of the program, made at its start
        std::set<std::string> expected = before;
        // The second round starts with the settings file the first one left, so the name is taken
        // out of both sets.
        expected.erase("Orvane.ini");
        EXPECT_EQ(after, expected);
    }
}

TEST_F(FirstStart, CompletedWritesTheFirstProjectAndTheNextStartFindsIt) {
    // Occupies the first number, so the dialog has to propose Project2.ovp; the odd content shows
    // at the end that this file was not touched.
    WriteFile(folder + "Project1.ovp", "[Project]\r\nName=someone else's\r\n");
    platform::ChildProcess p;
    ASSERT_EQ(Start(p), 0u);
    HWND dialog = WaitForDialog(p, IDNO);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(boxes, Questions(false));
    const std::string path = folder + "Project2.ovp";
    EXPECT_EQ(TextOf(GetDlgItem(dialog, TfrmNewProject::kIdSavePath)), path);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, TfrmNewProject::kIdName)), "新規プロジェクト");
    // Taken before OK is pressed, and its partner after the wizard has appeared, so the two
    // enclose the moment the project was written.
    const DateTime before = NowLocal();
    Press(dialog, IDOK);
    // The user is told what comes next, and the wizard asks for the first items: cancelled.
    HWND wizard = WaitForWizard(p);
    ASSERT_NE(wizard, nullptr);
    const DateTime after = NowLocal();
    std::vector<Box> asked = Questions(false);
    asked.push_back(FirstItemsBox());
    EXPECT_EQ(boxes, asked);
    Press(wizard, IDCANCEL);
    ASSERT_TRUE(EndSession(p));
    EXPECT_EQ(p.ExitCode().value_or(12345), 0u);
    EXPECT_EQ(boxes, asked) << "nothing more was asked";

    EXPECT_EQ(ReadFile(list), std::string(kListFileHeader) + "[Lists]\r\n" + path + "=1\r\n");
    // The backups go to the user's documents, not into the program folder.
    EXPECT_EQ(Placeheld(ReadFile(path), std::nullopt, before, after),
              ExpectedProjectFile(DefaultDestinationRoot()));
    EXPECT_EQ(DefaultDestinationRoot().rfind(folder, 0), std::string::npos);
    EXPECT_EQ(ReadFile(folder + "Project1.ovp"), "[Project]\r\nName=someone else's\r\n");

    // The next start has a list: no question, and the project is loaded (its run date is
    // stamped with the start).
    boxes.clear();
    // Read before the second start: any difference from this text is the sign that the program has
    // loaded the project.
    const std::string written = ReadFile(path);
    platform::ChildProcess again;
    ASSERT_EQ(Start(again), 0u);
    ASSERT_TRUE(Until(
        again, [&] { return ReadFile(path) != written; }, IDNO));
    ASSERT_TRUE(EndSession(again));
    EXPECT_TRUE(boxes.empty());
    TQOrvaneProjectManager m(list);
    ASSERT_TRUE(m.LoadProjects());
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    EXPECT_EQ(m.ProjectSections[0].Name, "新規プロジェクト");
    EXPECT_TRUE(m.ProjectSections[0].Active);
    EXPECT_EQ(m.ExecuteSections[0].Interval, 30);
}

TEST_F(FirstStart, WhatTheUserTypesIsWhatIsWritten) {
    platform::ChildProcess p;
    ASSERT_EQ(Start(p), 0u);
    HWND dialog = WaitForDialog(p, IDYES);
    ASSERT_NE(dialog, nullptr);
    // A name outside ASCII, so that the list's encoding is tested too: the path is expected there
    // in code page 932.
    const std::string path = folder + "日記.ovp";
    DWORD_PTR r = 0;
    // These messages are sent, not posted, so the fields hold their new values before OK is
    // pressed.
    SendMessageTimeoutW(GetDlgItem(dialog, TfrmNewProject::kIdName), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(L"日記"), SMTO_BLOCK, 5000, &r);
    SendMessageTimeoutW(GetDlgItem(dialog, TfrmNewProject::kIdSavePath), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(Wide(path).c_str()), SMTO_BLOCK, 5000, &r);
    SendMessageTimeoutW(GetDlgItem(dialog, TfrmNewProject::kIdActive), BM_SETCHECK, BST_UNCHECKED,
                        0, SMTO_BLOCK, 5000, &r);
    Press(dialog, IDOK);
    // The wizard: a folder typed on its path page, then its property page, then done.
    const std::string source = folder + "写真";
    ASSERT_EQ(io::CreateDirectories(source), 0);
    HWND wizard = WaitForWizard(p);
    ASSERT_NE(wizard, nullptr);
    SendMessageTimeoutW(GetDlgItem(wizard, TfrmNewItem::kIdPaths), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(Wide(source).c_str()), SMTO_BLOCK, 5000, &r);
    // The first press leaves the path page, the second confirms the property page.
    Press(wizard, IDOK);
    Press(wizard, IDOK);
    // Waits for the item in the file itself, since the session must not end before it is written.
    ASSERT_TRUE(Until(
        p, [&] { return ReadFile(path).find("[Item0]") != std::string::npos; }, IDYES));
    ASSERT_TRUE(EndSession(p));
    std::vector<Box> asked = Questions(true);
    asked.push_back(FirstItemsBox());
    EXPECT_EQ(boxes, asked);
    EXPECT_EQ(ReadFile(list),
              std::string(kListFileHeader) + "[Lists]\r\n" + Utf8ToCp932(path).value() + "=0\r\n");
    TQOrvaneProjectManager m(list);
    ASSERT_TRUE(m.LoadProjects());
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    EXPECT_EQ(m.ProjectSections[0].Name, "日記");
    EXPECT_FALSE(m.ProjectSections[0].Active);
    EXPECT_EQ(m.ProjectSections[0].Destination, DefaultDestinationRoot() + "Backup\\");
    EXPECT_EQ(m.ProjectSections[0].SourceItems, 1);
    ASSERT_TRUE(m.LoadItems(m.ProjectSections[0]));
    // The folder was typed without a closing backslash and is stored with one.
    EXPECT_EQ(m.Items.at(0).Address, source + "\\");
    EXPECT_EQ(m.Items.at(0).Category, kCategoryFolder);
}

// A save path in a folder that does not exist: the dialog says so and offers to make it; No
// keeps the dialog open with nothing written or listed, Yes makes the folder and the project.
TEST_F(FirstStart, ASavePathInAMissingFolderIsOfferedToBeMade) {
    platform::ChildProcess p;
    ASSERT_EQ(Start(p), 0u);
    HWND dialog = WaitForDialog(p, IDNO);
    ASSERT_NE(dialog, nullptr);
    const std::string missing = folder + "missing\\";
    const std::string path = missing + "first.ovp";
    DWORD_PTR r = 0;
    SendMessageTimeoutW(GetDlgItem(dialog, TfrmNewProject::kIdSavePath), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(Wide(path).c_str()), SMTO_BLOCK, 5000, &r);
    const Box question{"新規プロジェクト",
                       str::Format1(str::kNewProjectFolderMissingText, missing)};
    Press(dialog, IDOK);
    // Two boxes: the list question, answered No and so without a help notice, and then the
    // question about the folder.
    ASSERT_TRUE(Until(
        p, [&] { return boxes.size() == 2; }, IDNO));
    EXPECT_EQ(boxes[1], question);
    EXPECT_TRUE(IsWindow(dialog)) << "No keeps the dialog open";
    EXPECT_FALSE(io::DirectoryExists(missing));
    EXPECT_EQ(ReadFile(list), kListFileHeader) << "nothing listed";

    // Until reads this when the box appears, so it has to change before the next press.
    folderAnswer = IDYES;
    Press(dialog, IDOK);
    ASSERT_NE(WaitForWizard(p), nullptr);
    // The same question a second time, at index 2 behind the list question and the first refusal.
    EXPECT_EQ(boxes[2], question);
    Press(TopWindowOf(p.id(), L"TfrmNewItem"), IDCANCEL);
    ASSERT_TRUE(EndSession(p)) << "the program runs on";
    EXPECT_TRUE(io::FileExists(path));
    EXPECT_EQ(ReadFile(list), std::string(kListFileHeader) + "[Lists]\r\n" + path + "=1\r\n");
}

TEST_F(FirstStart, AnEmptyListThatWasThereIsKeptWhenCancelled) {
    // One section line more than the bare header, which is enough for the list to be kept, though
    // the question still comes.
    const std::string kept = std::string(kListFileHeader) + "[Lists]\r\n";
    WriteFile(list, kept);
    platform::ChildProcess p;
    ASSERT_EQ(Start(p), 0u);
    HWND dialog = WaitForDialog(p, IDNO);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(p.Wait(20000));
    EXPECT_EQ(boxes, Questions(false));
    EXPECT_EQ(ReadFile(list), kept);
}

} // namespace
} // namespace orv
