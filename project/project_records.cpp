/*
 * Turns stored project settings into usable values: trigger sets, item defaults and a warning
 * delay that depends on the schedule test.
 */
#include "project/project_records.h"

namespace orv {

uint8_t DecodeAppointment(int32_t v) {
    uint8_t set = 0;
    // Anything above 7 sets all three flags: 9 leaves 5, then 3.
    if (v >= 4) set |= kAppointIdle, v -= 4;
    if (v >= 2) set |= kAppointTime, v -= 2;
    if (v >= 1) set |= kAppointInterval;
    return set;
}

TQItem DefaultItem() {
    TQItem item;
    item.FileMask = "*.*";
    item.Synchronize = true;
    return item;
}

bool IsScheduled(const TQExecuteSection& e) {
    // An idle trigger alone does not count.
    return (e.Appointment & kAppointInterval) ||
           ((e.Appointment & kAppointTime) && !e.Times.empty());
}

int32_t WarnAfterDays(const TQProjectSection& p, const TQExecuteSection& e) {
    // An explicit 0 wins even for a scheduled project.
    if (p.WarnAfterDays >= 0) return p.WarnAfterDays;
    return IsScheduled(e) ? kScheduledWarnAfterDays : 0;
}

} // namespace orv
