/*
 * Keeps what the run reporting last said and turns it into the texts, bar numbers and geometry
 * that a progress window shows, without touching a window itself. Most setters store one value and
 * end in Refresh, which applies the display rules; texts and bar values are then worked out from
 * the stored fields at each call. The transfer meter behind the amounts, the speed and the copy
 * part of the bar is opened by SetCopyAmounts. That call has to follow the item number and the
 * step of the same report, because both decide whether a plan begins, goes on or ends.
 */
#include "progress/progress_state.h"

#include "common/text.h"
#include "strings/orvane_string.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

// A name of only spaces and control characters counts as no name.
bool Blank(const std::string& s) {
    // The cast matters: where char is signed, bytes from 0x80 up, which multi-byte text is made
    // of, would be negative and count as blank. An empty string is blank too, since all_of holds
    // for no elements.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// `pattern` may use two int conversions, `a` first. snprintf cuts the text at 159 bytes instead of
// running past the buffer.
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
        l.lblAmount = {8, 88, 293, labelHeight};
        l.lblSpeed = {8, 104, 293, labelHeight};
        l.windowHeight = 146;
    } else {
        // The hidden controls keep their detailed places.
        l.lblItem = {8, 8, 257, labelHeight};
        // The situation text moves up to the first line and the bar goes below it, shortened to
        // 209 so that it ends at 257, left of the menu button at 272.
        l.lblSituation = {48, 8, 209, labelHeight};
        l.ptlPath = {48, 40, 249, labelHeight};
        l.prgProgress = {48, 30, 209, 9};
        l.lblCount = {56, 72, 236, labelHeight};
        l.pntIconWorking = {8, 8, 33, 33};
        l.lblAmount = {8, 88, 293, labelHeight};
        l.lblSpeed = {8, 104, 293, labelHeight};
        l.windowHeight = 72;
    }
    return l;
}

ProgressOrigin PlaceProgressWindow(uint8_t position, const ProgressWorkArea& work, int width,
                                   int height, int freeTop, int freeLeft) {
    // The results are {top, left}, the vertical value first. A 311 x 146 window in a work area
    // that ends at 1920 x 1040 goes to top 894, left 1609 for position 0.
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
        return progress_text::kStepInitialising;
    case 1:
        return progress_text::kStepListing;
    case 2:
        return progress_text::kStepComparing;
    case 3:
        return FormatCounts(progress_text::kStepCopying, position, total);
    case 4:
        return FormatCounts(progress_text::kStepRemoving, position, total);
    case 5:
        return FormatCounts(progress_text::kStepHistory, position, total);
    case 6:
        return progress_text::kStepRegistry;
    default:
        return {};
    }
}

void ProgressState::SetProjectName(std::string name) {
    // Compared before the move below empties `name`. A report sets the path ahead of the project
    // name, so a path that came with a new name is dropped as well.
    if (name != projectName_) currentPath_.clear();
    projectName_ = std::move(name);
    RebuildCaption();
}

void ProgressState::SetRunMode(uint8_t mode) {
    runMode_ = mode;
    RebuildCaption();
}

void ProgressState::RebuildCaption() {
    // Modes other than 0 and 1 are all named as real-time runs.
    std::string_view kind = runMode_ == 0   ? str::kRunModeStandard
                            : runMode_ == 1 ? str::kRunModeComplete
                                            : str::kRunModeRealtime;
    caption_ = str::FormatAll(progress_text::kRunningTitle, {kind, projectName_});
}

