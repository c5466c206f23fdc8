#pragma once
// The log of a batch of runs: its entries, built from the launcher's events, and the bytes of
// the log file. An entry may hold line breaks; saved, the entries are joined with CR LF and one
// CR LF ends the file; loaded, each line of the file is one entry. The file is code page 932,
// or UTF-8 after a byte-order mark when some text has no code page 932 form.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
// The reason of the end codes that have one (1, 2, 3, 99, 999).
std::optional<std::string_view> EndCodeReason(int endCode);
// The entries that close a project: "", the stop line when the code has a reason (with the
// engine's reason of a failure on the line after it), the end entry.
std::vector<std::string> ProjectEndEntries(int endCode, std::string_view failureReason,
                                           std::string_view now);
// The reason of a result code -1 (the user declined the deletion).
inline constexpr std::string_view kDeclinedReason = "ユーザにより削除がキャンセルされました";
inline constexpr std::string_view kCopyMismatchReason =
    "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)";

std::string JoinLogEntries(const std::vector<std::string>& entries);
std::vector<std::string> SplitLogText(std::string_view text);

// The entries of one batch, fed by the launcher's events.
class RunLog {
  public:
    using Clock = std::function<std::string()>;          // the current date and time
    using ErrorText = std::function<std::string(int)>; // the system's text for a code
    RunLog(Clock now, ErrorText errorText);

    // A new log: the header alone, or, to append, the lines of the existing file's bytes.
    void Start(const std::optional<std::string>& existingFile);
    bool Active() const { return entries_.has_value(); }
    void Free() { entries_.reset(); }

    // The progress report: the step of the phase in progress, and a project's header when the
    // item text is the run mode's single blank.
    void Progress(int runMode, std::string_view projectName, std::string_view itemText,
                  uint32_t step);
    void FileOperation(int code, std::string_view first, std::string_view second);
    void ProjectEnd(int endCode, std::string_view failureReason);
    // Lines of another kind of work (a restore) that happened while the batch ran.
    void AddEntries(const std::vector<std::string>& lines);

    const std::vector<std::string>& Entries() const;
    std::string FileBytes() const;

  private:
    Clock now_;
    ErrorText errorText_;
    std::optional<std::vector<std::string>> entries_;
    uint32_t step_ = 0;
};

} // namespace orv
