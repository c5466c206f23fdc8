// Orvane.exe end to end: a program folder with both programs, projects that run at start,
// the log, Orvane.ini and the settings in the registry after the program has ended.
#include "common/file_io.h"
#include "common/ini.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "editor/editor_commands.h"
#include "editor/shell_link_reader.h"
#include "platform/child_process_win.h"
#include "platform/registry_win.h"
#include "progress/progress_form_win.h"
#include "project/project_manager.h"
#include "resident/realtime/realtime_manager_win.h"
#include "resident/run_log.h"
#include "settings/settings.h"
#include "resident/tray_menu.h"
#include "strings/orvane_string.h"
#include "support/locale_pattern.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <utility>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

// The settings key, emptied for the test and restored afterwards (HKCU is shared by every
// test of the server; these tests hold a resource lock).
class SettingsKeyGuard {
  public:
    explicit SettingsKeyGuard(bool firstStart = false) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane", 0, KEY_READ, &k) ==
            ERROR_SUCCESS) {
            existed_ = true;
            for (DWORD i = 0;; ++i) {
                wchar_t name[256];
                DWORD nameLen = 256, type = 0, size = 0;
                if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, nullptr, &size) !=
                    ERROR_SUCCESS)
                    break;
                Value v{type, std::vector<BYTE>(size)};
                nameLen = 256;
                RegEnumValueW(k, i, name, &nameLen, nullptr, &type, v.data.data(), &size);
                saved_[name] = v;
            }
            RegCloseKey(k);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane");
        // An empty key: the program has run for this user before, so it asks no first-start
        // question.
        if (!firstStart) {
            HKEY k = nullptr;
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &k, nullptr);
            if (k) RegCloseKey(k);
        }
    }
    ~SettingsKeyGuard() {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane");
        if (!existed_) return;
        HKEY k = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane", 0, nullptr, 0, KEY_WRITE,
                        nullptr, &k, nullptr);
        for (auto& [name, v] : saved_)
            RegSetValueExW(k, name.c_str(), 0, v.type, v.data.data(),
                           static_cast<DWORD>(v.data.size()));
        RegCloseKey(k);
    }

  private:
    struct Value {
        DWORD type;
        std::vector<BYTE> data;
    };
    bool existed_ = false;
    std::map<std::wstring, Value> saved_;
};

struct Box {
    std::string caption, text;
    std::vector<int> buttons; // the ids of its buttons, first one first
};

struct BoxSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxes(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<BoxSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (pid == s->pid && std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd))
        s->found.push_back(hwnd);
    return TRUE;
}

std::string Text(HWND hwnd) {
    wchar_t buf[4096] = {};
    GetWindowTextW(hwnd, buf, 4096);
    return Narrow(buf);
}

std::vector<HWND> BoxesOf(DWORD pid) {
    BoxSearch s{pid, {}};
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

Box ReadBox(HWND box) {
    HWND t = GetDlgItem(box, 0xFFFF);
    Box b{Text(box), t ? Text(t) : std::string(), {}};
    for (int id : {IDOK, IDYES, IDNO, IDRETRY, IDCANCEL})
        if (GetDlgItem(box, id)) b.buttons.push_back(id);
    return b;
}

// The engines that the program `parent` started and that still run.
std::vector<DWORD> EnginesOf(DWORD parent) {
    std::vector<DWORD> out;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return out;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) {
        std::wstring name = e.szExeFile;
        name = name.substr(name.find_last_of(L"\\") + 1);
        if (e.th32ParentProcessID == parent && _wcsicmp(name.c_str(), L"orvengine.exe") == 0)
            out.push_back(e.th32ProcessID);
    }
    CloseHandle(snap);
    return out;
}

HWND TopWindowOf(DWORD pid, const wchar_t* className) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, className, nullptr))) {
        DWORD p = 0;
        GetWindowThreadProcessId(w, &p);
        if (p == pid) return w;
    }
    return nullptr;
}

HWND ApplicationWindowOf(DWORD pid) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, nullptr, Wide(str::kApplicationTitle).c_str()))) {
        DWORD p = 0;
        GetWindowThreadProcessId(w, &p);
        if (p == pid) return w;
    }
    return nullptr;
}

// A message sent to a window of the program is handled only when the window's thread looks for
// messages: its return shows that the thread got back to a message loop after what it did.
bool RoundTrip(HWND w) {
    DWORD_PTR r = 0;
    return w && SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_BLOCK, 20000, &r) != 0;
}

// One figure of the program's real-time state (TQRealTimeManager::StateFigure), asked from
// outside; none when the program has no manager (yet, or any more).
std::optional<uint32_t> RealtimeFigure(DWORD pid, WPARAM which) {
    HWND manager = TopWindowOf(pid, L"OrvaneRealtimeManager");
    DWORD_PTR r = 0;
    if (!manager || !SendMessageTimeoutW(manager, TQRealTimeManager::kStateQuery, which, 0,
                                         SMTO_BLOCK, 20000, &r))
        return std::nullopt;
    return static_cast<uint32_t>(r);
}

class Resident {
  public:
    Resident() {
        auto copy = [&](const char* from, const char* name) {
            if (!CopyFileW(WinPath(FromBuild(from)).c_str(), WinPath(dir / name).c_str(), FALSE))
                throw std::runtime_error(std::string("cannot copy ") + from);
        };
        copy(ORV_RESIDENT_EXE, "Orvane.exe");
        copy(ORV_ENGINE_EXE, "orvengine.exe");
        copy(ORV_HELP_CHM, "Orvane.chm");
        // A settings lock of this test's own: other tests of the server take theirs.
        SetEnvironmentVariableW(
            L"ORVANE_SETTINGS_LOCK_NAME",
            (L"OrvaneResidentTest" + std::to_wstring(GetCurrentProcessId())).c_str());
    }

    std::string Program() const { return dir / "Orvane.exe"; }
    std::string Dir() const { return dir.path() + "\\"; }

    DWORD Start(platform::ChildProcess& p) const {
        platform::ChildProcessOptions o;
        o.application = WinPath(Program());
        o.commandLine = L"\"" + Wide(Program()) + L"\"";
        o.directory = WinPath(dir.path());
        o.killOnClose = true;
        return p.Start(o);
    }

    // Waits until `done` holds or the process ends. Every box of the program is recorded once
    // and answered with the button `answer` picks for it (0 leaves it open); a box left open
    // is recorded again by the next wait unless the waits share `seenBefore`.
    using Answer = std::function<int(const Box&)>;
    bool WaitFor(platform::ChildProcess& p, const std::function<bool()>& done,
                 std::vector<Box>& boxes, const Answer& answer, DWORD timeoutMs = 120000,
                 std::set<HWND>* seenBefore = nullptr) const {
        std::set<HWND> own;
        std::set<HWND>& seen = seenBefore ? *seenBefore : own;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            if (done()) return true;
            for (HWND box : BoxesOf(p.id())) {
                if (!seen.insert(box).second) continue;
                boxes.push_back(ReadBox(box));
                if (int id = answer(boxes.back()))
                    if (HWND b = GetDlgItem(box, id)) PostMessageW(b, BM_CLICK, 0, 0);
            }
            if (p.Wait(50)) return done();
        }
        return false;
    }
    // The same, answering every box with its first button (no box is expected in these runs).
    bool WaitFor(platform::ChildProcess& p, const std::function<bool()>& done,
                 std::vector<Box>& boxes, DWORD timeoutMs = 120000) const {
        return WaitFor(p, done, boxes, Dismiss, timeoutMs);
    }
    // The answer that changes least: OK, No or Cancel.
    static int Dismiss(const Box& b) {
        for (int id : {IDOK, IDNO, IDCANCEL})
            if (std::find(b.buttons.begin(), b.buttons.end(), id) != b.buttons.end()) return id;
        return 0;
    }

    // Waits until the program has started: its start-up (the settings, the list and the run
    // dates written, the watchers made) is over and no box of it is open.
    bool WaitStarted(platform::ChildProcess& p, std::vector<Box>& boxes) const {
        return WaitFor(
            p, [&] { return Idle(p); }, boxes);
    }
    // The program is back at its message loop with no box open.
    static bool Idle(const platform::ChildProcess& p) {
        return RoundTrip(ApplicationWindowOf(p.id())) && BoxesOf(p.id()).empty();
    }
    // Waits until `watchers` watchers watch their folders.
    bool WaitArmed(platform::ChildProcess& p, uint32_t watchers, std::vector<Box>& boxes) const {
        return WaitFor(
            p,
            [&] { return RealtimeFigure(p.id(), TQRealTimeManager::kArmedWatchers) == watchers; },
            boxes);
    }
    // Waits until every change the system had reported when this was called has led to its
    // request (or, in manual mode, to none): each watch thread has gone round idle twice
    // since (so it has posted all it was told), no change is on its way and the program is
    // at its message loop.
    bool WaitQuiet(platform::ChildProcess& p, std::vector<Box>& boxes) const {
        const auto rounds = [&] {
            return RealtimeFigure(p.id(), TQRealTimeManager::kIdleRounds).value_or(0);
        };
        uint32_t seen = rounds();
        return WaitFor(
            p,
            [&] {
                const uint32_t now = rounds();
                if (now < seen) seen = now; // the watchers were made again meanwhile
                return now >= seen + 2 &&
                       RealtimeFigure(p.id(), TQRealTimeManager::kChangesOnTheirWay) == 0u &&
                       Idle(p);
            },
            boxes);
    }

    // Ends the program as Windows does at log-off.
    static bool EndSession(platform::ChildProcess& p) {
        HWND app = nullptr;
        if (!WaitUntil([&] { return (app = ApplicationWindowOf(p.id())) != nullptr; }, 5000))
            return false;
        DWORD_PTR r = 0;
        SendMessageTimeoutW(app, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 10000, &r);
        if (r != TRUE) return false;
        SendMessageTimeoutW(app, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &r);
        return p.Wait(20000);
    }

    TempDir dir;
};

