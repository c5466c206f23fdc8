#pragma once
// Catch-up runs: a project whose appointment or interval fell due while the program was not
// checking (it was not running, or the machine slept) runs once, a short while after the start
// or the wake-up, however many times it fell due meanwhile. Pure rules over the records and
// the times given, so that weeks of absence are tried in microseconds.

#include "common/datetime.h"
#include "project/project_records.h"

#include <optional>
#include <string>
#include <vector>

namespace orv {

// The due time that `project` missed between `from` (the later of its PreviousExecuted and the
// last time the program was checking) and `now`; none when nothing fell due, when the project
// is inactive or its choice CatchUp is off, or when it was never run nor stamped (from 0).
//  appointment: the latest entry of MissedAppointment; with an interval as well, only one at
//               least the interval after PreviousExecuted, as the one-second check would ask.
//  interval:    PreviousExecuted + Interval, when that lies after `from`: a time that fell due
//               while the program was checking was the one-second check's (manual mode
//               skipped it on purpose).
//  idle:        never: an idle trigger waits for the idle time, whenever that comes.
std::optional<DateTime> MissedDue(const TQProjectSection& project, const TQExecuteSection& execute,
                                  DateTime from, DateTime now);

struct CatchUpRun {
    std::string projectPath;
    DateTime missed = 0; // the due time the run makes up for
};

// The catch-up runs planned at a start or a wake-up, waiting for the delay that lets the
// desktop settle (network drives, sign-in). Projects are known by their file paths.
class CatchUpPlan {
  public:
    // Plans a run for each listed project that missed a due time in (from, now), where `from`
    // is the later of the project's PreviousExecuted (as it was before the start stamped it)
    // and `lastCheck`. A project already waiting keeps one run, for the later time.
    // Returns the number of projects now waiting.
    size_t Plan(const TQProjectSections& projects, const TQExecuteSections& executes,
                DateTime lastCheck, DateTime now);
    bool Waiting(const std::string& projectPath) const;
    bool Empty() const { return runs_.empty(); }
    // At the end of the delay: the runs still to make, in plan order, with the plan emptied.
    // A project that left the list or is inactive drops out, and so does one that was asked
    // to run after the plan was made (a run at the start, the user's), since that run made up
    // for what was missed, and one whose schedule as the list holds it now (`executes`, beside
    // `projects`) no longer asks for catch-up runs.
    std::vector<CatchUpRun> Take(const TQProjectSections& projects,
                                 const TQExecuteSections& executes);
    void Clear() { runs_.clear(); }

  private:
    struct Planned {
        CatchUpRun run;
        DateTime plannedAt = 0;
    };
    std::vector<Planned> runs_;
};

} // namespace orv