void ProgressState::SetItemCount(int32_t count) {
    itemCount_ = count;
    Refresh();
}
void ProgressState::SetItemNumber(int32_t number) {
    // The numbers start again with each run of the batch: the amounts are the new run's.
    if (number < meterItem_) {
        // With a plan held for item 3, number 1 resets the meter. `meterItem_` goes back to 0 so
        // that further reports of item 1 do not reset it again.
        meter_ = TransferMeter{};
        meterItem_ = 0;
        meterPlan_ = {};
    }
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

void ProgressState::Refresh() {
    refreshed_ = true;
    // The placeholder replaces the stored name, so the next refresh no longer finds it blank: the
    // step is reset once, and a SetStep that follows keeps its value.
    if (Blank(itemName_)) {
        itemName_ = progress_text::kUnknownItem;
        currentPath_.clear();
        step_ = 0;
    }
    if (step_ <= 2) currentPath_.clear();
}

std::string ProgressState::ItemText() const {
    return str::Format1(progress_text::kItemLine, itemName_);
}

std::string ProgressState::SituationText() const {
    std::string s = ProgressSituationText(step_, stepPosition_, stepTotal_);
    return s.empty() ? progress_text::kPleaseWait : s;
}

std::string ProgressState::CountText() const {
    return FormatCounts(progress_text::kCountLine, itemNumber_, itemCount_);
}

namespace {
// How many steps' worth of bar one item takes.
int64_t PerItem(uint8_t runMode) {
    return runMode == 1 ? 5 : 4;
}
// The bar is set in int while its products are 64-bit: 10,000,000 items x 4 x 100 is 4,000,000,000
// and becomes INT32_MAX.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

int ProgressState::BarMaximum() const {
    if (!refreshed_) return 100;
    return ClampToInt(int64_t{itemCount_} * PerItem(runMode_) * kBarScale);
}

int ProgressState::BarPosition() const {
    if (!refreshed_) return 0;
    int64_t k = PerItem(runMode_);
    // Earlier items count in full, and steps above 5 count as 5. Item 2 at step 3 in mode 0 gives
    // ((2 - 1) x 4 + 3) x 100 = 700, and a plan share of 0.5 adds 50. Item number 0 at step 0
    // gives -400.
    int64_t within = step_ <= 5 ? int64_t{step_} : 5;
    int64_t part = 0;
    // The item number changes before SetCopyAmounts runs, so the open plan may still be the
    // previous item's; its share must not move this item's bar.
    if (step_ == 3 && meter_.Open() && meterItem_ == itemNumber_)
        part = static_cast<int64_t>(meter_.PlanShare() * kBarScale);
    return ClampToInt(((int64_t{itemNumber_} - 1) * k + within) * kBarScale + part);
}

void ProgressState::SetCopyAmounts(const CopyAmounts& a, uint64_t nowMs) {
    if (step_ != 3) {
        meter_.EndPlan();
        return;
    }
    // A plan goes on while the item and the planned amounts stay the same; a changed total begins
    // a new one even within the item. `meterPlan_` also stores the done amounts, but they are not
    // compared.
    if (!meter_.Open() || meterItem_ != itemNumber_ || a.planFiles != meterPlan_.planFiles ||
        a.planKiB != meterPlan_.planKiB) {
        meter_.BeginPlan(a.planFiles, a.planKiB * 1024, nowMs);
        meterItem_ = itemNumber_;
        meterPlan_ = a;
    }
    // Also reached right after BeginPlan, so that what a plan's first report gives as done is
    // counted.
    meter_.Update(a.filesDone, a.doneKiB * 1024, nowMs);
}

void ProgressState::Tick(uint64_t nowMs) {
    if (held_) return;
    // The same amounts are given again with a later time, so the time counts although nothing was
    // added.
    if (meter_.Open()) meter_.Update(meter_.FilesDone(), meter_.BytesDone(), nowMs);
}

void ProgressState::SetHeld(bool held) {
    held_ = held;
    meter_.RestartSpan();
}

std::string ProgressSizeText(uint64_t bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    // Both formats below cut instead of rounding, so a size is not shown larger than it is: 2047
    // bytes are 1.999 KB and read "1.9 KB". Past PB there is no further unit and the number just
    // grows.
    double v = double(bytes) / 1024;
    int u = 0;
    while (v >= 1024 && u < 4) {
        v /= 1024;
        ++u;
    }
    char buf[32];
    // Three figures at most: "1.5 MB", "12.3 MB", "120 MB".
    if (v < 100)
        std::snprintf(buf, sizeof buf, "%.1f %s", std::floor(v * 10) / 10, units[u]);
    else
        std::snprintf(buf, sizeof buf, "%.0f %s", std::floor(v), units[u]);
    return buf;
}

std::string ProgressTimeLeftText(uint64_t seconds) {
    auto two = [](uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (seconds < 60) return str::Format1(progress_text::kSecondsLeft, std::to_string(seconds));
    if (seconds < 3600)
        return str::FormatAll(progress_text::kMinutesLeft,
                              {std::to_string(seconds / 60), two(seconds % 60)});
    // From an hour up the seconds are dropped: 7830 gives 2 and 10.
    return str::FormatAll(progress_text::kHoursLeft,
                          {std::to_string(seconds / 3600), two(seconds / 60 % 60)});
}

std::string ProgressState::AmountText() const {
    // An open plan without files still gets its line, with zeros.
    if (meter_.FilesTotal() == 0 && meter_.FilesDone() == 0 && !meter_.Open()) return {};
    // Negative counts show as 0; cast to unsigned as they are, -1 would become
    // 18446744073709551615.
    return str::FormatAll(
        progress_text::kAmountLine,
        {GroupThousands(static_cast<uint64_t>(std::max<int64_t>(meter_.FilesDone(), 0))),
         GroupThousands(static_cast<uint64_t>(std::max<int64_t>(meter_.FilesTotal(), 0))),
         ProgressSizeText(meter_.BytesDone()), ProgressSizeText(meter_.BytesTotal())});
}

std::string ProgressState::SpeedText() const {
    if (!meter_.Open() || step_ != 3) return {};
    const std::optional<double> speed = meter_.Speed();
    const std::optional<uint64_t> left = meter_.SecondsLeft();
    std::string s =
        speed ? str::Format1(progress_text::kSpeed, ProgressSizeText(static_cast<uint64_t>(*speed)))
              : "";
    // The speed and the time left can each be missing. Without a time left, the unknown text
    // appears only while bytes remain, so a finished copy shows none.
    if (left)
        s += (s.empty() ? "" : "   ") +
             str::Format1(progress_text::kTimeLeft, ProgressTimeLeftText(*left));
    else if (meter_.BytesDone() < meter_.BytesTotal())
        s += (s.empty() ? "" : "   ") + std::string(progress_text::kTimeLeftUnknown);
    return s;
}

int ProgressState::ShownBarPosition() const {
    // std::clamp needs its lower bound not to exceed the upper one, and a negative item count
    // makes the maximum negative; the inner max prevents that.
    return std::clamp(BarPosition(), 0, std::max(BarMaximum(), 0));
}

} // namespace orv