std::map<std::string, std::pair<DWORD, std::string>> RegistryValues() {
    std::map<std::string, std::pair<DWORD, std::string>> out;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvix\\Orvane", 0, KEY_READ, &k) !=
        ERROR_SUCCESS)
        return out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        BYTE data[4096];
        DWORD nameLen = 256, type = 0, size = sizeof data;
        if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        std::string value;
        if (type == REG_DWORD)
            value = std::to_string(*reinterpret_cast<DWORD*>(data));
        else if (type == REG_SZ)
            value = Narrow(reinterpret_cast<wchar_t*>(data));
        out[Narrow(name)] = {type, value};
    }
    RegCloseKey(k);
    return out;
}

void WriteSetting(const std::string& name, DWORD value) {
    platform::TQRegEx reg;
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
    reg.WriteInteger(name, static_cast<int32_t>(value));
}

// The folder's files with their sizes and write times.
std::map<std::string, std::pair<uint64_t, uint64_t>> Snapshot(const std::string& dir) {
    std::map<std::string, std::pair<uint64_t, uint64_t>> out;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((WinPath(dir) + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring name = d.cFileName;
        if (name == L"." || name == L"..") continue; // the parent changes with other tests
        uint64_t t =
            (uint64_t(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
        out[Narrow(d.cFileName)] = {(uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow, t};
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return out;
}

struct ResidentTest : ::testing::Test {
    SettingsKeyGuard key;
    Resident program;
    TempDir work;

    // Projects with one folder item each, listed in the program's project list; the first
    // asks for confirmation before it runs when `confirmFirst`.
    void MakeProjects(bool onStart, int count = 2, bool confirmFirst = false) {
        for (int n = 1; n <= count; ++n) {
            const std::string src = work / ("src" + std::to_string(n));
            MakeFile(src + "\\a.txt", "alpha " + std::to_string(n));
            MakeFile(src + "\\b.txt", "beta " + std::to_string(n));
            ProjectDraft d = NewProject(ProjectPath(n), work / ("dst" + std::to_string(n)));
            d.execute.ExecuteOnStarting = onStart;
            d.project.ConfirmFileCheck = confirmFirst && n == 1;
            d.items = {FolderItem(src, "docs")};
            WriteProject(d);
            TQOrvaneProjectManager list(program.Dir() + "_orvane.prj");
            list.AddToList(d.project.ProjectPath);
        }
    }
    std::string ProjectPath(int n) { return work / ("p" + std::to_string(n) + ".ovp"); }
    std::string Log() const { return program.Dir() + "logfile.txt"; }

    // The log file's lines with every date and time as <when>: the program writes them with
    // the locale's short date and time pictures, so the pattern comes from the same place.
    Lines LogLines() const {
        Lines lines = SplitLogText(DecodeSharedText(ReadFile(Log())));
        const std::regex when(ShortDatePattern() + " " + TimePattern());
        // The time a run took varies from run to run.
        const std::regex took("所要時間 [0-9]+:[0-9][0-9]:[0-9][0-9]$");
        for (std::string& l : lines)
            l = std::regex_replace(std::regex_replace(l, when, "<when>"), took, "所要時間 <took>");
        return lines;
    }
    // The summary line that ends a block of `copied` files of 1 KB at most, nothing else done.
    static std::string Summary(int copied) {
        return "結    果: 複製 " + GroupThousands(static_cast<uint64_t>(copied)) + " 件 (" +
               (copied ? std::to_string(copied) + ".0 KB" : std::string("0 B")) +
               ")，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，所要時間 <took>";
    }
    static Lines Header() {
        Lines h = SplitLogText(LogHeaderEntry());
        h.push_back("");
        return h;
    }
    // Project n's header lines, then its two copies or, when it was stopped, `stopped`.
    Lines Block(int n, const Lines& stopped = {}) {
        const std::string s = work / ("src" + std::to_string(n));
        const std::string d = work / ("dst" + std::to_string(n)) + "\\docs";
        Lines b{"名    前: テスト p" + std::to_string(n) + ".ovp", "種    別: 標準モード",
                "実行開始: <when>", ""};
        if (stopped.empty()) {
            b.push_back("複製成功: " + s + "\\a.txt => " + d + "\\a.txt");
            b.push_back("複製成功: " + s + "\\b.txt => " + d + "\\b.txt");
        }
        b.push_back("");
        b.insert(b.end(), stopped.begin(), stopped.end());
        b.push_back("実行終了: <when>");
        b.push_back(Summary(stopped.empty() ? 2 : 0));
        b.push_back("");
        return b;
    }
    bool Copied(int n) { return Exists(work / ("dst" + std::to_string(n)) + "\\docs\\b.txt"); }

    // The batch has ended: its log is written (other than `before`) and its progress window
    // is gone. The log is also saved each second while a batch runs in automatic mode, so its
    // existence alone does not tell.
    std::function<bool()> BatchEnded(const platform::ChildProcess& p,
                                     std::optional<std::string> before = std::nullopt) const {
        return [this, &p, before] {
            if (!io::FileExists(Log())) return false;
            if (before && ReadFile(Log()) == *before) return false;
            return TopWindowOf(p.id(), L"TfrmProgress") == nullptr;
        };
    }
};

TEST_F(ResidentTest, ProjectsRunAtStartOneAfterTheOtherAndTheLogHoldsEveryLine) {
    MakeProjects(true);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    const std::string log = program.Dir() + "logfile.txt";
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes)) << "no log was written";
    ASSERT_TRUE(Resident::EndSession(p));
    EXPECT_EQ(p.ExitCode().value_or(12345), 0u);
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;

    for (int n : {1, 2}) {
        const std::string dst = work / ("dst" + std::to_string(n)) + "\\docs\\";
        EXPECT_EQ(Content(dst + "a.txt"), "alpha " + std::to_string(n));
        EXPECT_EQ(Content(dst + "b.txt"), "beta " + std::to_string(n));
    }

    // The log: code page 932, the header, then each project's block.
    const std::string bytes = ReadFile(log);
    EXPECT_NE(bytes.substr(0, 3), std::string(kUtf8Bom));
    Lines expected = Header();
    for (int n : {1, 2}) {
        const Lines block = Block(n);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(LogLines(), expected);

    // The batch's lists and mailbox are gone from Orvane.ini.
    IniDocument ini;
    ASSERT_EQ(LoadIniFile(program.Dir() + "Orvane.ini", ini), 0);
    EXPECT_FALSE(ini.SectionExists("Lists"));
    EXPECT_FALSE(ini.SectionExists("MessageString"));

    // All the settings, as the program saved them at the session's end.
    auto values = RegistryValues();
    std::map<std::string, std::string> expectedValues{{"Automatic", "1"},
                                                      {"NoConfirmSaving", "0"},
                                                      {"ProgressVisible", "1"},
                                                      {"ProgressPosition", "0"},
                                                      {"ProgressPositionX", "0"},
                                                      {"ProgressPositionY", "0"},
                                                      {"RealtimeDelay", "1"},
                                                      {"ProgressShowInDetail", "0"},
                                                      {"KernelPriority", "2"},
                                                      {"LogCreation", "1"},
                                                      {"LogPath", log},
                                                      {"LogAppend", "0"},
                                                      {"IdleDecision", "0"},
                                                      {"IdleValue", "0"},
                                                      {"AdminMode", "0"},
                                                      {"AdminDisabledSetting", "0"},
                                                      {"AdminDisabledExecute", "0"},
                                                      {"AdminDisabledTaskTray", "0"},
                                                      {"AdminPassword", ""},
                                                      {"AdminHotkey", "57412"},
                                                      {"LogSizeLimit", "4096"},
                                                      {"EngineSilenceMinutes", "30"}};
    // And when the program stopped checking the schedule, for the next start's catch-up.
    EXPECT_EQ(values.size(), 23u);
    ASSERT_TRUE(values.count("LastDueCheck"));
    EXPECT_EQ(values["LastDueCheck"].first, DWORD(REG_SZ));
    EXPECT_TRUE(ParseDateTime(values["LastDueCheck"].second));
    for (auto& [name, value] : expectedValues) {
        ASSERT_TRUE(values.count(name)) << name;
        EXPECT_EQ(values[name].first,
                  name == "LogPath" || name == "AdminPassword" ? DWORD(REG_SZ) : DWORD(REG_DWORD))
            << name;
        // The progress window keeps its own place there when it goes.
        if (name != "ProgressPositionX" && name != "ProgressPositionY") {
            EXPECT_EQ(values[name].second, value) << name;
        }
    }
}

// An appointment that passed while the program was not running: one run a short while after
// the start (CatchUpDelay seconds), however many passed, its block saying so.
TEST_F(ResidentTest, AnAppointmentMissedWhileNotRunningRunsOnceSoonAfterTheStart) {
    MakeProjects(false, 1);
    const DateTime now = NowLocal();
    ProjectDraft d = ReadProject(ProjectPath(1));
    d.execute.Appointment = kAppointTime;
    for (double hoursAgo : {3.0, 2.0, 0.05}) {
        CivilTime c = ToCivil(now - hoursAgo / 24);
        TQTime t;
        t.Time = (c.hour * 60 + c.minute) / 1440.0;
        t.WeekDay.fill(true);
        d.execute.Times.push_back(t);
    }
    d.project.PreviousExecuted = now - 4.0 / 24;
    WriteProject(d);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("CatchUpDelay", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    EXPECT_TRUE(Copied(1));
    Lines expected = Header();
    Lines block = Block(1);
    block.insert(block.begin() + 4,
                 {"遅延実行: <when> の予定分 (プログラムの停止中またはスリープ中に過ぎていました)", ""});
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(ResidentTest, ASecondStartFindsTheFirstAndEndsWithoutTouchingAFile) {
    MakeProjects(false);
    platform::ChildProcess first;
    ASSERT_EQ(program.Start(first), 0u);
    std::vector<Box> boxes;
    // The start-up writes (the run dates of the listed projects) are over.
    ASSERT_TRUE(program.WaitStarted(first, boxes));
    const auto before = Snapshot(program.dir.path());
    const auto projectsBefore = Snapshot(work.path());

    platform::ChildProcess second;
    ASSERT_EQ(program.Start(second), 0u);
    ASSERT_TRUE(second.Wait(30000));
    EXPECT_EQ(second.ExitCode().value_or(12345), 0u);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(Snapshot(program.dir.path()), before);
    EXPECT_EQ(Snapshot(work.path()), projectsBefore);

    HWND app = ApplicationWindowOf(first.id());
    ASSERT_NE(app, nullptr);
    PostMessageW(app, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.Wait(20000));
    EXPECT_EQ(RegistryValues().size(), 23u); // the settings and LastDueCheck
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
}

// A project that stops while its engine waits on its run confirmation: cancelled from the
// progress window's menu (the current project only, or all), or its engine killed from outside.
enum class Interrupt { CancelCurrent, CancelAll, KillEngine };

struct InterruptCase {
    const char* name;
    Interrupt how;
    Lines stopped; // the first project's lines between its empty entry and its end entry
    bool restRuns; // the second and third projects run afterwards
};

class ResidentInterruptTest : public ResidentTest,
                              public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(ResidentInterruptTest, TheFirstOfThreeStopsAndTheLogSaysWhy) {
    const InterruptCase& c = GetParam();
    MakeProjects(true, 3, true);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);

    // One engine runs, waiting on its question; the other projects wait in the queue.
    std::vector<Box> boxes;
    DWORD engine = 0;
    Box question;
    ASSERT_TRUE(program.WaitFor(
        p,
        [&] {
            for (DWORD e : EnginesOf(p.id()))
                for (HWND box : BoxesOf(e)) {
                    engine = e;
                    question = ReadBox(box);
                    return true;
                }
            return false;
        },
        boxes))
        << "the first engine never asked";
    EXPECT_EQ(question.caption, "プロジェクト実行の確認");
    EXPECT_EQ(EnginesOf(p.id()).size(), 1u);
    EXPECT_TRUE(boxes.empty());

    if (c.how == Interrupt::KillEngine) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, engine);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(TerminateProcess(h, 7));
        CloseHandle(h);
    } else {
        HWND progress = TopWindowOf(p.id(), L"TfrmProgress");
        ASSERT_NE(progress, nullptr);
        PostMessageW(progress, WM_COMMAND, TfrmProgress::kMnuCancel, 0);
    }
    // The batch is over when the log has been saved.
    const int answer = c.how == Interrupt::CancelAll ? IDYES : IDNO;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, [&](const Box& b) {
        return b.caption == str::kCancelRunsCaption ? answer : Resident::Dismiss(b);
    })) << "the batch did not end";
    ASSERT_TRUE(Resident::EndSession(p));

    if (c.how == Interrupt::KillEngine) {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "キャンセルの選択");
        EXPECT_EQ(boxes[0].text,
                  "全てのプロジェクトの実行をキャンセルしますか？\r\n[いいえ] を選択すると，"
                  "現在のプロジェクトのみ実行を中止します");
        EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
    }
    for (size_t i = 1; i < boxes.size(); ++i)
        ADD_FAILURE() << "unexpected box: " << boxes[i].caption << " / " << boxes[i].text;

    Lines expected = Header();
    const Lines first = Block(1, c.stopped);
    expected.insert(expected.end(), first.begin(), first.end());
    if (c.restRuns)
        for (int n : {2, 3}) {
            const Lines block = Block(n);
            expected.insert(expected.end(), block.begin(), block.end());
        }
    EXPECT_EQ(LogLines(), expected);
    EXPECT_FALSE(Copied(1));
    EXPECT_EQ(Copied(2), c.restRuns);
    EXPECT_EQ(Copied(3), c.restRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResidentInterruptTest,
    ::testing::Values(InterruptCase{"CancelCurrent",
                                    Interrupt::CancelCurrent,
                                    {"実行中止: ユーザにより実行がキャンセルされました"},
                                    true},
                      InterruptCase{"CancelAll",
                                    Interrupt::CancelAll,
                                    {"実行中止: ユーザにより実行がキャンセルされました"},
                                    false},
                      InterruptCase{"KillEngine",
                                    Interrupt::KillEngine,
                                    {"実行中止: クリティカルなエラーにより中止されました",
                                     "理    由: ミラーリングエンジンが終了しました (終了コード 7)"},
                                    true}),
    [](const ::testing::TestParamInfo<InterruptCase>& i) { return std::string(i.param.name); });

TEST_F(ResidentTest, WithoutTheEngineEachProjectIsReportedAndLoggedAsEnded) {
    MakeProjects(true);
    ASSERT_TRUE(DeleteFileW(WinPath(program.dir / "orvengine.exe").c_str()));
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes));
    ASSERT_TRUE(Resident::EndSession(p));

    ASSERT_EQ(boxes.size(), 2u);
    for (int n : {1, 2}) {
        const Box& b = boxes[n - 1];
        EXPECT_EQ(b.caption, "ミラーリングエンジン未検出エラー");
        EXPECT_EQ(b.text, "ミラーリングエンジンが見つかりません\r\n次のプロジェクトの実行が指示され"
                          "ましたが，実行できませんでした\r\n\r\n実行できなかったプロジェクト:\r\n"
                          "名前:\tテスト p" +
                              std::to_string(n) + ".ovp\r\nパス:\t" + ProjectPath(n));
        EXPECT_EQ(b.buttons, std::vector<int>{IDOK});
    }
    Lines expected = Header();
    for (int project = 0; project < 2; ++project)
        expected.insert(expected.end(), {"", "実行終了: <when>", Summary(0), ""});
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(ResidentTest, AnEngineThatCannotStartEndsTheBatch) {
    MakeProjects(true);
    MakeFile(program.dir / "orvengine.exe", "not a program");
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    // The failed launcher drops its queue; the second request made at start comes after that
    // and tries a launcher of its own, so the batches end twice, each with its box.
    const auto ended = BatchEnded(p);
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return boxes.size() >= 2 && ended() && Resident::Idle(p); }, boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& b : boxes) {
        EXPECT_EQ(b.caption, "Process Error");
        EXPECT_TRUE(std::regex_match(b.text, std::regex("Failed to open mirroring engine "
                                                        "process\r\nError Code: [1-9][0-9]*")))
            << b.text;
    }
    EXPECT_EQ(LogLines(), Header());
}

