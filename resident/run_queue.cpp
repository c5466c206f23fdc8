#include "resident/run_queue.h"

#include "common/paths.h"
#include "report/report_messages.h"

namespace orv {

RunQueue::Enqueued RunQueue::Enqueue(const TQProjectSection& project) {
    // One file under several names (case, "/" for "\", "..") is one project.
    const std::string id = PathIdentity(project.ProjectPath);
    for (TQProjectSection& q : queue_) {
        if (PathIdentity(q.ProjectPath) != id) continue;
        // A real-time run copies the one item of its folder: a change in another folder of
        // the project needs a run of its own.
        if (!project.RealtimeFolder.empty() &&
            PathIdentity(q.RealtimeFolder) != PathIdentity(project.RealtimeFolder))
            continue;
        // The waiting run does what the most a request asked of it: a user's consent to
        // removals is not lost to an automatic request queued first.
        if (project.RemovalConsent > q.RemovalConsent) q.RemovalConsent = project.RemovalConsent;
        return Enqueued::Duplicate;
    }
    // A request for the project that runs now is dropped, unless the run may miss what it
    // asks for: a change in a watched folder may come after the run listed that folder, and a
    // consent to removals given now was not the running run's. Then one run more follows.
    if (current_ && PathIdentity(current_->ProjectPath) == id && project.RealtimeFolder.empty() &&
        project.RemovalConsent <= current_->RemovalConsent)
        return Enqueued::Duplicate;
    queue_.push_back(project);
    return busy_ ? Enqueued::Waiting : Enqueued::StartNow;
}

std::optional<TQProjectSection> RunQueue::TakeNext() {
    busy_ = true;
    if (queue_.empty()) return std::nullopt;
    current_ = queue_.front();
    queue_.erase(queue_.begin());
    return current_;
}

void ApplyReport(RunProgress& s, const EngineReport& r, ReportEvents& events) {
    switch (r.message) {
    case UM_PROJECTSTART:
        s.projectName = r.text2;
        s.itemText.clear();
        events.Progress(s);
        break;
    case UM_RUNMODE:
        s.itemNumber = 0;
        s.runMode = static_cast<uint8_t>(r.wParam & 0xFF);
        s.itemText = " ";
        s.itemCount = static_cast<int32_t>(r.lParam);
        events.Progress(s);
        s.itemText.clear();
        break;
    case UM_ITEMSTEP:
        s.step = static_cast<int32_t>(r.wParam);
        switch (s.step) {
        case kStepItemBegin:
            s.itemText = r.text;
            s.itemNumber += 1;
            s.planFiles = s.filesDone = 0;
            s.planKiB = s.doneKiB = s.failedKiB = 0;
            break;
        case kStepCopying:
        case kStepRemoving:
        case kStepHistory:
            s.index = 0;
            s.total = static_cast<int32_t>(r.lParam);
            break;
        case kStepRegistry:
            s.fileName = r.text;
            events.Progress(s);
            events.FileEnd(6, s.itemText, s.fileName);
            break;
        default:
            break;
        }
        events.Progress(s);
        break;
    case UM_FILEBEGIN:
        s.index = static_cast<int32_t>(r.wParam);
        s.fileName = r.text;
        events.Progress(s);
        break;
    case UM_FILEEND:
        if (s.step == kStepCopying) ++s.filesDone;
        events.FileEnd(static_cast<int32_t>(r.lParam), s.fileName, r.text);
        break;
    case UM_COPYPLAN:
        s.planFiles = static_cast<int64_t>(static_cast<uint32_t>(r.wParam));
        s.planKiB = static_cast<uint32_t>(r.lParam);
        s.filesDone = 0;
        s.doneKiB = s.failedKiB = 0;
        events.Progress(s);
        break;
    case UM_COPYDONE:
        s.doneKiB = static_cast<uint32_t>(r.wParam);
        s.failedKiB = static_cast<uint32_t>(r.lParam);
        events.Progress(s);
        break;
    case UM_PROJECTEND:
        events.ProjectEnd(static_cast<int32_t>(r.wParam), r.text);
        events.Progress(s);
        break;
    default:
        break;
    }
}

} // namespace orv
