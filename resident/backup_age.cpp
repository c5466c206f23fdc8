/*
 * Judges finished runs and works out, from the project records and a time passed in, which
 * projects are overdue and which starts next. The two lists run in parallel: entry i of the
 * execute list belongs to project i, and the loops stop at the shorter list. NextScheduledRun
 * takes the earliest result of NextRunOf, and nothing is kept between calls.
 */
#include "resident/backup_age.h"

#include "common/paths.h"
#include "project/project_manager.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {
// A DateTime counts days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440.0;
// Appointments are looked for this far ahead: a day of the month that no month of the next
// year has (the 31st on a weekday set that never falls on one) gives none.
constexpr int kDaysAhead = 400;

std::string DisplayName(const TQProjectSection& p) {
    return p.Name.empty() ? ExtractFileName(p.ProjectPath) : p.Name;
}
} // namespace

bool IsGoodRun(const RunOutcome& run) {
    return run.endCode == 0 && !run.failedFile && !run.heldRemovals && !run.realtime;
}

std::vector<StaleProject> StaleProjects(const TQProjectSections& projects,
                                        const TQExecuteSections& executes, DateTime now,
                                        DateTime watchSince) {
    std::vector<StaleProject> out;
    for (size_t i = 0; i < projects.size() && i < executes.size(); ++i) {
        const TQProjectSection& p = projects[i];
        if (!p.Active || p.ProjectPath == kNotFound) continue;
        const int32_t limit = WarnAfterDays(p, executes[i]);
        // A limit of zero or less means no warning for this project.
        if (limit <= 0) continue;
        const DateTime since =
            p.LastGoodRunDate != 0 ? p.LastGoodRunDate : std::max(p.FirstCreatedDate, watchSince);
        // Exactly at the limit is not yet stale: with a limit of 7, an age of 7.0 days passes and
        // 7.5 is reported as 7 days.
        if (now - since <= limit) continue;
        out.push_back({p.ProjectPath, DisplayName(p), p.LastGoodRunDate,
                       static_cast<int32_t>(std::floor(now - since))});
    }
    return out;
}

std::optional<DateTime> NextRunOf(const TQProjectSection& project, const TQExecuteSection& execute,
                                  DateTime now) {
    if (!project.Active) return std::nullopt;
    const uint8_t set = execute.Appointment;
    if (set & kAppointIdle) return std::nullopt;
    const bool interval = set & kAppointInterval;
    const bool times = (set & kAppointTime) && !execute.Times.empty();
    if ((set & kAppointTime) && !times) return std::nullopt; // appointments without a time
    if (!interval && !times) return std::nullopt;
    const DateTime previous = project.PreviousExecuted;
    // The interval is in minutes: 90 becomes 0.0625 of a day.
    const DateTime intervalEnd = previous + execute.Interval / 1440.0;
    if (!times) return std::max(intervalEnd, now);

    // The minute of `now` still counts unless the project already ran in it.
    const CivilTime c = ToCivil(now);
    const CivilTime p = ToCivil(previous);
    // Hour and minute alone would also match yesterday's run. The same minute a day earlier lies
    // more than 86340 seconds back, over 0.999 of a day, so the bound excludes it.
    const bool ranThisMinute = now < previous + 0.999 && p.hour == c.hour && p.minute == c.minute;
    CivilTime day = c;
    day.hour = day.minute = day.second = day.millisecond = 0;
    const DateTime today = FromCivil(day);
    for (int n = 0; n < kDaysAhead; ++n) {
        const CivilTime d = ToCivil(today + n + 0.5); // noon: clear of any rounding at midnight
        std::optional<DateTime> earliest;
        for (const TQTime& t : execute.Times) {
            // A Day of 0 leaves the day of the month open; otherwise weekday and day must both
            // fit.
            if (!t.WeekDay[d.weekday] || (t.Day > 0 && t.Day != d.day)) continue;
            const CivilTime at = ToCivil(t.Time);
            CivilTime when = d;
            when.hour = at.hour;
            when.minute = at.minute;
            when.second = when.millisecond = 0;
            const DateTime w = FromCivil(when);
            // At 09:00:40 an appointment for 09:00 still counts. The small term absorbs rounding.
            if (w + kMinute <= now + 1e-9) continue; // that minute is over
            if (n == 0 && at.hour == c.hour && at.minute == c.minute && ranThisMinute) continue;
            // An appointment counts if the interval ends within its minute: 10:00 is kept for an
            // end at 10:00:30.
            if (interval && w + kMinute <= intervalEnd) continue; // the interval not yet passed
            if (!earliest || w < *earliest) earliest = w;
        }
        // Days are tried in order, so the first with a match holds the answer; within a day the
        // times may be unsorted.
        if (earliest) return std::max(*earliest, now);
    }
    return std::nullopt;
}

std::optional<NextRun> NextScheduledRun(const TQProjectSections& projects,
                                        const TQExecuteSections& executes, DateTime now) {
    std::optional<NextRun> best;
    for (size_t i = 0; i < projects.size() && i < executes.size(); ++i) {
        if (projects[i].ProjectPath == kNotFound) continue;
        const std::optional<DateTime> at = NextRunOf(projects[i], executes[i], now);
        if (at && (!best || *at < best->at)) best = NextRun{DisplayName(projects[i]), *at};
    }
    return best;
}

} // namespace orv