// A log left by an earlier batch: with LogAppend on the batch follows it without a second
// header; with LogAppend off the batch's first save replaces it, so the file holds only this
// batch and does not grow from one batch to the next.
class ResidentLogAppendTest : public ResidentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResidentLogAppendTest, AnOldLogIsContinuedOnlyWhenAppending) {
    const bool append = GetParam();
    MakeProjects(true);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("LogAppend", append ? 1 : 0);
    const Lines old{"以前のログ", "", "前回の実行: 二〇二〇年一月一日", ""};
    const std::string oldBytes = EncodeSharedText(JoinLogEntries(old));
    MakeFile(Log(), oldBytes);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p, oldBytes), boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;

    const std::string bytes = ReadFile(Log());
    if (append) {
        EXPECT_EQ(bytes.substr(0, oldBytes.size()), oldBytes);
    }
    Lines expected = append ? old : Header();
    for (int n : {1, 2}) {
        const Lines block = Block(n);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(LogLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(LogAppend, ResidentLogAppendTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "On" : "Off");
                         });

// Real-time watching: project 1 watches its source folder, project 2 (listed inactive) watches
// its own; project 3 has only an interval trigger.
struct ResidentRealtimeTest : ResidentTest {
    void MakeRealtimeProjects() {
        TQOrvaneProjectManager list(program.Dir() + "_orvane.prj");
        for (int n = 1; n <= 3; ++n) {
            const std::string src = work / ("src" + std::to_string(n));
            MakeFile(src + "\\a.txt", "alpha " + std::to_string(n));
            ProjectDraft d = NewProject(ProjectPath(n), work / ("dst" + std::to_string(n)));
            d.items = {FolderItem(src, "docs")};
            if (n < 3) d.items[0].Timing = kTimingRealtime;
            if (n == 3) {
                d.execute.Appointment = kAppointInterval;
                d.execute.Interval = 90;
            }
            WriteProject(d);
            list.AddToList(d.project.ProjectPath);
        }
        TQProjectSection inactive = list.ProjectSections[1];
        inactive.Active = false;
        list.WriteProjectSection(inactive);
    }
    std::string Source(int n, const char* name) {
        return work / ("src" + std::to_string(n)) + "\\" + name;
    }
    std::string Copy(int n, const char* name) {
        return work / ("dst" + std::to_string(n)) + "\\docs\\" + name;
    }
    // Five versions of f.txt in the folders of projects 1 and 2, each seen by the program,
    // 0.7 s apart: with a quiet time of 1 s or more no request is due before the last. (The
    // burst lasts longer than the quiet time, so that only a quiet time that each change
    // starts again gives one request; the gap between the writes is the input this needs,
    // not a wait for something.) Returns the time of the last write.
    DWORD WriteBurst(const platform::ChildProcess& p) {
        DWORD last = 0;
        for (const char* v : {"v1", "v2", "v3", "v4", "v5"}) {
            const auto handled = [&] {
                return RealtimeFigure(p.id(), TQRealTimeManager::kChangesHandled).value_or(0);
            };
            const uint32_t before = handled();
            MakeFile(Source(1, "f.txt"), v);
            MakeFile(Source(2, "f.txt"), v);
            last = GetTickCount();
            EXPECT_TRUE(WaitUntil([&] { return handled() > before; })) << "unseen: " << v;
            if (std::string(v) != "v5") Sleep(700);
        }
        return last;
    }
    int Runs() {
        int runs = 0;
        for (const std::string& l : LogLines())
            if (l.rfind("名    前: ", 0) == 0) ++runs;
        return runs;
    }
    static DateTime PreviousExecuted(const std::string& path) {
        IniDocument d;
        EXPECT_EQ(LoadIniFile(path, d), 0) << path;
        return IniDateTime(d, "Project", "PreviousExecuted", 0);
    }
};

