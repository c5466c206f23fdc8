#pragma once
// How well the projects are being backed up: which run counts as a good one, which projects
// have gone too long without one, and when the schedule starts the next run. Pure functions of
// the records and the clock, so that weeks of schedule are tested in milliseconds.

#include "common/datetime.h"
#include "project/project_records.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// What the resident program learnt of one run from the engine's reports.
struct RunOutcome {
    int32_t endCode = 0;
    bool failedFile = false;   // a file operation failed, or a copy differed from its source
    bool heldRemovals = false; // an item's removals were held
    bool realtime = false;     // a real-time run: one watched folder, not the whole project
};
// A run that backed the whole project up: it ended done, no file failed and no removal was
// held. A real-time run covers one folder only and does not count; removals the user declined
// are the user's choice, not a failure.
bool IsGoodRun(const RunOutcome& run);

struct StaleProject {
    std::string path;
    std::string name;
    DateTime lastGood = 0; // the last good run; 0 when none is known
    int32_t days = 0;      // whole days since then, or since the project was first known
};
// The active projects whose last good run is older than their limit at `now`, in list order.
// A project without a good run counts from the later of its creation and `watchSince`, the
// time this program began to keep good runs: projects that ran well for years before are not
// warned about at once, and a project that never ran well is after its limit.
std::vector<StaleProject> StaleProjects(const TQProjectSections& projects,
                                        const TQExecuteSections& executes, DateTime now,
                                        DateTime watchSince);

// The time at which the one-second check will next start the project by its schedule: an
// interval from PreviousExecuted, an appointment (with an interval: the first appointment
// once the interval has passed). None for an inactive project, one without appointments or
// interval, one that waits for the computer to be idle (that time cannot be told), and an
// appointment that never comes in the next year. A time already passed is `now`.
std::optional<DateTime> NextRunOf(const TQProjectSection& project, const TQExecuteSection& execute,
                                  DateTime now);

struct NextRun {
    std::string name;
    DateTime at = 0;
};
// The earliest next run over the list (the first listed on a tie).
std::optional<NextRun> NextScheduledRun(const TQProjectSections& projects,
                                        const TQExecuteSections& executes, DateTime now);

// The day of a time, as a whole day count (the day the stale balloon was last shown).
inline int32_t DayOf(DateTime t) {
    return static_cast<int32_t>(std::floor(t));
}

} // namespace orv
