/*
 * Keeps the last values a progress report delivered and derives from them the window's texts and
 * bar. The setters of the item and step values run Refresh, which rewrites the stored state by the
 * display rules, and the text and bar getters compute from that state on demand. Layout and
 * placement are free functions without state. Since a change of project or step drops the path,
 * the order of a report's setter calls decides whether the path survives.
 */
#include "progress/progress_state.h"

#include "strings/orvane_string.h"

#include <algorithm>
#include <cstdio>

namespace orv {

namespace {

// A name of only spaces and control characters counts as no name.
bool Blank(const std::string& s) {
    // An empty name is blank too, as all_of holds for no characters. The cast keeps UTF-8 bytes
    // from 0x80 up above the space; as negative chars they would make a Japanese name blank.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string FormatCounts(const char* pattern, int32_t a, int32_t b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, static_cast<int>(a), static_cast<int>(b));
    return buf;
}

} // namespace

ProgressLayout ProgressLayoutFor(bool detail) {
    ProgressLayout l;
    l.detail = detail;
    l.clientWidth = 305; // the menu button's right edge plus the left margin
    const int labelHeight = 13;
    l.btnMenu = {272, 8, 25, 25};
    if (detail) {
        l.lblItem = {8, 8, 257, labelHeight};
        l.lblSituation = {48, 24, 209, labelHeight};
        l.ptlPath = {48, 40, 249, labelHeight};
        l.prgProgress = {48, 56, 249, 9};
        l.lblCount = {56, 72, 236, labelHeight};
        l.pntIconWorking = {8, 24, 33, 33};
        l.windowHeight = 114;
    } else {
        // The hidden controls keep their detailed places.
        l.lblItem = {8, 8, 257, labelHeight};
        l.lblSituation = {48, 8, 209, labelHeight};
        l.ptlPath = {48, 40, 249, labelHeight};
        l.prgProgress = {48, 30, 209, 9};
        l.lblCount = {56, 72, 236, labelHeight};
        l.pntIconWorking = {8, 8, 33, 33};
        l.windowHeight = 72;
    }
    return l;
}

ProgressOrigin PlaceProgressWindow(uint8_t position, const ProgressWorkArea& work, int width,
                                   int height, int freeTop, int freeLeft) {
    // The braces give top before left: with a work area ending at 1920 and 1040, a 311 by 114
    // window at position 0 gets top 926, left 1609.
    switch (position) {
    case 1:
        return {work.bottom - height, 0};
    case 2:
        return {0, 0};
    case 3:
        return {0, work.right - width};
    case 4:
        return {freeTop, freeLeft};
    default:
        return {work.bottom - height, work.right - width};
    }
}

std::string ProgressSituationText(uint32_t step, int32_t position, int32_t total) {
    switch (step) {
    case 0:
        return "初期化しています...";
    case 1:
        return "ファイルをチェックしています...";
    case 2:
        return "差分を生成しています...";
    case 3:
        return FormatCounts("コピーしています (%d/%d)", position, total);
    case 4:
        return FormatCounts("削除しています (%d/%d)", position, total);
    case 5:
        return FormatCounts("履歴を作成しています (%d/%d)", position, total);
    case 6:
        return "レジストリを書き出しています...";
    default:
        return {};
    }
}

void ProgressState::SetProjectName(std::string name) {
    // The path arrives before the project name, so the first report of another project loses its
    // path here.
    if (name != projectName_) currentPath_.clear();
    projectName_ = std::move(name);
    RebuildCaption();
}

void ProgressState::SetRunMode(uint8_t mode) {
    runMode_ = mode;
    RebuildCaption();
}

void ProgressState::RebuildCaption() {
    std::string_view kind = runMode_ == 0   ? str::kRunModeStandard
                            : runMode_ == 1 ? str::kRunModeComplete
                                            : str::kRunModeRealtime;
    caption_ = std::string(kind) + " [" + projectName_ + "] を実行中 - Orvane";
}

void ProgressState::SetItemCount(int32_t count) {
    itemCount_ = count;
    Refresh();
}
void ProgressState::SetItemNumber(int32_t number) {
    itemNumber_ = number;
    Refresh();
}
void ProgressState::SetItemName(std::string name) {
    itemName_ = std::move(name);
    Refresh();
}
void ProgressState::SetStep(uint32_t step) {
    if (step != step_) currentPath_.clear();
    step_ = step;
    Refresh();
}
void ProgressState::SetStepPosition(int32_t position) {
    stepPosition_ = position;
    Refresh();
}
void ProgressState::SetStepTotal(int32_t total) {
    stepTotal_ = total;
    Refresh();
}

// A first report with an item name and step 3 shows no path: SetItemCount finds the name still
// blank and resets, then SetStep sees 0 become 3 and clears again. An identical second report
// keeps its path.
void ProgressState::Refresh() {
    refreshed_ = true;
    if (Blank(itemName_)) {
        itemName_ = progress_text::kUnknownItem;
        currentPath_.clear();
        step_ = 0;
    }
    if (step_ <= 2) currentPath_.clear();
}

std::string ProgressState::ItemText() const {
    return str::Format1("アイテム %s を処理中です...", itemName_);
}

std::string ProgressState::SituationText() const {
    std::string s = ProgressSituationText(step_, stepPosition_, stepTotal_);
    return s.empty() ? progress_text::kPleaseWait : s;
}

std::string ProgressState::CountText() const {
    return FormatCounts("アイテムの処理中 - %d / %d", itemNumber_, itemCount_);
}

namespace {
int64_t PerItem(uint8_t runMode) {
    return runMode == 1 ? 5 : 4;
}
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

int ProgressState::BarMaximum() const {
    if (!refreshed_) return 100;
    return ClampToInt(int64_t{itemCount_} * PerItem(runMode_));
}

int ProgressState::BarPosition() const {
    if (!refreshed_) return 0;
    int64_t k = PerItem(runMode_);
    // Item 2 of 3 at step 3 of a complete run stands at (2 - 1) * 5 + 3 = 8 of 15. Step 6 counts
    // as 5, so in the other modes the last of 3 items can reach 13 of 12.
    int64_t within = step_ <= 5 ? int64_t{step_} : 5;
    return ClampToInt((int64_t{itemNumber_} - 1) * k + within);
}

int ProgressState::ShownBarPosition() const {
    // std::clamp needs its bounds in order, so a negative maximum counts as 0.
    return std::clamp(BarPosition(), 0, std::max(BarMaximum(), 0));
}

} // namespace orv
