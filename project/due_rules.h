#pragma once
// When a project is due: the rules of the one-second check, as pure functions of the project's
// records, the clock and the idle time, so that days of schedule can be run in milliseconds.

#include "common/datetime.h"
#include "project/project_records.h"

#include <cstdint>
#include <optional>

namespace orv {

struct DueDecision {
    bool due = false;
    // PreviousExecuted lies more than an hour ahead of the clock (the clock was set back, or the
    // project file came from a machine whose clock runs ahead): stamp it with the current time,
    // so that the interval counts from now instead of waiting until the old time comes round.
    bool restamp = false;
};

// The check of one project at `now` (local day count): every trigger that is set must hold,
// and at least one must be set. An inactive project is never due.
//  interval:    now >= PreviousExecuted + Interval / 1440
//  appointment: an entry of this hour and minute, for today's weekday, on any day (Day <= 0)
//               or on this day of the month, and not already run in this minute
//               (now >= PreviousExecuted + 0.999, or PreviousExecuted in another minute)
//  idle:        at least a minute since PreviousExecuted, and IdleTime <= idleMinutes
// A request stamps PreviousExecuted with the time of the request, so each trigger gives one
// run: after a sleep that spanned several due times, after a daylight-saving change, or when
// an hour is repeated.
DueDecision CheckDue(const TQProjectSection& project, const TQExecuteSection& execute, DateTime now,
                     uint32_t idleMinutes);

// The appointment the program missed: the latest time in (from, now) at which an entry of
// `execute.Times` was due (its hour and minute, its weekday, its day of the month), while the
// program was not checking (it was not running, or the machine slept); `from` is the later of
// the project's PreviousExecuted and the last check the program made. The minute of `now` is
// not missed: the one-second check runs it. However many occurrences were missed, there is
// one answer, and a project without appointments or inactive has none. Looks back a year at
// most.
std::optional<DateTime> MissedAppointment(const TQProjectSection& project,
                                          const TQExecuteSection& execute, DateTime from,
                                          DateTime now);

// Whole idle minutes between two tick counts, in unsigned 32-bit arithmetic (the tick count
// wraps after 49.7 days).
inline uint32_t IdleMinutes(uint32_t nowTick, uint32_t idleSince) {
    return (nowTick - idleSince) / 60000u;
}

} // namespace orv
