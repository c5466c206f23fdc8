// How well the projects are being backed up: which run is a good one, which projects have
// gone too long without one (days of clock in a table), the balloon once a day, and the next
// run the schedule starts, checked against the one-second due check itself.
#include "resident/backup_age.h"
#include "project/due_rules.h"
#include "resident/tray_state.h"
#include "strings/orvane_string.h"
#include "ui/tray_tip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// DateTime values count in days, so a minute is 1/1440 and a bare number is whole days: kNow - 8
// is eight days back, kNow + 60 * kMinute is one hour ahead.
constexpr double kMinute = 1.0 / 1440.0;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return FromCivil({y, mo, d, h, mi, s});
}

// Sunday 10 January 2027, noon.
const DateTime kNow = At(2027, 1, 10, 12, 0);

// Weekday numbers start at 1 for Sunday: the case with {4} expects Wednesday 13 January 2027. A
// `day` of 0 ties the appointment to no day of the month, while 5 restricts it to the fifth. An
// empty weekday list leaves every flag off, so such an appointment never comes due.
TQTime Every(int hour, int minute, std::initializer_list<int> weekdays = {1, 2, 3, 4, 5, 6, 7},
             int day = 0) {
    TQTime t;
    // Stored as a fraction of a day: 18:30 is 1110 minutes, or about 0.7708.
    t.Time = (hour * 60 + minute) * kMinute;
    t.Day = static_cast<int8_t>(day);
    for (int w : weekdays)
        t.WeekDay[static_cast<size_t>(w)] = true;
    return t;
}

// The count is narrowed to 16 bits, so an argument must stay within 65535 minutes, about 45 days;
// the longest used here is 1440.
TQExecuteSection Interval(int minutes) {
    TQExecuteSection e;
    e.Appointment = kAppointInterval;
    e.Interval = static_cast<uint16_t>(minutes);
    return e;
}
// The appointment flag is set even when `times` is empty. Two cases rely on that combination,
// which has to count as no schedule at all.
TQExecuteSection Appointments(TQTimes times) {
    TQExecuteSection e;
    e.Appointment = kAppointTime;
    e.Times = std::move(times);
    return e;
}
TQExecuteSection Unscheduled() {
    return TQExecuteSection{};
}
TQExecuteSection IdleOnly() {
    TQExecuteSection e;
    e.Appointment = kAppointIdle;
    e.IdleTime = 5;
    return e;
}

// A `lastGood` of 0 means there has never been a good run. `warnAfter` of -1 leaves the limit to
// the schedule, 0 turns the warning off, and a positive number is the project's own limit in days,
// which holds even without a schedule.
TQProjectSection Project(const char* name, DateTime lastGood, int32_t warnAfter = -1,
                         bool active = true, DateTime created = At(2020, 1, 1)) {
    TQProjectSection p;
    p.Name = name;
    p.ProjectPath = std::string("C:\\p\\") + name + ".ovp";
    p.Active = active;
    p.FirstCreatedDate = created;
    p.LastGoodRunDate = lastGood;
    p.WarnAfterDays = warnAfter;
    return p;
}

// --- the good run ---------------------------------------------------------------------------

