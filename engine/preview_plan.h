#pragma once
// The plan of a preview: what a run of the project would do, found by the same listing and
// comparison as the run, with nothing changed anywhere. The engine writes it to the file
// named on its command line; the resident program reads it back. One UTF-8 text, a line per
// record, fields separated by tabs (paths never hold tabs or other control characters: the
// engine refuses them).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class PlanKind : uint8_t {
    CopyNew,     // a file the destination does not have
    CopyChanged, // a file whose copy is out of date
    Remove,      // a copy whose source is gone (synchronised items)
    History,     // a file stored in the new history generation (complete runs)
    Registry,    // a registry key exported
    HeldRemove,  // a removal the run would hold: the item's source looks wrong (see held)
};

struct PlanEntry {
    PlanKind kind = PlanKind::CopyNew;
    uint32_t item = 0;     // the item's number in the run, from 1
    std::string source;    // the file read (empty for a removal)
    std::string target;    // the file (or archive) written or removed
    uint64_t size = 0;     // of the source, or of the copy removed
    int64_t sourceTime = 0; // last write, Unix seconds; 0 when there is none
    int64_t targetTime = 0;
    bool operator==(const PlanEntry&) const = default;
};

struct PlanItem {
    uint32_t number = 0; // from 1, in the order the run processes them
    std::string address;
    // 0, or the system's code when the item's source could not be listed (nothing of it
    // would be removed), or when the item cannot run at all.
    int32_t error = 0;
    std::string unlisted; // the folder that could not be listed, as the run reports it
    std::string held;     // why the item's removals would be held; empty when they are not
    bool operator==(const PlanItem&) const = default;
};

struct PreviewPlan {
    int32_t mode = 0; // the run mode the preview followed
    std::string projectName;
    std::vector<PlanItem> items;
    std::vector<PlanEntry> entries;
    bool operator==(const PreviewPlan&) const = default;
};

struct PlanTotals {
    uint64_t copies = 0, copyBytes = 0, removals = 0, removalBytes = 0, history = 0,
             historyBytes = 0, registry = 0, heldRemovals = 0;
};
PlanTotals TotalsOf(const PreviewPlan& plan);

std::string WritePlan(const PreviewPlan& plan);
// False for a text that is not a whole plan (it ends with its own end line).
bool ReadPlan(std::string_view text, PreviewPlan& plan);

} // namespace orv
