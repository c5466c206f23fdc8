// The catch-up rules with the clock given: what a start or a wake-up plans after an absence,
// and what is left of the plan when its delay ends.
#include "resident/schedule/catch_up.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orv {
namespace {

// Seconds default to 0, so a case names a second only where it matters, as with a start at
// 10:00:30, inside the minute of an appointment.
DateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    CivilTime c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return FromCivil(c);
}

// Leaves out the year and the seconds, so planned times are compared to the minute, in the form
// "12-01 18:00".
std::string Text(DateTime t) {
    CivilTime c = ToCivil(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d", c.month, c.day, c.hour, c.minute);
    return buf;
}

TQTime Daily(int h, int mi) {
    TQTime t;
    // An appointment's time is a fraction of a day: 9:00 is 540 / 1440 = 0.375.
    t.Time = (h * 60 + mi) / 1440.0;
    // The weekday flags are indexed from 1 to 7. With all of them set, the appointment falls on
    // each day and no case depends on the weekday of its date.
    for (int w = 1; w <= 7; ++w)
        t.WeekDay[w] = true;
    return t;
}

TQExecuteSection Appointments(std::vector<TQTime> times) {
    TQExecuteSection e;
    e.Appointment = kAppointTime;
    e.Times = std::move(times);
    return e;
}

TQExecuteSection Interval(uint16_t minutes) {
    TQExecuteSection e;
    e.Appointment = kAppointInterval;
    e.Interval = minutes;
    return e;
}

// Takes the section by value and returns the altered copy, so a section shared between cases, such
// as threeADay or daily, stays as it was for the others.
template <class F> TQExecuteSection With(TQExecuteSection e, F change) {
    change(e);
    return e;
}

struct Case {
    const char* what;
    TQExecuteSection execute;
    DateTime previous;  // the project's PreviousExecuted before the start stamped it
    DateTime lastCheck; // when the program last checked (it ended, or the machine went to sleep)
    DateTime now;       // the start or the wake-up
    // The missed times expected from Take, in the form Text gives. An empty list also means that
    // the project must not be waiting after Plan.
    std::vector<std::string> runs;
    bool active = true;
};

TEST(CatchUp, OneRunForWhatWasMissedWhileTheProgramWasAway) {
    const TQExecuteSection threeADay = Appointments({Daily(9, 0), Daily(12, 0), Daily(18, 0)});
    // A run is expected when a due time lies after the last check and before the current minute,
    // and several such times give one run for the latest. The hourly case: 10:00 plus 60 minutes
    // is 11:00, after the check at 10:30, so 11:00 is reported a day later. In manual mode the
    // same 11:00 lies before the check at 12:00 and gives nothing.
    const Case cases[] = {
        {"slept across three appointments: one run, for the last", threeADay,
         At(2026, 12, 1, 7, 0), At(2026, 12, 1, 8, 0), At(2026, 12, 1, 20, 0), {"12-01 18:00"}},
        {"not running for two days across a daily appointment", Appointments({Daily(10, 0)}),
         At(2026, 12, 1, 10, 0), At(2026, 12, 1, 17, 0), At(2026, 12, 3, 12, 0), {"12-03 10:00"}},
        {"an hourly interval missed by a day: one run, for when it fell due", Interval(60),
         At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 30), At(2026, 12, 2, 10, 30),
         {"12-01 11:00"}},
        {"an interval that fell due during the sleep", Interval(90), At(2026, 12, 1, 10, 0),
         At(2026, 12, 1, 11, 0), At(2026, 12, 1, 11, 45), {"12-01 11:30"}},
        {"nothing missed: the appointment ran before the program ended",
         Appointments({Daily(10, 0)}), At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 30),
         At(2026, 12, 1, 11, 0), {}},
        {"nothing missed: the interval is not due yet", Interval(90), At(2026, 12, 1, 10, 0),
         At(2026, 12, 1, 10, 30), At(2026, 12, 1, 11, 0), {}},
        {"the current minute belongs to the one-second check", Appointments({Daily(10, 0)}),
         At(2026, 12, 1, 8, 0), At(2026, 12, 1, 9, 0), At(2026, 12, 1, 10, 0, 30), {}},
        {"the choice off: no catch-up for appointments",
         With(threeADay, [](TQExecuteSection& e) { e.CatchUp = false; }), At(2026, 12, 1, 7, 0),
         At(2026, 12, 1, 8, 0), At(2026, 12, 1, 20, 0), {}},
        {"the choice off: no catch-up for an interval",
         With(Interval(60), [](TQExecuteSection& e) { e.CatchUp = false; }),
         At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 30), At(2026, 12, 2, 10, 30), {}},
        {"due while the program ran in manual mode: skipped on purpose, not missed",
         Appointments({Daily(11, 0)}), At(2026, 12, 1, 10, 0), At(2026, 12, 1, 12, 0),
         At(2026, 12, 2, 9, 0), {}},
        {"an interval due while the program ran in manual mode", Interval(60),
         At(2026, 12, 1, 10, 0), At(2026, 12, 1, 12, 0), At(2026, 12, 1, 13, 0), {}},
        {"an idle trigger waits for the idle time",
         With(Interval(60), [](TQExecuteSection& e) { e.Appointment |= kAppointIdle; }),
         At(2026, 12, 1, 10, 0), At(2026, 12, 1, 10, 30), At(2026, 12, 2, 10, 30), {}},
        {"appointment and interval: the interval not yet passed at the appointment",
         With(Appointments({Daily(10, 0)}),
              [](TQExecuteSection& e) {
                  // The kinds of schedule are flags in one field, so this adds the interval to the
                  // appointment. Both conditions must then hold.
                  e.Appointment |= kAppointInterval;
                  e.Interval = 1440;
              }),
         At(2026, 12, 1, 9, 0), At(2026, 12, 1, 9, 30), At(2026, 12, 1, 12, 0), {}},
        {"appointment and interval: both passed",
         With(Appointments({Daily(10, 0)}),
              [](TQExecuteSection& e) {
                  // With 1440 minutes counted from 12-01 09:00, the interval has passed at 12-02
                  // 09:00. The appointment at 12-01 10:00 comes too early, and the one at 12-02
                  // 10:00 is the first that counts.
                  e.Appointment |= kAppointInterval;
                  e.Interval = 1440;
              }),
         At(2026, 12, 1, 9, 0), At(2026, 12, 1, 9, 30), At(2026, 12, 2, 12, 0), {"12-02 10:00"}},
        {"never run nor stamped: no time to count from", threeADay, 0, 0, At(2026, 12, 1, 20, 0),
         {}},
        {"inactive", threeADay, At(2026, 12, 1, 7, 0), At(2026, 12, 1, 8, 0),
         At(2026, 12, 1, 20, 0), {}, false},
    };
    for (const Case& c : cases) {
        TQProjectSection p;
        p.ProjectPath = "C:\\p\\a.ovp";
        p.Active = c.active;
        // Plan has to see the time of the last real run, because intervals are counted from it.
        // The stamp of the start is put in only afterwards.
        p.PreviousExecuted = c.previous;
        CatchUpPlan plan;
        plan.Plan({p}, {c.execute}, c.lastCheck, c.now);
        // The project is asked for with another case and with forward slashes, so the plan has to
        // treat both spellings as the same path.
        EXPECT_EQ(plan.Waiting("c:/p/A.ovp"), !c.runs.empty()) << c.what;
        // Take must not mistake this stamp for a run made during the delay. A previous run equal
        // to the planning time leaves the entry in place, while a later one removes it.
        p.PreviousExecuted = c.now; // the start's stamp, made before the plan
        std::vector<std::string> runs;
        for (const CatchUpRun& r : plan.Take({p}, {c.execute})) {
            EXPECT_EQ(r.projectPath, p.ProjectPath);
            runs.push_back(Text(r.missed));
        }
        EXPECT_EQ(runs, c.runs) << c.what;
        // Take uses up the plan, whether or not it returned runs.
        EXPECT_TRUE(plan.Empty());
    }
}

