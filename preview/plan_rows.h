#pragma once
// The rows of the preview window over a plan: which records a filter shows, and their order
// when the user sorts by a column. Portable.
#include "engine/preview_plan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class PlanFilter { All, Copies, Removals, History, Registry, Problems };
enum class PlanColumn { Kind, File, Size, SourceTime, TargetTime, Target, Item };

// A row: an entry of the plan, or (problem) an item that could not be listed or run.
struct PlanRow {
    bool problem = false;
    size_t index = 0; // into plan.entries, or into plan.items for a problem
};

// The rows a filter shows, in plan order; `items` limits them to these item numbers (empty:
// all).
std::vector<PlanRow> PlanRows(const PreviewPlan& plan, PlanFilter filter,
                              const std::vector<uint32_t>& items = {});
// Stable: rows that compare equal keep their order. Texts compare without regard to case.
void SortPlanRows(const PreviewPlan& plan, std::vector<PlanRow>& rows, PlanColumn column,
                  bool ascending);

// The file a row is about (the source read, or the copy removed) and the place written.
std::string RowFile(const PreviewPlan& plan, const PlanRow& row);
std::string RowTarget(const PreviewPlan& plan, const PlanRow& row);

// The root that a path is written below: "X:\" of a drive path, "\\server\share\" of a
// network path; empty for a path of neither form.
std::string PathRoot(const std::string& path);

// A destination the run could not reach, shown as a problem before every row: the plan gets
// an item of number 0 that names the place (`what`) and the path, with the system's code.
void AddUnreachablePlace(PreviewPlan& plan, const std::string& what, const std::string& path,
                         int32_t error);

// The item numbers of a plan whose address is one of `addresses` (compared without regard
// to case and to a trailing "\").
std::vector<uint32_t> PlanItemsOf(const PreviewPlan& plan, const std::vector<std::string>& addresses);

} // namespace orv
