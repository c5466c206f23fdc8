// The properties dialog created for real under Wine in each of its three modes, driven through
// its handlers and controls with the prompts scripted; what it hands back is read from its
// records, the settings, the project list on disk and the controls.
#include "properties/property_form_win.h"

#include "common/file_io.h"
#include "common/ini.h"
#include "common/win_text_win.h"
#include "editor/select_project_win.h"
#include "harness/wine_env.h"
#include "help/help_topics.h"
#include "strings/orvane_string.h"
#include "support/key_trial.h"
#include "support/temp_dir.h"
#include "ui/field_check.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <optional>
#include <tuple>

namespace orv {
namespace {

using ui::PromptKind;
using ui::ScriptStep;
namespace code = ui::prompt_code;

// Help viewer that opens nothing. It keeps the context numbers in call order, so a test can
// compare a whole series of help requests with one vector. The window handle and the help file
// name are ignored, so a wrong file name would not show up here. Returning true tells the form
// that the page opened.
struct RecordingHelp : platform::Help {
    std::vector<unsigned> contexts;
    bool ShowContext(unsigned long, const std::string&, unsigned context) override {
        contexts.push_back(context);
        return true;
    }
    void CloseAll() override {}
};

// Shell that starts nothing and keeps the name of what it was asked to open. The second argument
// is ignored. The true it returns lets the form go on as after a successful start.
struct RecordingShell : platform::Shell {
    std::vector<std::string> opened;
    bool Open(const std::string& file, const std::string&) override {
        opened.push_back(file);
        return true;
    }
};

// Collects reported errors as one text each, the code first: code 5 with the message "x" becomes
// "5 x". The fixture's TearDown expects the list to be empty, so an unexpected report fails the
// test that caused it and prints its text.
struct RecordingSink : ui::ErrorSink {
    std::vector<std::string> reports;
    void Report(int code, const std::string& m) override {
        reports.push_back(std::to_string(code) + " " + m);
    }
};

// Builds one schedule entry. The numbers in `days` are indexes into WeekDay, where 1 is Sunday and
// 7 is Saturday; {2, 6} is Monday and Friday, shown as "月,金,". Index 0 stands for no day. The date
// inside Time is the one a default CivilTime has, so entries are better compared through Rows or
// RowOfTime than by their raw Time.
TQTime At(int day, int h, int m, int s, std::initializer_list<int> days) {
    TQTime t;
    t.Day = static_cast<int8_t>(day);
    CivilTime c;
    c.hour = h;
    c.minute = m;
    c.second = s;
    t.Time = FromCivil(c);
    // The index is not range-checked, so a caller must stay within 0 to 7.
    for (int d : days)
        t.WeekDay[static_cast<size_t>(d)] = true;
    return t;
}

// The schedule as the list shows it, for comparisons to the second.
std::vector<props::ScheduleRow> Rows(const TQTimes& times) {
    // Turns the entries into display rows in their given order, so comparing two results checks
    // the order of a schedule as well as its contents.
    std::vector<props::ScheduleRow> rows;
    for (const TQTime& t : times)
        rows.push_back(props::RowOfTime(t));
    return rows;
}

// Common ground of the three mode fixtures. The services handed to a form point at these members
// and capture the fixture, so a form must be gone before the fixture is; the tests keep their
// forms as locals of the test body. The prompts, modal runs and time answers are queued before the
// form runs, and TearDown checks that the queues were used up.
class PropertyFormTest : public ::testing::Test {
  protected:
    ui::ScriptedPrompter prompter;
    RecordingHelp help;
    RecordingShell shell;
    RecordingSink sink;
    // Runs queued bodies in place of a modal loop. The result queued with a body counts when the
    // body leaves the form open; once the body has ended the form, for instance with btnOkClick,
    // the form's own result is returned.
    ui::ScriptedModalRunner runner;
    // Answers of the time-setting panel, in order: a new value, or nothing for its cancel.
    std::deque<std::optional<TQTime>> timeAnswers;
    // The values the panel was opened with, copied before an answer overwrites them, so a test can
    // check what Add and Change hand to the panel.
    std::vector<TQTime> timeAsked;
    // A day count whose fraction is the time of day: 0.25 of 24 hours is 6 hours. The form reads
    // it through a callback, so a test can change it after the form has been built.
    DateTime now = 46000.25; // 06:00:00

    // The services used in all modes. The runner is left unset because editTime answers for the
    // time panel; the test of the real panel swaps the two. ProgramModeTest adds the services of
    // the program pages to this set.
    PropertyServices Services() {
        PropertyServices s;
        s.prompter = &prompter;
        s.errors = &sink;
        s.help = &help;
        s.helpFile = "C:\\Orvane\\Orvane.chm";
        s.shell = &shell;
        s.now = [this] { return now; };
        // Returning true means OK with `t` replaced, returning false means cancel with `t` left as
        // it was. The value asked about is recorded before either happens.
        s.editTime = [this](HWND, TQTime& t) {
            timeAsked.push_back(t);
            EXPECT_FALSE(timeAnswers.empty()) << "time panel opened beyond the script";
            // An EXPECT does not leave the function, so this return is needed: front() on an empty
            // deque is undefined behaviour. The test fails and the form sees a cancel.
            if (timeAnswers.empty()) return false;
            std::optional<TQTime> a = timeAnswers.front();
            timeAnswers.pop_front();
            if (!a) return false;
            t = *a;
            return true;
        };
        return s;
    }
    // Runs after each test body and fails the test when something queued was not used or something
    // unqueued was asked for. A test therefore need not count its prompts itself: one question too
    // few shows up here.
    void TearDown() override {
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(runner.Verdict(), "");
        EXPECT_TRUE(timeAnswers.empty());
        // The streamed text is evaluated only when the expectation fails, that is when there is a
        // report, so front() is not reached on an empty list.
        EXPECT_TRUE(sink.reports.empty()) << sink.reports.front();
    }
    // Runs the form as a caller does and returns the result.
    int Run(TfrmProperty& form, std::function<void(TfrmProperty&)> body, int result = IDCANCEL) {
        // The cast holds because the runner passes the body the very form given to Run in the next
        // line. The body is copied into the queued function, so it does not depend on the caller's
        // argument living on.
        runner.Expect([body](ui::ModalForm& f) { body(static_cast<TfrmProperty&>(f)); }, result);
        return runner.Run(form, nullptr);
    }
};

// ---- project mode --------------------------------------------------------------------------

class ProjectModeTest : public PropertyFormTest {
  protected:
    // The records the form starts from, and the values a test compares with afterwards. Make
    // copies them, so a change to them reaches the form only when it is made before Make, and
    // nothing the form does alters them.
    TQProjectSection project;
    TQExecuteSection execute;
    // Several values sit at the end of their range: PerfectInterval at its minimum -1, MaxHistory
    // at its maximum 65535. ConfirmFileCheck and ConfirmDeleteFile differ, so controls wired the
    // wrong way round would fail a test. PreviousExecuted, RealtimeFolder and NormalDone have no
    // control; they have to come back unchanged.
    void SetUp() override {
        project.ProjectPath = "C:\\Orvane\\日次.ovp";
        project.Active = true;
        project.Version = 1;
        project.Name = "日次バックアップ";
        project.FirstCreatedDate = FromCivil({2025, 1, 3, 7, 8, 9});
        project.UpdateDate = FromCivil({2025, 2, 4, 10, 11, 12});
        project.PreviousExecuted = 45700.5;
        // Exactly zero means that the project has not run yet, and the information text then says
        // so in words instead of showing a date.
        project.LastExecutedDate = 0;
        project.Destination = "V:\\backup\\";
        project.HistoryDestination = "W:\\履歴\\";
        project.SourceItems = 3;
        project.Compression = true;
        project.ConfirmFileCheck = false;
        project.ConfirmDeleteFile = true;
        project.CheckDestinationSerial = true;
        project.DestinationSerial = "ORVTEST";
        project.HistoryDestinationSerial = "";
        project.RealtimeFolder = "C:\\watched\\";
        project.ErrorRange = 3;
        project.VerifyCopies = true;
        project.RemovalGuard = 35;
        // Appointment is a set of bits, one for each trigger. The idle bit is missing here while
        // IdleTime still holds 5: the form shows the number although its trigger is off.
        execute.Appointment = kAppointInterval | kAppointTime;
        execute.Interval = 90;
        execute.IdleTime = 5;
        execute.Times = {At(0, 7, 8, 9, {1, 2, 3, 4, 5, 6, 7}), At(15, 23, 0, 30, {2, 6})};
        execute.PerfectInterval = -1;
        execute.NormalDone = 4;
        execute.MaxHistory = 65535;
        execute.ExecuteOnStarting = false;
    }
    // The mode has to be set before the form runs, because it decides which controls are created;
    // a control of another mode has a null handle. Both records are copies, so the fixture's own
    // stay available as the expected values.
    std::unique_ptr<TfrmProperty> Make() {
        auto form = std::make_unique<TfrmProperty>(Services());
        form->Mode = kModeProject;
        form->ProjectRecord = project;
        form->ExecuteRecord = execute;
        return form;
    }
};

// The drive types expected here come from the test environment, in which V: is a fixed disk and W:
// a removable one. The test also pins down the difference between a page that belongs to the mode
// and the page that is active.
TEST_F(ProjectModeTest, ShowsEveryValueOnItsPageWithTypesInfoAndCaption) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        EXPECT_EQ(f.edtProjectName.Text(), "日次バックアップ");
        EXPECT_EQ(f.edtDestination.Text(), "V:\\backup\\");
        EXPECT_EQ(f.edtHistoryDestination.Text(), "W:\\履歴\\");
        EXPECT_EQ(f.lblDestinationType.Text(), "固定ディスク");
        EXPECT_EQ(f.lblHistoryDestinationType.Text(), "リムーバブルメディア");
        EXPECT_EQ(f.spePerfectInterval.Value(), -1);
        EXPECT_EQ(f.speMaxHistory.Value(), 65535);
        EXPECT_TRUE(f.chkCompressProject.Checked());
        EXPECT_FALSE(f.chkConfirmFileCheck.Checked());
        EXPECT_TRUE(f.chkConfirmMirroring.Checked());
        EXPECT_TRUE(f.chkActive.Checked());
        EXPECT_FALSE(f.chkExecuteOnStarting.Checked());
        EXPECT_TRUE(f.chkInterval.Checked());
        EXPECT_TRUE(f.chkSetTime.Checked());
        EXPECT_FALSE(f.chkOnIdle.Checked());
        EXPECT_EQ(f.speInterval.Value(), 90);
        EXPECT_EQ(f.speIdle.Value(), 5);
        EXPECT_TRUE(f.chkCheckDestinationSerial.Checked());
        EXPECT_EQ(f.edtDestinationSerial.Text(), "ORVTEST");
        EXPECT_EQ(f.speErrorRange.Value(), 3);
        EXPECT_TRUE(f.chkVerifyCopies.Checked());
        EXPECT_EQ(f.speRemovalGuard.Value(), 35);

        ASSERT_EQ(f.lsvTimeSetting.Count(), 2);
        EXPECT_EQ(f.lsvTimeSetting.ItemText(0, 0), "0");
        // The hour has no leading zero while minutes and seconds have two digits, and the weekday
        // text of this row ends in a comma. Both are part of the expected format.
        EXPECT_EQ(f.lsvTimeSetting.ItemText(0, 1), "7:08:09");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(0, 2), "日,月,火,水,木,金,土,");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 0), "15");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 2), "月,金,");

        // Version 1 is shown as the 1.00 format. The item count 3 is taken from SourceItems;
        // ProjectItems is left empty by this test, so counting that list would give 0.
        EXPECT_EQ(f.memInfo.Text(), "プロジェクトの形式: Orvane 1.00 互換形式\r\n"
                                    "プロジェクトの保存先: C:\\Orvane\\日次.ovp\r\n\r\n"
                                    "初回作成日時: 2025/01/03 07:08:09\r\n"
                                    "最終更新日時: 2025/02/04 10:11:12\r\n"
                                    "最終実行日時: まだ実行されていません\r\n\r\n"
                                    "含まれるアイテム数: 3");
        EXPECT_TRUE(f.memInfo.ReadOnly());

        wchar_t caption[256];
        GetWindowTextW(f.Handle(), caption, 256);
        EXPECT_EQ(Narrow(caption), "プロジェクト [日次バックアップ] のプロパティ");

        // The three project pages, "全般" active; the other modes' controls do not exist.
        EXPECT_EQ(f.pgcProperty.Count(), 3);
        EXPECT_EQ(f.pgcProperty.TabText(0), "全般");
        EXPECT_EQ(f.pgcProperty.TabText(1), "トリガ");
        EXPECT_EQ(f.pgcProperty.TabText(2), "高度");
        EXPECT_EQ(f.ActivePage(), 1);
        // Pages are numbered across all modes: 0 is the item page, 1 to 3 are the project pages
        // and 4 to 6 the program pages. PageVisible says whether a page belongs to the current
        // mode, so it is true for 2 and 3 while page 1 is the active one.
        for (int p = 0; p < 7; ++p)
            EXPECT_EQ(f.PageVisible(p), p >= 1 && p <= 3) << p;
        EXPECT_TRUE(f.edtProjectName.Visible());
        // This control exists but lies on page 2. Unlike the null handles below, a control on an
        // inactive page can still be read and set, which many tests here rely on.
        EXPECT_FALSE(f.chkActive.Visible());
        EXPECT_EQ(f.cmbTiming.Handle(), nullptr);
        EXPECT_EQ(f.chkAutomatic.Handle(), nullptr);
        f.ShowPage(2);
        EXPECT_FALSE(f.edtProjectName.Visible());
        EXPECT_TRUE(f.chkActive.Visible());
        EXPECT_TRUE(f.lsvTimeSetting.Visible());
        f.ShowPage(4); // a page of another mode is not shown
        EXPECT_EQ(f.ActivePage(), 2);

        // Hints and help numbers as designed.
        EXPECT_EQ(f.edtProjectName.HelpContext(), 10);
        EXPECT_EQ(f.speIdle.HelpContext(), 28);
        EXPECT_EQ(f.speErrorRange.HelpContext(), 32);
        EXPECT_EQ(f.edtDestination.Hint(), "ディスティネーション(バックアップ先)を設定します");
        EXPECT_EQ(f.speIdle.Hint(), "");
    });
}