TEST(CatchUp, WhatHappensDuringTheDelayDecidesWhatIsLeftOfThePlan) {
    TQProjectSection a, b, c;
    a.ProjectPath = "C:\\p\\a.ovp", b.ProjectPath = "C:\\p\\b.ovp", c.ProjectPath = "C:\\p\\c.ovp";
    for (TQProjectSection* p : {&a, &b, &c}) {
        p->Active = true;
        p->PreviousExecuted = At(2026, 12, 1, 7, 0);
    }
    const TQExecuteSection daily = Appointments({Daily(9, 0), Daily(12, 0)});
    const DateTime wake = At(2026, 12, 1, 10, 0);
    CatchUpPlan plan;
    // Plan returns the number of projects waiting. Here 09:00 lies between the check at 08:00 and
    // the wake-up at 10:00, so all three wait.
    EXPECT_EQ(plan.Plan({a, b, c}, {daily, daily, daily}, At(2026, 12, 1, 8, 0), wake), 3u);
    // Asleep again within the delay and awake after noon: one run still, for the later time.
    const DateTime wakeAgain = At(2026, 12, 1, 13, 0);
    // The second plan is made while the first still waits. Noon lies between 10:01 and 13:00, and
    // the count stays 3 because each project's entry is replaced, not joined by a second one.
    EXPECT_EQ(plan.Plan({a, b, c}, {daily, daily, daily}, At(2026, 12, 1, 10, 1), wakeAgain), 3u);

    // Copies stand for the list as it is when the delay ends, and a and b keep their state for the
    // last check below.
    TQProjectSection ranSince = a, inactive = b;
    // Times are counted in days, so 1.0 / 1440 is one minute and this run is at 13:01, later than
    // the second wake-up.
    ranSince.PreviousExecuted = wakeAgain + 1.0 / 1440; // the user ran it during the delay
    inactive.Active = false;
    const std::vector<CatchUpRun> runs = plan.Take({ranSince, inactive, c}, {daily, daily, daily});
    // Stops the test here if the count is wrong, since the next lines read runs[0].
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].projectPath, c.ProjectPath);
    EXPECT_EQ(Text(runs[0].missed), "12-01 12:00");

    // A project that left the list drops out.
    plan.Plan({a}, {daily}, At(2026, 12, 1, 8, 0), wake);
    // Only a was planned. The projects b and c are in the list but have no entry, so nothing may
    // run for them.
    EXPECT_TRUE(plan.Take({b, c}, {daily, daily}).empty());
}

