// The preview's records: what the copy, removal and history steps of a run would do, taken
// from the lists the run's own listing and comparison produced.
#include "engine/engine_win.h"

#include "common/file_io.h"
#include "common/file_time_win.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <windows.h>

namespace orv {

int64_t PlanTime(const FILETIME& t) {
    return t.dwHighDateTime || t.dwLowDateTime ? UnixTimeOf(t) : 0;
}

namespace {

// Size and last-write time of a file; false when it is not there.
bool StatFile(const std::string& path, uint64_t& size, int64_t& time) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &a)) return false;
    size = (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : (static_cast<uint64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
    time = PlanTime(a.ftLastWriteTime);
    return true;
}

} // namespace

void TQOrvaneEngine::PlanCopies() {
    for (const CopyPair& pair : copies_) {
        PlanEntry e;
        e.kind = pair.destinationListed ? PlanKind::CopyChanged : PlanKind::CopyNew;
        e.item = itemNumber_;
        e.source = std::string(pair.source);
        e.target = compressed_ ? archivePath_ : pair.Destination(itemDestination_);
        StatFile(e.source, e.size, e.sourceTime);
        uint64_t ignored = 0;
        if (pair.destinationListed && !compressed_) StatFile(e.target, ignored, e.targetTime);
        plan_->entries.push_back(std::move(e));
    }
}

void TQOrvaneEngine::PlanRemovals() {
    // In the order the run removes them: from the last entry to the first.
    for (size_t i = removals_.size(); i-- > 0;) {
        const std::string& path = removals_[i];
        if (compressed_ && HasTrailingDelimiter(path)) continue; // folder entries: no report
        PlanEntry e;
        e.kind = hold_ != HoldReason::None ? PlanKind::HeldRemove : PlanKind::Remove;
        e.item = itemNumber_;
        e.target = path;
        if (!compressed_) StatFile(path, e.size, e.targetTime);
        plan_->entries.push_back(std::move(e));
    }
}

void TQOrvaneEngine::WritePlanFile() {
    if (int err = io::ReplaceFileAtomically(PlanPath, WritePlan(*plan_), false))
        End(kEndFailure, str::FormatAll(str::kRunPreviewWrite,
                                        {PlanPath, SystemErrorText(static_cast<unsigned long>(err))}));
}

} // namespace orv