// One expected help number. The pointer to the base class lets controls of different kinds stand
// in one list.
struct HelpRow {
    ui::Control* control;
    int help;
};
// Compares the help numbers of a list of controls and checks that they were created, so only
// controls of the mode being run may be listed. A failing row does not stop the others.
void ExpectHelp(std::initializer_list<HelpRow> rows) {
    int n = 0;
    for (const HelpRow& r : rows) {
        // The message carries the row's position, counted from 0, as a control has no readable
        // name to print.
        EXPECT_EQ(r.control->HelpContext(), r.help) << "row " << n;
        EXPECT_NE(r.control->Handle(), nullptr) << "row " << n;
        ++n;
    }
}

// The project controls are numbered 10 to 36 without a gap or a repeat. A new control needs a row
// here, and its number must not collide with those of the other modes.
TEST_F(ProjectModeTest, HelpNumbersAndRangesOfEveryControl) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        ExpectHelp({{&f.edtProjectName, 10},
                    {&f.edtDestination, 11},
                    {&f.edtHistoryDestination, 12},
                    {&f.spePerfectInterval, 13},
                    {&f.speMaxHistory, 14},
                    {&f.chkCompressProject, 15},
                    {&f.chkConfirmFileCheck, 16},
                    {&f.chkConfirmMirroring, 17},
                    {&f.chkActive, 18},
                    {&f.chkExecuteOnStarting, 19},
                    {&f.chkInterval, 20},
                    {&f.speInterval, 21},
                    {&f.chkSetTime, 22},
                    {&f.lsvTimeSetting, 23},
                    {&f.btnAdd, 24},
                    {&f.btnChange, 25},
                    {&f.btnDelete, 26},
                    {&f.chkOnIdle, 27},
                    {&f.speIdle, 28},
                    {&f.chkCheckDestinationSerial, 29},
                    {&f.edtDestinationSerial, 30},
                    {&f.edtHistoryDestinationSerial, 31},
                    {&f.speErrorRange, 32},
                    {&f.chkVerifyCopies, 33},
                    {&f.speRemovalGuard, 34},
                    {&f.chkCatchUp, 35},
                    {&f.speWarnAfterDays, 36}});
        // Holds a reference to the spin field, so the table reads the form's own controls and not
        // copies.
        struct Range {
            ui::SpinEdit& spin;
            int minimum, maximum;
        };
        // Only spePerfectInterval goes below zero. That limit also decides whether a minus sign
        // may be pasted into a field, which the paste test further down checks.
        for (Range r : {Range{f.spePerfectInterval, -1, 32767}, Range{f.speMaxHistory, 0, 65535},
                        Range{f.speInterval, 0, 65535}, Range{f.speIdle, 0, 255},
                        Range{f.speErrorRange, 0, 65535}, Range{f.speRemovalGuard, 0, 100},
                        Range{f.speWarnAfterDays, 0, 3650}}) {
            EXPECT_EQ(r.spin.Minimum(), r.minimum);
            EXPECT_EQ(r.spin.Maximum(), r.maximum);
        }
        EXPECT_EQ(f.lsvTimeSetting.ColumnCount(), 3);
        // The layout's widths, widened where the texts need more.
        EXPECT_GE(f.lsvTimeSetting.ColumnWidth(0), 25);
        EXPECT_GE(f.lsvTimeSetting.ColumnWidth(1), 60);
        EXPECT_TRUE(f.lsvTimeSetting.AcceptDnD);
        EXPECT_EQ(f.lsvTimeSetting.DnDThreshold, 0);
        EXPECT_EQ(f.lsvTimeSetting.TimerInterval(), 150);
        RECT client{};
        GetClientRect(f.Handle(), &client);
        EXPECT_EQ(client.right, 473);
        EXPECT_EQ(client.bottom, 371);
        // This style puts the question mark button in the title bar. Clicking it and then a
        // control makes Windows send WM_HELP, the message the help tests send by hand.
        EXPECT_TRUE(GetWindowLongW(f.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    });
}

// A last run at one second past midnight is a number other than zero, so its date appears in full.
// A format number the form does not know, here 3, gets a text of its own and does not keep the
// dialog from opening.
TEST_F(ProjectModeTest, NeverRunIsOnlyAnExactZeroAndUnknownFormatsAreNamed) {
    project.LastExecutedDate = FromCivil({2026, 3, 1, 0, 0, 1});
    project.Version = 3;
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        const std::string info = f.memInfo.Text();
        EXPECT_NE(info.find("最終実行日時: 2026/03/01 00:00:01"), std::string::npos) << info;
        EXPECT_NE(info.find("プロジェクトの形式: 未知の形式"), std::string::npos);
    });
}

// All triggers are switched off before Make, so each box starts unticked and its controls
// disabled.
TEST_F(ProjectModeTest, TriggerBoxesEnableTheirControlsExactly) {
    execute.Appointment = 0;
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        struct Box {
            ui::CheckBox& box;
            std::vector<ui::Control*> dependents;
        };
        // The idle and interval labels are listed with their fields: a label has to be greyed
        // together with the number it belongs to.
        Box boxes[] = {
            {f.chkInterval, {&f.speInterval, &f.lblInterval}},
            {f.chkSetTime, {&f.lsvTimeSetting, &f.btnAdd, &f.btnChange, &f.btnDelete}},
            {f.chkOnIdle, {&f.speIdle, &f.lblIdle}},
        };
        // The boxes are clicked one after another and stay ticked. As each group is checked to be
        // disabled just before its own click, a box that also enabled another group's controls
        // would fail here.
        for (Box& b : boxes) {
            for (ui::Control* c : b.dependents)
                EXPECT_FALSE(c->Enabled());
            b.box.Click();
            for (ui::Control* c : b.dependents)
                EXPECT_TRUE(c->Enabled());
        }
        // Each box governs only its own controls.
        f.chkSetTime.Click();
        // After the loop all three triggers are on, and one more click has switched off the set
        // times only. The interval and idle fields must therefore still be enabled.
        EXPECT_FALSE(f.btnAdd.Enabled());
        EXPECT_TRUE(f.speInterval.Enabled());
        EXPECT_TRUE(f.speIdle.Enabled());
    });
}

// Changes nearly everything on the three pages and compares the whole project record afterwards.
// Fields without a control are covered as well, because the expected record starts as a copy of
// the original.
TEST_F(ProjectModeTest, OkHandsBackEveryEditedValueAndKeepsWhatItDoesNotEdit) {
    auto form = Make();
    int result = Run(*form, [&](TfrmProperty& f) {
        f.edtProjectName.SetText("週次");
        f.edtDestination.SetText("V:\\週次");
        // The argument picks the field, 0 for the destination and 1 for the history destination.
        // Setting the text moves no focus, so the handler for leaving the field is called by hand;
        // it appends the missing separator, and "V:\週次" becomes "V:\週次\".
        f.edtDestinationExit(0);
        f.edtHistoryDestination.SetText("");
        f.edtDestinationExit(1);
        f.chkCompressProject.Click();
        f.chkConfirmFileCheck.Click();
        f.chkConfirmMirroring.Click();
        f.chkActive.Click();
        f.chkExecuteOnStarting.Click();
        f.spePerfectInterval.SetValue(32767);
        f.speMaxHistory.SetValue(0);
        f.chkInterval.Click(); // off
        f.chkOnIdle.Click();   // on, with a value of 0
        f.speIdle.SetValue(0);
        // The interval trigger has just been switched off, yet the number typed here is still
        // stored: a value is kept independently of its trigger's bit.
        f.speInterval.SetValue(65535);
        f.chkCheckDestinationSerial.Click();
        f.edtDestinationSerial.SetText("ラベル");
        f.edtHistoryDestinationSerial.SetText("HIST");
        f.speErrorRange.SetValue(65535);
        f.chkVerifyCopies.Click();
        f.speRemovalGuard.SetValue(0); // the guard off
        f.chkCatchUp.Click();          // off
        f.speWarnAfterDays.SetValue(30);
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    // Starting from the original record means that a field the dialog altered without being asked
    // makes the comparison below fail.
    TQProjectSection p = project;
    p.Name = "週次";
    p.Active = false;
    p.UpdateDate = now;
    p.Destination = "V:\\週次\\";
    // The empty history field was left through its exit handler, which turns an empty text into a
    // lone separator. OK stores that as it stands.
    p.HistoryDestination = "\\";
    p.Compression = false;
    p.ConfirmFileCheck = true;
    p.ConfirmDeleteFile = false;
    p.CheckDestinationSerial = false;
    p.DestinationSerial = "ラベル";
    p.HistoryDestinationSerial = "HIST";
    p.ErrorRange = 65535;
    p.VerifyCopies = false;
    p.RemovalGuard = 0;
    p.WarnAfterDays = 30;
    EXPECT_EQ(form->ProjectRecord, p);
    EXPECT_FALSE(form->ExecuteRecord.CatchUp);
    // SetUp had the interval and time bits set. The interval box was clicked off and the idle box
    // on, so time and idle remain. An idle time of 0 does not clear the idle bit.
    EXPECT_EQ(form->ExecuteRecord.Appointment, kAppointTime | kAppointIdle);
    EXPECT_EQ(form->ExecuteRecord.Interval, 65535);
    EXPECT_EQ(form->ExecuteRecord.IdleTime, 0);
    EXPECT_EQ(form->ExecuteRecord.PerfectInterval, 32767);
    EXPECT_EQ(form->ExecuteRecord.MaxHistory, 0);
    EXPECT_TRUE(form->ExecuteRecord.ExecuteOnStarting);
    EXPECT_EQ(form->ExecuteRecord.NormalDone, 4); // travels through unchanged
    EXPECT_EQ(Rows(form->ExecuteRecord.Times), Rows(execute.Times));
}

// A project that never chose how long it may go without a good run shows its schedule's
// default and keeps following it (stored as "unset") until the user changes the number; a
// number chosen once is kept, also when it equals the default.
TEST_F(ProjectModeTest, TheWarningLimitFollowsTheScheduleUntilTheUserChoosesOne) {
    // One pass through the dialog: the limit in the record, the number shown for it, what the user
    // types and what must be in the record after OK.
    struct Case {
        int32_t stored;
        int shownExpected;
        int typed; // -1: not touched
        int32_t storedExpected;
    };
    // The first row leaves the shown default alone and the record stays unset. Typing 0 stores a
    // real 0, which is different from unset. In the fourth row the record already holds the
    // default's number as a choice, and OK must not turn it back into unset.
    const Case cases[] = {
        {kWarnAfterDaysDefault, kScheduledWarnAfterDays, -1, kWarnAfterDaysDefault},
        {kWarnAfterDaysDefault, kScheduledWarnAfterDays, 0, 0},
        {kWarnAfterDaysDefault, kScheduledWarnAfterDays, 20, 20},
        {kScheduledWarnAfterDays, kScheduledWarnAfterDays, -1, kScheduledWarnAfterDays},
        {3, 3, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " typed " + std::to_string(c.typed));
        project.WarnAfterDays = c.stored;
        auto form = Make();
        const int result = Run(*form, [&](TfrmProperty& f) {
            EXPECT_EQ(f.speWarnAfterDays.Value(), c.shownExpected);
            // Rows with -1 skip the call altogether, so the field keeps what the form put there,
            // as when a user only looks at it.
            if (c.typed >= 0) f.speWarnAfterDays.SetValue(c.typed);
            f.btnOkClick();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(form->ProjectRecord.WarnAfterDays, c.storedExpected);
    }
}

// Three answers serve four clicks that could open the panel: Add takes the first, Change without a
// selection takes none, and the two changes of row 1 take the cancel and the last value. If a
// click opened the panel once too often, the answers would run out and the test would fail.
TEST_F(ProjectModeTest, ScheduleAddChangeDeleteAndAnEmptyListClearsTheTimeBit) {
    auto form = Make();
    const TQTime added = At(31, 5, 6, 7, {1, 7});
    const TQTime changed = At(2, 12, 0, 59, {4});
    timeAnswers = {added, std::nullopt, changed};
    int result = Run(*form, [&](TfrmProperty& f) {
        // The argument tells the two buttons apart: 0 adds a row, 1 changes the selected one.
        f.btnAddClick(0); // appended
        ASSERT_EQ(f.lsvTimeSetting.Count(), 3);
        EXPECT_EQ(f.lsvTimeSetting.ItemText(2, 0), "31");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(2, 1), "5:06:07");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(2, 2), "日,土,");

        f.lsvTimeSetting.ClearSelection();
        f.btnAddClick(1); // change without a selection: nothing opens
        f.lsvTimeSetting.SelectOnly(1);
        f.btnAddClick(1); // the panel cancelled: the row stays
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 1), "23:00:30");
        f.btnAddClick(1);
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 0), "2");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 1), "12:00:59");
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 2), "水,");

        // The row that took the deleted one's place is selected, or the new last one.
        f.btnDeleteClick();
        // The rows were day 0, the changed day 2 and the added day 31. Deleting row 1 moves day 31
        // up to index 1, and the selection stays at that index.
        EXPECT_EQ(f.lsvTimeSetting.Count(), 2);
        EXPECT_EQ(f.lsvTimeSetting.Selected(), 1);
        EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 0), "31");
        f.btnDeleteClick();
        // Row 1 was the last one, so there is nothing at its index any more and the selection
        // falls back to row 0.
        EXPECT_EQ(f.lsvTimeSetting.Selected(), 0);
        f.btnDeleteClick();
        EXPECT_EQ(f.lsvTimeSetting.Count(), 0);
        f.btnDeleteClick(); // nothing left, nothing happens
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    // Add opens the panel with day 0, the time of day now and every weekday; change with
    // the row's values.
    ASSERT_EQ(timeAsked.size(), 3u);
    EXPECT_EQ(timeAsked[0].Day, 0);
    EXPECT_EQ(props::LongTimeText(timeAsked[0].Time), "6:00:00");
    EXPECT_EQ(timeAsked[0].WeekDay,
              (std::array<bool, 8>{false, true, true, true, true, true, true, true}));
    // Asked with the row's own values, although the first change was cancelled: the cancel left
    // the row as it was. The third request is checked only by its count.
    EXPECT_EQ(props::RowOfTime(timeAsked[1]), props::RowOfTime(execute.Times[1]));
    EXPECT_TRUE(form->ExecuteRecord.Times.empty());
    // The test does not untick the set-time box; the empty list alone removes the bit. Of the two
    // triggers from SetUp only the interval is left.
    EXPECT_EQ(form->ExecuteRecord.Appointment, kAppointInterval); // bit 2 cleared
}

