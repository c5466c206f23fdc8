/*
 * Builds the log text of a batch and counts what each project's run did. RunLog::Progress records
 * the step, item and byte amounts; FileOperation reads that state to choose a line's wording and
 * the counter to raise, so the progress report of a step has to come before its file reports.
 * ProjectEnd closes the block with the stop reason, end entry and summary, then resets the run's
 * counters. Entries are kept only while the log is active, but failures are returned to the caller
 * either way.
 */
#include "resident/run_log.h"

#include "common/compare.h"
#include "common/paths.h"
#include "common/text.h"
#include "progress/progress_state.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace orv {

namespace {

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts)
        s += p;
    return s;
}

} // namespace

std::string LogHeaderEntry() {
    const std::string rule(70, '-');
    return rule + "\r\n" + std::string(25, ' ') + std::string(str::kLogTitle) + "\r\n" + rule + "\r\n" +
           std::string(str::kCopyright) + "\r\n";
}

std::string LogDateTime(std::string_view date, std::string_view time) {
    return Cat({date, " ", time});
}

std::string ProjectHeaderEntry(std::string_view name, int runMode, std::string_view now) {
    // A mode other than 0 or 1 is written as real-time.
    std::string_view mode = runMode == 0   ? str::kRunModeStandard
                            : runMode == 1 ? str::kRunModeComplete
                                           : str::kRunModeRealtime;
    return str::FormatAll(str::kLogProjectHeading, {name, mode, now});
}

std::string CatchUpRunLine(std::string_view due) {
    return str::Format1(str::kLogCatchUpRun, due);
}

std::string FileOperationLine(uint32_t phase, int code, std::string_view first,
                              std::string_view second, std::string_view reason) {
    switch (phase) {
    case 3:
        return code == 0 ? str::FormatAll(str::kLogCopied, {first, second})
                         : str::FormatAll(str::kLogCopyFailed, {first, second, reason});
    case 4:
        return code == 0 ? str::Format1(str::kLogRemoved, first)
                         : str::FormatAll(str::kLogRemoveFailed, {first, reason});
    case 5:
        return code == 0 ? str::FormatAll(str::kLogHistoryMoved, {first, second})
                         : str::FormatAll(str::kLogHistoryFailed, {first, second, reason});
    case 6:
        // `code` and `reason` are ignored here: a failed export is worded from kLogRegistryFailed
        // by FileOperation and SettleRegistry, which call this phase with code 0 alone.
        return str::FormatAll(str::kLogRegistryExported, {first, second});
    default:
        return {};
    }
}

std::vector<std::string> ProjectEndEntries(int endCode, std::string_view failureReason,
                                           std::string_view now) {
    // The result has two entries (blank, end) or three with the stop line in the middle;
    // ProjectEnd relies on that position.
    std::vector<std::string> out{""};
    if (auto reason = str::EndCodeReason(endCode)) {
        std::string stop = str::Format1(str::kLogRunStopped, *reason);
        // Among the codes with a known reason, 999 alone takes the engine's own text after it.
        if (endCode == 999 && !failureReason.empty())
            stop += str::Format1(str::kLogReason, failureReason);
        out.push_back(std::move(stop));
    } else if (IsFailedEndCode(endCode)) {
        // An end code of no known meaning is still a stop the user is told of.
        std::string stop = str::Format1(str::kLogUnknownEnd, std::to_string(endCode));
        if (!failureReason.empty()) stop += str::Format1(str::kLogReason, failureReason);
        out.push_back(std::move(stop));
    }
    out.push_back(str::Format1(str::kLogRunEnd, now));
    return out;
}

// The last entry gets its CR LF too, so appending a later batch starts on a fresh line; no entries
// give an empty string.
std::string JoinLogEntries(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries) {
        s += e;
        s += "\r\n";
    }
    return s;
}

// CR LF, a lone CR and a lone LF each end one line. "a\r\n\r\nb" gives "a", "" and "b", while a
// break at the very end adds no empty entry. An entry saved with breaks inside comes back as
// several.
std::vector<std::string> SplitLogText(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) out.emplace_back(text.substr(start));
    return out;
}

std::string RunSummaryLine(const RunSummary& s) {
    auto count = [](int64_t n) {
        // A negative count is shown as 0; cast to unsigned as it is, it would become a huge
        // number.
        return GroupThousands(static_cast<uint64_t>(std::max<int64_t>(n, 0)));
    };
    // Rounds to the nearest second: 3725500 ms becomes 3726 s and prints as 1:02:06. Hours are
    // neither padded nor wrapped at 24.
    const uint64_t seconds = (s.elapsedMs + 500) / 1000;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%llu:%02u:%02u",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return str::FormatAll(str::kLogSummary,
                          {count(s.copied), ProgressSizeText(s.copiedKiB * 1024), count(s.removed),
                           count(s.failed), ProgressSizeText(s.failedKiB * 1024), count(s.held),
                           elapsed});
}

