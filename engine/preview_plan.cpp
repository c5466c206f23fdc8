#include "engine/preview_plan.h"

#include <charconv>

namespace orv {

namespace {

constexpr std::string_view kMagic = "ORVANE-PLAN\t1";
constexpr std::string_view kKinds[] = {"COPY-NEW", "COPY-CHANGED", "REMOVE",
                                       "HISTORY",  "REGISTRY",     "HELD-REMOVE"};

// Empty fields are kept, and a line without tabs gives one field, so the result has at least one
// element. The views point into the text of `line`.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t p; (p = line.find('\t', start)) != std::string_view::npos; start = p + 1)
        out.push_back(line.substr(start, p - start));
    out.push_back(line.substr(start));
    return out;
}

// The whole field has to be a number that fits T: an empty field, "12x", a leading blank or an
// overflow gives false.
template <class T> bool Number(std::string_view s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

PlanTotals TotalsOf(const PreviewPlan& plan) {
    PlanTotals t;
    for (const PlanEntry& e : plan.entries) {
        switch (e.kind) {
        case PlanKind::CopyNew:
        case PlanKind::CopyChanged: ++t.copies, t.copyBytes += e.size; break;
        case PlanKind::Remove: ++t.removals, t.removalBytes += e.size; break;
        case PlanKind::History: ++t.history, t.historyBytes += e.size; break;
        case PlanKind::Registry: ++t.registry; break;
        case PlanKind::HeldRemove: ++t.heldRemovals; break;
        }
    }
    return t;
}

std::string WritePlan(const PreviewPlan& plan) {
    std::string out(kMagic);
    out += "\r\nMODE\t" + std::to_string(plan.mode) + "\t" + plan.projectName + "\r\n";
    for (const PlanItem& i : plan.items)
        out += "ITEM\t" + std::to_string(i.number) + "\t" + std::to_string(i.error) + "\t" +
               i.address + "\t" + i.unlisted + (i.held.empty() ? "" : "\t" + i.held) + "\r\n";
    for (const PlanEntry& e : plan.entries) {
        out += kKinds[static_cast<size_t>(e.kind)];
        out += "\t" + std::to_string(e.item) + "\t" + std::to_string(e.size) + "\t" +
               std::to_string(e.sourceTime) + "\t" + std::to_string(e.targetTime) + "\t" +
               e.source + "\t" + e.target + "\r\n";
    }
    out += "END\t" + std::to_string(plan.entries.size()) + "\r\n";
    return out;
}

bool ReadPlan(std::string_view text, PreviewPlan& plan) {
    plan = PreviewPlan{};
    size_t start = 0;
    bool first = true, ended = false;
    while (start < text.size() && !ended) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) return false;
        std::string_view line = text.substr(start, end - start);
        start = end + 2;
        if (first) {
            if (line != kMagic) return false;
            first = false;
            continue;
        }
        const auto f = Fields(line);
        if (f[0] == "MODE" && f.size() == 3) {
            if (!Number(f[1], plan.mode)) return false;
            plan.projectName = f[2];
        } else if (f[0] == "ITEM" && (f.size() == 5 || f.size() == 6)) {
            PlanItem i;
            if (!Number(f[1], i.number) || !Number(f[2], i.error)) return false;
            i.address = f[3];
            i.unlisted = f[4];
            if (f.size() == 6) i.held = f[5];
            plan.items.push_back(std::move(i));
        } else if (f[0] == "END" && f.size() == 2) {
            size_t n = 0;
            if (!Number(f[1], n) || n != plan.entries.size()) return false;
            ended = true;
        } else {
            PlanEntry e;
            size_t k = 0;
            while (k < std::size(kKinds) && kKinds[k] != f[0]) ++k;
            if (k == std::size(kKinds) || f.size() != 7) return false;
            e.kind = static_cast<PlanKind>(k);
            if (!Number(f[1], e.item) || !Number(f[2], e.size) || !Number(f[3], e.sourceTime) ||
                !Number(f[4], e.targetTime))
                return false;
            e.source = f[5];
            e.target = f[6];
            plan.entries.push_back(std::move(e));
        }
    }
    return ended && start == text.size();
}

} // namespace orv
