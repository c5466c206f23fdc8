#pragma once
// The launcher's rules without the processes and windows: the queue of runs with the project
// being run, and the progress state that the engine's reports change, with the events each
// report raises in their order.

#include "project/project_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

class RunQueue {
  public:
    enum class Enqueued { Duplicate, Waiting, StartNow };
    // Adds a run unless the same project file (by PathIdentity) is queued, or is current and the
    // request is neither a real-time change nor a consent to removals the current run lacks
    // (those follow the current run once); StartNow when the launcher is idle.
    Enqueued Enqueue(const TQProjectSection& project);
    // Marks the launcher busy and takes the first queued run as current; none when the queue
    // is empty (the batch is over).
    std::optional<TQProjectSection> TakeNext();
    void ProjectEnded() { busy_ = false; }
    // Drops the runs waiting; the current one stays (and the launcher busy with it).
    void DropWaiting() { queue_.clear(); }
    void Clear() {
        queue_.clear();
        busy_ = false;
    }

    bool busy() const { return busy_; }
    const std::optional<TQProjectSection>& current() const { return current_; }
    const TQProjectSections& queue() const { return queue_; }

  private:
    bool busy_ = false;
    std::optional<TQProjectSection> current_;
    TQProjectSections queue_;
};

// One report with the texts it carried (taken from the mailbox).
struct EngineReport {
    unsigned message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string text;
    std::string text2;
};

// The launcher's picture of the run in progress, as the reports have drawn it.
struct RunProgress {
    uint8_t runMode = 0;
    std::string projectName;
    int32_t itemCount = 0;
    int32_t itemNumber = 0;
    std::string itemText;
    int32_t step = 0;
    int32_t index = 0;
    int32_t total = 0;
    std::string fileName;
    // The copy step of the current item (all 0 before it): its plan from the engine's
    // listing, the files whose copy ended (copied or failed) and their KiB, those that failed.
    int64_t planFiles = 0;
    uint64_t planKiB = 0;
    int64_t filesDone = 0;
    uint64_t doneKiB = 0;
    uint64_t failedKiB = 0;
};

// What the launcher raises for a report.
class ReportEvents {
  public:
    virtual ~ReportEvents() = default;
    virtual void Progress(const RunProgress& state) = 0;
    virtual void FileEnd(int32_t code, const std::string& first, const std::string& second) = 0;
    // The project ended: the launcher is idle again; `reason` is the engine's reason text.
    virtual void ProjectEnd(int32_t endCode, const std::string& reason) = 0;
};

// Applies one report. For the end report, ProjectEnd is raised before the progress event; the
// caller then starts the next run.
void ApplyReport(RunProgress& state, const EngineReport& report, ReportEvents& events);

} // namespace orv
