// Backups that keep happening, as the main form runs them in this process with real engine
// runs: the appointment missed while the program was not running runs once after the delay
// with its line in the log; a sleep announced by the system's power messages stops the
// real-time watches and the wake-up finds what changed meanwhile and the appointments that
// passed; the machine is kept from idle sleep while a batch runs; the real-time changes of the
// manual mode run when the program is automatic again.
#include "common/datetime.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "platform/registry_win.h"
#include "project/settings_lock.h"
#include "resident/main_form_win.h"
#include "resident/tray_test_support.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace orv::test {
namespace {

class NoShell : public platform::Shell {
  public:
    bool Open(const std::string&, const std::string&) override { return true; }
};
class NoHelp : public platform::Help {
  public:
    bool ShowContext(unsigned long, const std::string&, unsigned) override { return true; }
    void CloseAll() override {}
};

// A daily appointment at the hour and minute of `t`.
TQTime DailyAt(DateTime t) {
    const CivilTime c = ToCivil(t);
    TQTime a;
    a.Time = (c.hour * 60 + c.minute) / 1440.0;
    for (int w = 1; w <= 7; ++w)
        a.WeekDay[w] = true;
    return a;
}

DateTime WholeMinute(DateTime t) {
    CivilTime c = ToCivil(t);
    c.second = 0;
    return FromCivil(c);
}

// The log's text of a local date-time: the user's short date and long time.
std::string LogText(DateTime t) {
    const CivilTime c = ToCivil(t);
    SYSTEMTIME st{};
    st.wYear = WORD(c.year), st.wMonth = WORD(c.month), st.wDay = WORD(c.day);
    st.wHour = WORD(c.hour), st.wMinute = WORD(c.minute), st.wSecond = WORD(c.second);
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, time, 128);
    return Narrow(date) + " " + Narrow(time);
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The state the form's real-time manager answers with (its window belongs to this thread).
uint32_t RealtimeFigure(WPARAM which) {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (std::wstring(cls) != L"OrvaneRealtimeManager") return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found ? static_cast<uint32_t>(
                       SendMessageW(found, TQRealTimeManager::kStateQuery, which, 0))
                 : 0xFFFFFFFFu;
}

class CatchUpFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_ENGINE_EXE)).c_str(),
                              WinPath(program / "orvengine.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_HELP_CHM)).c_str(),
                              WinPath(program / "Orvane.chm").c_str(), FALSE));
        SetEnvironmentVariableW(
            kSettingsLockNameVariable,
            (L"OrvaneCatchUpTest" + std::to_wstring(GetCurrentProcessId())).c_str());
        platform::TQRegEx reg;
        reg.DeleteKey(key);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.CloseKey();
        Setting("Automatic", 1);
        Setting("LogCreation", 1);
        Setting("LogAppend", 1);
        Setting("ProgressVisible", 0);
        Setting("RealtimeDelay", 1);
        Setting("CatchUpDelay", 1);
    }
    void TearDown() override {
        form.reset();
        platform::TQRegEx reg;
        reg.DeleteKey(key);
        EXPECT_EQ(prompter.Verdict(), "");
    }
    void Setting(const std::string& name, int32_t value) {
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteInteger(name, value);
    }

    // A listed project `file` that copies folder `source` (made with one file) to its own
    // destination, scheduled by `execute`, last stamped at `previous`; real-time when asked.
    // Real-time items of `moreSources` follow, copied to docs1, docs2, ...
    std::string MakeProject(const std::string& file, const std::string& source,
                            const TQExecuteSection& execute, DateTime previous,
                            bool realtime = false, const std::vector<std::string>& moreSources = {}) {
        MakeFile(source + "\\a.txt", "alpha");
        const std::string path = work / file;
        ProjectDraft d = NewProject(path, Destination(file));
        d.execute = execute;
        d.project.PreviousExecuted = previous;
        d.items = {FolderItem(source, "docs")};
        if (realtime) d.items[0].Timing = kTimingRealtime;
        for (size_t i = 0; i < moreSources.size(); ++i) {
            MakeFolder(moreSources[i]);
            d.items.push_back(FolderItem(moreSources[i], "docs" + std::to_string(i + 1)));
            d.items.back().Timing = kTimingRealtime;
        }
        WriteProject(d);
        TQOrvaneProjectManager list(program / "_orvane.prj");
        list.AddToList(path);
        return path;
    }
    std::string Destination(const std::string& file) const {
        return work / ("dst-" + file);
    }
    static TQExecuteSection Appointments(std::vector<TQTime> times) {
        TQExecuteSection e;
        e.Appointment = kAppointTime;
        e.Interval = 90;
        e.IdleTime = 5;
        e.PerfectInterval = 5;
        e.Times = std::move(times);
        return e;
    }

    void StartForm() {
        MainFormServices s;
        s.prompter = &prompter;
        s.shell = &shell;
        s.help = &help;
        s.programDir = program.path() + "\\";
        s.programFile = program / "Orvane.exe";
        s.settingsKey = key;
        s.notifyShell = &notify;
        s.modalRunner = &modal;
        s.updateEntryKey = key + "\\Update";
        s.clock = [this] { return NowLocal() + clockAhead; };
        s.ticks = [this] {
            ++ticksRead;
            return GetTickCount() + ticksAhead;
        };
        form = std::make_unique<TfrmMain>(s);
        ASSERT_TRUE(form->CreateForm());
    }
    void Power(WPARAM event) {
        EXPECT_EQ(SendMessageW(form->Handle(), WM_POWERBROADCAST, event, 0), TRUE);
    }
    bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done, 120000); }
    std::string Log() const { return DecodeSharedText(ReadFile(program / "logfile.txt")); }
    // The log's header line of a project's run.
    static std::string Header(const std::string& projectFile) {
        return "名    前: テスト " + projectFile + "\r\n";
    }
    static std::string CatchUpLine(DateTime due) {
        return "遅延実行: " + LogText(due) + " の予定分";
    }

    TempDir program;
    TempDir work;
    const std::string key =
        "\\Software\\Tarvix\\OrvaneCatchUpTest" + std::to_string(GetCurrentProcessId());
    RecordingShell notify;
    ui::ScriptedPrompter prompter;
    NoShell shell;
    NoHelp help;
    ui::ScriptedModalRunner modal;
    double clockAhead = 0; // days the form's clock runs ahead of the system's
    DWORD ticksAhead = 0;  // milliseconds the launcher's clock runs ahead of the system's
    int ticksRead = 0;
    std::unique_ptr<TfrmMain> form;
};