TEST(CatchUp, AScheduleChangedDuringTheDelayIsTheOneThatCounts) {
    // The properties saved while the runs wait: the list is read again with what the user chose.
    TQProjectSection p;
    p.ProjectPath = "C:\\p\\a.ovp";
    p.Active = true;
    p.PreviousExecuted = At(2026, 12, 1, 7, 0);
    const TQExecuteSection daily = Appointments({Daily(9, 0)});
    struct Change {
        const char* what;
        TQExecuteSection execute;
        bool runs;
    };
    // Take looks at whether the present schedule still allows a catch-up, not at whether the
    // missed time belongs to it. An appointment moved to 11:00 therefore still gets its run,
    // although 11:00 had not come by the wake-up at 10:00.
    const Change changes[] = {
        {"nothing changed", daily, true},
        {"another appointment", Appointments({Daily(11, 0)}), true},
        {"the choice switched off", With(daily, [](auto& e) { e.CatchUp = false; }), false},
        {"no schedule any more", TQExecuteSection{}, false},
        {"now waits for the idle time", With(daily, [](auto& e) { e.Appointment |= kAppointIdle; }),
         false},
    };
    for (const Change& c : changes) {
        // Each change needs a plan of its own, because Take empties it.
        CatchUpPlan plan;
        // The plan is made with the old schedule in each pass: 09:00 was missed between 08:00 and
        // 10:00. Only Take sees the changed one.
        ASSERT_EQ(plan.Plan({p}, {daily}, At(2026, 12, 1, 8, 0), At(2026, 12, 1, 10, 0)), 1u);
        EXPECT_EQ(plan.Take({p}, {c.execute}).size(), c.runs ? 1u : 0u) << c.what;
        EXPECT_TRUE(plan.Empty());
    }
}

} // namespace
} // namespace orv
