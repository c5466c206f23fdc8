#include "project/due_rules.h"

namespace orv {
namespace {
constexpr double kMinute = 1.0 / 1440.0;
// How far PreviousExecuted may lie ahead before the clock counts as set back: more than the
// hour that the end of daylight saving repeats, during which the appointment of a repeated
// minute must not run a second time.
constexpr double kSetBack = 61 * kMinute;
} // namespace

DueDecision CheckDue(const TQProjectSection& project, const TQExecuteSection& execute, DateTime now,
                     uint32_t idleMinutes) {
    DueDecision d;
    if (!project.Active) return d;
    const DateTime previous = project.PreviousExecuted;
    if (previous > now + kSetBack) {
        d.restamp = true;
        return d;
    }
    const uint8_t set = execute.Appointment;
    if ((set & (kAppointInterval | kAppointTime | kAppointIdle)) == 0) return d;

    bool intervalOk = true, appointmentOk = true, idleOk = true;
    if (set & kAppointInterval) intervalOk = now >= previous + execute.Interval / 1440.0;
    if (set & kAppointTime) {
        appointmentOk = false;
        const CivilTime c = ToCivil(now);
        const CivilTime p = ToCivil(previous);
        const bool notThisMinute =
            now >= previous + 0.999 || p.hour != c.hour || p.minute != c.minute;
        for (const TQTime& t : execute.Times) {
            const CivilTime at = ToCivil(t.Time);
            if (at.hour == c.hour && at.minute == c.minute && t.WeekDay[c.weekday] &&
                (t.Day <= 0 || t.Day == c.day) && notThisMinute) {
                appointmentOk = true;
                break;
            }
        }
    }
    if (set & kAppointIdle) idleOk = now >= previous + kMinute && execute.IdleTime <= idleMinutes;
    d.due = intervalOk && appointmentOk && idleOk;
    return d;
}

std::optional<DateTime> MissedAppointment(const TQProjectSection& project,
                                          const TQExecuteSection& execute, DateTime from,
                                          DateTime now) {
    if (!project.Active || !(execute.Appointment & kAppointTime) || execute.Times.empty())
        return std::nullopt;
    // The current minute belongs to the one-second check.
    CivilTime minute = ToCivil(now);
    minute.second = 0;
    const DateTime before = FromCivil(minute) - 1e-9;
    if (from < now - 366) from = now - 366;
    if (before <= from) return std::nullopt;
    // Day by day from today back to the day of `from`: the latest match wins.
    CivilTime day = ToCivil(before);
    day.hour = day.minute = day.second = 0;
    for (DateTime midnight = FromCivil(day); midnight + 1 > from; midnight -= 1) {
        const CivilTime d = ToCivil(midnight + 0.5); // noon: clear of any rounding at midnight
        std::optional<DateTime> latest;
        for (const TQTime& t : execute.Times) {
            if (!t.WeekDay[d.weekday] || (t.Day > 0 && t.Day != d.day)) continue;
            const CivilTime at = ToCivil(t.Time);
            CivilTime when = d;
            when.hour = at.hour;
            when.minute = at.minute;
            when.second = 0;
            const DateTime w = FromCivil(when);
            if (w > from && w <= before && (!latest || w > *latest)) latest = w;
        }
        if (latest) return latest;
    }
    return std::nullopt;
}

} // namespace orv