// With no editTime service and a runner in its place, the form opens the select dialog as its time
// panel. The three queued runs are nested: the first body is the property form, and the clicks
// inside it start the second and the third. They have to be queued in the order in which the
// windows open.
TEST_F(ProjectModeTest, TheSelectDialogsTimePanelEditsTheSetTimes) {
    PropertyServices services = Services();
    services.editTime = nullptr;
    services.runner = &runner;
    TfrmProperty form(services);
    form.Mode = kModeProject;
    form.ProjectRecord = project;
    form.ExecuteRecord = execute;
    using Panel = editor::TfrmSelectProject;
    // Day 3 on Sundays only: asked about, and kept.
    prompter.ExpectMessage("時間の設定", str::FormatAll(str::kTimeDayAndWeekDayText, {"3", "3"}),
                           MB_YESNO | MB_ICONWARNING, code::kYes);
    runner.Expect(
        [&](ui::ModalForm& m) {
            auto& f = static_cast<TfrmProperty&>(m);
            f.lsvTimeSetting.SelectOnly(1);
            f.btnChange.Click();
            EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 0), "3");
            EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 1), "4:05:06");
            EXPECT_EQ(f.lsvTimeSetting.ItemText(1, 2), "日,");
            // This click runs the last queued body, which leaves the panel open, so its scripted
            // cancel is the result and the count stays at 2.
            f.btnAdd.Click(); // cancelled: no row
            EXPECT_EQ(f.lsvTimeSetting.Count(), 2);
            f.btnOkClick();
        },
        IDCANCEL);
    runner.Expect(
        [&](ui::ModalForm& m) {
            auto& panel = static_cast<Panel&>(m);
            EXPECT_TRUE(panel.TimeSetting);
            Panel::TimeValues shown = panel.ReadTime();
            // These are the values of the second entry from SetUp, day 15 at 23:00:30, because row
            // 1 was selected before the click.
            EXPECT_EQ(shown.Day, 15);
            EXPECT_EQ(shown.Hour, 23);
            EXPECT_EQ(shown.Minute, 0);
            EXPECT_EQ(panel.dtpTime.Time().wSecond, 30);
            // The panel counts weekdays from 0 for Sunday, the record from 1. The entry's {2, 6}
            // must therefore appear at indexes 1 and 5.
            EXPECT_EQ(shown.WeekDays,
                      (std::array<bool, 7>{false, true, false, false, false, true, false}));
            Panel::TimeValues v;
            v.Day = 3;
            v.Hour = 4;
            v.Minute = 5;
            v.WeekDays[0] = true;
            panel.PresetTime(v);
            // The preset was given hours and minutes only; the seconds are set on the time control
            // itself. The result "4:05:06" shows that they reach the list and the record.
            panel.dtpTime.SetHourMinute(4, 5, 6);
            panel.btnOkClick();
        },
        IDCANCEL);
    runner.Expect(
        [&](ui::ModalForm& m) {
            auto& panel = static_cast<Panel&>(m);
            Panel::TimeValues shown = panel.ReadTime();
            // A new entry starts with day 0, the current hour and all seven weekdays. With now at
            // a fraction of 0.25 the hour is 6.
            EXPECT_EQ(shown.Day, 0);
            EXPECT_EQ(shown.Hour, 6); // now
            EXPECT_EQ(shown.WeekDays,
                      (std::array<bool, 7>{true, true, true, true, true, true, true}));
        },
        IDCANCEL);
    EXPECT_EQ(runner.Run(form, nullptr), IDOK);
    ASSERT_EQ(form.ExecuteRecord.Times.size(), 2u);
    EXPECT_EQ(props::LongTimeText(form.ExecuteRecord.Times[1].Time), "4:05:06");
    EXPECT_EQ(form.ExecuteRecord.Times[1].Day, 3);
}

// Writes a project file, passes its records through the dialog with nothing but OK, writes them
// again and compares the two file contents as whole texts. A value that is lost, rounded or
// formatted differently on the way shows up as a difference.
TEST_F(ProjectModeTest, ProjectFileReadThroughTheDialogAndStoredAgainChangesOnlyItsDate) {
    test::TempDir dir;
    TQOrvaneProjectManager manager(dir / "_orvane.prj");
    // The path has to point into the temporary folder before anything is written, since the
    // record's path names the project file that is read back below.
    project.ProjectPath = dir / "往復.ovp";
    manager.WriteProjectSection(project);
    manager.WriteExecuteSection(execute, project);
    const std::string before = test::ReadFile(project.ProjectPath);
    // The records are taken from index 0 below, so the test stops here if writing did not put
    // exactly one project in the list.
    ASSERT_EQ(manager.ProjectSections.size(), 1u);

    auto form = std::make_unique<TfrmProperty>(Services());
    form->Mode = kModeProject;
    form->ProjectRecord = manager.ProjectSections[0];
    form->ExecuteRecord = manager.ExecuteSections[0];
    now = project.UpdateDate; // OK stamps the time of the change
    Run(*form, [](TfrmProperty& f) { f.btnOkClick(); });
    manager.WriteProjectSection(form->ProjectRecord);
    manager.WriteExecuteSection(form->ExecuteRecord, form->ProjectRecord);
    EXPECT_EQ(test::ReadFile(project.ProjectPath), before);
}

// The order of the rows in the list is what is saved. The moved row was second in SetUp, so the
// two entries come back swapped.
TEST_F(ProjectModeTest, SavedScheduleFollowsTheRowOrder) {
    auto form = Make();
    Run(
        *form,
        [&](TfrmProperty& f) {
            f.lsvTimeSetting.MoveItem(1, 0); // as a drop at the top does
            f.btnOkClick();
        },
        IDOK);
    ASSERT_EQ(form->ExecuteRecord.Times.size(), 2u);
    EXPECT_EQ(props::RowOfTime(form->ExecuteRecord.Times[0]), props::RowOfTime(execute.Times[1]));
    EXPECT_EQ(props::RowOfTime(form->ExecuteRecord.Times[1]), props::RowOfTime(execute.Times[0]));
}

// Touches the name, a box, the schedule and a trigger before cancelling, so a handler that wrote
// straight into a record and not just into the controls would be noticed.
TEST_F(ProjectModeTest, CancelLeavesBothRecordsAsTheyWere) {
    auto form = Make();
    // Add asks for a time even though the dialog is cancelled later, so an answer has to be queued
    // for it.
    timeAnswers = {At(1, 1, 1, 1, {1})};
    int result = Run(*form, [&](TfrmProperty& f) {
        f.edtProjectName.SetText("changed");
        f.chkActive.Click();
        f.btnAddClick(0);
        f.lsvTimeSetting.SelectOnly(0);
        f.btnDeleteClick();
        f.chkSetTime.Click();
        f.btnCancelClick();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(form->ProjectRecord, project);
    EXPECT_EQ(form->ExecuteRecord, execute);

    // The close box is a cancel too.
    auto second = Make();
    Run(*second, [&](TfrmProperty& f) {
        f.edtProjectName.SetText("changed");
        // The message ends the modal run with the cancel result. The form itself still exists, and
        // its state can be read in the next lines.
        f.Send(WM_CLOSE);
        EXPECT_TRUE(f.ModalEnded());
        EXPECT_EQ(f.ModalResult(), IDCANCEL);
    });
    EXPECT_EQ(second->ProjectRecord, project);
}

// Covers what happens to a destination text when it is typed, left or picked, and that the two
// destination fields keep their type labels apart. The two folder requests are queued in the order
// in which the buttons are pressed at the end.
TEST_F(ProjectModeTest, TrailingSeparatorDriveTypesOfEachFieldAndTheFolderPickers) {
    project.Destination = "\\\\server\\share\\backup\\";
    project.HistoryDestination = "V:\\h\\";
    auto form = Make();
    prompter.Expect({PromptKind::Folder,
                     std::string(str::kPropPickDestination),
                     {},
                     {},
                     {code::kOk, "W:\\選んだ"}});
    prompter.Expect({PromptKind::Folder,
                     std::string(str::kPropPickHistoryDestination),
                     {},
                     {},
                     {code::kCancel, ""}});
    Run(*form, [&](TfrmProperty& f) {
        // A network destination and a local history destination: each label its own root.
        const std::string unc = props::DriveTypeText(GetDriveTypeW(L"\\\\server\\share\\"));
        EXPECT_EQ(f.lblDestinationType.Text(), unc);
        EXPECT_EQ(f.lblHistoryDestinationType.Text(), "固定ディスク");

        struct Case {
            const char* typed;
            const char* left;
        };
        const Case cases[] = {
            {"D:", "D:\\"},         {"D:\\backup\\", "D:\\backup\\"}, {"", "\\"},
            {"V:\\表", "V:\\表\\"}, // a double-byte last character still gets its "\"
            {"V:\\ソ", "V:\\ソ\\"}, // 0x835C in code page 932: its second byte is "\"
        };
        // A path that already ends in a separator stays as it is, and a missing one is added even
        // to an empty text. Whether one is missing has to be decided by characters: in code page
        // 932 some characters have the separator's byte as their second byte.
        for (const Case& c : cases) {
            f.edtDestination.SetText(c.typed);
            f.edtDestinationExit(0);
            EXPECT_EQ(f.edtDestination.Text(), c.left) << c.typed;
        }
        // The type label follows every change of its own field.
        f.edtDestination.SetText("W:\\x");
        EXPECT_EQ(f.lblDestinationType.Text(), "リムーバブルメディア");
        EXPECT_EQ(f.lblHistoryDestinationType.Text(), "固定ディスク");
        // There is no drive Q: here. The label says so, and no message appears while the text is
        // being edited.
        f.edtHistoryDestination.SetText("Q:\\none\\");
        EXPECT_EQ(f.lblHistoryDestinationType.Text(), "ドライブが存在しません");

        // The folder chosen is "W:\選んだ" without a separator; the button handler adds it as leaving
        // the field would.
        f.edtDestinationButtonClick(0);
        EXPECT_EQ(f.edtDestination.Text(), "W:\\選んだ\\");
        f.edtDestinationButtonClick(1); // cancelled: the field keeps its text
        EXPECT_EQ(f.edtHistoryDestination.Text(), "Q:\\none\\");
        // The [...] button reaches the same handler.
        EXPECT_NE(f.edtDestination.Ellipsis.Handle(), nullptr);
    });
    // The test stops here when the number of requests is wrong, because the next line reads the
    // first one by index.
    ASSERT_EQ(prompter.Requests().size(), 2u);
    EXPECT_EQ(prompter.Requests()[0].initial, ""); // not started at the field's folder
}

// The fields called serial take the volume label of a drive. The button beside each asks the drive
// its own destination lies on, so W: fills the first field and V: the second.
TEST_F(ProjectModeTest, VolumeLabelFillFromEachDestinationsRoot) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        // Only the root of this path matters for the label, not the folders below it.
        f.edtDestination.SetText("W:\\deep\\folder\\");
        f.edtHistoryDestination.SetText("V:\\");
        f.edtDestinationSerial.Ellipsis.Click();
        EXPECT_EQ(f.edtDestinationSerial.Text(), test::wine::kRemovableLabelUtf8);
        f.edtHistoryDestinationSerial.Ellipsis.Click();
        EXPECT_EQ(f.edtHistoryDestinationSerial.Text(), test::wine::kFixedLabelUtf8);
        f.edtDestination.SetText("Q:\\missing\\");
        f.edtSerialButtonClick(0);
        EXPECT_EQ(f.edtDestinationSerial.Text(), ""); // a failed query empties the field
    });
}