TEST_F(ResidentRealtimeTest, ABurstOfChangesGivesOneRunOfTheLastVersion) {
    MakeRealtimeProjects();
    WriteSetting("Automatic", 1);
    WriteSetting("RealtimeDelay", 2);
    WriteSetting("LogCreation", 1);
    WriteSetting("LogAppend", 1); // a second batch would add to the log, not replace it
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    // The start-up writes are over and project 1's folder is watched.
    ASSERT_TRUE(program.WaitStarted(p, boxes));
    ASSERT_TRUE(program.WaitArmed(p, 1, boxes));

    // Project 3's PreviousExecuted hours ahead of the clock, as after the clock was set back;
    // the list is reloaded when project 1's run ends.
    const std::string third = ProjectPath(3);
    TQOrvaneProjectManager::WriteRunDates(third, 0, NowLocal() + 3.0 / 24);

    const DWORD started = GetTickCount();
    const DWORD lastWrite = WriteBurst(p);
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return !EnginesOf(p.id()).empty() || io::FileExists(Log()); }, boxes));
    // The run began only after the quiet time that followed the last write.
    EXPECT_GE(GetTickCount() - started, lastWrite - started + 1500);
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes)) << "no real-time run";
    // (The engine of the run may still be on its way out.)
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return EnginesOf(p.id()).empty(); }, boxes));
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return PreviousExecuted(third) < NowLocal() + 1.0 / 24; }, boxes, 10000))
        << "project 3 was not restamped";
    // Every change the program was told of has led to its request: a second run would have
    // begun by now.
    ASSERT_TRUE(program.WaitQuiet(p, boxes));
    EXPECT_TRUE(EnginesOf(p.id()).empty());
    EXPECT_EQ(TopWindowOf(p.id(), L"TfrmProgress"), nullptr);
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;

    EXPECT_EQ(Content(Copy(1, "f.txt")), "v5");
    EXPECT_EQ(Runs(), 1);
    EXPECT_FALSE(Exists(Copy(2, "f.txt"))); // an inactive project is not watched
    // Restamped to the time of the check, not run.
    EXPECT_NEAR(PreviousExecuted(third), NowLocal(), 60.0 / 86400);
    EXPECT_FALSE(Exists(Copy(3, "a.txt")));
}

TEST_F(ResidentRealtimeTest, ABurstBeyondTheNotificationBufferStillEndsInAFullCopy) {
    MakeRealtimeProjects();
    WriteSetting("Automatic", 1);
    WriteSetting("RealtimeDelay", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitStarted(p, boxes));
    ASSERT_TRUE(program.WaitArmed(p, 1, boxes));
    // Thousands of files at once: far more change records than the watch's buffer holds.
    const std::string src = work / "src1";
    for (int i = 0; i < 3000; ++i)
        MakeFile(src + "\\burst_" + std::to_string(i) + "_長いファイル名.txt", std::to_string(i));
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, 120000)) << "no real-time run";
    ASSERT_TRUE(program.WaitQuiet(p, boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    EXPECT_EQ(Tree(work / "dst1\\docs"), Tree(src));
    EXPECT_EQ(Content(Copy(1, "a.txt")), "alpha 1");
}

// A change in the folder of the project that is running may come after the run listed that
// folder: the run is followed by one more (not one per change), and the last version of the
// changed file is in the backup.
TEST_F(ResidentRealtimeTest, AChangeDuringTheRunOfItsProjectIsFollowedByOneMoreRun) {
    MakeRealtimeProjects();
    WriteSetting("Automatic", 1);
    WriteSetting("RealtimeDelay", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("LogAppend", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitStarted(p, boxes));
    ASSERT_TRUE(program.WaitArmed(p, 1, boxes));
    const std::string src = work / "src1";
    for (int i = 0; i < 2000; ++i)
        MakeFile(src + "\\many_" + std::to_string(i) + ".txt", std::string(2000, 'm'));
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return !EnginesOf(p.id()).empty(); }, boxes, 30000))
        << "no real-time run";
    // Changes while it runs, each seen by the program and its quiet time over (its request
    // made) while the run goes on.
    const auto figure = [&](WPARAM which) { return RealtimeFigure(p.id(), which); };
    int during = 0;
    std::string lastLate;
    for (int i = 0; i < 3 && !EnginesOf(p.id()).empty(); ++i) {
        // A request reloads the list, which makes the watchers again.
        ASSERT_TRUE(program.WaitFor(
            p,
            [&] {
                return EnginesOf(p.id()).empty() || figure(TQRealTimeManager::kArmedWatchers) == 1u;
            },
            boxes));
        if (EnginesOf(p.id()).empty()) break;
        const uint32_t before = figure(TQRealTimeManager::kChangesHandled).value_or(0);
        lastLate = "late " + std::to_string(i);
        MakeFile(Source(1, "late.txt"), lastLate);
        // A time of its own for each version: a run compares times only, within the
        // project's tolerance of seconds.
        SetLocalWriteTime(Source(1, "late.txt"), 2030, 1, 1, 0, 10 * (i + 1), 0);
        // (The end of the run reloads the list too, and a change on its way then is dropped
        // with its watcher: the run may end first.)
        ASSERT_TRUE(program.WaitFor(
            p,
            [&] {
                return EnginesOf(p.id()).empty() ||
                       figure(TQRealTimeManager::kChangesHandled) > before;
            },
            boxes));
        ASSERT_TRUE(program.WaitFor(
            p,
            [&] {
                return EnginesOf(p.id()).empty() ||
                       figure(TQRealTimeManager::kChangesOnTheirWay) == 0u;
            },
            boxes));
        if (!EnginesOf(p.id()).empty()) ++during;
    }
    ASSERT_GE(during, 1) << "the run ended before a change's quiet time was over during it";
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, 120000));
    // (The engine of the run may still be on its way out.)
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return EnginesOf(p.id()).empty(); }, boxes));
    // Every change has led to its request, and every request to its run.
    ASSERT_TRUE(program.WaitQuiet(p, boxes));
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, 120000));
    EXPECT_TRUE(EnginesOf(p.id()).empty());
    EXPECT_EQ(TopWindowOf(p.id(), L"TfrmProgress"), nullptr);
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    // One run more for the changes made while the first ran; a change whose quiet time ended
    // only during that second run has a third.
    EXPECT_GE(Runs(), 2);
    EXPECT_LE(Runs(), 3);
    EXPECT_EQ(Content(Copy(1, "late.txt")), lastLate);
    EXPECT_EQ(Content(Copy(1, "many_1999.txt")), std::string(2000, 'm'));
}

