// The select-and-run dialog as it runs under Wine, each showing scripted: the project choice
// and what the command then runs, the time panel with its buttons, help and hints.
#include "editor/select_project_win.h"

#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "support/locale_pattern.h"
#include "ui/dpi.h"
#include "ui/dpi_win.h"
#include "support/key_trial.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace orv::editor {
namespace {

// The defaulted comparison lets a test compare a whole list of calls at once, so a missing, extra
// or swapped help call fails as surely as a wrong context number.
struct HelpCall {
    std::string file;
    unsigned context;
    bool operator==(const HelpCall&) const = default;
};

// Keeps each request for a help page instead of opening one. The dialogs get a plain pointer to
// it, so it is declared ahead of them in each test and outlives them.
class RecordingHelp : public platform::Help {
  public:
    std::vector<HelpCall> calls;
    // The first argument is dropped, so these tests say nothing about it. True tells the caller
    // that the page was shown.
    bool ShowContext(unsigned long, const std::string& chm, unsigned context) override {
        calls.push_back({chm, context});
        return true;
    }
    void CloseAll() override {}
};

const char kHelpFile[] = "C:\\Orvane\\Orvane.chm";

// Gives four projects of which indexes 0 and 2 are active. The dialog ticks the active ones at the
// start, which is why the tests expect {0, 2} before the user touches anything.
TQProjectSections Projects() {
    TQProjectSections out;
    const std::pair<const char*, bool> list[] = {
        {"日次バックアップ", true}, {"写真", false}, {"書類", true}, {"レジストリ", false}};
    for (auto [name, active] : list) {
        TQProjectSection p;
        p.Name = name;
        p.Active = active;
        // The path is built from the name, so the run callback can tell that name and path still
        // belong to the same project: "写真" must arrive with C:\p\写真.ovp.
        p.ProjectPath = std::string("C:\\p\\") + name + ".ovp";
        out.push_back(p);
    }
    // The other three keep the default date and are shown as "なし". The seconds must differ from
    // the other parts of this date, because the display test looks for "30" to prove that seconds
    // are left out; a day or minute of 30 would break that check.
    out[2].LastGoodRunDate = FromCivil({2027, 1, 2, 21, 5, 30}); // 書類 ran well last
    return out;
}

// The cast is unchecked, so it may be used only on a form that the test itself handed to the
// runner as a TfrmSelectProject.
TfrmSelectProject& Form(ui::ModalForm& f) {
    return static_cast<TfrmSelectProject&>(f);
}

// The buffer starts zeroed, so a failed call gives an empty string; a caption beyond 255
// characters would be cut.
std::string Caption(HWND hwnd) {
    wchar_t buf[256]{};
    GetWindowTextW(hwnd, buf, 256);
    return Narrow(buf);
}

// One run of the select-and-run command: what the user does in the dialog, the result it
// ends with and the projects handed to the run queue.
struct RunCase {
    const char* name;
    std::function<void(TfrmSelectProject&)> user;
    int result;
    // Names in the order of the project list, whatever order the user ticked them in.
    std::vector<std::string> runs;
};

class SelectAndRun : public testing::TestWithParam<RunCase> {};

// Drives the whole command: the scripted step plays the user, and the callback stands where the
// run queue would be and notes each project it is given.
TEST_P(SelectAndRun, RunsTheTickedProjectsInListOrder) {
    const RunCase& c = GetParam();
    ui::ScriptedModalRunner runner;
    // The step's own result is one no button gives, so the result shows who ended the form.
    runner.Expect([&](ui::ModalForm& f) { c.user(Form(f)); }, IDABORT);
    RecordingHelp help;
    std::vector<std::string> runs;
    const TQProjectSections projects = Projects();
    // The checks inside the callback run once for each project handed over, so a case that runs
    // nothing tests only the result and the empty list.
    int result = SelectAndRunProjects(projects, runner, nullptr, &help, kHelpFile,
                                      [&](const TQProjectSection& p) {
                                          EXPECT_EQ(p.ProjectPath, "C:\\p\\" + p.Name + ".ovp");
                                          EXPECT_EQ(p.RealtimeFolder, "");
                                          runs.push_back(p.Name);
                                      });
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(runs, c.runs);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and consist of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialog, SelectAndRun,
    testing::Values(
        RunCase{"OkAtOnceRunsTheActive",
                [](TfrmSelectProject& d) { d.btnOk.Click(); },
                IDOK,
                {"日次バックアップ", "書類"}},
        RunCase{"NothingTicked",
                [](TfrmSelectProject& d) {
                    // Takes away the ticks that the active projects brought. OK with nothing
                    // ticked is still accepted: the result is IDOK and the run list stays empty.
                    d.clbProjectList.CheckAll(false);
                    d.btnOk.Click();
                },
                IDOK,
                {}},
        RunCase{"TickedByHandInListOrder",
                [](TfrmSelectProject& d) {
                    // Project 3 is ticked before 1, and 2 keeps its tick from being active. With 0
                    // cleared the set is {1, 2, 3}, and the runs must follow the list, not the
                    // order of these calls.
                    d.clbProjectList.SetChecked(3, true);
                    d.clbProjectList.SetChecked(0, false);
                    d.clbProjectList.SetChecked(1, true);
                    d.btnOk.Click();
                },
                IDOK,
                {"写真", "書類", "レジストリ"}},
        RunCase{"AllRunsEveryProject",
                [](TfrmSelectProject& d) {
                    // Starting from no ticks shows that the button does not depend on them. After
                    // the click CheckedProjects names all four, and the separate result code tells
                    // this way out from a plain OK.
                    d.clbProjectList.CheckAll(false);
                    d.btnAll.Click();
                    EXPECT_EQ(d.CheckedProjects(), (std::vector<int>{0, 1, 2, 3}));
                },
                TfrmSelectProject::kResultAll,
                {"日次バックアップ", "写真", "書類", "レジストリ"}},
        RunCase{"CancelRunsNone", [](TfrmSelectProject& d) { d.btnCancel.Click(); }, IDCANCEL, {}},
        RunCase{"CaptionCloseRunsNone",
                [](TfrmSelectProject& d) { SendMessageW(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
                IDCANCEL,
                {}},
        RunCase{"EscapeRunsNone",
                [](TfrmSelectProject& d) {
                    // A hand-made key message is passed to the dialog manager, which turns Escape
                    // into the IDCANCEL command. It is addressed to the list because that is where
                    // the focus stands when a user presses the key.
                    MSG m{d.clbProjectList.Handle(), WM_KEYDOWN, VK_ESCAPE, 0};
                    IsDialogMessageW(d.Handle(), &m);
                },
                IDCANCEL,
                {}},
        RunCase{"EnterIsOk",
                [](TfrmSelectProject& d) {
                    // The list is no push button, so the dialog manager takes Enter as a press of
                    // the default button. The runs equal those of a click on OK with the ticks
                    // untouched.
                    MSG m{d.clbProjectList.Handle(), WM_KEYDOWN, VK_RETURN, 0};
                    IsDialogMessageW(d.Handle(), &m);
                },
                IDOK,
                {"日次バックアップ", "書類"}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(SelectProject, TheProjectChoiceAsShown) {
    ui::ScriptedModalRunner runner;
    RecordingHelp help;
    // Visibility, focus and layout hold only while the form is up, so they are checked inside the
    // step. It clicks no closing button; the IDCANCEL at its end is what Run gives back.
    runner.Expect(
        [&](ui::ModalForm& f) {
            TfrmSelectProject& d = Form(f);
            EXPECT_EQ(Caption(d.Handle()), "実行するプロジェクトの選択");
            EXPECT_TRUE(IsWindowVisible(d.pnlSelect.Handle()));
            EXPECT_FALSE(IsWindowVisible(d.pnlTimeSet.Handle()));
            EXPECT_TRUE(GetWindowLongW(d.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
            EXPECT_EQ(GetFocus(), d.clbProjectList.Handle());
            // A fatal check inside the lambda leaves only the lambda, which is enough here: the
            // item reads that follow need all four entries.
            ASSERT_EQ(d.clbProjectList.Count(), 4);
            EXPECT_EQ(d.clbProjectList.ItemText(1), "写真");
            EXPECT_EQ(d.CheckedProjects(), (std::vector<int>{0, 2}));
            // Beside each project, under a header, its last good run in the user's format.
            ASSERT_EQ(d.clbProjectList.ColumnCount(), 2);
            EXPECT_FALSE(GetWindowLongW(d.clbProjectList.Handle(), GWL_STYLE) & LVS_NOCOLUMNHEADER);
            EXPECT_EQ(d.clbProjectList.ItemText(0, 1), "なし");
            EXPECT_EQ(d.clbProjectList.ItemText(3, 1), "なし");
            const std::string good = d.clbProjectList.ItemText(2, 1);
            // regex_match must cover the whole text, so it has to begin with the user's short
            // date, followed by a space and the time. The pattern comes from the locale, which
            // keeps the test independent of the date order.
            EXPECT_TRUE(std::regex_match(good, std::regex(test::ShortDatePattern() + " .*")))
                << good;
            EXPECT_NE(good.find("2027"), std::string::npos) << good;
            EXPECT_NE(good.find("05"), std::string::npos) << good;
            EXPECT_EQ(good.find("30"), std::string::npos) << "no seconds: " << good;
            RECT listArea{};
            // The client area leaves out the border and any vertical scroll bar, so it is the
            // width that the two columns really have.
            GetClientRect(d.clbProjectList.Handle(), &listArea);
            EXPECT_LE(d.clbProjectList.ColumnWidth(0) + d.clbProjectList.ColumnWidth(1),
                      listArea.right - listArea.left)
                << "both columns are seen without scrolling";
            EXPECT_GT(d.clbProjectList.ColumnWidth(0), d.clbProjectList.ColumnWidth(1));

            // One row for each control. An empty text means that the caption is not compared, and
            // a help number of 0 that the control has no page of its own.
            struct Shown {
                const ui::Control& control;
                const char* text;
                const char* hint;
                int help;
            } shown[] = {
                {d.lblSelect, "実行するプロジェクトの選択(&S)", "", 0},
                {d.clbProjectList, "", "実行するプロジェクトを選択します", 211},
                {d.btnOk, "OK", "選択したプロジェクトを実行します", 0},
                {d.btnAll, "すべて(&A)", "選択/非選択に関わらず，全てのプロジェクトを実行します",
                 0},
            };
            for (const Shown& s : shown) {
                if (*s.text) {
                    EXPECT_EQ(s.control.Text(), s.text);
                }
                EXPECT_EQ(s.control.Hint(), s.hint) << s.text;
                EXPECT_EQ(s.control.HelpContext(), s.help) << s.text;
            }

            // Entries stay where they are when dragged.
            RECT first = d.clbProjectList.ItemRect(0, LVIR_LABEL);
            // Rows 0 and 2 are the start and the end of the attempted drag. The offsets of 10 and
            // 4 put the points inside the labels, in the client coordinates that mouse messages
            // carry.
            RECT third = d.clbProjectList.ItemRect(2, LVIR_LABEL);
            HWND list = d.clbProjectList.Handle();
            SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM(first.left + 10, first.top + 4));
            // Asked straight after the press, before the pointer moves: a list that took drags
            // would already be waiting for one here.
            EXPECT_FALSE(d.clbProjectList.DragPending());
            SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON,
                         MAKELPARAM(third.left + 10, third.top + 4));
            SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(third.left + 10, third.top + 4));
            EXPECT_EQ(d.clbProjectList.ItemText(0), "日次バックアップ");
            EXPECT_EQ(d.clbProjectList.ItemText(2), "書類");

            // The access key of the label leads to the list.
            SetFocus(d.btnAll.Handle());
            // Bit 29 of the last value says that Alt is held, as in a real WM_SYSCHAR. A label
            // cannot take the focus, so the dialog manager gives it to the next control that can.
            // The focus was put on another button first, otherwise the check would pass without
            // any effect of the key.
            MSG alt{d.btnAll.Handle(), WM_SYSCHAR, 's', 1 << 29};
            IsDialogMessageW(d.Handle(), &alt);
            EXPECT_EQ(GetFocus(), d.clbProjectList.Handle());

            // Two ways to help are tried in turn: the button asks for the page of the whole panel,
            // 11, and the WM_HELP message for that of the list, 211. The order matters for the
            // comparison after the run.
            d.btnHelpExecute.Click();
            // The context number in the structure is left at 0, so 211 can come only from the
            // control whose window is named here.
            HELPINFO info{sizeof info, HELPINFO_WINDOW, 0, d.clbProjectList.Handle(), 0, {}};
            SendMessageW(d.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        },
        IDCANCEL);
    TfrmSelectProject dialog(Projects(), &help, kHelpFile);
    EXPECT_EQ(runner.Run(dialog, nullptr), IDCANCEL);
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{kHelpFile, 11}, {kHelpFile, 211}}));
}

TEST(SelectProject, TheTimePanelPresetChangedAndReadBack) {
    ui::ScriptedModalRunner runner;
    RecordingHelp help;
    ui::ScriptedPrompter prompter;
    // Day 31 with six weekdays: asked about, and kept.
    prompter.ExpectMessage("時間の設定", str::FormatAll(str::kTimeDayAndWeekDayText, {"31", "31"}),
                           MB_YESNO | MB_ICONWARNING, ui::prompt_code::kYes);
    TfrmSelectProject dialog(Projects(), &help, kHelpFile, &prompter);
    // The windows are made before the mode and the preset are set, and the form is run only
    // afterwards. The step then reads the preset back from the shown panel.
    ASSERT_TRUE(dialog.CreateForm(nullptr));
    dialog.TimeSetting = true;
    // Day, hour, minute, then the weekdays from Sunday on: the 15th at 9:30, with Sunday and
    // Wednesday ticked.
    TfrmSelectProject::TimeValues preset{
        15, 9, 30, {true, false, false, true, false, false, false}};
    dialog.PresetTime(preset);

    runner.Expect(
        [&](ui::ModalForm& f) {
            TfrmSelectProject& d = Form(f);
            EXPECT_EQ(Caption(d.Handle()), "時間の設定");
            RECT r{};
            GetWindowRect(d.Handle(), &r);
            // The outer height is compared, caption and border included, scaled to the DPI of the
            // window so that the check does not depend on the display setting.
            EXPECT_EQ(r.bottom - r.top, ui::ScaleForDpi(228, ui::DpiOf(d.Handle())));
            EXPECT_TRUE(IsWindowVisible(d.pnlTimeSet.Handle()));
            EXPECT_FALSE(IsWindowVisible(d.pnlSelect.Handle()));
            // Inside this step the name help means the button's rectangle and hides the recording
            // help service of the test.
            RECT client{}, okButton = d.btnTimeOk.Bounds(), help = d.btnHelp.Bounds(),
                           week = d.clbWeekDay.Bounds();
            GetClientRect(d.Handle(), &client);
            EXPECT_LE(help.bottom, client.bottom) << "the buttons fit the lower window";
            EXPECT_LE(week.bottom, client.bottom);
            EXPECT_GE(okButton.top, 0);
            EXPECT_EQ(d.ReadTime(), preset);

            // Same layout as in the project choice test. The "15" of the day field is the preset
            // day, so it must change together with the preset.
            struct Shown {
                const ui::Control& control;
                const char* text;
                const char* hint;
                int help;
            } shown[] = {
                {d.lblTimeSet, "時刻条件の設定", "", 0},
                {d.lblDay, "日にち(&D):", "", 0},
                {d.lblDayNote, "(0にすると無視)", "", 0},
                {d.speDay, "15", "日にちを設定します(0にすると，日にちには依存しなくなります)",
                 201},
                {d.lblTime, "時間(&T):", "", 0},
                {d.lblTimeNote, "(秒設定は無視)", "", 0},
                {d.dtpTime, "", "時間を指定します(秒設定は意味を持ちません)", 202},
                {d.lblWeekDay, "曜日(&W):", "", 0},
                {d.clbWeekDay, "", "実行する曜日を指定します", 203},
                {d.btnSelectAll, "全選択(&A)", "曜日を全て選択します", 204},
                {d.btnSelectRelease, "全解除(&R)", "曜日を全て選択解除します", 205},
            };
            for (const Shown& s : shown) {
                if (*s.text) {
                    EXPECT_EQ(s.control.Text(), s.text);
                }
                EXPECT_EQ(s.control.Hint(), s.hint) << s.text;
                EXPECT_EQ(s.control.HelpContext(), s.help) << s.text;
            }
            ASSERT_EQ(d.clbWeekDay.Count(), 7);
            const char* days[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                  "木曜日", "金曜日", "土曜日"};
            // Items of one column share their left edge, so the number of different edges is the
            // number of columns.
            std::set<LONG> columns;
            RECT weekClient{};
            GetClientRect(d.clbWeekDay.Handle(), &weekClient);
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(d.clbWeekDay.ItemText(i), days[i]);
                RECT item = d.clbWeekDay.ItemRect(i);
                columns.insert(item.left);
                EXPECT_LE(item.right, weekClient.right) << days[i] << " is seen whole";
                EXPECT_LE(item.bottom, weekClient.bottom) << days[i] << " is seen whole";
            }
            EXPECT_EQ(columns.size(), 2u) << "the weekdays stand in two columns";

            // Tab walks the panel from the day to the help button.
            EXPECT_EQ(GetFocus(), d.speDay.Handle());
            const ui::Control* order[] = {&d.dtpTime,          &d.clbWeekDay, &d.btnSelectAll,
                                          &d.btnSelectRelease, &d.btnTimeOk,  &d.btnTimeCancel,
                                          &d.btnHelp};
            HWND at = d.speDay.Handle();
            for (const ui::Control* next : order) {
                // FALSE asks for the next control, not the previous one. The walk goes on from the
                // window really found, so a single control out of place also shows in the steps
                // after it.
                at = GetNextDlgTabItem(d.Handle(), at, FALSE);
                EXPECT_EQ(at, next->Handle());
            }

            // Release comes before select, so each button has a visible effect: two ticks become
            // none, then none become seven.
            d.btnSelectRelease.Click();
            EXPECT_TRUE(d.clbWeekDay.CheckedIndexes().empty());
            d.btnSelectAll.Click();
            EXPECT_EQ(d.clbWeekDay.CheckedIndexes().size(), 7u);
            // Index 6 is Saturday. The six weekdays left, together with day 31, bring up the
            // question that the prompter was told to expect.
            d.clbWeekDay.SetChecked(6, false);
            d.speDay.SetValue(40); // beyond the month: held at 31
            // The 45 seconds must vanish: the values read back hold only hour and minute.
            d.dtpTime.SetHourMinute(23, 59, 45);
            // The help button asks for page 12 of the time panel, the message sent next for page
            // 205 of the release button.
            d.btnHelp.Click();
            HELPINFO info{sizeof info, HELPINFO_WINDOW, 0, d.btnSelectRelease.Handle(), 0, {}};
            SendMessageW(d.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            // Must stay the last action, since it reads the entries made above, asks the question
            // and, after Yes, ends the form.
            d.btnTimeOk.Click();
        },
        IDABORT);
    // IDOK and not the step's IDABORT proves that the panel's own button closed the form.
    EXPECT_EQ(runner.Run(dialog, nullptr), IDOK);
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(prompter.Verdict(), "");
    // Follows from the step: 40 held at 31, 23:59 without its seconds, and all weekdays but
    // Saturday. The values are read after the run, so they must outlast the closing of the form.
    TfrmSelectProject::TimeValues expected{31, 23, 59, {true, true, true, true, true, true, false}};
    EXPECT_EQ(dialog.ReadTime(), expected);
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{kHelpFile, 12}, {kHelpFile, 205}}));

