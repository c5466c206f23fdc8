#pragma once
// The log of a batch of runs: its entries, built from the launcher's events, and the bytes of
// the log file. An entry may hold line breaks; saved, the entries are joined with CR LF and one
// CR LF ends the file; loaded, each line of the file is one entry. The file is code page 932,
// or UTF-8 after a byte-order mark when some text has no code page 932 form.
//
// Every failure the reports carry becomes an entry with its reason, whether or not the entries
// are kept for a file: the tray keeps them until the user has seen them.

#include "report/report_messages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

// The header at the top of a new log (ends in CR LF, so an empty line follows it).
std::string LogHeaderEntry();
// "<short date> <long time>", as the log writes the current date and time.
std::string LogDateTime(std::string_view date, std::string_view time);
std::string ProjectHeaderEntry(std::string_view name, int runMode, std::string_view now);
// The line of a file operation for the phase in progress (3 copy, 4 deletion, 5 history,
// 6 registry); `reason` is the text for a code other than 0.
std::string FileOperationLine(uint32_t phase, int code, std::string_view first,
                              std::string_view second, std::string_view reason);
// The entry that follows the header of a catch-up run; `due` is the time it makes up for, as
// the log writes times.
std::string CatchUpRunLine(std::string_view due);
// The entries that close a project: "", the stop line when the code has a reason (with the
// engine's reason of a failure on the line after it), the end entry.
std::vector<std::string> ProjectEndEntries(int endCode, std::string_view failureReason,
                                           std::string_view now);
// The reason of a result code -1 (the user declined the deletion).
inline constexpr std::string_view kDeclinedReason = "ユーザにより削除がキャンセルされました";
// The reason of kResultCopyMismatch (a copy that differed from its source twice).
inline constexpr std::string_view kCopyMismatchReason =
    "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)";

// A failed file operation: a system error code, or a copy that differed from its source;
// 0 is done, -1 the user's own refusal.
constexpr bool IsFailedFileOperation(int32_t code) {
    return code > 0 || code == kResultCopyMismatch;
}
// A run that stopped for a reason other than the user's cancel (99).
constexpr bool IsFailedEndCode(int32_t endCode) {
    return endCode != 0 && endCode != 99;
}

std::string JoinLogEntries(const std::vector<std::string>& entries);
std::vector<std::string> SplitLogText(std::string_view text);

// What the log needs of a progress report.
struct LogProgress {
    int runMode = 0;
    std::string_view projectName;
    std::string_view itemText; // the run mode's single blank, or the current item's Address
    uint32_t step = 0;         // the step of the last phase report
    int32_t itemNumber = 0;    // items begun in this run; 0 before the first
    // The current item's copy step: KiB of the files whose copy ended, and of those failed.
    uint64_t doneKiB = 0;
    uint64_t failedKiB = 0;
};

// What a project's run did, for the last line of its block.
struct RunSummary {
    int64_t copied = 0, removed = 0, failed = 0, held = 0;
    uint64_t copiedKiB = 0, failedKiB = 0;
    uint64_t elapsedMs = 0;
};
std::string RunSummaryLine(const RunSummary& s);

// The entries of one batch, fed by the launcher's events. Only the entries not yet written
// are held: the file is appended to, so a long log costs nothing at each save.
class RunLog {
  public:
    using Clock = std::function<std::string()>;        // the current date and time
    using ErrorText = std::function<std::string(int)>; // the system's text for a code
    using Ticks = std::function<uint64_t()>;           // a steady clock in milliseconds
    RunLog(Clock now, ErrorText errorText, Ticks ticks = nullptr);

    // Starts keeping entries for the file; a new file begins with the header.
    void Start(bool newFile);
    bool Active() const { return active_; }
    // Stops keeping entries; those not yet taken are dropped.
    void Free();

    // The progress report: the phase in progress, and a project's header when the item text
    // is the run mode's single blank.
    void Progress(const LogProgress& p);
    // Each returns the entries of the failures it logged (the same whether or not the entries
    // are kept for a file).
    std::vector<std::string> FileOperation(int code, std::string_view first,
                                           std::string_view second);
    // The block ends with the run's summary line.
    std::vector<std::string> ProjectEnd(int endCode, std::string_view failureReason);
    // Lines of another kind of work (a restore) that happened while the batch ran.
    void AddEntries(const std::vector<std::string>& lines);

    // The entries kept since the last take.
    const std::vector<std::string>& Entries() const { return entries_; }
    std::vector<std::string> TakeEntries() { return std::exchange(entries_, {}); }
    // Entries taken that could not be written go back in front of the newer ones.
    void PutBack(std::vector<std::string> entries) {
        entries.insert(entries.end(), entries_.begin(), entries_.end());
        entries_ = std::move(entries);
    }

  private:
    void Add(std::string entry);
    // The registry export announced last, written once its outcome is known: done, or not
    // finished for `unfinished` (returned as a failure when `failed`).
    void SettleRegistry(std::vector<std::string>* failures = nullptr, bool failed = false);
    std::string Reason(int code) const;

    void FoldItemBytes();

    Clock now_;
    ErrorText errorText_;
    Ticks ticks_;
    RunSummary summary_;
    std::optional<uint64_t> startTicks_; // of the project's run
    int32_t bytesItem_ = 0;              // the item whose copy amounts follow
    uint64_t itemDoneKiB_ = 0, itemFailedKiB_ = 0;
    bool active_ = false;
    std::vector<std::string> entries_;
    uint32_t step_ = 0;
    bool beforeItems_ = true;  // no item of the run has begun: the generations are rotated
    int32_t itemNumber_ = 0;
    std::string itemAddress_; // the source of the item in progress
    struct Registry {
        std::string key, file;
    };
    std::optional<Registry> registry_;
};

} // namespace orv