TEST_F(ResidentRealtimeTest, InManualModeAChangeRunsNothing) {
    MakeRealtimeProjects();
    WriteSetting("RealtimeDelay", 1);
    WriteSetting("LogCreation", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitStarted(p, boxes));
    ASSERT_TRUE(program.WaitArmed(p, 1, boxes));
    WriteBurst(p);
    // Its quiet time over, the last change has had its request, which runs nothing.
    ASSERT_TRUE(program.WaitQuiet(p, boxes));
    EXPECT_TRUE(EnginesOf(p.id()).empty());
    EXPECT_EQ(TopWindowOf(p.id(), L"TfrmProgress"), nullptr);
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    EXPECT_FALSE(Exists(Copy(1, "f.txt")));
    EXPECT_FALSE(io::FileExists(Log()));
}

// A help file beside the program that is not a compiled help file: the program names it and
// ends before it touches a file or the settings.
TEST_F(ResidentTest, AForeignHelpFileEndsTheProgramUntouched) {
    for (const std::string& bytes : {std::string("MZ\x90\0 a program", 15), std::string("ITS")}) {
        SCOPED_TRACE(bytes);
        MakeProjects(true);
        WriteSetting("Automatic", 1);
        const std::string help = program.Dir() + "Orvane.chm";
        MakeFile(help, bytes);
        const auto before = Snapshot(program.dir.path());
        const auto projectsBefore = Snapshot(work.path());
        const auto settingsBefore = RegistryValues();

        platform::ChildProcess p;
        ASSERT_EQ(program.Start(p), 0u);
        std::vector<Box> boxes;
        ASSERT_TRUE(program.WaitFor(
                        p, [] { return false; }, boxes, 30000) ||
                    !p.Running())
            << "the program did not end";
        EXPECT_FALSE(p.Running());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Orvane 起動エラー");
        EXPECT_EQ(boxes[0].text, "ヘルプファイル " + help +
                                     " はこのプログラムのものではありません\r\n正しいヘルプファ"
                                     "イルを入れ直して下さい");
        EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
        EXPECT_EQ(Snapshot(program.dir.path()), before);
        EXPECT_EQ(Snapshot(work.path()), projectsBefore);
        EXPECT_EQ(RegistryValues(), settingsBefore);
        EXPECT_FALSE(Exists(work / "dst1"));
    }
}

// The administrator dialog of the running program, opened by its hotkey message and used
// as an administrator would: the password set, the administrator mode and the exit
// restriction chosen, OK. Closing is then refused until the session ends; the next opening
// asks for the password and refuses a wrong one.
struct AdminControls {
    HWND form = nullptr;
    std::vector<HWND> edits;
    std::map<std::string, HWND> byText;
};

AdminControls ReadAdminControls(HWND form) {
    AdminControls c{form, {}, {}};
    for (HWND w = GetWindow(form, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (_wcsicmp(cls, L"Edit") == 0)
            c.edits.push_back(w);
        else
            c.byText[Text(w)] = w;
    }
    return c;
}

void Click(HWND w) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, BM_CLICK, 0, 0, SMTO_BLOCK, 10000, &r);
}

void SetText(HWND w, const std::string& text) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()), SMTO_BLOCK,
                        10000, &r);
}