TEST_F(CatchUpFormTest, AppointmentsMissedWhileNotRunningRunOnceAfterTheDelay) {
    const DateTime now = NowLocal();
    // Three appointments passed since the project last ran; the last one a minute ago at least.
    const DateTime last = WholeMinute(now - 2.0 / 1440);
    const std::string missed =
        MakeProject("missed.ovp", work / "src1",
                    Appointments({DailyAt(last - 2.0 / 24), DailyAt(last - 1.0 / 24),
                                  DailyAt(last)}),
                    now - 3.0 / 24);
    TQExecuteSection off = Appointments({DailyAt(last)});
    off.CatchUp = false;
    MakeProject("off.ovp", work / "src2", off, now - 3.0 / 24);
    // Run after its appointment: nothing was missed.
    MakeProject("seen.ovp", work / "src3", Appointments({DailyAt(last)}), last + 0.5 / 1440);
    // Missed too, but run at the start: that run is the one run.
    TQExecuteSection atStart = Appointments({DailyAt(last)});
    atStart.ExecuteOnStarting = true;
    const std::string started = MakeProject("started.ovp", work / "src4", atStart, now - 3.0 / 24);

    StartForm();
    EXPECT_TRUE(form->CatchUps().Waiting(missed)) << "the catch-up waits for the delay";
    EXPECT_TRUE(form->CatchUps().Waiting(started)) << "planned before the start's run";
    EXPECT_FALSE(form->CatchUps().Waiting(work / "off.ovp")) << "the choice is off";
    EXPECT_FALSE(form->CatchUps().Waiting(work / "seen.ovp"));

    ASSERT_TRUE(WaitFor([&] {
        return Exists(Destination("missed.ovp") + "\\docs\\a.txt") && !form->Batching() &&
               form->CatchUps().Empty();
    }));
    EXPECT_TRUE(Exists(Destination("started.ovp") + "\\docs\\a.txt"));
    EXPECT_FALSE(Exists(Destination("off.ovp")));
    EXPECT_FALSE(Exists(Destination("seen.ovp")));
    EXPECT_TRUE(form->CatchUps().Empty());
    const std::string log = Log();
    EXPECT_EQ(Occurrences(log, Header("missed.ovp")), 1u) << log;
    EXPECT_EQ(Occurrences(log, Header("started.ovp")), 1u) << log;
    EXPECT_EQ(Occurrences(log, "遅延実行: "), 1u) << log;
    // The line follows the project's header and names the last appointment missed.
    const size_t header = log.find(Header("missed.ovp"));
    const size_t line = log.find(CatchUpLine(last));
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_GT(line, header);
    EXPECT_EQ(log.find("複製成功", header) > line, true) << "before the run's file lines";

    // The end keeps when the program last checked, for the next start.
    form.reset();
    platform::TQRegEx reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    const std::optional<DateTime> stored = ParseDateTime(reg.ReadString("LastDueCheck"));
    ASSERT_TRUE(stored);
    EXPECT_GE(*stored, now);
}

