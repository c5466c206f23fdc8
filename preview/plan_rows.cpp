#include "preview/plan_rows.h"

#include "common/compare.h"
#include "common/paths.h"

#include <algorithm>

namespace orv {

namespace {

bool Shows(PlanFilter filter, PlanKind kind) {
    switch (filter) {
    case PlanFilter::All: return true;
    case PlanFilter::Copies: return kind == PlanKind::CopyNew || kind == PlanKind::CopyChanged;
    case PlanFilter::Removals: return kind == PlanKind::Remove || kind == PlanKind::HeldRemove;
    case PlanFilter::History: return kind == PlanKind::History;
    case PlanFilter::Registry: return kind == PlanKind::Registry;
    case PlanFilter::Problems: return false;
    }
    return false;
}

bool Wanted(const std::vector<uint32_t>& items, uint32_t item) {
    return items.empty() || std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

std::vector<PlanRow> PlanRows(const PreviewPlan& plan, PlanFilter filter,
                              const std::vector<uint32_t>& items) {
    std::vector<PlanRow> rows;
    if (filter == PlanFilter::All || filter == PlanFilter::Problems)
        for (size_t i = 0; i < plan.items.size(); ++i)
            if ((plan.items[i].error || !plan.items[i].held.empty()) &&
                Wanted(items, plan.items[i].number))
                rows.push_back({true, i});
    for (size_t i = 0; i < plan.entries.size(); ++i)
        if (Shows(filter, plan.entries[i].kind) && Wanted(items, plan.entries[i].item))
            rows.push_back({false, i});
    return rows;
}

std::string RowFile(const PreviewPlan& plan, const PlanRow& row) {
    if (row.problem) return plan.items[row.index].unlisted;
    const PlanEntry& e = plan.entries[row.index];
    return e.kind == PlanKind::Remove || e.kind == PlanKind::HeldRemove ? e.target : e.source;
}

std::string RowTarget(const PreviewPlan& plan, const PlanRow& row) {
    if (row.problem) return {};
    const PlanEntry& e = plan.entries[row.index];
    return e.kind == PlanKind::Remove || e.kind == PlanKind::HeldRemove ? std::string() : e.target;
}

void SortPlanRows(const PreviewPlan& plan, std::vector<PlanRow>& rows, PlanColumn column,
                  bool ascending) {
    auto kind = [&](const PlanRow& r) {
        return r.problem ? -1 : static_cast<int>(plan.entries[r.index].kind);
    };
    auto number = [&](const PlanRow& r, PlanColumn c) -> int64_t {
        if (r.problem) return -1;
        const PlanEntry& e = plan.entries[r.index];
        if (c == PlanColumn::Size) return static_cast<int64_t>(e.size);
        return c == PlanColumn::SourceTime ? e.sourceTime : e.targetTime;
    };
    auto item = [&](const PlanRow& r) {
        return r.problem ? plan.items[r.index].number : plan.entries[r.index].item;
    };
    auto less = [&](const PlanRow& a, const PlanRow& b) -> bool {
        switch (column) {
        case PlanColumn::Kind: return kind(a) < kind(b);
        case PlanColumn::File: return CompareNoCase(RowFile(plan, a), RowFile(plan, b)) < 0;
        case PlanColumn::Target: return CompareNoCase(RowTarget(plan, a), RowTarget(plan, b)) < 0;
        case PlanColumn::Item: return item(a) < item(b);
        default: return number(a, column) < number(b, column);
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const PlanRow& a, const PlanRow& b) {
        return ascending ? less(a, b) : less(b, a);
    });
}

std::vector<uint32_t> PlanItemsOf(const PreviewPlan& plan,
                                  const std::vector<std::string>& addresses) {
    std::vector<uint32_t> out;
    for (const PlanItem& i : plan.items)
        for (const std::string& a : addresses)
            if (EqualsNoCase(AdjustTrailingDelimiter(i.address, false),
                             AdjustTrailingDelimiter(a, false))) {
                out.push_back(i.number);
                break;
            }
    return out;
}

} // namespace orv