TEST_F(ResidentTest, TheAdministratorLocksTheExitWithAPasswordAndTheProgramKeepsIt) {
    MakeProjects(false, 1);
    std::vector<Box> boxes;
    auto openDialog = [&](platform::ChildProcess& p, const Resident::Answer& answer) {
        HWND form = nullptr;
        EXPECT_TRUE(program.WaitFor(
            p, [&] { return (form = TopWindowOf(p.id(), L"TfrmMain")) != nullptr; }, boxes));
        if (!form) return AdminControls{};
        PostMessageW(form, WM_HOTKEY, 1, 0);
        EXPECT_TRUE(program.WaitFor(
            p, [&] { return IsWindowVisible(form) && BoxesOf(p.id()).empty(); }, boxes, answer));
        return ReadAdminControls(form);
    };
    {
        platform::ChildProcess p;
        ASSERT_EQ(program.Start(p), 0u);
        const AdminControls c = openDialog(p, [](const Box&) { return IDOK; });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Administrator Password");
        EXPECT_EQ(Text(c.form), "Orvane Administrator Mode Configuration");
        ASSERT_EQ(c.edits.size(), 2u);
        SetText(c.edits[0], "e2e secret");
        SetText(c.edits[1], "e2e secret");
        Click(c.byText.at("&Set Password"));
        EXPECT_TRUE(IsWindowEnabled(c.byText.at("&Administrator Mode")));
        Click(c.byText.at("&Administrator Mode"));
        Click(c.byText.at("Disabled to &Execute manually && Exit"));
        Click(c.byText.at("OK"));
        EXPECT_TRUE(program.WaitFor(
            p, [&] { return !IsWindowVisible(c.form); }, boxes));

        // Handled once the sent message returns: the form is still there, and the program
        // comes back to its message loop twice after it, so no end is under way.
        DWORD_PTR closed = 0;
        EXPECT_TRUE(SendMessageTimeoutW(c.form, WM_CLOSE, 0, 0, SMTO_BLOCK, 20000, &closed));
        EXPECT_TRUE(IsWindow(c.form) && Resident::Idle(p) && Resident::Idle(p))
            << "closed although the exit is restricted";
        ASSERT_TRUE(Resident::EndSession(p));
    }
    auto values = RegistryValues();
    EXPECT_EQ(values["AdminMode"].second, "1");
    EXPECT_EQ(values["AdminDisabledExecute"].second, "1");
    EXPECT_EQ(values["AdminDisabledSetting"].second, "0");
    const std::string stored = values["AdminPassword"].second;
    EXPECT_EQ(stored.rfind("pbkdf2-sha256:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("secret"), std::string::npos);

    boxes.clear();
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    const AdminControls c = openDialog(p, Resident::Dismiss);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(c.edits.size(), 2u);
    EXPECT_FALSE(IsWindowVisible(c.edits[1])); // one password, no confirmation
    SetText(c.edits[0], "e2e secreT");
    PostMessageW(c.byText.at("&Set Password"), BM_CLICK, 0, 0);
    EXPECT_TRUE(program.WaitFor(
        p, [&] { return !boxes.empty() && BoxesOf(p.id()).empty(); }, boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Password Incorrect");
    EXPECT_FALSE(IsWindowEnabled(c.byText.at("&Administrator Mode")));
    Click(c.byText.at("Cancel"));
    EXPECT_FALSE(IsWindowVisible(c.form));
    ASSERT_TRUE(Resident::EndSession(p));
    EXPECT_EQ(RegistryValues()["AdminPassword"].second, stored);
}

// A clean user's first start of the program folder: the ".ovp" type registered for the
// program, the Startup question answered as a user would, the link read back through the
// shell; the next start asks nothing and leaves the same values.
class ResidentFirstStartTest : public ResidentTest, public ::testing::WithParamInterface<bool> {
  protected:
    ResidentFirstStartTest() { RemoveProjectFileTypeAndStartupLink(); }
    ~ResidentFirstStartTest() override { RemoveProjectFileTypeAndStartupLink(); }
    SettingsKeyGuard clean{true};
};

TEST_P(ResidentFirstStartTest, RegistersTheFileTypeAndAsksAboutTheStartupFolder) {
    const bool yes = GetParam();
    MakeProjects(false, 1);
    auto run = [&](std::vector<Box>& boxes) {
        platform::ChildProcess p;
        ASSERT_EQ(program.Start(p), 0u);
        // Up and past its questions once the settings key exists.
        const auto started = [&] {
            return ApplicationWindowOf(p.id()) && BoxesOf(p.id()).empty() &&
                   platform::TQRegEx().KeyExists(kSettingsKey);
        };
        ASSERT_TRUE(program.WaitFor(p, started, boxes, [&](const Box& b) {
            return b.caption == str::kStartupQuestionCaption ? (yes ? IDYES : IDNO) : 0;
        }));
        ASSERT_TRUE(Resident::EndSession(p));
    };
    std::vector<Box> boxes;
    run(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "スタートアップへの登録");
    EXPECT_EQ(boxes[0].text, "Orvane を Windows 起動時に同時に起動するようにしますか？\r\n後で "
                             "[Orvane のプロパティ] で登録/登録解除することが出来ます");
    EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));

    const std::string program_ = program.Program();
    EXPECT_EQ(UserClassDefault(".ovp"), "OrvaneProject");
    EXPECT_EQ(UserClassDefault("OrvaneProject"), "Orvane プロジェクトファイル");
    const auto icon = UserClassDefault("OrvaneProject\\DefaultIcon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(SamePath(*icon, program_ + ",1")) << *icon;
    const auto link = ReadShellLink(StartupLinkPath());
    ASSERT_EQ(link.has_value(), yes);
    if (link) {
        EXPECT_TRUE(SamePath(link->path, program_)) << link->path;
        EXPECT_TRUE(SamePath(link->workDir, program.Dir())) << link->workDir;
    }
    EXPECT_EQ(RegistryValues().size(), 23u); // the settings and LastDueCheck

    std::vector<Box> again;
    run(again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(UserClassDefault("OrvaneProject\\DefaultIcon"), icon);
    EXPECT_EQ(ReadShellLink(StartupLinkPath()).has_value(), yes);
}

// The child windows of `parent` of one class that `match` accepts.
HWND ChildOf(HWND parent, const wchar_t* cls, const std::function<bool(HWND)>& match) {
    struct Search {
        const wchar_t* cls;
        const std::function<bool(HWND)>* match;
        HWND found = nullptr;
    } s{cls, &match};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (_wcsicmp(name, s->cls) == 0 && (*s->match)(w)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

LRESULT Ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, msg, wp, lp, SMTO_BLOCK, 5000, &r);
    return static_cast<LRESULT>(r);
}

// The tray's program properties opened while the project editor holds an unsaved change:
// a project deleted there reaches the editor, which keeps following the list after the
// dialog has closed and saves into the project it shows.
TEST_F(ResidentTest, TheEditorFollowsTheListThroughTheTraysProgramProperties) {
    MakeProjects(false, 3);
    // The first project also names a source that is gone: removing invalid sources changes
    // its rows without a row being chosen.
    ProjectDraft first = ReadProject(ProjectPath(1));
    first.items.push_back(FolderItem(work / "gone", "gone"));
    first.project.SourceItems = 2;
    WriteProject(first);

    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    auto answer = [](const Box& b) {
        if (b.caption == str::kCheckSourceCaption || b.caption == "プロジェクトの削除")
            return IDYES;
        return Resident::Dismiss(b);
    };
    auto until = [&](const std::function<bool()>& done) {
        return program.WaitFor(p, done, boxes, answer, 20000);
    };
    HWND tray = nullptr, editor = nullptr, tabs = nullptr, props = nullptr;
    ASSERT_TRUE(until([&] { return (tray = TopWindowOf(p.id(), L"OrvaneTrayIcon")) != nullptr; }));
    PostMessageW(tray, WM_COMMAND, MAKEWPARAM(kCmdProjectEditor, 0), 0);
    ASSERT_TRUE(until([&] {
        editor = TopWindowOf(p.id(), L"TfrmProject");
        if (!editor) return false;
        // The project tabs: the strip with a tab per project (the side pages have two).
        tabs =
            ChildOf(editor, WC_TABCONTROLW, [](HWND w) { return Ask(w, TCM_GETITEMCOUNT) == 3; });
        return tabs != nullptr;
    }));
    // As the program's start has stamped it.
    const std::string second = ReadFile(ProjectPath(2));
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(editor::actCheckSource, 0), 0);
    ASSERT_TRUE(until([&] {
        return std::any_of(boxes.begin(), boxes.end(),
                           [](const Box& b) { return b.caption == str::kCheckSourceCaption; });
    }));

    PostMessageW(tray, WM_COMMAND, MAKEWPARAM(kCmdOrvanePorperty, 0), 0);
    HWND list = nullptr, remove = nullptr;
    ASSERT_TRUE(until([&] {
        props = TopWindowOf(p.id(), L"TfrmProperty");
        if (!props) return false;
        list = ChildOf(props, WC_LISTVIEWW, [](HWND w) {
            return (Ask(w, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) != 0 &&
                   Ask(w, LVM_GETITEMCOUNT) == 3;
        });
        remove = ChildOf(props, L"Button", [](HWND w) { return Text(w) == "削除(&E)"; });
        return list && remove;
    }));
    // The last project is chosen and deleted from the list.
    PostMessageW(list, WM_KEYDOWN, VK_END, 0);
    ASSERT_TRUE(until([&] { return Ask(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 2; }));
    PostMessageW(props, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(remove), BN_CLICKED),
                 reinterpret_cast<LPARAM>(remove));
    ASSERT_TRUE(until([&] { return Ask(list, LVM_GETITEMCOUNT) == 2; }));
    PostMessageW(props, WM_CLOSE, 0, 0);
    ASSERT_TRUE(until([&] { return TopWindowOf(p.id(), L"TfrmProperty") == nullptr; }));
    EXPECT_TRUE(until([&] { return Ask(tabs, TCM_GETITEMCOUNT) == 2; }))
        << "the editor heard the deletion";

    // Saved: the first project loses its gone source; the others stay as they were.
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(editor::actSaveProject, 0), 0);
    EXPECT_TRUE(until([&] { return ReadProject(ProjectPath(1)).project.SourceItems == 1; }));
    EXPECT_EQ(ReadFile(ProjectPath(2)), second);
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_TRUE(until([&] { return TopWindowOf(p.id(), L"TfrmProject") == nullptr; }));
    ASSERT_TRUE(Resident::EndSession(p));
    TQOrvaneProjectManager m(program.Dir() + "_orvane.prj");
    ASSERT_TRUE(m.LoadProjects());
    EXPECT_EQ(m.ProjectSections.size(), 2u);
    std::vector<std::string> captions;
    for (const Box& b : boxes)
        captions.push_back(b.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{std::string(str::kCheckSourceCaption),
                                                  "プロジェクトの削除"}));
}

INSTANTIATE_TEST_SUITE_P(Answer, ResidentFirstStartTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// Every failure the engine meets in a run is a line of the log with what failed and why: a
// registry key that does not exist, a source that cannot be read (nothing removed), a history
// generation that cannot be removed before the first item, a destination folder that cannot
// be made; the exports and copies that
// succeed keep their own lines.
TEST_F(ResidentTest, EveryFailureOfARunIsALogLineWithItsReason) {
    const std::wstring base = L"Software\\OrvaneLogLines" + std::to_wstring(GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\Present").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    struct Cleanup {
        std::wstring k;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str()); }
    } cleanup{base};
    const std::string root = "HKEY_CURRENT_USER\\" + Narrow(base);

    const std::string src = work / "src", dst = work / "dst", his = work / "his";
    MakeFile(src + "\\a.txt", "alpha");
    // A source with a sub-folder whose destination is a file: the folder cannot be made.
    MakeFile(work / "src2\\sub\\x.txt", "x");
    MakeFile(dst + "\\blocked", "a file where the item's folder would be");
    // Generation 1 of an earlier cycle, held open by another program: it cannot be removed.
    MakeFile(his + "\\1\\docs\\old.txt", "old");
    HANDLE held = CreateFileW(WinPath(his + "\\1\\docs\\old.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    struct Close {
        HANDLE h;
        ~Close() { CloseHandle(h); }
    } close{held};

    ProjectDraft d = NewProject(work / "lines.ovp", dst);
    d.project.Name = "行テスト";
    d.project.HistoryDestination = his;
    d.execute.ExecuteOnStarting = true;
    d.execute.PerfectInterval = 0; // every run is complete
    d.execute.MaxHistory = 1;
    auto registry = [](const std::string& address, const std::string& file) {
        TQItem i = FolderItem(address, "");
        i.Category = kCategoryRegistry;
        i.Address = address;
        i.DestinationSubFolder = file;
        return i;
    };
    TQItem unreadable = FolderItem(work / "absent", "absent");
    unreadable.Synchronize = true;
    d.items = {registry(root + "\\Present", "reg\\present.reg"),
               registry(root + "\\Missing", "reg\\missing.reg"), unreadable,
               FolderItem(src, "docs"), FolderItem(work / "src2", "blocked")};
    WriteProject(d);
    TQOrvaneProjectManager(program.Dir() + "_orvane.prj").AddToList(d.project.ProjectPath);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);

    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;

    const std::string text = DecodeSharedText(ReadFile(Log()));
    auto has = [&](const std::string& line) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    };
    auto reasonAfter = [&](const std::string& line) {
        const size_t at = text.find(line);
        if (at == std::string::npos) return std::string("<no line>");
        const size_t from = at + line.size(), end = text.find("\r\n", from);
        return text.substr(from, end - from);
    };
    has("Registry: " + root + "\\Present -> " + dst + "\\reg\\present.reg\r\n");
    has("出力失敗: " + root + "\\Missing ->X " + dst + "\\reg\\missing.reg\r\n理    由: " +
        SystemErrorText(ERROR_FILE_NOT_FOUND) + "\r\n");
    EXPECT_EQ(text.find("Registry: " + root + "\\Missing"), std::string::npos) << text;
    EXPECT_NE(reasonAfter("読込失敗: " + work / "absent" + "\\\r\n理    由: "), "<no line>") << text;
    has("\r\n備    考: ソースを読めなかったため，このアイテムでは何も削除していません\r\n");
    EXPECT_EQ(text.find("削除失敗: " + work / "absent"), std::string::npos) << text;
    const std::string generation = reasonAfter("履歴失敗: " + his + "\\1\r\n理    由: ");
    EXPECT_TRUE(generation == SystemErrorText(ERROR_SHARING_VIOLATION) ||
                generation == SystemErrorText(ERROR_ACCESS_DENIED))
        << generation << "\n---\n" << text;
    has("複製成功: " + src + "\\a.txt => " + dst + "\\docs\\a.txt\r\n");
    EXPECT_NE(reasonAfter("作成失敗: " + dst + "\\blocked\\sub\\\r\n理    由: "), "<no line>") << text;
    // Every reason has its words.
    for (const std::string& l : SplitLogText(text))
        if (l.rfind("理    由: ", 0) == 0) {
            EXPECT_GT(l.size(), std::string("理    由: ").size()) << text;
        }
}

