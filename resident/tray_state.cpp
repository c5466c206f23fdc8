#include "resident/tray_state.h"

#include "strings/orvane_string.h"
#include "ui/tray_tip.h"

#include <algorithm>

namespace orv {

using ui::CutTrayTip;
using ui::kTrayTipLength;

std::string FormatCount(std::string_view text, long long n) {
    std::string out(text);
    size_t p = out.find("%d");
    if (p != std::string::npos) out.replace(p, 2, std::to_string(n));
    return out;
}

namespace {

// `text` with its "%s" replaced by `name`, the name shortened (ending in "…") when the whole
// would exceed `limit` characters, so that the rest of the text, the count, is always seen.
std::string FitName(std::string_view text, std::string_view name, size_t limit) {
    const size_t rest = ui::TrayTextLength(text) - 2;
    std::string n(name);
    if (rest + ui::TrayTextLength(n) > limit && rest + 1 <= limit)
        n = CutTrayTip(n, limit - rest - 1) + "…";
    return CutTrayTip(str::Format1(text, n), limit);
}

} // namespace

namespace {

std::string BracketedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += str::kTrayProjectSeparator;
        out += "[" + n + "]";
    }
    return out;
}

void AddName(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

} // namespace

void TrayFailures::Add(std::string_view project, std::string entry, bool logged) {
    ++count_;
    ++batchCount_;
    AddName(projects_, project);
    AddName(batchProjects_, project);
    kept_.push_back({std::string(project), std::move(entry),
                     logged ? FailureInLog::Waiting : FailureInLog::No, ++added_});
    if (kept_.size() > kKeptFailures) {
        kept_.erase(kept_.begin());
        dropped_ = true;
    }
}

std::optional<TrayBalloon> TrayFailures::BatchEnded() {
    if (batchCount_ == 0) return std::nullopt;
    TrayBalloon b{CutTrayTip(str::kTrayFailureBalloonTitle, kBalloonTitleLength),
                  FitName(FormatCount(str::kTrayFailureBalloonText, batchCount_),
                          BracketedNames(batchProjects_), kBalloonTextLength)};
    batchCount_ = 0;
    batchProjects_.clear();
    return b;
}

void TrayFailures::LogWritten() {
    for (KeptFailure& f : kept_)
        if (f.inLog == FailureInLog::Waiting) f.inLog = FailureInLog::Written;
}

void TrayFailures::LogReplaced() {
    for (KeptFailure& f : kept_)
        if (f.inLog == FailureInLog::Written) f.inLog = FailureInLog::No;
}

bool TrayFailures::AllInLogFile() const {
    if (dropped_ || kept_.empty()) return false;
    return std::all_of(kept_.begin(), kept_.end(),
                       [](const KeptFailure& f) { return f.inLog == FailureInLog::Written; });
}

bool TrayFailures::AnyInLogFile() const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [](const KeptFailure& f) { return f.inLog == FailureInLog::Written; });
}

void TrayFailures::Seen(uint64_t last) {
    // Failures are numbered in the order they came: those after `last` were not shown.
    count_ = static_cast<int>(added_ > last ? added_ - last : 0);
    std::erase_if(kept_, [&](const KeptFailure& f) { return f.number <= last; });
    dropped_ = dropped_ && kept_.size() < static_cast<size_t>(count_);
    projects_.clear();
    for (const KeptFailure& f : kept_)
        AddName(projects_, f.project);
}

std::string FailureListText(const TrayFailures& failures, size_t limit) {
    std::string text = FormatCount(str::kFailureListText, failures.Count());
    const std::vector<KeptFailure>& kept = failures.Kept();
    const size_t first = kept.size() > limit ? kept.size() - limit : 0;
    std::string project;
    bool any = false;
    for (size_t i = first; i < kept.size(); ++i) {
        if (!any || kept[i].project != project) {
            text += "\r\n\r\n[" + kept[i].project + "]";
            project = kept[i].project;
            any = true;
        }
        text += "\r\n" + kept[i].entry;
    }
    const long long shown = static_cast<long long>(kept.size() - first);
    if (failures.Count() > shown)
        text += "\r\n\r\n" + FormatCount(str::kFailureListMore, failures.Count() - shown);
    return text;
}

std::string TrayTip(const TrayTipState& s) {
    std::string tip;
    if (s.batch)
        tip = str::Format1(str::kTrayRunningTip, s.runningName) +
              FormatCount(str::kTrayWaitingTip, static_cast<long long>(s.waiting));
    else if (s.failures && s.failures->Failed())
        return FitName(FormatCount(str::kTrayFailureTip, s.failures->Count()),
                       BracketedNames(s.failures->Projects()), kTrayTipLength);
    else
        tip = std::string(s.automatic ? str::kTrayAutomaticTip : str::kTrayManualTip);
    return CutTrayTip(tip);
}

TrayImage TrayStaticImage(bool automatic, const TrayFailures& failures) {
    if (failures.Failed()) return TrayImage::Failure;
    return automatic ? TrayImage::Automatic : TrayImage::Manual;
}

} // namespace orv
