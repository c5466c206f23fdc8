/*
 * Keeps two tallies of failures and makes the icon's texts and image from them. Ended files and
 * projects feed both tallies through Add; BatchEnded turns the batch's tally into a balloon and
 * clears it, while the other lasts until LogOpened and drives the tooltip and the static image.
 */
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
    // The "%s" itself takes two characters that the name will replace. With a limit of 62 and 20
    // characters of other text, a name of 50 is cut to 41 and the ellipsis brings the whole to 62.
    const size_t rest = ui::TrayTextLength(text) - 2;
    std::string n(name);
    if (rest + ui::TrayTextLength(n) > limit && rest + 1 <= limit)
        n = CutTrayTip(n, limit - rest - 1) + "…";
    return CutTrayTip(str::Format1(text, n), limit);
}

} // namespace

void TrayFailures::Add(std::string_view project) {
    ++count_;
    ++batchCount_;
    last_ = std::string(project);
    // A project is named once however often it fails, though each failure counts: two failed files
    // and a failed end code make three.
    if (std::find(batchProjects_.begin(), batchProjects_.end(), last_) == batchProjects_.end())
        batchProjects_.push_back(last_);
}

void TrayFailures::FileEnded(std::string_view project, int32_t code) {
    if (IsFailedFileOperation(code)) Add(project);
}

void TrayFailures::ProjectEnded(std::string_view project, int32_t endCode) {
    if (IsFailedEndCode(endCode)) Add(project);
}

std::optional<TrayBalloon> TrayFailures::BatchEnded() {
    if (batchCount_ == 0) return std::nullopt;
    std::string names;
    for (const std::string& n : batchProjects_) {
        if (!names.empty()) names += str::kTrayProjectSeparator;
        names += "[" + n + "]";
    }
    TrayBalloon b{
        CutTrayTip(str::kTrayFailureBalloonTitle, kBalloonTitleLength),
        FitName(FormatCount(str::kTrayFailureBalloonText, batchCount_), names, kBalloonTextLength)};
    // Only the batch's tally is cleared; count_ and last_ stay, so the icon still shows the
    // failure after the balloon.
    batchCount_ = 0;
    batchProjects_.clear();
    return b;
}

void TrayFailures::LogOpened() {
    count_ = 0;
    last_.clear();
}

std::string TrayTip(const TrayTipState& s) {
    std::string tip;
    if (s.batch)
        tip = str::Format1(str::kTrayRunningTip, s.runningName) +
              FormatCount(str::kTrayWaitingTip, static_cast<long long>(s.waiting));
    else if (s.failures && s.failures->Failed())
        return FitName(FormatCount(str::kTrayFailureTip, s.failures->Count()),
                       s.failures->LastProject(), kTrayTipLength);
    else
        tip = std::string(s.automatic ? str::kTrayAutomaticTip : str::kTrayManualTip);
    return CutTrayTip(tip);
}

TrayImage TrayStaticImage(bool automatic, const TrayFailures& failures) {
    if (failures.Failed()) return TrayImage::Failure;
    return automatic ? TrayImage::Automatic : TrayImage::Manual;
}

} // namespace orv