    // Cancel from the time panel.
    runner.Expect([](ui::ModalForm& f) { Form(f).btnTimeCancel.Click(); }, IDABORT);
    EXPECT_EQ(runner.Run(dialog, nullptr), IDCANCEL);
}

TEST(SelectProject, AFreshDialogStartsAtDayZeroOnTheProjectChoice) {
    // No projects, no help service and no help file: the dialog must be created even so.
    TfrmSelectProject dialog({}, nullptr, "");
    ASSERT_TRUE(dialog.CreateForm(nullptr));
    EXPECT_FALSE(dialog.TimeSetting);
    EXPECT_EQ(dialog.speDay.Value(), 0);
    // Zero has to be allowed because it stands for "no particular day", as the note beside the
    // field says.
    EXPECT_EQ(dialog.speDay.Minimum(), 0);
    EXPECT_EQ(dialog.speDay.Maximum(), 31);
    EXPECT_EQ(dialog.clbProjectList.Count(), 0);
    EXPECT_FALSE(dialog.clbProjectList.AcceptDnD);
    dialog.btnHelpExecute.Click(); // no help service: nothing happens
}


// The time panel by keys alone in the real modal loop: the day has the focus, Alt+W moves to
// the weekdays, Alt+R clears them and Enter is refused (a time that no weekday lets fire)
// with the weekdays selected again; a day beyond 31 is refused naming the field; F1 opens the
// day's page; Enter then takes the entry.
TEST(SelectProject, KeyboardTrialOfTheTimePanel) {
    RecordingHelp help;
    ui::ScriptedPrompter prompter;
    // The two refusals are expected in this order: first the missing weekdays, then the day out of
    // range.
    prompter.ExpectMessage("時間の設定", std::string(str::kTimeNoWeekDayText),
                           MB_OK | MB_ICONERROR, ui::prompt_code::kOk);
    prompter.ExpectMessage("時間の設定", "「日にち」には 0 から 31 までの整数を入れてください",
                           MB_OK | MB_ICONERROR, ui::prompt_code::kOk);
    TfrmSelectProject dialog(Projects(), &help, kHelpFile, &prompter);
    ASSERT_TRUE(dialog.CreateForm(nullptr));
    dialog.TimeSetting = true;
    test::KeyTrial trial;
    // Each step first checks what the previous key did and sends the next key last. A key takes
    // effect only after the step returns to the message loop, so a check in the same step would
    // come too early.
    trial.Then([&] {
             EXPECT_EQ(GetFocus(), dialog.speDay.Handle());
             test::KeyTrial::Alt('w');
         })
        .Then([&] {
            EXPECT_EQ(GetFocus(), dialog.clbWeekDay.Handle());
            test::KeyTrial::Alt('r');
        })
        .Then([&] {
            EXPECT_TRUE(dialog.clbWeekDay.CheckedIndexes().empty());
            test::KeyTrial::Key(VK_RETURN);
        })
        .Then([&] {
            // The refused Enter must leave the form open and bring the user back to the field at
            // fault. Alt+A then ticks all weekdays, which removes the reason for the first
            // refusal.
            EXPECT_FALSE(dialog.ModalEnded());
            EXPECT_EQ(GetFocus(), dialog.clbWeekDay.Handle());
            test::KeyTrial::Alt('a');
        })
        .Then([&] { test::KeyTrial::Alt('d'); })
        .Then([&] {
            EXPECT_EQ(GetFocus(), dialog.speDay.Handle());
            // Typed digits are not held at 31 as a value set by code is: the 45 stays in the field
            // until Enter, which refuses it.
            test::KeyTrial::Type(L"45");
        })
        .Then([&] { test::KeyTrial::Key(VK_RETURN); })
        .Then([&] {
            EXPECT_FALSE(dialog.ModalEnded());
            EXPECT_EQ(GetFocus(), dialog.speDay.Handle());
            // The digit has to replace the refused 45, not join it. The day of 0 read at the end
            // shows that it did.
            test::KeyTrial::Type(L"0");
        })
        .Then([&] { test::KeyTrial::Key(VK_F1); })
        .Then([&] {
            // 201 is the page of the day field, which has the focus; the weekdays would have given
            // 203.
            EXPECT_EQ(help.calls, (std::vector<HelpCall>{{kHelpFile, 201}}));
            test::KeyTrial::Key(VK_RETURN);
        });
    EXPECT_EQ(trial.Run(dialog), IDOK);
    const TfrmSelectProject::TimeValues v = dialog.ReadTime();
    EXPECT_EQ(v.Day, 0);
    // All seven come from Alt+A after the first refusal, so the second refusal and the help call
    // have left the ticks alone.
    EXPECT_EQ(v.WeekDays, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    EXPECT_EQ(prompter.Verdict(), "");
}

// The project choice: the list has the focus, Alt+A is "すべて".
TEST(SelectProject, KeyboardTrialOfTheProjectChoice) {
    RecordingHelp help;
    TfrmSelectProject dialog(Projects(), &help, kHelpFile);
    // Nothing has to be set before the run here, so the form is not created by hand as in the time
    // panel trial.
    test::KeyTrial trial;
    trial.Then([&] {
        EXPECT_EQ(GetFocus(), dialog.clbProjectList.Handle());
        // The time panel uses the same letter for selecting all weekdays. The result shows that
        // the button of the visible panel answers, not that of the hidden one.
        test::KeyTrial::Alt('a');
    });
    EXPECT_EQ(trial.Run(dialog), TfrmSelectProject::kResultAll);
}

} // namespace
} // namespace orv::editor