// Without its help file the program starts and runs its backups as ever. The first request
// for help says once that there is none; later requests show nothing.
TEST_F(ResidentTest, WithoutTheHelpFileTheBackupsRunAndHelpSaysOnceThatItIsMissing) {
    MakeProjects(true, 1);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    const std::string help = program.Dir() + "Orvane.chm";
    ASSERT_TRUE(DeleteFileW(WinPath(help).c_str()));
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes)) << "the project did not run at start";
    EXPECT_TRUE(boxes.empty()) << boxes[0].caption << " / " << boxes[0].text;
    EXPECT_TRUE(Copied(1));
    Lines expected = Header();
    const Lines block = Block(1);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(LogLines(), expected);

    // Help from the tray menu, as the user picks it.
    HWND tray = TopWindowOf(p.id(), L"OrvaneTrayIcon");
    ASSERT_NE(tray, nullptr);
    PostMessageW(tray, WM_COMMAND, kCmdOrvaneHelp, 0);
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return !boxes.empty() && BoxesOf(p.id()).empty(); }, boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Orvane ヘルプ");
    EXPECT_EQ(boxes[0].text, "ヘルプファイル " + help +
                                 " が見つからないため，ヘルプを表示できません\r\nバックアップはこ"
                                 "れまでどおり実行されます\r\n\r\nヘルプを表示するには Orvane "
                                 "をインストールし直して下さい");
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    // Asked again (both help items): handled at once, with no box that waits for an answer.
    for (unsigned command : {kCmdOrvaneHelp, kCmdTrayIconHelp}) {
        DWORD_PTR r = 0;
        EXPECT_TRUE(SendMessageTimeoutW(tray, WM_COMMAND, command, 0, SMTO_BLOCK, 30000, &r))
            << "a second request for help waits on a box";
        EXPECT_TRUE(BoxesOf(p.id()).empty());
    }
    for (HWND b : BoxesOf(p.id()))
        PostMessageW(b, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Resident::EndSession(p));
    EXPECT_EQ(p.ExitCode().value_or(12345), 0u);
}

// A notification area for the program under test (the null driver has none): a window of the
// shell's class on a thread of its own, which receives each Shell_NotifyIcon call and counts
// the icon changes. The tray animation changes the icon twice a second while a batch runs, in
// every message loop of the program: it is the program's own clock here.
class FakeNotificationArea {
  public:
    FakeNotificationArea() {
        thread_ = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &Procedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"Shell_TrayWnd";
            RegisterClassW(&wc);
            threadId_ = GetCurrentThreadId();
            window_ = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, wc.hInstance, nullptr);
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            ready_ = true;
            MSG m;
            while (GetMessageW(&m, nullptr, 0, 0) > 0)
                DispatchMessageW(&m);
            DestroyWindow(window_);
        });
        while (!ready_)
            Sleep(1);
    }
    ~FakeNotificationArea() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    int Changes() const { return changes_; }

  private:
    static LRESULT CALLBACK Procedure(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_COPYDATA) return DefWindowProcW(w, msg, wp, lp);
        auto* self = reinterpret_cast<FakeNotificationArea*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self && reinterpret_cast<COPYDATASTRUCT*>(lp)->dwData == NIM_MODIFY) ++self->changes_;
        return TRUE;
    }
    std::thread thread_;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::atomic<bool> ready_{false};
    std::atomic<int> changes_{0};
};

// The log cannot be saved (its path is a folder) while a batch waits in a box of the launcher
// (no engine). The one-second check timer tries to save the log and says why it cannot, once:
// no box of it opens inside its own box, nor after it while the log still fails. The end of
// the batch cannot save it either; after that box the program goes on and ends cleanly.
TEST_F(ResidentTest, ALogThatCannotBeSavedIsToldOnceAndTheProgramGoesOn) {
    FakeNotificationArea tray;
    MakeProjects(true, 1);
    ASSERT_TRUE(DeleteFileW(WinPath(program.dir / "orvengine.exe").c_str()));
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    ASSERT_TRUE(CreateDirectoryW(WinPath(Log()).c_str(), nullptr));
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    auto timerBoxes = [&] {
        return std::count_if(boxes.begin(), boxes.end(), [](const Box& b) {
            return b.caption == str::kInternalErrorCaption &&
                   b.text.find("コード: 718\r\n") != std::string::npos;
        });
    };
    const auto leaveOpen = [](const Box&) { return 0; };
    // The launcher's box, then the timer's, both left open while the program's clock runs on.
    std::set<HWND> seen; // the boxes left open are recorded once
    auto wait = [&](const std::function<bool()>& done) {
        return program.WaitFor(p, done, boxes, leaveOpen, 120000, &seen);
    };
    ASSERT_TRUE(wait([&] { return timerBoxes() == 1; }));
    const int changes = tray.Changes();
    ASSERT_TRUE(wait([&] { return tray.Changes() >= changes + 8; }));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "ミラーリングエンジン未検出エラー");
    EXPECT_EQ(timerBoxes(), 1) << "the timer's box opened again inside itself";
    // The timer's box answered: its next ticks fail as well, and tell nothing.
    for (HWND b : BoxesOf(p.id()))
        if (ReadBox(b).caption == str::kInternalErrorCaption)
            PostMessageW(GetDlgItem(b, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(wait([&] { return BoxesOf(p.id()).size() == 1; }));
    const int later = tray.Changes();
    ASSERT_TRUE(wait([&] { return tray.Changes() >= later + 8; }));
    EXPECT_EQ(timerBoxes(), 1) << "the same failure was told again";
    EXPECT_EQ(boxes.size(), 2u);
    // The launcher's box answered: the batch ends, and its log cannot be saved either.
    for (HWND b : BoxesOf(p.id()))
        PostMessageW(GetDlgItem(b, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return boxes.size() >= 3 && BoxesOf(p.id()).empty(); }, boxes, Resident::Dismiss,
        120000, &seen));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].caption, "Orvane のインターナルエラー");
    EXPECT_NE(boxes[2].text.find("コード: 850\r\n"), std::string::npos) << boxes[2].text;
    // The program is still there and ends as Windows ends it.
    EXPECT_TRUE(p.Running());
    ASSERT_TRUE(Resident::EndSession(p));
    EXPECT_EQ(p.ExitCode().value_or(12345), 0u);
    for (size_t i = 3; i < boxes.size(); ++i)
        ADD_FAILURE() << "unexpected box: " << boxes[i].caption << " / " << boxes[i].text;
    RemoveDirectoryW(WinPath(Log()).c_str());
}