// The two path rules are checked one after the other at OK, and each refusal leaves the dialog
// open with the texts as typed. The third attempt satisfies both rules and ends it.
TEST_F(ProjectModeTest, OkRefusesADestinationInsideASourceOrHistoryInsideTheDestination) {
    auto form = Make();
    // The dialog gets the project's items just for this comparison. The source V:\data contains
    // the destination V:\data\backup\, so a run would back up its own output; the message names
    // the source.
    TQItem source = DefaultItem();
    source.Category = kCategoryFolder;
    source.Address = "V:\\data";
    form->ProjectItems = {source};
    prompter.ExpectMessage("プロジェクト設定エラー",
                           props::Format(str::kPropDestinationInSourceText, {"V:\\data"}),
                           MB_OK | MB_ICONERROR, code::kOk);
    prompter.ExpectMessage("プロジェクト設定エラー",
                           std::string(str::kPropHistoryInDestinationText), MB_OK | MB_ICONERROR,
                           code::kOk);
    int result = Run(*form, [&](TfrmProperty& f) {
        f.edtDestination.SetText("V:\\data\\backup\\");
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.edtDestination.Text(), "V:\\data\\backup\\"); // kept for correcting
        f.edtDestination.SetText("V:\\backup\\");
        f.edtHistoryDestination.SetText("V:\\backup\\history\\");
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        f.edtHistoryDestination.SetText("V:\\history\\");
        f.btnOkClick();
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(form->ProjectRecord.HistoryDestination, "V:\\history\\");
}

// Expects one context number per request: 6 for the help button, then the numbers of the controls
// asked about. A control without a number falls back to the window's 6.
TEST_F(ProjectModeTest, HelpButtonAndContextHelpOpenTheirTopics) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        f.BitBtn4Click();
        HELPINFO info{};
        // One structure serves all four requests below; just the window asked about changes in
        // between.
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.hItemHandle = f.chkConfirmMirroring.Handle();
        f.Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        // The button belongs to the field beside it, so the field's number 31 is expected.
        info.hItemHandle = f.edtHistoryDestinationSerial.Ellipsis.Handle();
        f.Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        info.hItemHandle = f.memInfo.Handle(); // no number of its own: the window's page
        f.Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        info.hItemHandle = f.speMaxHistory.UpDown(); // a part of a control: the control's page
        f.Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    EXPECT_EQ(help.contexts, (std::vector<unsigned>{6, 17, 31, 6, 14}));
}

// ---- item mode -----------------------------------------------------------------------------

class ItemModeTest : public PropertyFormTest {
  protected:
    // The item given to the form and the expected value afterwards. Make copies it, so changes for
    // a test have to come before that call.
    TQItem item;
    test::TempDir dir;
    // The address is the temporary folder, which exists on disk; the address button's choice of
    // dialog depends on that. The folder values are filled in throughout, so a test that turns the
    // item into a file or registry item can see whether they survive.
    void SetUp() override {
        item.Category = kCategoryFolder;
        item.Timing = kTimingCompleteOnly;
        item.Address = dir.path();
        item.SubFolder = true;
        item.FileMask = "*.doc *.xls";
        item.ExcludeMask = "~*.*";
        item.Synchronize = true;
        item.UseTable = true;
        item.Compression = false;
        item.DestinationSubFolder = "書類";
    }
    // The sub-folder names fill the combo box. The project's destination serves the check that an
    // item does not contain the place it is backed up to.
    std::unique_ptr<TfrmProperty> Make() {
        auto form = std::make_unique<TfrmProperty>(Services());
        form->Mode = kModeItem;
        form->ItemRecord = item;
        form->DestinationSubFolders = {"書類", "写真"};
        form->ProjectDestination = "V:\\backup\\";
        return form;
    }
    // Reads the real window title. It contains the item's address, here a temporary path of
    // unknown length, hence the larger buffer.
    static std::string Caption(const TfrmProperty& f) {
        wchar_t caption[512];
        GetWindowTextW(f.Handle(), caption, 512);
        return Narrow(caption);
    }
};

TEST_F(ItemModeTest, FolderItemShowsEveryValueAndItsFolderControlsEnabled) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        ASSERT_EQ(f.cmbTiming.Count(), 4);
        EXPECT_EQ(f.cmbTiming.ItemText(0), "常時");
        EXPECT_EQ(f.cmbTiming.ItemText(3), "しない");
        // The list index is the stored timing value itself: kTimingCompleteOnly appears as index
        // 1. The order of the four texts can therefore not be changed without changing what gets
        // stored.
        EXPECT_EQ(f.cmbTiming.ItemIndex(), 1);
        EXPECT_EQ(f.edtAddress.Text(), dir.path());
        EXPECT_EQ(f.cmbDestinationSubFolder.Text(), "書類");
        ASSERT_EQ(f.cmbDestinationSubFolder.Count(), 2);
        EXPECT_FALSE(f.chkCompress.Checked());
        EXPECT_TRUE(f.chkCompress.Enabled());
        EXPECT_TRUE(f.chkSubFolder.Checked());
        EXPECT_TRUE(f.chkSynchronize.Checked());
        EXPECT_TRUE(f.chkUseTable.Checked());
        EXPECT_EQ(f.edtFileMask.Text(), "*.doc *.xls");
        EXPECT_EQ(f.edtExcludeMask.Text(), "~*.*");
        // The element type has to be spelled out, because pointers to different control classes do
        // not lead to a common type by themselves.
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 &f.grpFolderSetting, &f.chkSubFolder, &f.edtFileMask, &f.edtExcludeMask,
                 &f.chkSynchronize, &f.chkUseTable, &f.lblFileMask, &f.lblExcludeMask})
            EXPECT_TRUE(c->Enabled());
        EXPECT_EQ(Caption(f), "アイテム [" + dir.path() + "] のプロパティ");
        EXPECT_EQ(f.pgcProperty.Count(), 1);
        EXPECT_EQ(f.pgcProperty.TabText(0), "アイテム");
        EXPECT_EQ(f.ActivePage(), 0);
        EXPECT_TRUE(f.cmbTiming.Visible());
        EXPECT_EQ(f.edtProjectName.Handle(), nullptr);
        EXPECT_EQ(f.cmbTiming.HelpContext(), 1);
        EXPECT_EQ(f.edtExcludeMask.HelpContext(), 9);
        f.BitBtn4Click();
    });
    EXPECT_EQ(help.contexts, std::vector<unsigned>{5});
}

// The item controls have the numbers 1 to 9, which overlap with the windows' own topics. The next
// test covers how context help keeps them apart.
TEST_F(ItemModeTest, HelpNumbersOfEveryControl) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        ExpectHelp({{&f.cmbTiming, 1},
                    {&f.edtAddress, 2},
                    {&f.cmbDestinationSubFolder, 3},
                    {&f.chkCompress, 4},
                    {&f.chkSubFolder, 5},
                    {&f.chkSynchronize, 6},
                    {&f.chkUseTable, 7},
                    {&f.edtFileMask, 8},
                    {&f.edtExcludeMask, 9}});
    });
}

// The item controls' numbers 1 to 9 are also windows' topics (1 the contents, 3 the tray
// icon...): their context help opens the item page's own sections instead.
TEST_F(ItemModeTest, ContextHelpOpensTheItemPagesSectionsNotTheWindowsTopics) {
    auto form = Make();
    // Four of the nine controls are asked about, the address through its button. Context help adds
    // 400 to the item controls' numbers, so 1, 2, 3 and 9 arrive as 401, 402, 403 and 409.
    Run(*form, [&](TfrmProperty& f) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        for (HWND h : {f.cmbTiming.Handle(), f.edtAddress.Ellipsis.Handle(),
                       f.cmbDestinationSubFolder.Handle(), f.edtExcludeMask.Handle()}) {
            info.hItemHandle = h;
            f.Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
    });
    EXPECT_EQ(help.contexts, (std::vector<unsigned>{401, 402, 403, 409}));
    // Taking the 400 off again gives the section on the item page: context 401 has to lead to
    // "item_properties.htm#c1".
    for (unsigned c : help.contexts)
        EXPECT_EQ(help::HelpTopic(c), "item_properties.htm#c" + std::to_string(c - 400));
}

// SetUp gave this item masks, sub-folders and mirroring, none of which apply to a file. The form
// shows its folder controls empty and disabled and must not write those empty values over the
// stored ones.
TEST_F(ItemModeTest, FileItemKeepsItsStoredFolderValuesThroughTheDialog) {
    item.Category = kCategoryFile;
    item.Address = "C:\\report.txt";
    item.DestinationSubFolder = "";
    auto form = Make();
    int result = Run(*form, [&](TfrmProperty& f) {
        // Design values, disabled: the stored ones are not shown.
        EXPECT_FALSE(f.chkSubFolder.Checked());
        EXPECT_EQ(f.edtFileMask.Text(), "");
        EXPECT_FALSE(f.grpFolderSetting.Enabled());
        EXPECT_FALSE(f.edtFileMask.Enabled());
        EXPECT_TRUE(f.chkCompress.Enabled());
        f.chkCompress.Click();
        f.cmbTiming.SetItemIndex(kTimingRealtime);
        f.btnOkClick(); // a file item needs no sub-folder
    });
    EXPECT_EQ(result, IDOK);
    // Just the two values edited in the body differ from the stored item. Everything from the
    // disabled folder group must be equal to what it was.
    TQItem expected = item;
    expected.Compression = true;
    expected.Timing = kTimingRealtime;
    EXPECT_EQ(form->ItemRecord, expected);
}

