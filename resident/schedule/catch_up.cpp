/*
 * Finds scheduled runs whose time passed unserved and holds them until they can be started.
 * MissedDue judges one project over a window of time, Plan gathers the results with one run per
 * project file, and Take hands over those still wanted and empties the plan. Projects and
 * schedules are parallel lists matched by index.
 */
#include "resident/schedule/catch_up.h"

#include "common/paths.h"
#include "project/due_rules.h"

#include <algorithm>

namespace orv {
namespace {
// Times are counted in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440.0;

const TQProjectSection* FindProject(const TQProjectSections& projects, const std::string& path) {
    const std::string id = PathIdentity(path);
    for (const TQProjectSection& p : projects)
        if (PathIdentity(p.ProjectPath) == id) return &p;
    return nullptr;
}
// A schedule whose missed times are made up for: appointments or an interval, not the idle
// time, with the choice on.
bool AsksForCatchUp(const TQExecuteSection& e) {
    return e.CatchUp && (e.Appointment & (kAppointInterval | kAppointTime)) &&
           !(e.Appointment & kAppointIdle);
}
} // namespace

std::optional<DateTime> MissedDue(const TQProjectSection& project, const TQExecuteSection& execute,
                                  DateTime from, DateTime now) {
    // Without a positive start, or with an empty window, there is nothing to look back over.
    if (!project.Active || !AsksForCatchUp(execute) || from <= 0 || from >= now)
        return std::nullopt;
    const uint8_t set = execute.Appointment;
    // A PreviousExecuted far ahead of the clock is the one-second check's to restamp.
    if (project.PreviousExecuted > now + 61 * kMinute) return std::nullopt;
    const DateTime intervalDue = project.PreviousExecuted + execute.Interval * kMinute;
    if (set & kAppointTime) {
        const std::optional<DateTime> missed = MissedAppointment(project, execute, from, now);
        if (!missed) return std::nullopt;
        // With both kinds set, an appointment counts only once the interval has passed too: after
        // a run at 09:00 with 120 minutes, a missed 10:00 gives nothing. The 1e-9 day absorbs
        // floating-point rounding.
        if ((set & kAppointInterval) && *missed < intervalDue - 1e-9) return std::nullopt;
        return missed;
    }
    if (set & kAppointInterval) {
        // The interval is counted once from the last run, so a long absence yields a single missed
        // time.
        if (intervalDue > from && intervalDue <= now) return intervalDue;
    }
    return std::nullopt;
}

size_t CatchUpPlan::Plan(const TQProjectSections& projects, const TQExecuteSections& executes,
                         DateTime lastCheck, DateTime now) {
    for (size_t i = 0; i < projects.size() && i < executes.size(); ++i) {
        const TQProjectSection& p = projects[i];
        // Times before the last run or the last check are not counted again.
        const DateTime from = std::max(p.PreviousExecuted, lastCheck);
        const std::optional<DateTime> missed = MissedDue(p, executes[i], from, now);
        if (!missed) continue;
        const std::string id = PathIdentity(p.ProjectPath);
        auto same = std::find_if(runs_.begin(), runs_.end(), [&](const Planned& r) {
            return PathIdentity(r.run.projectPath) == id;
        });
        if (same != runs_.end()) {
            // Planning again before Take keeps one run with the later missed time.
            same->run.missed = std::max(same->run.missed, *missed);
            same->plannedAt = now;
            continue;
        }
        runs_.push_back({{p.ProjectPath, *missed}, now});
    }
    // The total now waiting, not the number added by this call.
    return runs_.size();
}

bool CatchUpPlan::Waiting(const std::string& projectPath) const {
    const std::string id = PathIdentity(projectPath);
    return std::any_of(runs_.begin(), runs_.end(),
                       [&](const Planned& r) { return PathIdentity(r.run.projectPath) == id; });
}

// The lists may have changed since Plan, so each run is checked again; those rejected are dropped
// for good.
std::vector<CatchUpRun> CatchUpPlan::Take(const TQProjectSections& projects,
                                          const TQExecuteSections& executes) {
    std::vector<CatchUpRun> out;
    for (Planned& r : runs_) {
        const TQProjectSection* p = FindProject(projects, r.run.projectPath);
        if (!p || !p->Active) continue;
        // The pointer's offset in the list is the index of the matching schedule.
        const size_t i = static_cast<size_t>(p - projects.data());
        if (i >= executes.size() || !AsksForCatchUp(executes[i])) continue;
        if (p->PreviousExecuted > r.plannedAt) continue; // run since: nothing left to make up
        out.push_back(std::move(r.run));
    }
    runs_.clear();
    return out;
}

} // namespace orv