// A project list that names the program's own files, devices, one project under three names
// and one held open by another program: each project runs once, no other file is written,
// nothing stops the start, and once the held project is free it runs at the next start.
TEST_F(ResidentTest, EntriesThatAreNoProjectsAreLeftAloneAndEveryProjectRunsOnce) {
    MakeProjects(true, 3);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    {
        TQOrvaneProjectManager list(program.Dir() + "_orvane.prj");
        std::string slashed = ProjectPath(1);
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        for (const std::string& entry :
             {program.Dir() + "orvengine.exe", program.Dir() + "Orvane.chm",
              program.Dir() + "Orvane.exe", std::string("COM1"), std::string("AUX"),
              std::string("CON"), std::string("CONIN$"), std::string("LPT1"),
              work / "src1\\..\\p1.ovp", slashed})
            list.AddToList(entry);
    }
    std::map<std::string, std::string> own;
    for (const char* name : {"orvengine.exe", "Orvane.chm", "Orvane.exe"})
        own[name] = ReadFile(program.Dir() + name);
    const std::string heldBytes = ReadFile(ProjectPath(3));
    HANDLE held = CreateFileW(WinPath(ProjectPath(3)).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // Blocks of the projects expected to run; a negative number: up to date, nothing copied.
    auto run = [&](std::vector<int> expectedBlocks) {
        std::optional<std::string> before;
        if (io::FileExists(Log())) before = ReadFile(Log());
        platform::ChildProcess p;
        ASSERT_EQ(program.Start(p), 0u);
        std::vector<Box> boxes;
        ASSERT_TRUE(program.WaitFor(p, BatchEnded(p, before), boxes)) << "no log was written";
        ASSERT_TRUE(Resident::EndSession(p));
        for (const Box& b : boxes)
            ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
        Lines expected = Header();
        for (int n : expectedBlocks) {
            Lines block = Block(std::abs(n));
            if (n < 0) {
                std::erase_if(block, [](const std::string& l) { return l.rfind("複製", 0) == 0; });
                block[block.size() - 2] = Summary(0);
            }
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(LogLines(), expected);
        for (const auto& [name, bytes] : own)
            EXPECT_TRUE(ReadFile(program.Dir() + name) == bytes) << name << " was written";
    };
    run({1, 2});
    CloseHandle(held);
    EXPECT_EQ(ReadFile(ProjectPath(3)), heldBytes);
    EXPECT_FALSE(Copied(3));
    run({-1, -2, 3});
    EXPECT_TRUE(Copied(3));
}

// Appending to a log that another program holds open: the run happens, and the log's problem
// is said in a box of its own; the old log is not written over.
TEST_F(ResidentTest, ALogHeldOpenIsReportedAndTheRunHappens) {
    MakeProjects(true, 1);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("LogAppend", 1);
    const std::string oldBytes = EncodeSharedText(JoinLogEntries({"以前のログ", ""}));
    MakeFile(Log(), oldBytes);
    HANDLE held =
        CreateFileW(WinPath(Log()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(
        p,
        [&] {
            return Copied(1) && !boxes.empty() && TopWindowOf(p.id(), L"TfrmProgress") == nullptr;
        },
        boxes));
    ASSERT_TRUE(Resident::EndSession(p));
    CloseHandle(held);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, std::string(str::kInternalErrorCaption));
    EXPECT_NE(boxes[0].text.find("803"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadFile(Log()), oldBytes);
}

// An Orvane.ini whose mailbox holds every possible key (left by earlier runs): the engine
// cleans it of keys no one waits for and the run goes on to its end.
TEST_F(ResidentTest, AFullMailboxIsCleanedAndTheRunEnds) {
    MakeProjects(true, 1);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    std::string text = "[MessageString]\r\n";
    for (int n = 0; n < 999999; ++n)
        text += "M" + std::to_string(n) + "=old\r\n";
    MakeFile(program.Dir() + "Orvane.ini", text);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, 180000)) << "the run did not end";
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    Lines expected = Header();
    const Lines block = Block(1);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(LogLines(), expected);
    IniDocument ini;
    ASSERT_EQ(LoadIniFile(program.Dir() + "Orvane.ini", ini), 0);
    EXPECT_FALSE(ini.SectionExists("MessageString"));
}

// An engine that lives but never reports is ended after the set silence (one minute here),
// its project is logged as stopped with the reason, and the next project starts.
TEST_F(ResidentTest, AnEngineSilentForTheSetTimeIsEndedAndTheQueueGoesOn) {
    MakeProjects(true, 2);
    ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_SILENT_ENGINE_EXE)).c_str(),
                          WinPath(program.dir / "orvengine.exe").c_str(), FALSE));
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("EngineSilenceMinutes", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    DWORD first = 0;
    ASSERT_TRUE(program.WaitFor(
        p,
        [&] {
            auto engines = EnginesOf(p.id());
            if (!first && engines.size() == 1) first = engines[0];
            return first && !engines.empty() && engines[0] != first;
        },
        boxes, 150000))
        << "the second project's engine did not start";
    const DWORD secondStarted = GetTickCount();
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, first);
    EXPECT_TRUE(h == nullptr || WaitForSingleObject(h, 0) == WAIT_OBJECT_0) << "still running";
    if (h) CloseHandle(h);
    ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, 150000));
    EXPECT_GE(GetTickCount() - secondStarted, 50000u); // the second one had its minute too
    ASSERT_TRUE(Resident::EndSession(p));
    for (const Box& b : boxes)
        ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    Lines expected = Header();
    for (int n = 0; n < 2; ++n)
        expected.insert(expected.end(),
                        {"", "実行中止: クリティカルなエラーにより中止されました",
                         "理    由: ミラーリングエンジンが 1 分間応答しなかったため終了させました",
                         "実行終了: <when>", Summary(0), ""});
    EXPECT_EQ(LogLines(), expected);
}

// Files in a folder (not below it).
size_t FileCount(const std::string& folder) {
    size_t n = 0;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((WinPath(folder) + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do
        n += !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(h, &d));
    FindClose(h);
    return n;
}

enum class MidRun { Kill, Stop, SessionEnd };

class ResidentMidRunTest : public ResidentTest, public ::testing::WithParamInterface<MidRun> {};

// The engine is ended in the middle of copying many files: every copy it reported is in the
// log (the reports it had queued are handled before its end), and the project's block ends
// with the line that says why.
TEST_P(ResidentMidRunTest, EveryReportedCopyIsLoggedAndTheBlockSaysWhy) {
    const MidRun how = GetParam();
    const std::string src = work / "many";
    for (int i = 0; i < 3000; ++i)
        MakeFile(src + "\\f" + std::to_string(i) + ".txt", "content " + std::to_string(i));
    ProjectDraft d = NewProject(ProjectPath(1), work / "dst1");
    d.execute.ExecuteOnStarting = true;
    d.items = {FolderItem(src, "docs")};
    WriteProject(d);
    TQOrvaneProjectManager(program.Dir() + "_orvane.prj").AddToList(d.project.ProjectPath);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    WriteSetting("KernelPriority", 1);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    const std::string dst = work / "dst1\\docs";
    ASSERT_TRUE(program.WaitFor(
        p, [&] { return FileCount(dst) >= 900; }, boxes));
    switch (how) {
    case MidRun::Kill:
        for (DWORD e : EnginesOf(p.id())) {
            HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, e);
            ASSERT_NE(h, nullptr);
            TerminateProcess(h, 7);
            CloseHandle(h);
        }
        ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes));
        ASSERT_TRUE(Resident::EndSession(p));
        break;
    case MidRun::Stop: {
        HWND progress = TopWindowOf(p.id(), L"TfrmProgress");
        ASSERT_NE(progress, nullptr);
        PostMessageW(progress, WM_COMMAND, TfrmProgress::kMnuCancel, 0);
        ASSERT_TRUE(program.WaitFor(p, BatchEnded(p), boxes, [&](const Box& b) {
            return b.caption == str::kCancelRunsCaption ? IDYES : Resident::Dismiss(b);
        }));
        ASSERT_TRUE(Resident::EndSession(p));
        break;
    }
    case MidRun::SessionEnd:
        ASSERT_TRUE(Resident::EndSession(p));
        break;
    }
    for (const Box& b : boxes)
        if (b.caption != str::kCancelRunsCaption)
            ADD_FAILURE() << "unexpected box: " << b.caption << " / " << b.text;
    // Each copy logged is there; the copies made ahead of the reports may be more.
    const Lines lines = LogLines();
    size_t logged = 0;
    for (const std::string& l : lines) {
        if (l.rfind("複製成功: ", 0) != 0) continue;
        ++logged;
        EXPECT_TRUE(Exists(l.substr(l.rfind(" => ") + 4))) << l;
    }
    EXPECT_GE(logged, 256u);
    EXPECT_LE(logged, FileCount(dst));
    const Lines end = how == MidRun::Kill
                          ? Lines{"実行中止: クリティカルなエラーにより中止されました",
                                  "理    由: ミラーリングエンジンが終了しました (終了コード 7)",
                                  "実行終了: <when>", "<summary>", ""}
                          : Lines{"実行中止: ユーザにより実行がキャンセルされました",
                                  "実行終了: <when>", "<summary>", ""};
    ASSERT_GE(lines.size(), end.size() + 1);
    Lines last(lines.end() - static_cast<ptrdiff_t>(end.size()), lines.end());
    // The summary counts the copies logged; their size is what the engine reported before it
    // ended, at most one KB each.
    const std::string summary = std::exchange(last[last.size() - 2], "<summary>");
    EXPECT_EQ(summary.rfind(
                  "結    果: 複製 " + GroupThousands(static_cast<uint64_t>(logged)) + " 件 (", 0),
              0u)
        << summary;
    EXPECT_NE(summary.find("，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，所要時間 <took>"),
              std::string::npos)
        << summary;
    EXPECT_EQ(last, end);
    EXPECT_EQ(lines[lines.size() - end.size() - 1], "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidentMidRunTest,
                         ::testing::Values(MidRun::Kill, MidRun::Stop, MidRun::SessionEnd),
                         [](const auto& info) {
                             return std::string(info.param == MidRun::Kill   ? "Kill"
                                                : info.param == MidRun::Stop ? "Stop"
                                                                             : "SessionEnd");
                         });

// Orvane.ini held open by another program while the program starts: its problem is said, and
// once the file is free again (here: before the box is answered) the projects run, are
// logged and the batch's mailbox is cleaned as usual.
TEST_F(ResidentTest, AnOrvaneIniHeldOpenAtStartStopsNothingOnceFree) {
    MakeProjects(true, 2);
    WriteSetting("Automatic", 1);
    WriteSetting("LogCreation", 1);
    const std::string ini = program.Dir() + "Orvane.ini";
    MakeFile(ini, "[Other]\r\nk=v\r\n");
    HANDLE held = CreateFileW(WinPath(ini).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    platform::ChildProcess p;
    ASSERT_EQ(program.Start(p), 0u);
    std::vector<Box> boxes;
    const bool ended = program.WaitFor(p, BatchEnded(p), boxes, [&](const Box& b) {
        if (held) CloseHandle(std::exchange(held, nullptr));
        return Resident::Dismiss(b);
    });
    if (held) CloseHandle(held);
    ASSERT_TRUE(ended) << "the runs did not end";
    ASSERT_TRUE(Resident::EndSession(p));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, std::string(str::kInternalErrorCaption));
    EXPECT_NE(boxes[0].text.find("286"), std::string::npos) << boxes[0].text;
    Lines expected = Header();
    for (int n : {1, 2}) {
        const Lines block = Block(n);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(LogLines(), expected);
    IniDocument doc;
    ASSERT_EQ(LoadIniFile(ini, doc), 0);
    EXPECT_EQ(doc.GetString("Other", "k"), "v");
    EXPECT_FALSE(doc.SectionExists("MessageString"));
    EXPECT_FALSE(doc.SectionExists("Lists"));
}

} // namespace
} // namespace orv::test
