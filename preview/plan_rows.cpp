/*
 * Turns a preview plan into the rows a window shows, and sorts and describes them. PlanRows yields
 * small records that hold an index into the plan's items or entries; RowFile, RowTarget and
 * SortPlanRows look the data up again through that index. The rows therefore need the same plan,
 * unchanged, for as long as they are used. AddUnreachablePlace inserts items, so it must run
 * before PlanRows, and before PlanItemsOf if number 0 is to be found.
 */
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
    // Problem rows come from the plan's items, not its entries, so no entry passes here.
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
    // An item counts as a problem when it has an error or a reason why its removals are held; such
    // rows come before the entries.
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
    // For a removal the file concerned is the copy at the target. RowTarget gives nothing in that
    // case, so the path is not shown twice.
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
        // Below every real kind, so problems sort first when ascending and last when descending.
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
    // Descending swaps the arguments instead of negating the result: negation would call equal
    // rows less than each other, which std::stable_sort does not allow.
    std::stable_sort(rows.begin(), rows.end(), [&](const PlanRow& a, const PlanRow& b) {
        return ascending ? less(a, b) : less(b, a);
    });
}

std::string PathRoot(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return path.substr(0, 2) + "\\";
    if (path.rfind("\\\\", 0) != 0) return {};
    // "\\server\share": the share is the root.
    const size_t server = path.find('\\', 2);
    if (server == std::string::npos || server == 2) return {};
    // For "\\srv\share\dir", `server` is 5 and `share` is 11, so the root is "\\srv\share\". With
    // nothing after the share, `share` is npos and substr takes the whole path.
    const size_t share = path.find('\\', server + 1);
    if (share == server + 1) return {};
    return AdjustTrailingDelimiter(path.substr(0, share), true);
}

void AddUnreachablePlace(PreviewPlan& plan, const std::string& what, const std::string& path,
                         int32_t error) {
    // After the other places of number 0, before the items.
    auto at = std::find_if(plan.items.begin(), plan.items.end(),
                           [](const PlanItem& i) { return i.number != 0; });
    plan.items.insert(at, PlanItem{0, what, error, path});
}

std::vector<uint32_t> PlanItemsOf(const PreviewPlan& plan,
                                  const std::vector<std::string>& addresses) {
    std::vector<uint32_t> out;
    // The places the run could not reach concern every item.
    if (!addresses.empty())
        for (const PlanItem& i : plan.items)
            if (i.number == 0) {
                // One 0 stands for all the unreachable places, as PlanRows compares numbers only.
                out.push_back(0);
                break;
            }
    for (const PlanItem& i : plan.items)
        for (const std::string& a : addresses)
            if (EqualsNoCase(AdjustTrailingDelimiter(i.address, false),
                             AdjustTrailingDelimiter(a, false))) {
                // Stops at the first match, so an address given twice does not list the item
                // twice.
                out.push_back(i.number);
                break;
            }
    return out;
}

} // namespace orv
