#include "resident/run_log.h"

#include "common/text.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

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
    return rule + "\r\n" + std::string(25, ' ') + "Orvane ログファイル\r\n" + rule + "\r\n" +
           std::string(str::kCopyright) + "\r\n";
}

std::string LogDateTime(std::string_view date, std::string_view time) {
    return Cat({date, " ", time});
}

std::string ProjectHeaderEntry(std::string_view name, int runMode, std::string_view now) {
    std::string_view mode = runMode == 0   ? str::kRunModeStandard
                            : runMode == 1 ? str::kRunModeComplete
                                           : str::kRunModeRealtime;
    return Cat({"名    前: ", name, "\r\n種    別: ", mode, "モード\r\n実行開始: ", now, "\r\n"});
}

std::string FileOperationLine(uint32_t phase, int code, std::string_view first,
                              std::string_view second, std::string_view reason) {
    switch (phase) {
    case 3:
        return code == 0 ? Cat({"複製成功: ", first, " => ", second})
                         : Cat({"複製失敗: ", first, " ->X ", second, "\r\n理    由: ", reason});
    case 4:
        return code == 0 ? Cat({"削除成功: ", first})
                         : Cat({"削除失敗: ", first, "\r\n理    由: ", reason});
    case 5:
        return code == 0 ? Cat({"履歴成功: ", first, " => ", second})
                         : Cat({"履歴失敗: ", first, " ->X ", second, "\r\n理    由: ", reason});
    case 6:
        return Cat({"Registry: ", first, " -> ", second});
    default:
        return {};
    }
}

std::optional<std::string_view> EndCodeReason(int endCode) {
    switch (endCode) {
    case 1:
        return "プロジェクトファイルが見つかりませんでした";
    case 2:
        return "ディスティネーションのラベルが異なりました";
    case 3:
        return "履歴ディスティネーションのラベルが異なりました";
    case 99:
        return "ユーザにより実行がキャンセルされました";
    case 999:
        return "クリティカルなエラーにより中止されました";
    default:
        return std::nullopt;
    }
}

std::vector<std::string> ProjectEndEntries(int endCode, std::string_view failureReason,
                                           std::string_view now) {
    std::vector<std::string> out{""};
    if (auto reason = EndCodeReason(endCode)) {
        std::string stop = Cat({"実行中止: ", *reason});
        if (endCode == 999 && !failureReason.empty())
            stop += Cat({"\r\n理    由: ", failureReason});
        out.push_back(std::move(stop));
    }
    out.push_back(Cat({"実行終了: ", now, "\r\n"}));
    return out;
}

std::string JoinLogEntries(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries) {
        s += e;
        s += "\r\n";
    }
    return s;
}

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

RunLog::RunLog(Clock now, ErrorText errorText)
    : now_(std::move(now)), errorText_(std::move(errorText)) {}

void RunLog::Start(const std::optional<std::string>& existingFile) {
    if (existingFile)
        entries_ = SplitLogText(DecodeSharedText(*existingFile));
    else
        entries_ = std::vector<std::string>{LogHeaderEntry()};
}

void RunLog::Progress(int runMode, std::string_view projectName, std::string_view itemText,
                      uint32_t step) {
    step_ = step;
    if (itemText == " " && entries_)
        entries_->push_back(ProjectHeaderEntry(projectName, runMode, now_()));
}

void RunLog::FileOperation(int code, std::string_view first, std::string_view second) {
    if (!entries_) return;
    std::string reason;
    if (step_ < 3 || step_ > 5 || code == 0)
        ;
    else if (code == -1)
        reason = kDeclinedReason;
    else if (code == kResultCopyMismatch)
        reason = kCopyMismatchReason;
    else
        reason = errorText_(code);
    entries_->push_back(FileOperationLine(step_, code, first, second, reason));
}

void RunLog::ProjectEnd(int endCode, std::string_view failureReason) {
    if (!entries_) return;
    for (std::string& e : ProjectEndEntries(endCode, failureReason, now_()))
        entries_->push_back(std::move(e));
}

const std::vector<std::string>& RunLog::Entries() const {
    static const std::vector<std::string> none;
    return entries_ ? *entries_ : none;
}

void RunLog::AddEntries(const std::vector<std::string>& lines) {
    if (entries_) entries_->insert(entries_->end(), lines.begin(), lines.end());
}

std::string RunLog::FileBytes() const {
    return EncodeSharedText(JoinLogEntries(Entries()));
}

} // namespace orv
