/*
 * Keeps the record of unseen failures and composes the texts and the image choice that the tray
 * icon shows from it. TrayFailures holds two tallies fed by the same Add: one per batch, emptied
 * by BatchEnded, and one that lasts until Seen. The tooltip, list and balloon builders only read
 * their inputs and fit the result to a length limit, giving up parts of names or whole lines
 * before counts. StaleBalloonDay answers from a stored day that changes only when Shown is called.
 */
#include "resident/tray_state.h"

#include "strings/orvane_string.h"
#include "ui/tray_tip.h"

#include <algorithm>

namespace orv {

using ui::CutTrayTip;
using ui::kTrayTipLength;

// A text without "%d" comes back unchanged.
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
    // The 2 is the "%s" that the name replaces. With limit 60, a rest of 20 and a name of 50, the
    // name is cut to 39 and "…" makes it 40, which fills the limit. The test rest + 1 <= limit
    // keeps the unsigned subtraction from wrapping; when it fails, the name stays whole and the
    // final cut shortens the finished text.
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

// Keeps the first occurrence, so names stay unique and in the order they first came.
void AddName(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

} // namespace

// The number comes from added_, which never goes back, so Seen can tell old failures from new
// ones. One entry is added per call, so erasing one is enough to hold the list at kKeptFailures;
// count_ still includes the erased one.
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
    // The count goes in before the names, so a "%d" inside a project name is not taken for the
    // placeholder.
    TrayBalloon b{CutTrayTip(str::kTrayFailureBalloonTitle, kBalloonTitleLength),
                  FitName(FormatCount(str::kTrayFailureBalloonText, batchCount_),
                          BracketedNames(batchProjects_), kBalloonTextLength)};
    // Only the batch tally is cleared; the failures stay unseen and keep the icon's warning image.
    batchCount_ = 0;
    batchProjects_.clear();
    return b;
}

void TrayFailures::LogWritten() {
    for (KeptFailure& f : kept_)
        if (f.inLog == FailureInLog::Waiting) f.inLog = FailureInLog::Written;
}

// Waiting entries are left alone: they were not in the replaced file and may still be written to
// the new one.
void TrayFailures::LogReplaced() {
    for (KeptFailure& f : kept_)
        if (f.inLog == FailureInLog::Written) f.inLog = FailureInLog::No;
}

bool TrayFailures::AllInLogFile() const {
    // A dropped failure's place in the log is no longer known, so the answer must be no. The empty
    // list needs its own test because all_of is true for it.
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
    // Something is still missing only while fewer are kept than counted. After 205 failures,
    // numbers 6 to 205 are kept: Seen(3) leaves 202 counted and 200 kept, so the flag stays, while
    // Seen(203) leaves 2 of each and clears it.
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
        // A heading starts whenever the project changes, so runs failing as A, B, A give three
        // headings. `any` forces the first heading even for an empty project name, which would
        // equal the initial `project`.
        if (!any || kept[i].project != project) {
            text += "\r\n\r\n[" + kept[i].project + "]";
            project = kept[i].project;
            any = true;
        }
        text += "\r\n" + kept[i].entry;
    }
    // The remainder covers kept entries beyond the limit and those no longer kept: with 250
    // counted, 200 kept and a limit of 20, it is 230.
    const long long shown = static_cast<long long>(kept.size() - first);
    if (failures.Count() > shown)
        text += "\r\n\r\n" + FormatCount(str::kFailureListMore, failures.Count() - shown);
    return text;
}