RunLog::RunLog(Clock now, ErrorText errorText, Ticks ticks)
    : now_(std::move(now)), errorText_(std::move(errorText)), ticks_(std::move(ticks)) {}

// The done amount includes the failed one, so 100 KiB done with 30 failed adds 70 copied and 30
// failed. The min keeps the unsigned subtraction from wrapping if failed exceeds done. Zeroing the
// amounts makes a second call add nothing.
void RunLog::FoldItemBytes() {
    const uint64_t failed = std::min(itemFailedKiB_, itemDoneKiB_);
    summary_.copiedKiB += itemDoneKiB_ - failed;
    summary_.failedKiB += failed;
    itemDoneKiB_ = itemFailedKiB_ = 0;
}

void RunLog::Start(bool newFile) {
    active_ = true;
    entries_.clear();
    if (newFile) entries_.push_back(LogHeaderEntry());
}

// The step, item and registry state stay as they are, so failures are still recognised and
// returned after this.
void RunLog::Free() {
    active_ = false;
    entries_.clear();
}

void RunLog::Add(std::string entry) {
    if (active_) entries_.push_back(std::move(entry));
}

std::string RunLog::Reason(int code) const {
    // These two codes belong to the program and not to the system, so they must be caught before
    // errorText_ is asked.
    if (code == -1) return std::string(kDeclinedReason);
    if (code == kResultCopyMismatch) return std::string(kCopyMismatchReason);
    return errorText_(code);
}

void RunLog::Progress(const LogProgress& p) {
    // A new item, a new phase or a new run: a registry export announced before it is done.
    if (registry_ && (p.step != 6 || p.itemNumber != itemNumber_ || p.itemText == " "))
        SettleRegistry();
    if (p.itemNumber != itemNumber_ && p.itemNumber > 0) itemAddress_ = std::string(p.itemText);
    itemNumber_ = p.itemNumber;
    beforeItems_ = p.itemNumber == 0;
    step_ = p.step;
    // The amounts in a report are running totals of its item, not increments. They are folded
    // once, when the item changes: reports of 10, 25 and 40 KiB add 40. This has to happen before
    // the new item's amounts overwrite them below.
    if (p.itemNumber != bytesItem_) {
        FoldItemBytes();
        bytesItem_ = p.itemNumber;
    }
    itemDoneKiB_ = p.doneKiB;
    itemFailedKiB_ = p.failedKiB;
    // ApplyReport raises one more progress event after ProjectEnd, with the last item's number and
    // amounts still set. Clearing everything here keeps such leftovers out of the new run's
    // summary.
    if (p.itemText == " ") {
        beforeItems_ = true;
        itemNumber_ = 0;
        itemAddress_.clear();
        summary_ = {};
        bytesItem_ = 0;
        itemDoneKiB_ = itemFailedKiB_ = 0;
        if (ticks_) startTicks_ = ticks_();
        Add(ProjectHeaderEntry(p.projectName, p.runMode, now_()));
    }
}

// Without a failure list the pending export is logged as done; with one it is logged as
// unfinished, and returned and counted only when `failed` is set. The pending record is cleared
// first, so one export is never settled twice.
void RunLog::SettleRegistry(std::vector<std::string>* failures, bool failed) {
    if (!registry_) return;
    const Registry r = std::move(*registry_);
    registry_.reset();
    if (!failures) {
        Add(FileOperationLine(6, 0, r.key, r.file, {}));
        return;
    }
    std::string line = str::FormatAll(str::kLogRegistryFailed,
                                      {r.key, r.file, str::kLogRegistryUnfinished});
    if (failed) {
        failures->push_back(line);
        ++summary_.failed;
    }
    Add(std::move(line));
}

namespace {

// The engine reports a source it could not read, and an item it could not run, as the item's
// one removal, named by the item's Address or the folder that holds it: a removal in the
// destination never has that name (the source is no part of its destination's listing).
bool NamesTheSource(std::string_view file, std::string_view address) {
    // An empty address or name would otherwise match another empty one.
    if (address.empty() || file.empty()) return false;
    const std::string f = AdjustTrailingDelimiter(file, false);
    return EqualsNoCase(f, AdjustTrailingDelimiter(address, false)) ||
           EqualsNoCase(f, AdjustTrailingDelimiter(ExtractFilePath(address), false));
}

} // namespace