TEST_F(CatchUpFormTest, TheWakeUpRunsWhatFellDueAndWhatChangedWhileTheMachineSlept) {
    const DateTime now = NowLocal();
    // The sleep lasts three hours by the form's clock, across two appointments.
    const DateTime asleep = now + 1.0 / 1440; // the form's clock at the sleep
    const std::string scheduled =
        MakeProject("scheduled.ovp", work / "src1",
                    Appointments({DailyAt(asleep + 1.0 / 24), DailyAt(asleep + 2.0 / 24)}), now);
    const std::string changedSource = work / "changed", sameSource = work / "same";
    TQExecuteSection none;
    MakeProject("changed.ovp", changedSource, none, now, true);
    MakeProject("same.ovp", sameSource, none, now, true);

    StartForm();
    EXPECT_TRUE(form->CatchUps().Empty());
    ASSERT_TRUE(WaitFor([] { return RealtimeFigure(TQRealTimeManager::kArmedWatchers) == 2; }));

    clockAhead = 1.0 / 1440;
    Power(PBT_APMSUSPEND);
    EXPECT_EQ(RealtimeFigure(TQRealTimeManager::kArmedWatchers), 0u) << "no watch while asleep";
    MakeFile(changedSource + "\\while-asleep.txt", "z"); // no watch sees it
    clockAhead = 3.0 / 24 + 1.0 / 1440;
    Power(PBT_APMRESUMEAUTOMATIC);
    Power(PBT_APMRESUMESUSPEND); // the user is back: the same wake-up
    EXPECT_TRUE(WaitFor([] { return RealtimeFigure(TQRealTimeManager::kArmedWatchers) == 2; }))
        << "the watches renewed";
    EXPECT_TRUE(form->CatchUps().Waiting(scheduled));

    ASSERT_TRUE(WaitFor([&] {
        return Exists(Destination("scheduled.ovp") + "\\docs\\a.txt") &&
               Exists(Destination("changed.ovp") + "\\docs\\while-asleep.txt") &&
               !form->Batching() &&
               RealtimeFigure(TQRealTimeManager::kChangesOnTheirWay) == 0;
    }));
    EXPECT_FALSE(Exists(Destination("same.ovp"))) << "a folder unchanged across the sleep";
    const std::string log = Log();
    EXPECT_EQ(Occurrences(log, Header("scheduled.ovp")), 1u) << log;
    EXPECT_EQ(Occurrences(log, Header("changed.ovp")), 1u) << log;
    EXPECT_EQ(Occurrences(log, "遅延実行: "), 1u) << log;
    EXPECT_NE(log.find(CatchUpLine(WholeMinute(asleep + 2.0 / 24))), std::string::npos) << log;
}

