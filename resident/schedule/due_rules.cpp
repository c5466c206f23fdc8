#include "resident/schedule/due_rules.h"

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

} // namespace orv