struct RunCase {
    const char* name;
    RunOutcome run;
    bool good;
};
class GoodRun : public testing::TestWithParam<RunCase> {};
// A result code of 0 is needed but is not enough: a failed file, held removals or a run limited to
// a realtime folder each spoil it. The table sets one of these at a time, so a failing case points
// to the condition that was missed.
TEST_P(GoodRun, OnlyAWholeRunWithoutAnyFailureCounts) {
    EXPECT_EQ(IsGoodRun(GetParam().run), GetParam().good);
}
INSTANTIATE_TEST_SUITE_P(
    Runs, GoodRun,
    testing::Values(RunCase{"done", {0, false, false, false}, true},
                    RunCase{"aFileFailed", {0, true, false, false}, false},
                    RunCase{"removalsHeld", {0, false, true, false}, false},
                    RunCase{"cancelled", {99, false, false, false}, false},
                    RunCase{"failure", {999, false, false, false}, false},
                    RunCase{"projectNotFound", {1, false, false, false}, false},
                    RunCase{"destinationLabel", {2, false, false, false}, false},
                    RunCase{"realtimeFolderOnly", {0, false, false, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- too long without one ---------------------------------------------------------------------

struct StaleCase {
    const char* name;
    TQProjectSection project;
    TQExecuteSection execute;
    // The count for a project without any good run starts at the later of this date and its
    // creation. Created in 2020 with this at kNow - 2, it is two days old and not warned about;
    // created at kNow - 9 with this in 2020, it is nine days old and is.
    DateTime watchSince;
    int32_t days; // -1: not warned about
};
class Stale : public testing::TestWithParam<StaleCase> {};
TEST_P(Stale, WarnsAfterTheLimitOfTheSchedule) {
    const StaleCase& c = GetParam();
    const std::vector<StaleProject> stale =
        StaleProjects({c.project}, {c.execute}, kNow, c.watchSince);
    if (c.days < 0) {
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(stale.empty()) << stale.front().days;
        return;
    }
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].name, c.project.Name);
    EXPECT_EQ(stale[0].path, c.project.ProjectPath);
    EXPECT_EQ(stale[0].lastGood, c.project.LastGoodRunDate);
    // Whole days are reported, with the fraction dropped: 15.5 days against a limit of 14 gives
    // 15.
    EXPECT_EQ(stale[0].days, c.days);
}
// Early enough to have no influence on the count, and equal to the default creation date in
// Project(), so a case that leaves both alone depends on its last good run.
const DateTime kLongAgo = At(2020, 1, 1);
// Without a limit of its own, a project with an interval or a timed appointment is warned about
// after more than seven days. Idle-only and unscheduled projects have no such default, so even 30
// days stay silent unless they carry their own limit.
INSTANTIATE_TEST_SUITE_P(
    Days, Stale,
    testing::Values(
        StaleCase{"interval8Days", Project("a", kNow - 8), Interval(90), kLongAgo, 8},
        StaleCase{"appointments8Days", Project("a", kNow - 8), Appointments({Every(9, 0)}),
                  kLongAgo, 8},
        StaleCase{"interval6Days", Project("a", kNow - 6), Interval(90), kLongAgo, -1},
        // "Older than" the limit: the seventh day itself is not yet.
        StaleCase{"exactly7Days", Project("a", kNow - 7), Interval(90), kLongAgo, -1},
        StaleCase{"unscheduled30Days", Project("a", kNow - 30), Unscheduled(), kLongAgo, -1},
        StaleCase{"idleOnly30Days", Project("a", kNow - 30), IdleOnly(), kLongAgo, -1},
        // Appointments switched on without a time never run: not a schedule.
        StaleCase{"appointmentsWithoutTimes", Project("a", kNow - 30), Appointments({}), kLongAgo,
                  -1},
        StaleCase{"limit0NeverWarns", Project("a", kNow - 300, 0), Interval(90), kLongAgo, -1},
        StaleCase{"ownLimitOnAManualProject", Project("a", kNow - 4, 3), Unscheduled(), kLongAgo,
                  4},
        StaleCase{"ownLimitNotReached", Project("a", kNow - 10, 14), Interval(90), kLongAgo, -1},
        StaleCase{"ownLimitPassed", Project("a", kNow - 15.5, 14), Interval(90), kLongAgo, 15},
        StaleCase{"inactive", Project("a", kNow - 30, -1, false), Interval(90), kLongAgo, -1},
        // Never a good run: from its creation, or from when good runs began to be kept.
        StaleCase{"neverGoodCreated9DaysAgo", Project("a", 0, -1, true, kNow - 9), Interval(90),
                  kLongAgo, 9},
        StaleCase{"neverGoodCreated5DaysAgo", Project("a", 0, -1, true, kNow - 5), Interval(90),
                  kLongAgo, -1},
        StaleCase{"neverGoodSinceKept2Days", Project("a", 0), Interval(90), kNow - 2, -1},
        StaleCase{"neverGoodSinceKept10Days", Project("a", 0), Interval(90), kNow - 10, 10},
        // A good run is a fact, whenever the keeping began.
        StaleCase{"goodRunBeforeTheKeeping", Project("a", kNow - 20), Interval(90), kNow - 1,
                  20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaleProjects, ListOrderAndMissingEntriesLeftOut) {
    TQProjectSection missing = Project("gone", kNow - 30);
    // This path text marks a list entry whose project could not be found. At 30 days without a
    // good run the entry would otherwise be reported, so its absence shows that the path alone
    // excludes it.
    missing.ProjectPath = "Not Found";
    // Projects and schedules are matched by position, so both lists need the same length and
    // order. The result keeps the list order and is not sorted by age: "b" with 9 days comes
    // before "a" with 20.
    const std::vector<StaleProject> stale = StaleProjects(
        {Project("b", kNow - 9), Project("fresh", kNow - 1), missing, Project("a", kNow - 20)},
        {Interval(60), Interval(60), Interval(60), Interval(60)}, kNow, kLongAgo);
    ASSERT_EQ(stale.size(), 2u);
    EXPECT_EQ(stale[0].name, "b");
    EXPECT_EQ(stale[1].name, "a");
}

TEST(StaleBalloonDay, OnceADayAndNotAgainAfterARestartThatDay) {
    StaleBalloonDay day;
    EXPECT_FALSE(day.Due(false, kNow)) << "nothing stale, nothing to say";
    ASSERT_TRUE(day.Due(true, kNow));
    // The test records the balloon as shown in a separate call after Due has said yes; from then
    // on that calendar day is used up.
    day.Shown(kNow);
    // The checks of the rest of the day say nothing more.
    for (DateTime t = kNow; t < At(2027, 1, 11); t += 0.1)
        EXPECT_FALSE(day.Due(true, t));
    // The steps of 0.1 day above do not land on the last second before midnight, so that edge is
    // checked by itself.
    EXPECT_FALSE(day.Due(true, At(2027, 1, 10, 23, 59, 59)));
    // A program started again the same day, with the day it stored.
    StaleBalloonDay restarted(day.ShownDay());
    EXPECT_FALSE(restarted.Due(true, At(2027, 1, 10, 18, 0)));
    // The next day, once more.
    EXPECT_TRUE(restarted.Due(true, At(2027, 1, 11, 0, 0, 1)));
    // Only about twelve hours have passed since the first balloon at noon. The rule goes by
    // calendar day, not by 24 hours, so this one is allowed and then blocks the rest of 11
    // January.
    restarted.Shown(At(2027, 1, 11, 0, 0, 1));
    EXPECT_FALSE(restarted.Due(true, At(2027, 1, 11, 9, 0)));
}

// --- the next scheduled run -------------------------------------------------------------------

struct NextCase {
    const char* name;
    TQExecuteSection execute;
    DateTime previous;
    DateTime now;
    // Empty when no time can be named: nothing is scheduled, or the start also depends on the
    // machine being idle.
    std::optional<DateTime> next;
};
class NextRunTest : public testing::TestWithParam<NextCase> {};

// Checks NextRunOf twice: against the time in the table, and against a simulation that steps
// CheckDue forward from `now`. The prediction and the real due check must agree, so a change to
// the rules in one has to be matched in the other.
TEST_P(NextRunTest, IsWhenTheDueCheckStartsTheProject) {
    const NextCase& c = GetParam();
    TQProjectSection p = Project("a", 0);
    p.PreviousExecuted = c.previous;
    const std::optional<DateTime> next = NextRunOf(p, c.execute, c.now);
    ASSERT_EQ(next.has_value(), c.next.has_value());
    if (next) {
        // The tolerance of 1e-7 day is about 9 milliseconds, enough for rounding in the day
        // fractions and far below the one second the schedule works in.
        EXPECT_NEAR(*next, *c.next, 1e-7) << ToCivil(*next).day << " " << ToCivil(*next).hour;
    }

    // The one-second check, run every ten seconds from `now` by a machine never idle, first
    // starts the project in the minute named (and not at all when none is named).
    std::optional<DateTime> due;
    // Forty days reach past the farthest case, 5 February, which is almost 26 days ahead. The last
    // argument of 0 is the idle time, and `p` is not updated inside the loop, so the search ends
    // at the first start.
    for (DateTime t = c.now; t < c.now + 40 && !due; t += 10.0 / 86400)
        if (CheckDue(p, c.execute, t, 0).due) due = t;
    ASSERT_EQ(due.has_value(), next.has_value());
    if (due) {
        EXPECT_GE(*due + 1e-7, *next);
        // The ten-second steps may pass the exact moment, so the start is accepted anywhere within
        // the minute that begins at the predicted time.
        EXPECT_LT(*due, *next + kMinute);
    }
}

// kNow is Sunday 10 January 2027 at 12:00.
INSTANTIATE_TEST_SUITE_P(
    Schedules, NextRunTest,
    testing::Values(
        NextCase{"intervalAhead", Interval(90), kNow - 30 * kMinute, kNow, kNow + 60 * kMinute},
        NextCase{"intervalPassed", Interval(90), kNow - 3 * 60 * kMinute, kNow, kNow},
        NextCase{"laterToday", Appointments({Every(18, 30)}), kNow - 1, kNow,
                 At(2027, 1, 10, 18, 30)},
        NextCase{"tomorrow", Appointments({Every(9, 0)}), kNow - 1, kNow, At(2027, 1, 11, 9, 0)},
        NextCase{"earliestOfSeveral", Appointments({Every(20, 0), Every(13, 15)}), kNow - 1, kNow,
                 At(2027, 1, 10, 13, 15)},
        NextCase{"weekdayOnly", Appointments({Every(8, 0, {4})}), kNow - 1, kNow,
                 At(2027, 1, 13, 8, 0)},
        NextCase{"dayOfTheMonth", Appointments({Every(7, 0, {1, 2, 3, 4, 5, 6, 7}, 5)}), kNow - 1,
                 kNow, At(2027, 2, 5, 7, 0)},
        NextCase{"thisMinuteNotYetRun", Appointments({Every(12, 0)}), kNow - 1,
                 kNow + 20.0 / 86400, kNow + 20.0 / 86400},
        NextCase{"thisMinuteAlreadyRun", Appointments({Every(12, 0)}), kNow, kNow + 20.0 / 86400,
                 At(2027, 1, 11, 12, 0)},
        // Both set: the first appointment once the interval has passed.
        NextCase{"intervalThenAppointment",
                 [] {
                     // The previous run on 10 January at 10:00 plus 24 hours gives 11 January at
                     // 10:00. The 9:00 appointment that day is too early, so 15:00 is the first to
                     // satisfy both conditions.
                     TQExecuteSection e = Appointments({Every(9, 0), Every(15, 0)});
                     // The kinds of schedule are bit flags: or-ing keeps the appointment flag, and
                     // with both set both conditions must hold.
                     e.Appointment |= kAppointInterval;
                     e.Interval = 24 * 60;
                     return e;
                 }(),
                 At(2027, 1, 10, 10, 0), kNow, At(2027, 1, 11, 15, 0)},
        NextCase{"idleCannotBeTold", IdleOnly(), kNow - 1, kNow, std::nullopt},
        NextCase{"intervalAndIdle",
                 [] {
                     TQExecuteSection e = Interval(60);
                     // The hour has long passed, as the previous run was a day ago, but idleness
                     // is now required as well, and nobody can say when that will be.
                     e.Appointment |= kAppointIdle;
                     e.IdleTime = 5;
                     return e;
                 }(),
                 kNow - 1, kNow, std::nullopt},
        NextCase{"noWeekday", Appointments({Every(9, 0, {})}), kNow - 1, kNow, std::nullopt},
        NextCase{"appointmentsWithoutTimes", Appointments({}), kNow - 1, kNow, std::nullopt},
        NextCase{"unscheduled", Unscheduled(), kNow - 1, kNow, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextScheduledRun, TheEarliestOverTheListAndNoneForInactiveProjects) {
    TQProjectSection later = Project("later", 0);
    later.PreviousExecuted = kNow;
    TQProjectSection sooner = Project("sooner", 0);
    sooner.PreviousExecuted = kNow;
    // With a one-minute interval and its last run a day ago, this project would be due at once and
    // win if inactive projects were counted.
    TQProjectSection off = Project("off", 0, -1, false);
    off.PreviousExecuted = kNow - 1;
    const std::optional<NextRun> next =
        NextScheduledRun({later, off, sooner}, {Interval(120), Interval(1), Interval(30)}, kNow);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "sooner");
    // 30 minutes after kNow beats the 120 of "later", although "later" stands first in the list.
    EXPECT_NEAR(next->at, kNow + 30 * kMinute, 1e-7);
    EXPECT_FALSE(NextScheduledRun({off}, {Interval(1)}, kNow));
}

// --- what the tray says -------------------------------------------------------------------------

std::string Repeat(const std::string& piece, int n) {
    // Pieces are appended whole, so a multi-byte character is never split: 60 times "長" is 60
    // characters but 180 bytes.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

TEST(StaleTrayTip, NamesTheProjectsAndTheNextRunWithinTheTipLength) {
    TrayFailures none;
    TrayTipState s;
    // The state holds pointers to the failures and the stale list, so both objects must outlive
    // each TrayTip call that uses them.
    s.failures = &none;
    s.automatic = true;
    s.nextRunName = "日次";
    s.nextRunTime = "2027/01/11 9:00";
    EXPECT_EQ(TrayTip(s), "自動実行モードで待機中です - Orvane\n次回: [日次] 2027/01/11 9:00");

    const std::vector<StaleProject> stale{{"C:\\a.ovp", "写真", 0, 12},
                                          {"C:\\b.ovp", "書類", kNow - 9, 9}};
    s.stale = &stale;
    // One figure covers all the names, so it is the smallest: with 12 and 9 days, "9 days or more"
    // is true of both.
    EXPECT_EQ(TrayTip(s), "[写真]，[書類] は 9 日以上正常に実行されていません\n"
                          "次回: [日次] 2027/01/11 9:00");
    // An empty name drops the whole second line, even though the time is still set.
    s.nextRunName.clear();
    EXPECT_EQ(TrayTip(s), "[写真]，[書類] は 9 日以上正常に実行されていません");

    // Long names are shortened; the days and the time of the next run are always seen.
    const std::vector<StaleProject> longNames{{"C:\\a.ovp", Repeat("長", 60), 0, 30}};
    s.stale = &longNames;
    s.nextRunName = Repeat("次", 60);
    const std::string tip = TrayTip(s);
    EXPECT_LE(ui::TrayTextLength(tip), 62u) << tip;
    const size_t lineBreak = tip.find('\n');
    ASSERT_NE(lineBreak, std::string::npos) << tip;
    const std::string first = tip.substr(0, lineBreak), second = tip.substr(lineBreak + 1);
    // Four bytes: the bracket and one three-byte UTF-8 character, so at least the start of the
    // name survives the shortening.
    EXPECT_EQ(first.substr(0, 4), "[長");
    const std::string days = "… は 30 日以上正常に実行されていません";
    // Taking the smaller size keeps the subtraction from wrapping below zero when the line is
    // shorter than the expected ending; the comparison then fails normally instead of substr
    // throwing.
    EXPECT_EQ(first.substr(first.size() - std::min(first.size(), days.size())), days) << first;
    // 31 is half of the 62 allowed, so a long next-run name must not squeeze the warning line
    // below its half.
    EXPECT_GE(ui::TrayTextLength(first), 31u);
    const std::string time = "… 2027/01/11 9:00";
    EXPECT_EQ(second.substr(second.size() - std::min(second.size(), time.size())), time)
        << second;

    // Failures not yet seen and a batch in progress come first.
    TrayFailures failed;
    failed.Add("週次", "複製失敗: a", true);
    s.failures = &failed;
    EXPECT_EQ(TrayTip(s), "[週次] の実行で 1 件失敗しました - Orvane");
    // The unseen failure is still set here, which shows that a running batch outranks it, as the
    // failure outranked the stale projects just before.
    s.batch = true;
    s.runningName = "週次";
    EXPECT_EQ(TrayTip(s), "[週次] を実行中 (0 件待機)");
}

TEST(StaleTrayImage, TheWarningImageWhileAProjectIsStale) {
    TrayFailures none;
    // The stale flag gives the failure image in both modes, even with no failure recorded; without
    // it the mode decides.
    EXPECT_EQ(TrayStaticImage(true, none, true), TrayImage::Failure);
    EXPECT_EQ(TrayStaticImage(false, none, true), TrayImage::Failure);
    EXPECT_EQ(TrayStaticImage(true, none, false), TrayImage::Automatic);
    EXPECT_EQ(TrayStaticImage(false, none, false), TrayImage::Manual);
}

TEST(StaleBalloon, EachProjectWithItsLastGoodRunWithinTheNotifyData) {
    // The date format is handed in by the caller, so the expected text does not depend on the
    // regional settings of the machine.
    const auto format = [](DateTime t) {
        const CivilTime c = ToCivil(t);
        return std::to_string(c.month) + "/" + std::to_string(c.day);
    };
    const TrayBalloon b = StaleBalloon(
        {{"C:\\a.ovp", "写真", At(2026, 12, 30, 9, 0), 11}, {"C:\\b.ovp", "書類", 0, 8}}, format);
    EXPECT_EQ(b.title, "Orvane バックアップの警告");
    EXPECT_EQ(b.text, "正常に実行されていないプロジェクトがあります\r\n"
                      "[写真] 最後の正常な実行: 12/30 (11 日前)\r\n"
                      "[書類] 8 日間、正常に実行された記録がありません\r\n"
                      "トレイメニューの [プロジェクトを選択して実行] で実行できます");

    // Many projects: as many lines as fit, then how many more, then the advice.
    std::vector<StaleProject> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({"C:\\" + std::to_string(i), "プロジェクト" + std::to_string(i), kNow - 9, 9});
    const TrayBalloon m = StaleBalloon(many, format);
    EXPECT_LE(ui::TrayTextLength(m.text), kBalloonTextLength);
    const std::string advice = "\r\nトレイメニューの [プロジェクトを選択して実行] で実行できます";
    // Guards the subtraction below, which would wrap if the text were shorter than the advice.
    ASSERT_GT(m.text.size(), advice.size());
    EXPECT_EQ(m.text.substr(m.text.size() - advice.size()), advice);
    const std::string rest = m.text.substr(0, m.text.size() - advice.size());
    const size_t more = rest.rfind("\r\nほか ");
    ASSERT_NE(more, std::string::npos) << m.text;
    // The heading's line break and one after each project shown make one more break than projects:
    // with 5 shown there are 6, and the closing line must then say 25 more.
    const int shown = static_cast<int>(std::count(rest.begin(), rest.end(), '\n')) - 1;
    EXPECT_EQ(rest.substr(more), "\r\nほか " + std::to_string(30 - shown) + " 件");
    EXPECT_NE(rest.find("[プロジェクト0]"), std::string::npos);
}

} // namespace
} // namespace orv