// The machine sleeps for hours while a run is in progress (the engine sleeps with it): the
// wake-up lets the run go on instead of ending it as an engine that stopped answering.
TEST_F(CatchUpFormTest, ASleepInTheMiddleOfARunIsNoSilenceOfTheEngine) {
    TQExecuteSection atStart;
    atStart.ExecuteOnStarting = true;
    MakeProject("long.ovp", work / "src1", atStart, NowLocal());
    // An engine that is busy and says nothing for a while, as one copying a large file.
    ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_SILENT_ENGINE_EXE)).c_str(),
                          WinPath(program / "orvengine.exe").c_str(), FALSE));
    Setting("EngineSilenceMinutes", 1);
    StartForm();
    ASSERT_TRUE(form->Batching());
    auto watched = [&] {
        const int from = ticksRead;
        return WaitFor([&] { return ticksRead >= from + 4 || !form->Batching(); });
    };
    ASSERT_TRUE(watched());
    ASSERT_TRUE(form->Batching());

    Power(PBT_APMSUSPEND);
    ticksAhead += 3 * 3600 * 1000;
    Power(PBT_APMRESUMEAUTOMATIC);
    ASSERT_TRUE(watched());
    EXPECT_TRUE(form->Batching()) << "the run was ended across the sleep";
    // A minute of real silence after the wake-up still ends it.
    ticksAhead += 61000;
    ASSERT_TRUE(WaitFor([&] { return !form->Batching(); }));
    EXPECT_NE(Log().find("応答しなかったため終了させました"), std::string::npos) << Log();
}

// The state of the system's idle-sleep request, read without changing it: a request that is
// not continuous leaves a continuous one as it is.
EXECUTION_STATE AwakeState() {
    return SetThreadExecutionState(ES_SYSTEM_REQUIRED);
}

