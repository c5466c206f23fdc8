// The due rules over simulated days: a clock ticking each second, a run request stamping
// PreviousExecuted as the resident program does.
#include "project/due_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace orv {
namespace {

// Drives CheckDue with a simulated clock and compares the moments at which runs were requested,
// then asks MissedAppointment what fell due while nothing was checking. Schedule holds the project
// and execute settings of one project; its Run feeds the ticks to CheckDue and writes the stamp
// back, so an earlier call of Run affects later ones on the same Schedule until a test sets
// PreviousExecuted anew. The appointment builders supply the times, and Text turns moments into
// strings that can be compared exactly. IdleMinutes is checked on its own with plain tick counts.
DateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    CivilTime c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return FromCivil(c);
}

// The year is left out, so expected values compare month, day and time only. The seconds are kept
// because they show that a run came on the first tick of its minute.
std::string Text(DateTime t) {
    CivilTime c = ToCivil(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d:%02d", c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
}

// The time is a fraction of a day: 10:00 is 600 / 1440. Day 0 sets no limit on the day of the
// month, and the weekday flags are indexed from 1 to 7, so slot 0 is left alone.
TQTime Appointment(int h, int mi, int day = 0, bool everyDay = true) {
    TQTime t;
    t.Time = (h * 60 + mi) / 1440.0;
    t.Day = static_cast<int8_t>(day);
    for (int w = 1; w <= 7; ++w)
        t.WeekDay[w] = everyDay;
    return t;
}

struct Schedule {
    TQProjectSection project;
    TQExecuteSection execute;
    Schedule() {
        project.Active = true;
        // Both values are in minutes. They have no effect until a test sets the matching trigger
        // bits in Appointment.
        execute.Interval = 90;
        execute.IdleTime = 5;
    }
    // Ticks once a second from `from` to `to`; idle minutes from `idle`. Returns the requests.
    std::vector<std::string> Run(DateTime from, DateTime to,
                                 const std::function<uint32_t(DateTime)>& idle = {}) {
        std::vector<std::string> runs;
        // A DateTime counts in days, so one second is 1 / 86400. The end is exclusive: a run due
        // exactly at `to` is not requested, which is why the tests end a minute or so after the
        // last run they expect.
        for (DateTime now = from; now < to; now += 1.0 / 86400.0) {
            DueDecision d = CheckDue(project, execute, now, idle ? idle(now) : 0);
            if (d.due) runs.push_back(Text(now));
            // A restamp moves the stamp without requesting a run, which is how CheckDue starts
            // counting afresh after the clock was set back. Without the stamp after a request, the
            // next tick of the same minute could ask for the run again.
            if (d.due || d.restamp) project.PreviousExecuted = now;
        }
        return runs;
    }
};

TEST(DueRules, IntervalCountsFromTheProgramStart) {
    Schedule s;
    s.execute.Appointment = kAppointInterval;
    s.project.PreviousExecuted = At(2026, 12, 1, 8, 0); // stamped when the list was opened
    // 08:00 plus 90 minutes is 09:30, and the second run counts from the first. The third would
    // come at 12:30, after the end of the range.
    EXPECT_EQ(s.Run(At(2026, 12, 1, 8, 0), At(2026, 12, 1, 12, 1)),
              (std::vector<std::string>{"12-01 09:30:00", "12-01 11:00:00"}));
}

TEST(DueRules, AppointmentsRunOncePerMatchingMinute) {
    Schedule s;
    s.execute.Appointment = kAppointTime;
    s.execute.Times = {Appointment(10, 0)};
    // Stamped at 09:00 the day before, so the stamp hides none of the 10:00 minutes that follow.
    s.project.PreviousExecuted = At(2026, 11, 30, 9, 0);
    EXPECT_EQ(s.Run(At(2026, 12, 1, 9, 59), At(2026, 12, 3, 10, 2)),
              (std::vector<std::string>{"12-01 10:00:00", "12-02 10:00:00", "12-03 10:00:00"}));
    // No weekday: never. Day 15: only on the 15th.
    s.execute.Times = {Appointment(10, 0, 0, false)};
    // The last stamp is from 10:00 the day before and no longer hides this minute, so it is the
    // missing weekdays alone that keep the list empty.
    EXPECT_TRUE(s.Run(At(2026, 12, 4, 9, 59), At(2026, 12, 4, 10, 2)).empty());
    s.execute.Times = {Appointment(10, 0, 15)};
    // The stamp goes back to before the 13th, at an hour other than 10:00, so that only the day of
    // the month decides below.
    s.project.PreviousExecuted = At(2026, 12, 1, 0, 0);
    std::vector<std::string> runs;
    for (int day = 13; day <= 16; ++day)
        for (const std::string& r : s.Run(At(2026, 12, day, 9, 59), At(2026, 12, day, 10, 1)))
            runs.push_back(r);
    EXPECT_EQ(runs, std::vector<std::string>{"12-15 10:00:00"});
}

// An appointment for the given weekdays only (1 = Sunday ... 7 = Saturday).
TQTime AppointmentOn(int h, int mi, std::initializer_list<int> weekdays, int day = 0) {
    // Starts with all weekdays off and turns on the listed ones; an empty list gives an
    // appointment that does not run.
    TQTime t = Appointment(h, mi, day, false);
    for (int w : weekdays)
        t.WeekDay[w] = true;
    return t;
}

// The 10:00 runs from Sunday 2026-12-06 to Saturday 2026-12-19, two whole weeks.
std::vector<std::string> TwoWeeksAtTen(Schedule& s) {
    std::vector<std::string> runs;
    // Only the two minutes around 10:00 are ticked, 120 ticks a day instead of 86400. The stamp
    // carries over from day to day, so a request must not hide the same minute of the next day.
    for (int day = 6; day <= 19; ++day)
        for (const std::string& r : s.Run(At(2026, 12, day, 9, 59), At(2026, 12, day, 10, 1)))
            runs.push_back(r);
    return runs;
}

TEST(DueRules, AppointmentsRunOnlyOnTheirWeekdays) {
    struct Case {
        const char* what;
        TQTime appointment;
        std::vector<std::string> runs;
    };
    // The two weeks hold each weekday twice, so a single weekday gives two runs seven days apart,
    // and a flag read one slot off would show as a wrong date.
    const Case cases[] = {
        {"Sundays", AppointmentOn(10, 0, {1}), {"12-06 10:00:00", "12-13 10:00:00"}},
        {"Mondays", AppointmentOn(10, 0, {2}), {"12-07 10:00:00", "12-14 10:00:00"}},
        {"Tuesdays", AppointmentOn(10, 0, {3}), {"12-08 10:00:00", "12-15 10:00:00"}},
        {"Wednesdays", AppointmentOn(10, 0, {4}), {"12-09 10:00:00", "12-16 10:00:00"}},
        {"Thursdays", AppointmentOn(10, 0, {5}), {"12-10 10:00:00", "12-17 10:00:00"}},
        {"Fridays", AppointmentOn(10, 0, {6}), {"12-11 10:00:00", "12-18 10:00:00"}},
        {"Saturdays", AppointmentOn(10, 0, {7}), {"12-12 10:00:00", "12-19 10:00:00"}},
        {"Mondays, Wednesdays and Fridays",
         AppointmentOn(10, 0, {2, 4, 6}),
         {"12-07 10:00:00", "12-09 10:00:00", "12-11 10:00:00", "12-14 10:00:00", "12-16 10:00:00",
          "12-18 10:00:00"}},
        {"weekends",
         AppointmentOn(10, 0, {7, 1}),
         {"12-06 10:00:00", "12-12 10:00:00", "12-13 10:00:00", "12-19 10:00:00"}},
        // The 15th is a Tuesday: day and weekday must both hold.
        {"the 15th if a Tuesday", AppointmentOn(10, 0, {3}, 15), {"12-15 10:00:00"}},
        {"the 15th if a Monday", AppointmentOn(10, 0, {2}, 15), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Schedule for each case, so that no stamp from the case before hides a run.
        Schedule s;
        s.execute.Appointment = kAppointTime;
        s.execute.Times = {c.appointment};
        s.project.PreviousExecuted = At(2026, 12, 1, 8, 0);
        EXPECT_EQ(TwoWeeksAtTen(s), c.runs);
    }
}

// "Already run in this minute" compares hour and minute of the previous request with the
// clock's, and a day later the same minute is free again.
TEST(DueRules, AnEarlierRequestHidesOnlyItsOwnMinute) {
    struct Case {
        const char* what;
        DateTime previous;
        std::vector<TQTime> times;
        DateTime from, to;
        std::vector<std::string> runs;
    };
    // The ranges start one second after the stamp where the program has just been started. In the
    // last case 10:00:00 comes only 23:59:10 after the stamp, yet the run is due at once: the rule
    // must not wait for a full 24 hours.
    const Case cases[] = {
        {"started at 09:00, appointment at 10:00",
         At(2026, 12, 1, 9, 0, 30),
         {Appointment(10, 0)},
         At(2026, 12, 1, 9, 0, 31),
         At(2026, 12, 1, 10, 2),
         {"12-01 10:00:00"}},
        {"started at 09:00, appointments at 09:00 and 10:00",
         At(2026, 12, 1, 9, 0, 0),
         {Appointment(9, 0), Appointment(10, 0)},
         At(2026, 12, 1, 9, 0, 1),
         At(2026, 12, 1, 10, 2),
         {"12-01 10:00:00"}},
        {"started at 10:00, appointment at 10:05",
         At(2026, 12, 1, 10, 0, 20),
         {Appointment(10, 5)},
         At(2026, 12, 1, 10, 0, 21),
         At(2026, 12, 1, 10, 6),
         {"12-01 10:05:00"}},
        {"started at 10:00:20, appointment at 10:00",
         At(2026, 12, 1, 10, 0, 20),
         {Appointment(10, 0)},
         At(2026, 12, 1, 10, 0, 21),
         At(2026, 12, 1, 10, 2),
         {}},
        {"started yesterday at 10:00:50, appointment at 10:00",
         At(2026, 11, 30, 10, 0, 50),
         {Appointment(10, 0)},
         At(2026, 12, 1, 9, 59),
         At(2026, 12, 1, 10, 2),
         {"12-01 10:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Schedule s;
        s.execute.Appointment = kAppointTime;
        s.execute.Times = c.times;
        s.project.PreviousExecuted = c.previous;
        EXPECT_EQ(s.Run(c.from, c.to), c.runs);
    }
}

TEST(DueRules, TriggersThatAreSetMustHoldTogether) {
    Schedule s;
    // The trigger bits combine as "and": a run needs the interval to have passed and an
    // appointment to match in the same tick.
    s.execute.Appointment = kAppointInterval | kAppointTime;
    s.execute.Times = {Appointment(10, 0)};
    // Requested by its interval at 10:00:20: the appointment of that minute does not run again.
    s.project.PreviousExecuted = At(2026, 12, 1, 10, 0, 20);
    EXPECT_TRUE(s.Run(At(2026, 12, 1, 10, 0, 21), At(2026, 12, 1, 10, 2)).empty());
    // The next day the interval has long passed and the appointment matches.
    EXPECT_EQ(s.Run(At(2026, 12, 2, 9, 59), At(2026, 12, 2, 10, 2)),
              std::vector<std::string>{"12-02 10:00:00"});
    // Interval and idle: both needed.
    s.execute.Appointment = kAppointInterval | kAppointIdle;
    // The interval is over at 09:30, but the user is busy until 09:50 and five idle minutes are
    // reached only at 09:55, so the later condition sets the time of the run.
    s.project.PreviousExecuted = At(2026, 12, 3, 8, 0);
    const DateTime busyUntil = At(2026, 12, 3, 9, 50);
    auto idle = [&](DateTime now) {
        // Times 1440 turns days into minutes, and the cast drops the started minute. The busy time
        // is answered with 0 first because a negative value must not be cast to an unsigned type.
        return now < busyUntil ? 0u : static_cast<uint32_t>((now - busyUntil) * 1440.0);
    };
    EXPECT_EQ(s.Run(At(2026, 12, 3, 8, 0), At(2026, 12, 3, 10, 0), idle),
              std::vector<std::string>{"12-03 09:55:00"});
}

TEST(DueRules, IdleWaitsAMinuteAfterEachRequest) {
    Schedule s;
    s.execute.Appointment = kAppointIdle;
    s.project.PreviousExecuted = At(2026, 12, 1, 8, 0);
    // Five minutes is exactly the IdleTime of the Schedule, so the limit itself counts as idle
    // enough.
    auto alwaysIdle = [](DateTime) { return 5u; };
    const std::vector<std::string> runs =
        s.Run(At(2026, 12, 1, 8, 0), At(2026, 12, 1, 8, 3, 30), alwaysIdle);
    EXPECT_EQ(runs,
              (std::vector<std::string>{"12-01 08:01:00", "12-01 08:02:00", "12-01 08:03:00"}));
    // The last stamp is from 08:03, almost an hour earlier, so only the idle time, one minute
    // short, holds the run back.
    auto notIdleEnough = [](DateTime) { return 4u; };
    EXPECT_TRUE(s.Run(At(2026, 12, 1, 9, 0), At(2026, 12, 1, 9, 10), notIdleEnough).empty());
}

TEST(DueRules, NothingIsDueWithoutATriggerOrWhenInactive) {
    Schedule s;
    s.project.PreviousExecuted = At(2026, 1, 1, 0, 0);
    // No trigger is set here: a stamp eleven months old does not make a project due by itself.
    EXPECT_TRUE(s.Run(At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 5)).empty());
    s.execute.Appointment = kAppointInterval;
    // The interval has long passed, so only the inactive project keeps the list empty.
    s.project.Active = false;
    EXPECT_TRUE(s.Run(At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 5)).empty());
}

TEST(DueRules, ClockChangesAndSleepGiveOneRunPerTrigger) {
    Schedule s;
    s.execute.Appointment = kAppointInterval;
    // The machine slept through five interval times: one run on waking, then every 90 minutes.
    s.project.PreviousExecuted = At(2026, 12, 1, 8, 0);
    // From 08:00 to 16:00 is 480 minutes, more than five intervals of 90. The missed ones are not
    // made up for: the first tick requests one run, and the next counts from 16:00.
    EXPECT_EQ(s.Run(At(2026, 12, 1, 16, 0), At(2026, 12, 1, 17, 31)),
              (std::vector<std::string>{"12-01 16:00:00", "12-01 17:30:00"}));
    // The clock set back a day: no storm and no stall; the interval counts from the change.
    s.project.PreviousExecuted = At(2026, 12, 2, 12, 0);
    // The stamp lies a day ahead of the clock. The first tick moves it to 12:00 without a run, and
    // 90 minutes later the run is due; otherwise the project would wait until the clock had caught
    // up.
    EXPECT_EQ(s.Run(At(2026, 12, 1, 12, 0), At(2026, 12, 1, 13, 31)),
              std::vector<std::string>{"12-01 13:30:00"});
    // An hour repeated when daylight saving ends: a 01:30 appointment runs once.
    s.execute.Appointment = kAppointTime;
    s.execute.Times = {Appointment(1, 30)};
    s.project.PreviousExecuted = At(2026, 10, 31, 12, 0);
    std::vector<std::string> runs = s.Run(At(2026, 11, 1, 1, 0), At(2026, 11, 1, 2, 0));
    // The stamp of 01:30:00 from the first pass is still in place when the hour repeats, and it
    // hides that minute in the second pass.
    for (const std::string& r : s.Run(At(2026, 11, 1, 1, 0), At(2026, 11, 1, 2, 0)))
        runs.push_back(r); // the same local hour again
    EXPECT_EQ(runs, std::vector<std::string>{"11-01 01:30:00"});
}

TEST(DueRules, IdleMinutesWrapWithTheTickCount) {
    EXPECT_EQ(IdleMinutes(120000, 0), 2u);
    EXPECT_EQ(IdleMinutes(59999, 0), 0u);
    // The last input came 60000 ms before the counter wrapped and now is 60000 ms after it.
    // Unsigned subtraction gives 120000 ms, two minutes, where a signed difference would be
    // negative.
    EXPECT_EQ(IdleMinutes(60000u, 0xFFFFFFFFu - 59999u), 2u);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// One absence and the single appointment expected for it. The times are compared through Text(),
// so the year of the answer is not checked.
struct MissedCase {
    const char* what;
    std::vector<TQTime> times;
    // `from` is the last moment the program was there, and `now` the moment it is back.
    DateTime from, now;
    const char* missed; // Text() of the answer, or "" for none
};

// The weekday is the index of the flag, so 2 stands for Monday.
TQTime OnWeekday(int h, int mi, int weekday) {
    TQTime t = Appointment(h, mi, 0, false);
    t.WeekDay[weekday] = true;
    return t;
}

// 2027-01-04 is a Monday.
TEST(DueRules, AMissedAppointmentIsTheLatestOneWhileTheProgramWasAway) {
    // However many appointments were passed, the answer is the latest one. Both ends are tested to
    // the minute: an appointment at 10:00 is not missed when `from` is 10:00:30, nor when `now` is
    // 10:00:30, since CheckDue still handles the current minute; at 10:01 it is missed. In the
    // case of several years the search reaches back one year at most, and at 05:00 the latest
    // 06:00 is yesterday's.
    const MissedCase cases[] = {
        {"slept across three appointments: one run, for the last",
         {Appointment(9, 0), Appointment(12, 0), Appointment(18, 0)},
         At(2027, 1, 4, 8, 0), At(2027, 1, 4, 20, 0), "01-04 18:00:00"},
        {"away for days: yesterday's",
         {Appointment(10, 0)}, At(2027, 1, 4, 11, 0), At(2027, 1, 7, 9, 0), "01-06 10:00:00"},
        {"nothing missed", {Appointment(10, 0)}, At(2027, 1, 4, 10, 1), At(2027, 1, 4, 23, 0), ""},
        {"ran in the appointment's minute", {Appointment(10, 0)}, At(2027, 1, 4, 10, 0, 30),
         At(2027, 1, 5, 9, 0), ""},
        {"the minute of now is the check's", {Appointment(10, 0)}, At(2027, 1, 4, 9, 0),
         At(2027, 1, 4, 10, 0, 30), ""},
        {"the minute before now was missed", {Appointment(10, 0)}, At(2027, 1, 4, 9, 0),
         At(2027, 1, 4, 10, 1), "01-04 10:00:00"},
        {"Mondays only, away Sunday to Wednesday", {OnWeekday(10, 0, 2)}, At(2027, 1, 3, 9, 0),
         At(2027, 1, 6, 12, 0), "01-04 10:00:00"},
        {"Mondays only, away Tuesday to Sunday", {OnWeekday(10, 0, 2)}, At(2027, 1, 5, 9, 0),
         At(2027, 1, 10, 12, 0), ""},
        {"the 15th of the month", {Appointment(8, 30, 15)}, At(2027, 1, 14, 0, 0),
         At(2027, 2, 2, 0, 0), "01-15 08:30:00"},
        {"across the year's end", {Appointment(23, 59)}, At(2026, 12, 31, 12, 0),
         At(2027, 1, 1, 0, 10), "12-31 23:59:00"},
        {"away for years: the latest within the last year", {Appointment(6, 0)},
         At(2020, 1, 1, 0, 0), At(2027, 1, 4, 5, 0), "01-03 06:00:00"},
    };
    for (const MissedCase& c : cases) {
        TQProjectSection project;
        project.Active = true;
        TQExecuteSection execute;
        execute.Appointment = kAppointTime;
        execute.Times = c.times;
        const std::optional<DateTime> missed = MissedAppointment(project, execute, c.from, c.now);
        // No answer becomes an empty string, so one comparison covers both outcomes.
        EXPECT_EQ(missed ? Text(*missed) : "", c.missed) << c.what;
    }
}

TEST(DueRules, OnlyActiveProjectsWithAppointmentsMissAny) {
    TQProjectSection project;
    TQExecuteSection execute;
    execute.Appointment = kAppointTime;
    execute.Times = {Appointment(10, 0)};
    // The same absence, with 10:00 inside it, is used throughout; each step changes the settings
    // only, so a different answer must come from them.
    const DateTime from = At(2027, 1, 4, 9, 0), now = At(2027, 1, 4, 12, 0);
    EXPECT_FALSE(MissedAppointment(project, execute, from, now)); // inactive
    project.Active = true;
    // Shows that this absence does give a missed appointment, without which the negative checks
    // around it would prove nothing.
    EXPECT_TRUE(MissedAppointment(project, execute, from, now));
    execute.Appointment = kAppointInterval; // times kept, but not set as a trigger
    EXPECT_FALSE(MissedAppointment(project, execute, from, now));
    execute.Appointment = kAppointTime;
    // The trigger is set again but the list is empty, so there is no appointment to miss.
    execute.Times.clear();
    EXPECT_FALSE(MissedAppointment(project, execute, from, now));
}

} // namespace
} // namespace orv