// A registry item cannot be stored as real-time. The question offers two replacements, and with
// either answer OK goes through.
TEST_F(ItemModeTest, RegistryItemSetToRealTimeIsAskedAboutBothWays) {
    struct Case {
        int answer;
        uint8_t timing;
    };
    // Yes stores the timing "always", No stores "complete only". The item itself starts as
    // kTimingAlways, so the second pass also shows that the old value is not simply put back.
    for (Case c : {Case{code::kYes, kTimingAlways}, Case{code::kNo, kTimingCompleteOnly}}) {
        item.Category = kCategoryRegistry;
        item.Address = "HKEY_CURRENT_USER\\Software\\Tarvix";
        item.DestinationSubFolder = "hkcu.reg";
        item.Timing = kTimingAlways;
        auto form = Make();
        prompter.ExpectMessage("アイテム設定エラー", std::string(str::kPropRegistryRealtimeText),
                               MB_YESNO | MB_ICONQUESTION, c.answer);
        int result = Run(*form, [&](TfrmProperty& f) {
            EXPECT_FALSE(f.chkCompress.Enabled());
            EXPECT_FALSE(f.grpFolderSetting.Enabled());
            f.cmbTiming.SetItemIndex(kTimingRealtime);
            f.btnOkClick();
            // The box has been moved to the replacement as well, so the screen and the record
            // agree.
            EXPECT_EQ(f.cmbTiming.ItemIndex(), c.timing);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(form->ItemRecord.Timing, c.timing);
        EXPECT_EQ(form->ItemRecord.Category, kCategoryRegistry);
    }
    // Other timings are not asked about.
    auto form = Make();
    Run(
        *form,
        [&](TfrmProperty& f) {
            // No prompt is queued for this run, so a question here would be one beyond the script
            // and fail the test.
            f.cmbTiming.SetItemIndex(kTimingNever);
            f.btnOkClick();
        },
        IDOK);
    EXPECT_EQ(form->ItemRecord.Timing, kTimingNever);
}

// The sub-folder is required for a folder item, and the check runs again at each OK. The record
// must stay untouched until one of them succeeds.
TEST_F(ItemModeTest, FolderItemWithoutSubFolderStaysOpenUntilOneIsGiven) {
    auto form = Make();
    // One message for each of the two refused attempts in the body.
    for (int n = 0; n < 2; ++n)
        prompter.ExpectMessage("フォルダアイテム設定エラー",
                               std::string(str::kPropFolderNeedsSubFolderText),
                               MB_OK | MB_ICONERROR, code::kOk);
    int result = Run(*form, [&](TfrmProperty& f) {
        f.cmbDestinationSubFolder.SetText("");
        f.edtFileMask.SetText("*.txt");
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        f.btnOkClick(); // asked each time
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.edtFileMask.Text(), "*.txt"); // every entered value kept
        EXPECT_EQ(form->ItemRecord, item);        // nothing written yet
        f.cmbDestinationSubFolder.SetText("   "); // blanks pass
        f.btnOkClick();
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_EQ(result, IDOK);
    // Three blanks count as a name here and are stored without trimming.
    EXPECT_EQ(form->ItemRecord.DestinationSubFolder, "   ");
    EXPECT_EQ(form->ItemRecord.FileMask, "*.txt");
}

// Two refusals and one success. The first sub-folder climbs out of the destination with "..", the
// second attempt names a source that contains the destination. The message then shows "V:" because
// the address loses its trailing separator before it is compared.
TEST_F(ItemModeTest, SubFolderLeadingOutOfTheDestinationOrAFolderHoldingItIsRefused) {
    auto form = Make();
    prompter.ExpectMessage("アイテム設定エラー", std::string(str::kPropSubFolderOutsideText),
                           MB_OK | MB_ICONERROR, code::kOk);
    prompter.ExpectMessage("アイテム設定エラー",
                           props::Format(str::kPropDestinationInSourceText, {"V:"}),
                           MB_OK | MB_ICONERROR, code::kOk);
    int result = Run(*form, [&](TfrmProperty& f) {
        f.cmbDestinationSubFolder.SetText("..\\..\\Windows");
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        f.cmbDestinationSubFolder.SetText("docs");
        f.edtAddress.SetText("V:\\");
        f.btnOkClick(); // V: holds the destination V:\backup\.
        EXPECT_FALSE(f.ModalEnded());
        // A folder beside the destination is accepted. The separator typed at its end is removed
        // before storing, which gives "V:\data".
        f.edtAddress.SetText("V:\\data\\");
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(form->ItemRecord.Address, "V:\\data");
    EXPECT_EQ(form->ItemRecord.DestinationSubFolder, "docs");
}

// The button decides by what the text names on disk at the moment of the click, not by the item's
// category. The three queued dialogs follow the clicks: a folder picker, then two file dialogs,
// the second one cancelled.
TEST_F(ItemModeTest, AddressButtonFollowsWhatTheTextNamesOnDisk) {
    auto form = Make();
    prompter.Expect(
        {PromptKind::Folder, std::string("Select Folder Address"), {}, {}, {code::kOk, "C:\\"}});
    prompter.Expect({PromptKind::OpenFile,
                     std::string("Select File Address"),
                     {},
                     {},
                     {code::kOk, "C:\\windows\\win.ini"}});
    prompter.Expect(
        {PromptKind::OpenFile, std::string("Select File Address"), {}, {}, {code::kCancel, ""}});
    int result = Run(*form, [&](TfrmProperty& f) {
        f.edtAddress.Ellipsis.Click(); // an existing folder: the folder picker
        EXPECT_EQ(f.edtAddress.Text(), "C:\\");
        // This path was not created, so the button no longer finds a folder behind the text.
        f.edtAddress.SetText(dir / "gone");
        f.edtAddressButtonClick(); // no longer on disk: the file dialog, even for a folder item
        EXPECT_EQ(f.edtAddress.Text(), "C:\\windows\\win.ini");
        f.edtAddressButtonClick(); // cancelled
        EXPECT_EQ(f.edtAddress.Text(), "C:\\windows\\win.ini");
        f.edtAddress.SetText("C:\\");
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(prompter.Requests()[1].filter, "All Files(*.*)|*.*");
    EXPECT_EQ(form->ItemRecord.Address, "C:"); // the one trailing separator goes at OK
    // File and folder items open pickers only; the shell is used for registry items.
    EXPECT_TRUE(shell.opened.empty());

    // A registry item's button starts the registry editor and leaves the field alone.
    item.Category = kCategoryRegistry;
    item.Address = "HKEY_CURRENT_USER\\Software";
    auto reg = Make();
    Run(*reg, [&](TfrmProperty& f) {
        f.edtAddressButtonClick();
        EXPECT_EQ(f.edtAddress.Text(), "HKEY_CURRENT_USER\\Software");
    });
    // The name of the registry editor is the one thing handed to the shell. The key in the field
    // is not passed along.
    EXPECT_EQ(shell.opened, std::vector<std::string>{"regedit"});
}

// Changes controls of four kinds and cancels. Comparing the whole item also covers values that
// were not touched.
TEST_F(ItemModeTest, CancelCopiesNothingBack) {
    auto form = Make();
    int result = Run(*form, [&](TfrmProperty& f) {
        f.cmbTiming.SetItemIndex(3);
        f.chkSubFolder.Click();
        f.edtExcludeMask.SetText("*.tmp");
        f.cmbDestinationSubFolder.SetText("写真");
        f.btnCancelClick();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(form->ItemRecord, item);
}

// ---- program mode --------------------------------------------------------------------------

class ProgramModeTest : public PropertyFormTest {
  protected:
    // Declared before the manager, and so destroyed after it: members go in reverse order, and the
    // folder is still there while the manager is.
    test::TempDir dir;
    TQOrvaneProperty settings;
    std::unique_ptr<TQOrvaneProjectManager> manager;
    ListUpdateSubscribers onListUpdate; // the main form's
    std::vector<std::string> calls;     // saves, tray updates and Startup operations in order
    // What the form measures on a timer tick: the CPU usage in percent, where -1 means that it
    // cannot be read, the other idle measure, and the tick count in milliseconds. The callbacks
    // read them anew, so a test moves time on by assigning to them.
    int32_t cpu = 7, oii = 0;
    uint32_t tick = 0;
    // Answers of the new-project dialog in order: a pair of records for OK, nothing for cancel.
    std::deque<std::optional<std::pair<TQProjectSection, TQExecuteSection>>> newProjects;

    // Sets up the settings and three listed projects, of which the middle one is inactive. Some
    // values sit at an edge: RealtimeDelay 127 is the upper end of its field, and priority 2 is
    // the last position of its slider.
    void SetUp() override {
        settings = DefaultSettings("C:\\Orvane\\");
        settings.Automatic = false;
        settings.NoConfirmSaving = true;
        settings.ProgressVisible = true;
        settings.ProgressPosition = 3;
        settings.ProgressShowInDetail = true;
        settings.KernelPriority = 2;
        settings.LogCreation = true;
        settings.LogPath = "C:\\Orvane\\logfile.txt";
        settings.LogAppend = false;
        // Decision 0 chooses the measure with a tolerance, and IdleValue is then that tolerance.
        // With decision 1 the same field holds a CPU percentage, so one number has two meanings
        // depending on the line above it.
        settings.IdleDecision = 0;
        settings.IdleValue = 200;
        settings.RealtimeDelay = 127;
        manager = std::make_unique<TQOrvaneProjectManager>(dir / "_orvane.prj");
        // As the main form does: every reload of the list calls the one listener.
        manager->OnListChanged = [this](auto*) { onListUpdate.Notify(); };
        // Adding a project reloads the list and notifies the listeners. No form has subscribed
        // yet, so these three notices reach nobody.
        for (const char* name : {"一", "二", "三"})
            AddProject(name, std::string(name) != "二");
    }
    // Writes a project file into the temporary folder and enters it in the list. No execute
    // section is written, as the list tests need just the name and the mark.
    void AddProject(const std::string& name, bool active) {
        TQProjectSection p;
        p.ProjectPath = dir / (name + ".ovp");
        p.Name = name;
        p.Active = active;
        p.Version = 1;
        p.Destination = "V:\\" + name + "\\";
        manager->WriteProjectSection(p);
    }
    // Adds to the common services what the program pages need. Saving, tray updates and Startup
    // operations are written to one list, so their order relative to each other can be checked.
    PropertyServices ProgramServices() {
        PropertyServices s = Services();
        s.settings = &settings;
        // The text includes the setting as it is at the moment of the call. An entry "save
        // Automatic=1" shows that the new value was already in place when saving began.
        s.saveSettings = [this] {
            calls.push_back("save Automatic=" + std::to_string(settings.Automatic));
        };
        s.updateTrayIcon = [this] {
            calls.push_back("tray Automatic=" + std::to_string(settings.Automatic));
        };
        s.listUpdate = &onListUpdate;
        s.manager = manager.get();
        s.cpuUsage = [this] { return cpu; };
        s.oiiValue = [this] { return oii; };
        s.tickCount = [this] { return tick; };
        s.registerStartup = [this] { calls.push_back("register"); };
        s.unregisterStartup = [this] { calls.push_back("unregister"); };
        s.newProject = [this](HWND, TQProjectSection& p, TQExecuteSection& e) {
            EXPECT_FALSE(newProjects.empty());
            // Covers both kinds of refusal: a used-up queue, which has already failed the test
            // above, and a queued cancel. Only the latter has an entry to remove.
            if (newProjects.empty() || !newProjects.front()) {
                if (!newProjects.empty()) newProjects.pop_front();
                return false;
            }
            // Both records are copied out before the entry is popped, because popping destroys
            // them.
            std::tie(p, e) = *newProjects.front();
            newProjects.pop_front();
            return true;
        };
        return s;
    }
    // Program mode has no record of its own: the form works on the settings and the manager
    // through the pointers in its services, so OK changes the fixture's settings directly.
    std::unique_ptr<TfrmProperty> Make() {
        auto form = std::make_unique<TfrmProperty>(ProgramServices());
        form->Mode = kModeProgram;
        return form;
    }
    // The list file as the manager reads it back: names and active flags in order.
    std::vector<std::pair<std::string, bool>> Listed() {
        // A second manager reads the list file from disk, so the result shows what was really
        // saved and not what the form's manager has in memory.
        TQOrvaneProjectManager reader(manager->ListFile());
        reader.LoadProjects();
        std::vector<std::pair<std::string, bool>> rows;
        for (const auto& p : reader.ProjectSections)
            rows.emplace_back(p.Name, p.Active);
        return rows;
    }
    // The rows on the screen. Comparing them with Listed() shows that the box was refilled after
    // the file had changed.
    static std::vector<std::pair<std::string, bool>> Shown(const TfrmProperty& f) {
        std::vector<std::pair<std::string, bool>> rows;
        for (int i = 0; i < f.clbProjectList.Count(); ++i)
            rows.emplace_back(f.clbProjectList.ItemText(i), f.clbProjectList.Checked(i));
        return rows;
    }
    using Rows = std::vector<std::pair<std::string, bool>>;
};

// Goes through the settings page by page, then switches the governing boxes to and fro and presses
// OK. Subscribing to the list is part of it: the form counts as a listener while it exists and
// must be gone from the list once destroyed.
TEST_F(ProgramModeTest, ShowsTheSettingsWithTheirEnablingAndTakesTheListSlot) {
    settings.ProgressVisible = false;
    auto form = Make();
    int result = Run(*form, [&](TfrmProperty& f) {
        EXPECT_FALSE(f.chkAutomatic.Checked());
        EXPECT_TRUE(f.chkNoConfirmSaving.Checked());
        EXPECT_FALSE(f.chkProgressVisible.Checked());
        ASSERT_EQ(f.cmbProgressPosition.Count(), 5);
        EXPECT_EQ(f.cmbProgressPosition.ItemText(4), "任意");
        // Disabled while the progress window is off, but showing the stored values.
        EXPECT_EQ(f.cmbProgressPosition.ItemIndex(), 3);
        EXPECT_TRUE(f.chkProgressShowInDetail.Checked());
        EXPECT_FALSE(f.cmbProgressPosition.Enabled());
        EXPECT_FALSE(f.chkProgressShowInDetail.Enabled());
        EXPECT_FALSE(f.lblProgressPosition.Enabled());
        EXPECT_EQ(f.trbKernelPriority.Position(), 2);
        // Position 2 is the lowest priority. The slider runs from 0, shown as "優先", to 2.
        EXPECT_EQ(f.lblPriority.Text(), "アイドル");
        EXPECT_TRUE(f.chkLogCreation.Checked());
        EXPECT_TRUE(f.edtLogPath.Enabled());
        EXPECT_EQ(f.edtLogPath.Text(), "C:\\Orvane\\logfile.txt");
        EXPECT_EQ(f.speDelay.Value(), 127);
        EXPECT_EQ(f.speEngineSilence.Value(), 30); // the default
        EXPECT_TRUE(f.rdbOII.Checked());
        EXPECT_EQ(f.trbAllowableErrorRange.Position(), 200);
        EXPECT_TRUE(f.trbAllowableErrorRange.Enabled());
        EXPECT_FALSE(f.speIdleCPU.Enabled());
        EXPECT_FALSE(f.lblIdleCPUUnit.Enabled());
        EXPECT_EQ(Shown(f), (Rows{{"一", true}, {"二", false}, {"三", true}}));
        EXPECT_EQ(onListUpdate.Count(), 1u);

        wchar_t caption[128];
        GetWindowTextW(f.Handle(), caption, 128);
        EXPECT_EQ(Narrow(caption), "Orvane のプロパティ");
        EXPECT_EQ(f.pgcProperty.Count(), 3);
        EXPECT_EQ(f.pgcProperty.TabText(1), "プロジェクトリスト");
        // In program mode the pages 4, 5 and 6 belong to the dialog and page 4 comes first.
        for (int p = 0; p < 7; ++p)
            EXPECT_EQ(f.PageVisible(p), p >= 4) << p;
        EXPECT_EQ(f.ActivePage(), 4);
        EXPECT_TRUE(f.tmrIdle.Running());
        EXPECT_EQ(f.tmrIdle.Interval(), 1000u);
        // The fixture's tick count is 0 when the form opens, and idle time is counted from there.
        EXPECT_EQ(f.IdleStart(), 0u);
        EXPECT_EQ(f.chkAutomatic.HelpContext(), 51);
        EXPECT_EQ(f.speDelay.HelpContext(), 74);

        // The governing controls.
        f.chkProgressVisible.Click();
        EXPECT_TRUE(f.cmbProgressPosition.Enabled());
        EXPECT_TRUE(f.lblProgressPosition.Enabled());
        EXPECT_TRUE(f.speLogSizeLimit.Enabled());
        EXPECT_EQ(f.speLogSizeLimit.Value(), 4096);
        f.chkLogCreation.Click();
        EXPECT_FALSE(f.chkLogAppend.Enabled());
        EXPECT_FALSE(f.edtLogPath.Enabled());
        EXPECT_FALSE(f.lblLogPath.Enabled());
        EXPECT_FALSE(f.speLogSizeLimit.Enabled());
        EXPECT_FALSE(f.lblLogSizeLimit.Enabled());
        f.chkProgressVisible.Click();
        f.chkLogCreation.Click();
        f.BitBtn4Click();
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(help.contexts, std::vector<unsigned>{7});
    // Unchanged values are written back unchanged, the disabled ones too.
    EXPECT_EQ(settings.ProgressPosition, 3);
    EXPECT_TRUE(settings.ProgressShowInDetail);
    EXPECT_FALSE(settings.ProgressVisible);
    EXPECT_EQ(settings.IdleValue, 200);
    // One tray update and then one save, although several boxes were clicked: the clicks alone
    // save nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"tray Automatic=0", "save Automatic=0"}));
    form.reset();
    EXPECT_EQ(onListUpdate.Count(), 0u); // the window leaves with its subscription
}

TEST_F(ProgramModeTest, HelpNumbersAndRangesOfEveryControl) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        // The log's path and its size limit share number 59, as they are explained together. The
        // other numbers run from 51 to 75 without a repeat.
        ExpectHelp({{&f.chkAutomatic, 51},
                    {&f.chkNoConfirmSaving, 52},
                    {&f.chkProgressVisible, 53},
                    {&f.cmbProgressPosition, 54},
                    {&f.chkProgressShowInDetail, 55},
                    {&f.trbKernelPriority, 56},
                    {&f.chkLogCreation, 57},
                    {&f.chkLogAppend, 58},
                    {&f.edtLogPath, 59},
                    {&f.speLogSizeLimit, 59},
                    {&f.btnRegister, 60},
                    {&f.btnCancelRegister, 61},
                    {&f.clbProjectList, 62},
                    {&f.btnUpProject, 63},
                    {&f.btnDownProject, 64},
                    {&f.btnNewProject, 65},
                    {&f.btnAddProject, 66},
                    {&f.btnDeleteProject, 67},
                    {&f.btnAllProjectActive, 68},
                    {&f.btnAllProjectDeActive, 69},
                    {&f.rdbOII, 70},
                    {&f.trbAllowableErrorRange, 71},
                    {&f.rdbCPU, 72},
                    {&f.speIdleCPU, 73},
                    {&f.speDelay, 74},
                    {&f.speEngineSilence, 75}});
        EXPECT_EQ(f.speIdleCPU.Maximum(), 100);
        EXPECT_EQ(f.speEngineSilence.Minimum(), 0);
        EXPECT_EQ(f.speEngineSilence.Maximum(), 1440);
        EXPECT_EQ(f.speDelay.Maximum(), 127);
        EXPECT_EQ(f.speLogSizeLimit.Minimum(), 0);
        EXPECT_EQ(f.speLogSizeLimit.Maximum(), kMaxLogSizeLimit);
        // The sliders are asked with the Windows message, so the range found is that of the real
        // control.
        EXPECT_EQ(SendMessageW(f.trbKernelPriority.Handle(), TBM_GETRANGEMAX, 0, 0), 2);
        EXPECT_EQ(SendMessageW(f.trbAllowableErrorRange.Handle(), TBM_GETRANGEMAX, 0, 0), 255);
    });
}

// Sets the controls away from their stored values, among them three numbers to 0, and compares the
// complete settings. Values the test leaves alone have to stay as they were.
TEST_F(ProgramModeTest, OkStoresEveryControlAndTheIdleChoice) {
    auto form = Make();
    const TQOrvaneProperty before = settings;
    int result = Run(*form, [&](TfrmProperty& f) {
        f.chkAutomatic.Click();
        f.chkNoConfirmSaving.Click();
        f.cmbProgressPosition.SetItemIndex(4);
        f.chkProgressShowInDetail.Click();
        f.trbKernelPriority.SetPosition(0);
        // Setting the position from code sends no scroll message, so the one that follows a user's
        // drag is sent here. The text beside the slider is updated by it.
        f.Send(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(f.trbKernelPriority.Handle()));
        EXPECT_EQ(f.lblPriority.Text(), "優先");
        f.chkLogAppend.Click();
        f.edtLogPath.SetText("");
        f.speDelay.SetValue(0);
        f.speLogSizeLimit.SetValue(0);
        // This tolerance is given up a few lines further on: only one idle value is stored, and
        // after the switch it is the CPU limit, 100.
        f.trbAllowableErrorRange.SetPosition(37);
        // Switching to CPU usage: the spin's value is stored, the tolerance is not kept.
        f.ShowPage(6); // a user clicks what is shown
        f.rdbCPU.Click();
        // Right after the switch the form has not measured with the new method yet, so the label
        // asks to wait until a timer tick brings a value.
        EXPECT_EQ(f.lblIsIdle.Text(), "お待ち下さい");
        EXPECT_TRUE(f.speIdleCPU.Enabled());
        EXPECT_FALSE(f.trbAllowableErrorRange.Enabled());
        f.speIdleCPU.SetValue(100);
        f.btnOkClick();
    });
    EXPECT_EQ(result, IDOK);
    // The old settings with the edited values replaced. A setting the dialog altered on its own
    // would differ from this copy.
    TQOrvaneProperty expected = before;
    expected.Automatic = true;
    expected.NoConfirmSaving = false;
    expected.ProgressPosition = 4;
    expected.ProgressShowInDetail = false;
    expected.KernelPriority = 0;
    expected.LogAppend = true;
    expected.LogPath = ""; // stored empty; the program falls back when loading
    expected.RealtimeDelay = 0;
    expected.LogSizeLimit = 0;
    expected.IdleDecision = 1;
    expected.IdleValue = 100;
    EXPECT_EQ(settings, expected);
    // The tray shows the new mode before the settings are saved.
    EXPECT_EQ(calls, (std::vector<std::string>{"tray Automatic=1", "save Automatic=1"}));
}

// Cancel takes back only what OK would have stored. Startup registration and the project list take
// effect when they are clicked, so "二" stays active in the file after the cancel.
TEST_F(ProgramModeTest, CancelLeavesTheSettingsButTheListAndStartupChangesStay) {
    auto form = Make();
    const TQOrvaneProperty before = settings;
    int result = Run(*form, [&](TfrmProperty& f) {
        f.chkAutomatic.Click();
        f.ShowPage(6); // a user clicks what is shown
        f.rdbCPU.Click();
        f.speDelay.SetValue(3);
        f.btnRegister.Click();
        f.btnCancelRegisterClick();
        f.clbProjectList.SetChecked(1, true); // acts at once
        f.btnCancelClick();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(settings, before);
    EXPECT_EQ(calls, (std::vector<std::string>{"register", "unregister"}));
    EXPECT_EQ(Listed(), (Rows{{"一", true}, {"二", true}, {"三", true}}));
}

// Each step reads the list file again right after the click, without an OK. The project order is
// followed from step to step, so the expected rows of one step are the starting point of the next.
TEST_F(ProgramModeTest, ProjectListChangesActAtOnceAndRefillTheRows) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        // A check mark toggled.
        f.clbProjectList.SetChecked(0, false);
        EXPECT_EQ(Listed(), (Rows{{"一", false}, {"二", false}, {"三", true}}));
        // Up and Down move the selected row with its mark; the refill leaves no selection.
        f.clbProjectList.SetItemIndex(2);
        f.btnUpProject.Click();
        EXPECT_EQ(Listed(), (Rows{{"一", false}, {"三", true}, {"二", false}}));
        EXPECT_EQ(Shown(f), Listed());
        // The refill drops the selection, so a second press of Up or Down does nothing until a row
        // is selected again.
        EXPECT_EQ(f.clbProjectList.Selected(), -1);
        f.btnDownProject.Click(); // without a selection nothing happens
        EXPECT_EQ(Listed(), (Rows{{"一", false}, {"三", true}, {"二", false}}));
        f.clbProjectList.SetItemIndex(0);
        // Argument 1 moves up and 0 moves down. The first row has no place above it and the list
        // stays in order.
        f.btnMoveProjectClick(1); // Up on the first row rewrites the list as it is
        EXPECT_EQ(Listed(), (Rows{{"一", false}, {"三", true}, {"二", false}}));
        f.clbProjectList.SetItemIndex(0);
        f.btnMoveProjectClick(0);
        EXPECT_EQ(Listed(), (Rows{{"三", true}, {"一", false}, {"二", false}}));
        // All active, all inactive.
        f.btnAllProjectActive.Click();
        EXPECT_EQ(Listed(), (Rows{{"三", true}, {"一", true}, {"二", true}}));
        f.btnAllProjectDeActive.Click();
        EXPECT_EQ(Listed(), (Rows{{"三", false}, {"一", false}, {"二", false}}));
        EXPECT_EQ(Shown(f), Listed());
        // A row dropped at a new place by dragging.
        f.clbProjectList.SetChecked(2, true);
        // Moving the row changes only the control. The file follows when the drop is reported
        // through OnDnDSuccess, which writes the order and marks as they now stand on the screen.
        f.clbProjectList.MoveItem(2, 0);
        // Calling an empty std::function would throw, so the test stops here if the form did not
        // set the handler.
        ASSERT_TRUE(static_cast<bool>(f.clbProjectList.OnDnDSuccess));
        f.clbProjectList.OnDnDSuccess();
        EXPECT_EQ(Listed(), (Rows{{"二", true}, {"三", false}, {"一", false}}));
        EXPECT_TRUE(f.clbProjectList.AcceptDnD);
        EXPECT_TRUE(f.clbProjectList.Checked(0));
    });
}

// The same question is queued twice, answered No and then Yes. Afterwards three file dialogs add
// the removed project, add one that is listed already, and get cancelled.
TEST_F(ProgramModeTest, DeleteAsksAndAddPutsTheFileBackAtTheEndActive) {
    auto form = Make();
    const std::string two = dir / "二.ovp";
    prompter.ExpectMessage("プロジェクトの削除",
                           "プロジェクト [二] を削除します\r\nこの操作では，実際のファイル自身は"
                           "削除されません\r\n\r\nリストから削除してよろしいですか？",
                           MB_YESNO | MB_ICONINFORMATION, code::kNo);
    prompter.ExpectMessage("プロジェクトの削除",
                           "プロジェクト [二] を削除します\r\nこの操作では，実際のファイル自身は"
                           "削除されません\r\n\r\nリストから削除してよろしいですか？",
                           MB_YESNO | MB_ICONINFORMATION, code::kYes);
    prompter.Expect(
        {PromptKind::OpenFile, std::string("Add Orvane Project"), {}, {}, {code::kOk, two}});
    prompter.Expect({PromptKind::OpenFile,
                     std::string("Add Orvane Project"),
                     {},
                     {},
                     {code::kOk, dir / "一.ovp"}});
    prompter.Expect(
        {PromptKind::OpenFile, std::string("Add Orvane Project"), {}, {}, {code::kCancel, ""}});
    Run(*form, [&](TfrmProperty& f) {
        f.btnDeleteProjectClick(); // no selection: no question
        // A row has to be selected before each delete; without one the button does not even ask.
        f.clbProjectList.SetItemIndex(1);
        f.btnDeleteProject.Click(); // No
        EXPECT_EQ(Listed().size(), 3u);
        f.clbProjectList.SetItemIndex(1);
        f.btnDeleteProject.Click(); // Yes: off the list, the file stays
        EXPECT_EQ(Listed(), (Rows{{"一", true}, {"三", true}}));
        EXPECT_TRUE(io::FileExists(two));
        f.btnAddProject.Click();
        EXPECT_EQ(Listed(), (Rows{{"一", true}, {"三", true}, {"二", true}}));
        f.clbProjectList.SetChecked(0, false);
        f.btnAddProjectClick(); // listed already: one entry, made active
        // "一" was unticked just before. Adding its file again ticks it and keeps its place, while
        // "二", which was really gone, had come back at the end.
        EXPECT_EQ(Listed(), (Rows{{"一", true}, {"三", true}, {"二", true}}));
        f.btnAddProjectClick(); // cancelled
        EXPECT_EQ(Shown(f), Listed());
    });
    // Requests 0 and 1 are the two delete questions, so 2 is the first file dialog.
    EXPECT_EQ(prompter.Requests()[2].filter,
              "Orvane Project File (*.ovp)|*.ovp|All Files(*.*)|*.*");
}

// One file is plain text, the other has the section form of a settings file but not a project's
// contents. For each of them the dialog is followed by a refusal that names the file.
TEST_F(ProgramModeTest, AddRefusesFilesThatAreNotProjects) {
    auto form = Make();
    const std::string text = dir / "memo.txt", ini = dir / "other.ini";
    test::WriteFile(text, "a note\r\n");
    test::WriteFile(ini, "[Section]\r\nKey=1\r\n");
    for (const std::string& file : {text, ini}) {
        prompter.Expect(
            {PromptKind::OpenFile, std::string("Add Orvane Project"), {}, {}, {code::kOk, file}});
        prompter.ExpectMessage("プロジェクトの追加",
                               file + " は Orvane のプロジェクトファイルではありません\r\n"
                                      "プロジェクトリストには追加できません",
                               MB_ICONERROR | MB_OK, code::kOk);
    }
    Run(*form, [&](TfrmProperty& f) {
        f.btnAddProjectClick();
        f.btnAddProjectClick();
        EXPECT_EQ(Listed().size(), 3u);
    });
    // Both files must be left exactly as they were: checking a file must not write to it.
    EXPECT_EQ(test::ReadFile(text), "a note\r\n");
    EXPECT_EQ(test::ReadFile(ini), "[Section]\r\nKey=1\r\n");
}

// The project to delete must be remembered by its identity and not by its row. While the question
// is open "二" moves from row 1 to row 0; deleting row 1 afterwards would remove "三".
TEST_F(ProgramModeTest, DeleteRemovesTheProjectAskedAboutWhenTheListMovedMeanwhile) {
    auto form = Make();
    prompter.ExpectMessage("プロジェクトの削除",
                           "プロジェクト [二] を削除します\r\nこの操作では，実際のファイル自身は"
                           "削除されません\r\n\r\nリストから削除してよろしいですか？",
                           MB_YESNO | MB_ICONINFORMATION, code::kYes);
    // While the question is open the editor removes the first project: "二" moves up.
    prompter.While([&] {
        // A record with nothing but the path is enough here: the manager finds the entry by it.
        TQProjectSection first;
        first.ProjectPath = dir / "一.ovp";
        manager->RemoveFromList(first);
    });
    Run(*form, [&](TfrmProperty& f) {
        f.clbProjectList.SetItemIndex(1);
        f.btnDeleteProject.Click();
        EXPECT_EQ(Listed(), (Rows{{"三", true}}));
    });
}

// The first click gets a cancel and must leave the list at three projects. The second gets both
// records, which have to be written to the project's file and added at the end of the list.
TEST_F(ProgramModeTest, NewProjectIsWrittenAndListedOnItsOkOnly) {
    auto form = Make();
    TQProjectSection p;
    p.ProjectPath = dir / "新規.ovp";
    p.Name = "新規";
    p.Active = true;
    p.Version = 1;
    p.Destination = "V:\\新規\\";
    TQExecuteSection e;
    e.Appointment = kAppointInterval;
    e.Interval = 30;
    e.Times = {At(0, 12, 0, 0, {2})};
    newProjects = {std::nullopt, std::make_pair(p, e)};
    Run(*form, [&](TfrmProperty& f) {
        f.btnNewProject.Click(); // cancelled
        EXPECT_EQ(Listed().size(), 3u);
        f.btnNewProjectClick();
        EXPECT_EQ(Shown(f).back(), (std::pair<std::string, bool>{"新規", true}));
    });
    EXPECT_EQ(Listed().back(), (std::pair<std::string, bool>{"新規", true}));
    // Read back from disk, because the rows on the screen show nothing of the schedule.
    TQOrvaneProjectManager reader(manager->ListFile());
    reader.LoadProjects();
    EXPECT_EQ(reader.ExecuteSections.back().Interval, 30);
    ASSERT_EQ(reader.ExecuteSections.back().Times.size(), 1u);
}

// Drives the idle display with made-up measurements. The ticks are milliseconds, and the label
// shows the minutes since the last activity: 180000 from an origin of 0 is 3.00. Activity moves
// that origin to the current tick.
TEST_F(ProgramModeTest, LiveMeasurementOnEveryTimerTick) {
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        tick = 120000;
        oii = 0;
        cpu = 7;
        // The first tick goes through the window's timer message, the later ones call the handler
        // directly. A measure of 0 counts as no value yet, so both labels ask to wait.
        f.Send(WM_TIMER, 1);
        EXPECT_EQ(f.lblOIIValue.Text(), "お待ち下さい");
        EXPECT_EQ(f.lblIsIdle.Text(), "お待ち下さい");
        EXPECT_EQ(f.lblCPUUsage.Text(), "7%");
        oii = 150; // 150 away from 0, within the tolerance of 200: no reset
        tick = 180000;
        f.tmrIdleTimer();
        EXPECT_EQ(f.lblOIIValue.Text(), "150 (+- 200)");
        EXPECT_EQ(f.lblIsIdle.Text(), "3.00 分間アイドル"); // from the tick origin
        f.trbAllowableErrorRange.SetPosition(10);
        // 200 is 50 away from the last measure and 200 from the first, in both cases more than the
        // new tolerance of 10. It counts as activity and the origin moves to 190000.
        oii = 200;
        tick = 190000;
        f.tmrIdleTimer();
        EXPECT_EQ(f.IdleStart(), 190000u);
        EXPECT_EQ(f.lblIsIdle.Text(), "0.00 分間アイドル");
        // CPU usage chosen: a usage above the spin is activity.
        f.ShowPage(6); // a user clicks what is shown
        f.rdbCPU.Click();
        f.speIdleCPU.SetValue(10);
        // Usage equal to the limit is still idle, only more than 10 would be activity. The origin
        // stays at 190000, and 60000 milliseconds later the label shows 1.00 minutes. Changing the
        // method did not restart the count.
        cpu = 10;
        tick = 250000;
        f.tmrIdleTimer();
        EXPECT_EQ(f.IdleStart(), 190000u);
        EXPECT_EQ(f.lblIsIdle.Text(), "1.00 分間アイドル");
        // A usage that cannot be read is shown as a text and greys its label.
        cpu = -1;
        f.tmrIdleTimer();
        EXPECT_EQ(f.lblCPUUsage.Text(), "利用できません");
        EXPECT_FALSE(f.lblCPUUsage.Enabled());
        cpu = 4;
        f.tmrIdleTimer();
        EXPECT_EQ(f.lblCPUUsage.Text(), "4%");
        EXPECT_FALSE(f.lblCPUUsage.Enabled()); // not enabled again
    });
}

// The first request takes over the chosen path, the second is cancelled and leaves it in place.
// Nothing is queued about a file that does not exist, so the form must not ask about one.
TEST_F(ProgramModeTest, LogPathButtonTakesTheChosenFile) {
    auto form = Make();
    prompter.Expect({PromptKind::OpenFile,
                     std::string("Select Log File"),
                     {},
                     {},
                     {code::kOk, "V:\\logs\\orvane.log"}});
    prompter.Expect(
        {PromptKind::OpenFile, std::string("Select Log File"), {}, {}, {code::kCancel, ""}});
    Run(*form, [&](TfrmProperty& f) {
        f.edtLogPath.Ellipsis.Click();
        EXPECT_EQ(f.edtLogPath.Text(), "V:\\logs\\orvane.log");
        f.edtLogPathButtonClick();
        EXPECT_EQ(f.edtLogPath.Text(), "V:\\logs\\orvane.log");
    });
    EXPECT_EQ(prompter.Requests()[0].filter, "All Files(*.*)|*.*");
}

// 200 does not fit in a signed byte, where it would turn negative. Going through the slider, the
// settings and a second dialog shows that no step narrows it that far.
TEST_F(ProgramModeTest, ToleranceOf200RoundTripsThroughTheDialog) {
    settings.IdleValue = 17;
    auto form = Make();
    Run(
        *form,
        [&](TfrmProperty& f) {
            f.trbAllowableErrorRange.SetPosition(200);
            f.btnOkClick();
        },
        IDOK);
    EXPECT_EQ(settings.IdleDecision, 0);
    EXPECT_EQ(settings.IdleValue, 200);
    auto again = Make();
    Run(*again, [&](TfrmProperty& f) { EXPECT_EQ(f.trbAllowableErrorRange.Position(), 200); });
}

// ---- the keyboard and wrong input ----------------------------------------------------------

namespace keys {

// The window with the focus belongs to `control` (its edit, its arrows, its button).
bool Focused(const ui::Control& control) {
    // GetFocus answers for windows of the calling thread only, so this has to be called on the
    // thread that runs the dialog.
    return control.Owns(GetFocus());
}

} // namespace keys

// The dialog in its real modal loop, driven by keys alone: the first field has the focus, a
// label's access key moves to its field, Ctrl+Tab and Ctrl+PgDn turn the pages, F1 opens the
// focused control's page, letters do not go into a number field, Enter presses OK.
TEST_F(ProjectModeTest, KeyboardTrialInTheRealLoop) {
    auto form = Make();
    TfrmProperty& f = *form;
    // Each step checks what the previous key did and then sends the next one. A key's effect is
    // therefore tested one step later than it is sent, and a new step has to be put between the
    // two.
    test::KeyTrial trial;
    trial.Then([&] { EXPECT_TRUE(keys::Focused(f.edtProjectName)); test::KeyTrial::Alt('d'); })
        .Then([&] {
            EXPECT_TRUE(keys::Focused(f.edtDestination));
            test::KeyTrial::Alt('m');
        })
        .Then([&] {
            EXPECT_TRUE(keys::Focused(f.speMaxHistory));
            test::KeyTrial::Type(L"abc");
        })
        .Then([&] {
            EXPECT_EQ(f.speMaxHistory.Text(), "65535"); // the letters were refused
            test::KeyTrial::Alt('p');
        })
        .Then([&] {
            EXPECT_TRUE(keys::Focused(f.spePerfectInterval));
            // The first character is refused without ending the selection, so the minus sign still
            // replaces the whole text and the digit follows it.
            test::KeyTrial::Type(L"x-1"); // all the text selected: "-1" replaces it
        })
        .Then([&] {
            EXPECT_EQ(f.spePerfectInterval.Text(), "-1");
            test::KeyTrial::Key(VK_F1);
        })
        .Then([&] {
            EXPECT_EQ(help.contexts, (std::vector<unsigned>{13}));
            trial.Ctrl(VK_TAB);
        })
        .Then([&] {
            EXPECT_EQ(f.ActivePage(), 2);
            EXPECT_TRUE(keys::Focused(f.chkActive));
            trial.Ctrl(VK_NEXT);
        })
        .Then([&] {
            EXPECT_EQ(f.ActivePage(), 3);
            EXPECT_TRUE(keys::Focused(f.chkCheckDestinationSerial));
            trial.Ctrl(VK_TAB);
        })
        .Then([&] {
            EXPECT_EQ(f.ActivePage(), 1); // round again to the first page
            // The same key with the second argument set turns the pages backwards: from page 1
            // round to page 3.
            trial.Ctrl(VK_TAB, true);
        })
        .Then([&] {
            EXPECT_EQ(f.ActivePage(), 3);
            trial.Ctrl(VK_PRIOR);
        })
        .Then([&] {
            EXPECT_EQ(f.ActivePage(), 2);
            test::KeyTrial::Key(VK_RETURN);
        });
    EXPECT_EQ(trial.Run(f), IDOK);
    // Both numbers are what they were at the start. The refused letters left no trace, and "-1"
    // was typed over "-1".
    EXPECT_EQ(form->ExecuteRecord.PerfectInterval, -1);
    EXPECT_EQ(form->ExecuteRecord.MaxHistory, 65535);
}

// Every label's access key on every page moves the focus to the field it labels, also a label
// that stands after its field ("分おきに実行(&N)" after the interval).
TEST_F(ProjectModeTest, EveryLabelsAccessKeyReachesItsFieldOnEachPage) {
    execute.Appointment |= kAppointIdle; // the idle time enabled, as its label
    auto form = Make();
    TfrmProperty& f = *form;
    // One label to try: its page, its access key and the field that must get the focus.
    struct Row {
        int page;
        char letter;
        const ui::Control* field;
    };
    // The rows are grouped by page in rising order, because a single Ctrl+PgDn is sent between two
    // groups. Some letters occur on more than one page, "n" on pages 1 and 2 for instance, so a
    // key can only be judged while its own page is shown.
    const Row rows[] = {
        {1, 'n', &f.edtProjectName},      {1, 'd', &f.edtDestination},
        {1, 't', &f.edtHistoryDestination}, {1, 'p', &f.spePerfectInterval},
        {1, 'm', &f.speMaxHistory},       {2, 'n', &f.speInterval},
        {2, 'l', &f.speIdle},             {3, 'd', &f.edtDestinationSerial},
        {3, 'p', &f.speErrorRange},       {3, 'r', &f.speRemovalGuard},
    };
    test::KeyTrial trial;
    // The row whose key was sent last. The next step checks its field, so the pointer is captured
    // by value: the steps run after this loop has ended, when the variable holds the final row.
    const Row* last = nullptr;
    for (const Row& row : rows) {
        // Where the page changes, a step of its own checks the last field and turns the page.
        // Checked after the turn, the focus would already be on the new page.
        if (last && last->page != row.page)
            trial.Then([&, last] {
                EXPECT_TRUE(keys::Focused(*last->field))
                    << "Alt+" << last->letter << " on page " << last->page;
                trial.Ctrl(VK_NEXT);
            });
        trial.Then([&, row, last] {
            if (last && last->page == row.page) {
                EXPECT_TRUE(keys::Focused(*last->field))
                    << "Alt+" << last->letter << " on page " << last->page;
            }
            EXPECT_EQ(f.ActivePage(), row.page);
            test::KeyTrial::Alt(row.letter);
        });
        last = &row;
    }
    // No further key follows the last row, so its field is checked here. Escape then ends the
    // loop.
    trial.Then([&, last] {
        EXPECT_TRUE(keys::Focused(*last->field)) << "Alt+" << last->letter;
        test::KeyTrial::Key(VK_ESCAPE);
    });
    EXPECT_EQ(trial.Run(f), IDCANCEL);
}

// The schedule's columns are wide enough for their texts in the form's font ("12:30:00", not
// "12:30:…"), also after a row is added.
TEST_F(ProjectModeTest, TheScheduleColumnsShowTheirWholeTexts) {
    // The longest entry the list can show: two digits in the day, the hour, the minute and the
    // second, and all seven weekdays.
    timeAnswers.push_back(At(31, 23, 59, 59, {1, 2, 3, 4, 5, 6, 7}));
    auto form = Make();
    Run(*form, [&](TfrmProperty& f) {
        f.ShowPage(2);
        f.btnAddClick(0);
        const ui::ListView& list = f.lsvTimeSetting;
        ASSERT_EQ(list.Count(), 3);
        for (int row = 0; row < list.Count(); ++row)
            for (int column = 0; column < 3; ++column) {
                const std::string text = list.ItemText(row, column);
                // The list leaves a margin of 6 pixels on either side of a cell's text.
                EXPECT_GE(list.ColumnWidth(column), list.TextWidth(text) + 12)
                    << "row " << row << " column " << column << ": " << text;
            }
    });
}

// Pasted text goes into a number field only when it is a number the field can take: "-" only
// at the start of a field that goes below zero.
TEST_F(ProjectModeTest, APasteIntoANumberFieldTakesNumbersOnly) {
    auto form = Make();
    // Puts a text on the clipboard and pastes it over the whole content of a field. The lambda
    // returns nothing, which the ASSERT inside it requires.
    auto paste = [](HWND field, const wchar_t* text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // Includes the terminating zero that the clipboard's text format calls for: "12" takes
        // three characters.
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(GlobalLock(data), text, bytes);
        GlobalUnlock(data);
        // From here on the memory belongs to the system and must not be freed by the test. The
        // clipboard also requires a movable block, hence the flag above.
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
        // Selects everything, so an accepted text replaces the content. Without it "12" would be
        // inserted into the number already there.
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_PASTE, 0, 0);
    };
    Run(*form, [&](TfrmProperty& f) {
        // The cases build on each other: a refused paste leaves what the previous case put there.
        // "-3" is refused in a field that starts at 0 and leaves 12. "7x" is refused as a whole
        // and not cut down to 7, whereas the line break after "15" is dropped.
        const struct {
            ui::SpinEdit& field;
            const wchar_t* text;
            const char* after;
        } cases[] = {
            {f.speMaxHistory, L"abc", "65535"}, {f.speMaxHistory, L"12", "12"},
            {f.speMaxHistory, L"-3", "12"},     {f.spePerfectInterval, L"-1", "-1"},
            {f.spePerfectInterval, L"7x", "-1"}, {f.spePerfectInterval, L"15\r\n", "15"},
        };
        for (const auto& c : cases) {
            paste(c.field.Handle(), c.text);
            EXPECT_EQ(c.field.Text(), c.after) << Narrow(c.text);
        }
    });
}

// A number out of its field's range (or no number at all) is refused at OK with a message
// that names the field and its range; the field's page is shown and the field selected.
TEST_F(ProjectModeTest, WrongNumbersAreRefusedNamingTheFieldOnItsPage) {
    // The field is a pointer to a member, as each case creates a form of its own and the table
    // exists before any of them.
    struct Case {
        ui::SpinEdit TfrmProperty::*field;
        const char* text;
        std::string message;
        int page;
    };
    // Most numbers are one step or a little beyond a limit; two cases hold no number at all, an
    // empty text and letters. They get the same message with the range, so no text is read as 0 by
    // default.
    const Case cases[] = {
        {&TfrmProperty::spePerfectInterval, "-2",
         "「完全実行の間隔」には -1 から 32767 までの整数を入れてください", 1},
        {&TfrmProperty::speMaxHistory, "70000",
         "「履歴の最大数」には 0 から 65535 までの整数を入れてください", 1},
        {&TfrmProperty::speMaxHistory, "", "「履歴の最大数」には 0 から 65535 までの整数を入れてください", 1},
        {&TfrmProperty::speInterval, "9999999",
         "「間隔指定」には 0 から 65535 までの整数を入れてください", 2},
        {&TfrmProperty::speRemovalGuard, "101",
         "「削除を保留する割合」には 0 から 100 までの整数を入れてください", 3},
        {&TfrmProperty::speErrorRange, "abc",
         "「タイムスタンプ誤差許容」には 0 から 65535 までの整数を入れてください", 3},
        {&TfrmProperty::speWarnAfterDays, "4000",
         "「警告までの日数」には 0 から 3650 までの整数を入れてください", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto form = Make();
        prompter.ExpectMessage("プロジェクト設定エラー", c.message, MB_OK | MB_ICONERROR, code::kOk);
        const int result = Run(*form, [&](TfrmProperty& f) {
            ui::SpinEdit& field = f.*c.field;
            // As a text that came in some other way than typing would stand.
            SetWindowTextW(field.Handle(), Wide(c.text).c_str());
            // Starts from a page other than the field's, so that the change of page made by the
            // refusal can be seen.
            f.ShowPage(c.page == 1 ? 2 : 1);
            f.btnOkClick();
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_EQ(f.ActivePage(), c.page);
            EXPECT_TRUE(keys::Focused(field));
        });
        EXPECT_EQ(result, IDCANCEL);
        // Checked inside the loop as well as in TearDown, so that a missing message is reported
        // with the case it belongs to.
        EXPECT_EQ(prompter.Verdict(), "");
    }
}

// Two attempts that fail for different reasons, each started from another page. A blank name
// counts as empty and is the only thing reported at the first OK.
TEST_F(ProjectModeTest, AnEmptyNameIsRefusedAndAPathProblemShowsItsField) {
    auto form = Make();
    prompter.ExpectMessage("プロジェクト設定エラー", "「名前」を入れてください", MB_OK | MB_ICONERROR,
                           code::kOk);
    prompter.ExpectMessage("プロジェクト設定エラー",
                           std::string(str::kPropHistoryInDestinationText), MB_OK | MB_ICONERROR,
                           code::kOk);
    Run(*form, [&](TfrmProperty& f) {
        f.edtProjectName.SetText("  ");
        f.ShowPage(3);
        f.btnOkClick();
        EXPECT_EQ(f.ActivePage(), 1);
        EXPECT_TRUE(keys::Focused(f.edtProjectName));
        f.edtProjectName.SetText("日次");
        // SetUp's destination is V:\backup\, so this folder lies inside it. The message is about
        // two fields; the focus goes to the history field.
        f.edtHistoryDestination.SetText("V:\\backup\\history\\");
        f.ShowPage(2);
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.ActivePage(), 1);
        EXPECT_TRUE(keys::Focused(f.edtHistoryDestination));
    });
}

// A project without a destination would end every run without copying anything: OK refuses
// it from any page, showing the general page with the field selected.
TEST_F(ProjectModeTest, AnEmptyDestinationIsRefusedOnItsPage) {
    auto form = Make();
    prompter.ExpectMessage("プロジェクト設定エラー", "「ディスティネーション」を入れてください",
                           MB_OK | MB_ICONERROR, code::kOk);
    Run(*form, [&](TfrmProperty& f) {
        // The handler for leaving the field is not called here. It would turn the empty text into
        // a lone separator, as the test of the trailing separator shows.
        f.edtDestination.SetText("");
        f.ShowPage(3);
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.ActivePage(), 1);
        EXPECT_TRUE(keys::Focused(f.edtDestination));
    });
    EXPECT_EQ(form->ProjectRecord.Destination, project.Destination);
}

// An item without an address names nothing to back up: OK refuses it, for each kind of item,
// and leaves the field selected; the record keeps its address.
TEST_F(ItemModeTest, AnEmptyAddressIsRefusedAtOk) {
    // The sub-folder from SetUp is kept for all three kinds, so the blank address is the one thing
    // wrong with the item and a single message is due.
    for (uint8_t category : {kCategoryFile, kCategoryFolder, kCategoryRegistry}) {
        SCOPED_TRACE(static_cast<int>(category));
        item.Category = category;
        auto form = Make();
        prompter.ExpectMessage("アイテム設定エラー", "「対象アドレス」を入れてください",
                               MB_OK | MB_ICONERROR, code::kOk);
        Run(*form, [&](TfrmProperty& f) {
            f.edtAddress.SetText(" ");
            f.btnOkClick();
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_TRUE(keys::Focused(f.edtAddress));
        });
        EXPECT_EQ(form->ItemRecord.Address, item.Address);
        EXPECT_EQ(prompter.Verdict(), "");
    }
}

// A registry item exports to the file its sub-folder names: an empty one is refused at OK.
TEST_F(ItemModeTest, ARegistryItemWithoutItsFileIsRefusedAtOk) {
    item.Category = kCategoryRegistry;
    item.Address = "HKEY_CURRENT_USER\\Software\\Orvane";
    item.DestinationSubFolder = "orvane.reg";
    auto form = Make();
    prompter.ExpectMessage("アイテム設定エラー",
                           "「ディスティネーションサブフォルダ」を入れてください",
                           MB_OK | MB_ICONERROR, code::kOk);
    Run(*form, [&](TfrmProperty& f) {
        f.cmbDestinationSubFolder.SetText("");
        f.btnOkClick();
        EXPECT_FALSE(f.ModalEnded());
        // The focus is in the edit inside the combo box, which is a child window of it, so
        // comparing with the box's own handle would not do.
        EXPECT_TRUE(IsChild(f.cmbDestinationSubFolder.Handle(), GetFocus()));
    });
    EXPECT_EQ(form->ItemRecord.DestinationSubFolder, "orvane.reg");
}

// A mask that cannot match what it says is pointed out at OK: No goes back to the field, Yes
// keeps the mask as written.
TEST_F(ItemModeTest, MasksThatMatchNothingArePointedOutAtOk) {
    // A mask typed into one of the two mask fields and the warning it must cause, with the field's
    // name and the mask in it.
    struct Case {
        ui::Edit TfrmProperty::*field;
        const char* mask;
        std::string message;
    };
    // A comma between masks gives the same warning as a semicolon: either one is taken as part of
    // a single mask, while masks are separated by blanks as in "*.doc *.xls".
    const Case cases[] = {
        {&TfrmProperty::edtFileMask, "*.txt;*.doc",
         str::FormatAll(str::kFieldMaskSemicolon, {"検索マスク", "*.txt;*.doc"})},
        {&TfrmProperty::edtFileMask, "[", str::FormatAll(str::kFieldMaskBracket, {"検索マスク", "["})},
        {&TfrmProperty::edtExcludeMask, "*.tmp,*.bak",
         str::FormatAll(str::kFieldMaskSemicolon, {"除外マスク", "*.tmp,*.bak"})},
        {&TfrmProperty::edtExcludeMask, "a|b",
         str::FormatAll(str::kFieldMaskBadCharacter, {"除外マスク", "a|b"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto form = Make();
        // Both warnings have the same text, as the mask is not changed in between. The No leaves
        // the dialog open with the field in focus, and the Yes at the second OK ends it.
        prompter.ExpectMessage("アイテム設定エラー", c.message, MB_YESNO | MB_ICONWARNING, code::kNo);
        prompter.ExpectMessage("アイテム設定エラー", c.message, MB_YESNO | MB_ICONWARNING, code::kYes);
        const int result = Run(*form, [&](TfrmProperty& f) {
            (f.*c.field).SetText(c.mask);
            f.btnOkClick();
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_TRUE(keys::Focused(f.*c.field));
            f.btnOkClick();
            EXPECT_TRUE(f.ModalEnded());
        });
        EXPECT_EQ(result, IDOK);
        // Picks the record's text that belongs to the case's field, so that a mask stored in the
        // wrong place is noticed.
        EXPECT_EQ(c.field == &TfrmProperty::edtFileMask ? form->ItemRecord.FileMask
                                                        : form->ItemRecord.ExcludeMask,
                  c.mask);
        EXPECT_EQ(prompter.Verdict(), "");
    }
}

// As in project mode, but with the window's title on the message and with fields that may be
// disabled. The numbers are one above their upper limits, for instance 128 for a delay of at most
// 127.
TEST_F(ProgramModeTest, WrongNumbersAreRefusedNamingTheFieldOnItsPage) {
    struct Case {
        ui::SpinEdit TfrmProperty::*field;
        const char* text;
        std::string message;
        int page;
    };
    const Case cases[] = {
        {&TfrmProperty::speLogSizeLimit, "1048577",
         "「最大サイズ」には 0 から 1048576 までの整数を入れてください", 4},
        {&TfrmProperty::speDelay, "128",
         str::FormatAll(str::kFieldNumberRange, {ui::FieldName(str::kPropLblDelay), "0", "127"}), 6},
        {&TfrmProperty::speEngineSilence, "1441",
         str::FormatAll(str::kFieldNumberRange,
                        {ui::FieldName(str::kPropLblEngineSilence), "0", "1440"}),
         6},
        {&TfrmProperty::speIdleCPU, "101",
         str::FormatAll(str::kFieldNumberRange, {ui::FieldName(str::kPropLblIdleCpu), "0", "100"}),
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto form = Make();
        prompter.ExpectMessage("Orvane のプロパティ", c.message, MB_OK | MB_ICONERROR, code::kOk);
        Run(*form, [&](TfrmProperty& f) {
            // Chooses CPU usage in all cases, because its number field is disabled under the other
            // choice. Setting the marks alone does not enable it, so the click handler is called
            // afterwards with 1 for CPU usage.
            f.rdbCPU.SetChecked(true);
            f.rdbOII.SetChecked(false);
            f.rdbIdleClick(1);
            SetWindowTextW((f.*c.field).Handle(), Wide(c.text).c_str());
            // Page 5 is the project list and is expected by no case, so the refusal has to change
            // the page each time.
            f.ShowPage(5);
            f.btnOkClick();
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_EQ(f.ActivePage(), c.page);
            EXPECT_TRUE(keys::Focused(f.*c.field));
        });
        EXPECT_TRUE(calls.empty()); // nothing saved
        EXPECT_EQ(prompter.Verdict(), "");
    }
}

} // namespace
} // namespace orv