std::string TrayTip(const TrayTipState& s) {
    if (s.batch)
        return CutTrayTip(str::Format1(str::kTrayRunningTip, s.runningName) +
                          FormatCount(str::kTrayWaitingTip, static_cast<long long>(s.waiting)));
    if (s.failures && s.failures->Failed())
        return FitName(FormatCount(str::kTrayFailureTip, s.failures->Count()),
                       BracketedNames(s.failures->Projects()), kTrayTipLength);
    // The first line: the projects too long without a good run, or the mode.
    std::string first;
    std::string staleNames;
    if (s.stale && !s.stale->empty()) {
        std::vector<std::string> names;
        // The smallest age is a number that all the named projects have reached: for 9 and 14 days
        // the tip carries 9.
        int32_t fewest = s.stale->front().days;
        for (const StaleProject& p : *s.stale) {
            AddName(names, p.name);
            fewest = std::min(fewest, p.days);
        }
        first = FormatCount(str::kTrayStaleTip, fewest);
        staleNames = BracketedNames(names);
    } else {
        first = std::string(s.automatic ? str::kTrayAutomaticTip : str::kTrayManualTip);
    }
    const size_t firstLength = staleNames.empty()
                                   ? ui::TrayTextLength(first)
                                   : ui::TrayTextLength(first) - 2 + ui::TrayTextLength(staleNames);
    // The second line, the next run, keeps its time; the lines share the 62 characters, the
    // first keeping at least 31 of them.
    std::string second;
    if (!s.nextRunName.empty()) {
        // The 1 is the line break. A first line of 20 leaves kTrayTipLength - 21 for the second;
        // one of 40 counts as 31 and leaves kTrayTipLength - 32.
        const size_t room = kTrayTipLength - 1 - std::min<size_t>(firstLength, 31);
        // Passing "%s" as the first value puts the placeholder back, so the time is already in the
        // text when FitName measures what must be kept beside the name.
        second = FitName(str::FormatAll(str::kTrayNextRunTip, {"%s", s.nextRunTime}),
                         "[" + s.nextRunName + "]", room);
    }
    // Measured from the finished second line, so the first line also gets any room the second did
    // not use.
    const size_t firstRoom =
        second.empty() ? kTrayTipLength : kTrayTipLength - 1 - ui::TrayTextLength(second);
    first = staleNames.empty() ? CutTrayTip(first, firstRoom) : FitName(first, staleNames, firstRoom);
    return second.empty() ? first : first + "\n" + second;
}

TrayBalloon StaleBalloon(const std::vector<StaleProject>& stale,
                         const std::function<std::string(DateTime)>& format) {
    TrayBalloon b{CutTrayTip(str::kTrayStaleBalloonTitle, kBalloonTitleLength),
                  std::string(str::kTrayStaleBalloonText)};
    const std::string advice = "\r\n" + std::string(str::kTrayStaleBalloonAdvice);
    for (size_t i = 0; i < stale.size(); ++i) {
        const StaleProject& p = stale[i];
        const std::string name = "[" + p.name + "]";
        const std::string line =
            p.lastGood != 0
                ? FormatCount(str::FormatAll(str::kTrayStaleBalloonLine, {name, format(p.lastGood)}),
                              p.days)
                : FormatCount(str::Format1(str::kTrayStaleBalloonNever, name), p.days);
        // What is left over is counted, so that the last line always says how many more.
        const std::string more =
            i + 1 < stale.size()
                ? "\r\n" + FormatCount(str::kFailureListMore,
                                        static_cast<long long>(stale.size() - i - 1))
                : std::string();
        // A line goes in only if the count of the projects after it and the advice would still fit
        // behind it; the 2 is its line break. When project i fails the test, the count written
        // below is the very one reserved when project i - 1 was added.
        if (ui::TrayTextLength(b.text) + 2 + ui::TrayTextLength(line) +
                ui::TrayTextLength(more) + ui::TrayTextLength(advice) >
            kBalloonTextLength) {
            b.text += "\r\n" + FormatCount(str::kFailureListMore,
                                            static_cast<long long>(stale.size() - i));
            break;
        }
        b.text += "\r\n" + line;
    }
    b.text = CutTrayTip(b.text + advice, kBalloonTextLength);
    return b;
}

bool StaleBalloonDay::Due(bool anyStale, DateTime now) const {
    // Any other day counts, an earlier one too, so a clock set back makes the balloon due again.
    return anyStale && DayOf(now) != shownDay_;
}

TrayImage TrayStaticImage(bool automatic, const TrayFailures& failures, bool stale) {
    if (failures.Failed() || stale) return TrayImage::Failure;
    return automatic ? TrayImage::Automatic : TrayImage::Manual;
}

} // namespace orv