TEST_F(CatchUpFormTest, ChangesOfTheManualModeRunWhenAutomaticAgainWithTheMachineKeptAwake) {
    const std::string source = work / "watched";
    const std::vector<std::string> more = {work / "more1", work / "more2"};
    const std::string path =
        MakeProject("watched.ovp", source, TQExecuteSection{}, NowLocal(), true, more);
    StartForm();
    ASSERT_TRUE(WaitFor([] { return RealtimeFigure(TQRealTimeManager::kArmedWatchers) == 3; }));
    const EXECUTION_STATE kAwake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
    EXPECT_NE(AwakeState() & kAwake, kAwake) << "no batch, no request";

    form->mnuAutomaticClick(); // manual
    ASSERT_FALSE(form->Settings.Automatic);
    for (const char* name : {"one.txt", "two.txt"}) {
        const uint32_t handled = RealtimeFigure(TQRealTimeManager::kChangesHandled);
        MakeFile(source + "\\" + name, name);
        ASSERT_TRUE(WaitFor([&] {
            return RealtimeFigure(TQRealTimeManager::kChangesHandled) > handled &&
                   RealtimeFigure(TQRealTimeManager::kChangesOnTheirWay) == 0;
        }));
        EXPECT_FALSE(form->Batching()) << "manual mode runs nothing";
        ASSERT_EQ(form->ManualModeChanges().size(), 1u) << "one project, one folder";
    }
    EXPECT_EQ(*form->ManualModeChanges().begin(), std::make_pair(path, source));
    // The project's other folders: each is remembered, and each runs.
    for (const std::string& folder : more) {
        const uint32_t handled = RealtimeFigure(TQRealTimeManager::kChangesHandled);
        MakeFile(folder + "\\m.txt", folder);
        ASSERT_TRUE(WaitFor([&] {
            return RealtimeFigure(TQRealTimeManager::kChangesHandled) > handled &&
                   RealtimeFigure(TQRealTimeManager::kChangesOnTheirWay) == 0;
        }));
    }
    EXPECT_EQ(form->ManualModeChanges().size(), 3u);
    EXPECT_FALSE(form->Batching());

    form->mnuAutomaticClick(); // automatic: the remembered changes run at once
    ASSERT_TRUE(form->Batching());
    EXPECT_TRUE(form->ManualModeChanges().empty());
    EXPECT_EQ(AwakeState() & kAwake, kAwake) << "kept awake while the batch runs";
    ASSERT_TRUE(WaitFor([&] { return !form->Batching(); }));
    EXPECT_EQ(AwakeState() & kAwake, EXECUTION_STATE(ES_CONTINUOUS))
        << "released at the batch's end";
    EXPECT_TRUE(Exists(Destination("watched.ovp") + "\\docs\\two.txt"));
    EXPECT_TRUE(Exists(Destination("watched.ovp") + "\\docs1\\m.txt"));
    EXPECT_TRUE(Exists(Destination("watched.ovp") + "\\docs2\\m.txt"));
    EXPECT_EQ(Occurrences(Log(), Header("watched.ovp")), 3u) << "one run per folder";

    // Switched back another way (the properties dialog writes the setting): the next
    // one-second check runs what the manual mode saw.
    form->Settings.Automatic = false;
    const uint32_t handled = RealtimeFigure(TQRealTimeManager::kChangesHandled);
    MakeFile(source + "\\three.txt", "3");
    ASSERT_TRUE(WaitFor([&] {
        return RealtimeFigure(TQRealTimeManager::kChangesHandled) > handled &&
               RealtimeFigure(TQRealTimeManager::kChangesOnTheirWay) == 0;
    }));
    ASSERT_EQ(form->ManualModeChanges().size(), 1u);
    form->Settings.Automatic = true;
    ASSERT_TRUE(WaitFor([&] { return Exists(Destination("watched.ovp") + "\\docs\\three.txt"); }));
    ASSERT_TRUE(WaitFor([&] { return !form->Batching(); }));
    EXPECT_EQ(Occurrences(Log(), Header("watched.ovp")), 4u);
}

// The program ends while the changes of its manual mode wait (the machine is shut down in the
// evening); started again, still manual, it runs them when it is made automatic.
TEST_F(CatchUpFormTest, ChangesOfTheManualModeOutliveTheProgramsEnd) {
    const std::string source = work / "watched";
    const std::string path =
        MakeProject("watched.ovp", source, TQExecuteSection{}, NowLocal(), true);
    StartForm();
    ASSERT_TRUE(WaitFor([] { return RealtimeFigure(TQRealTimeManager::kArmedWatchers) == 1; }));
    form->mnuAutomaticClick(); // manual
    const uint32_t handled = RealtimeFigure(TQRealTimeManager::kChangesHandled);
    MakeFile(source + "\\evening.txt", "e");
    ASSERT_TRUE(WaitFor([&] {
        return RealtimeFigure(TQRealTimeManager::kChangesHandled) > handled &&
               RealtimeFigure(TQRealTimeManager::kChangesOnTheirWay) == 0;
    }));
    ASSERT_EQ(form->ManualModeChanges().size(), 1u);
    form.reset();

    StartForm();
    ASSERT_FALSE(form->Settings.Automatic);
    ASSERT_EQ(form->ManualModeChanges().size(), 1u) << "the change was forgotten at the end";
    EXPECT_EQ(*form->ManualModeChanges().begin(), std::make_pair(path, source));
    EXPECT_FALSE(form->Batching());
    form->mnuAutomaticClick();
    ASSERT_TRUE(
        WaitFor([&] { return Exists(Destination("watched.ovp") + "\\docs\\evening.txt"); }));
    ASSERT_TRUE(WaitFor([&] { return !form->Batching(); }));
    EXPECT_EQ(Occurrences(Log(), Header("watched.ovp")), 1u);
    form.reset();

    // Run once: the next start has nothing left to run.
    StartForm();
    EXPECT_TRUE(form->ManualModeChanges().empty());
}

} // namespace
} // namespace orv::test