std::vector<std::string> RunLog::FileOperation(int code, std::string_view first,
                                               std::string_view second) {
    std::vector<std::string> failures;
    // Held removals are no failure of the engine, but the source looked wrong: the user is
    // told as of a failure.
    const bool failed = IsFailedFileOperation(code) || (step_ == 4 && code == kResultRemovalsHeld);
    // The counters move before the early return below, so they stay right for a log that is
    // started in the middle of a run.
    if (!beforeItems_ && code == 0 && step_ == 3) ++summary_.copied;
    if (!beforeItems_ && code == 0 && step_ == 4) ++summary_.removed;
    if (!beforeItems_ && step_ == 4 && code == kResultRemovalsHeld) ++summary_.held;
    std::string line;
    // Without a log a success needs no line (a registry export's outcome is still followed).
    if (!active_ && !failed && !beforeItems_ && step_ != 6) return failures;
    if (beforeItems_) {
        // Before the first item the engine rotates the history generations: a folder it could
        // not remove, or one it could not move to its new number.
        if (code == 0) return failures;
        line = second.empty() ? str::FormatAll(str::kLogGenerationRemoveFailed, {first, Reason(code)})
                              : str::FormatAll(str::kLogGenerationMoveFailed,
                                               {first, second, Reason(code)});
    } else if (step_ == 6) {
        // The step's own report announces the export; a file report after it is its failure.
        if (!registry_ && code == 6) {
            // Code 6 marks the announcement here and is no system error. Returning now keeps it
            // from being counted as a failure, although `failed` is already true for it.
            registry_ = Registry{std::string(first), std::string(second)};
            return failures;
        }
        // ApplyReport passes the stored file name as the first text of a later report, so the key
        // has to come from the announcement. Resetting the record stops Progress or ProjectEnd
        // from logging the same export again.
        std::string key = registry_ ? registry_->key : std::string(first);
        registry_.reset();
        line = code == 0 ? FileOperationLine(6, 0, key, second, {})
                         : str::FormatAll(str::kLogRegistryFailed, {key, second, Reason(code)});
    } else if (step_ == 4 && code != 0 && NamesTheSource(first, itemAddress_)) {
        // Tested ahead of the other step 4 branches, which would word an unreadable source as a
        // removal in the destination.
        line = str::FormatAll(str::kLogSourceUnreadable, {first, Reason(code)});
    } else if (step_ == 4 && code == kResultRemovalsHeld) {
        line = str::FormatAll(str::kLogRemovalsHeld, {first, second});
    } else if (step_ == 4 && code < 0 && !second.empty()) {
        // Not removed for a reason the engine gives in the result text.
        line = FileOperationLine(4, code, first, {}, second);
    } else if (step_ >= 3 && step_ <= 5) {
        line = FileOperationLine(step_, code, first, second, code == 0 ? "" : Reason(code));
    } else if (code == 0) {
        line.clear();
    } else if (step_ == 1 || step_ == 2) {
        // Listing and comparing make the destination's folders: the one that could not be made.
        line = str::FormatAll(str::kLogFolderFailed, {second.empty() ? first : second, Reason(code)});
    } else {
        line = second.empty() ? str::FormatAll(str::kLogOtherFailedOne, {first, Reason(code)})
                              : str::FormatAll(str::kLogOtherFailed, {first, second, Reason(code)});
    }
    if (failed) failures.push_back(line);
    // Held removals are returned as a failure but counted under `held` alone. A refusal (-1) is
    // logged, yet neither returned nor counted.
    if (IsFailedFileOperation(code)) ++summary_.failed;
    Add(std::move(line));
    return failures;
}

std::vector<std::string> RunLog::ProjectEnd(int endCode, std::string_view failureReason) {
    std::vector<std::string> failures;
    if (registry_) {
        // A cancel (99) leaves the unfinished export in the log without telling the user of a
        // failure. Settling comes before the closing entries so that the line stands inside the
        // project's block.
        if (endCode == 0)
            SettleRegistry();
        else
            SettleRegistry(&failures, endCode != 99);
    }
    std::vector<std::string> entries = ProjectEndEntries(endCode, failureReason, now_());
    // Three entries mean that a stop line exists, at index 1.
    if (IsFailedEndCode(endCode) && entries.size() == 3) failures.push_back(entries[1]);
    // The summary is the block's last line: the blank line that closes the block follows it.
    FoldItemBytes();
    // The last item has no successor whose report would fold its amounts, hence the fold just
    // above; 0 marks that no item is being followed.
    bytesItem_ = 0;
    if (ticks_ && startTicks_) summary_.elapsedMs = ticks_() - *startTicks_;
    // If the end entry closes with CR LF, joining would put a blank line before the summary, so
    // that break is cut here and given to the summary.
    std::string& last = entries.back();
    if (last.size() >= 2 && last.compare(last.size() - 2, 2, "\r\n") == 0)
        last.resize(last.size() - 2);
    entries.push_back(RunSummaryLine(summary_) + "\r\n");
    summary_ = {};
    // An end that comes without a new header then shows no elapsed time instead of one measured
    // from an older run.
    startTicks_.reset();
    for (std::string& e : entries)
        Add(std::move(e));
    beforeItems_ = true;
    itemNumber_ = 0;
    itemAddress_.clear();
    return failures;
}

void RunLog::AddEntries(const std::vector<std::string>& lines) {
    if (active_) entries_.insert(entries_.end(), lines.begin(), lines.end());
}

} // namespace orv
