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

// The item numbers of a plan whose address is one of `addresses` (compared without regard
// to case and to a trailing "\").
std::vector<uint32_t> PlanItemsOf(const PreviewPlan& plan, const std::vector<std::string>& addresses);

} // namespace orv
