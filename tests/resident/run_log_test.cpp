#include "common/text.h"
#include "resident/run_log.h"
#include "resident/internal_error.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

const std::string kNow = "2026/12/21 9:05:03";

RunLog MakeLog() {
    return RunLog([] { return kNow; }, [](int code) { return "text of " + std::to_string(code); });
}

struct LineCase {
    const char* name;
    uint32_t phase;
    int code;
    const char* expected;
};

class FileLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FileLineTest, LineOfThePhaseAndCode) {
    const LineCase& c = GetParam();
    RunLog log = MakeLog();
    log.Start(std::nullopt);
    log.Progress(0, "P", "", c.phase);
    log.FileOperation(c.code, "C:\\s\\a.txt", "D:\\d\\a.txt");
    EXPECT_EQ(log.Entries().back(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FileLineTest,
    ::testing::Values(
        LineCase{"CopyDone", 3, 0, "複製成功: C:\\s\\a.txt => D:\\d\\a.txt"},
        LineCase{"CopyFailed", 3, 5,
                 "複製失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: text of 5"},
        LineCase{"CopyDifferedTwice", 3, -3,
                 "複製失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: "
                 "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)"},
        LineCase{"HistoryDifferedTwice", 5, -3,
                 "履歴失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: "
                 "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)"},
        LineCase{"DeleteDone", 4, 0, "削除成功: C:\\s\\a.txt"},
        LineCase{"DeleteFailed", 4, 32, "削除失敗: C:\\s\\a.txt\r\n理    由: text of 32"},
        LineCase{"DeleteDeclined", 4, -1,
                 "削除失敗: C:\\s\\a.txt\r\n理    由: ユーザにより削除がキャンセルされました"},
        LineCase{"HistoryDone", 5, 0, "履歴成功: C:\\s\\a.txt => D:\\d\\a.txt"},
        LineCase{"HistoryFailed", 5, 112,
                 "履歴失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: text of 112"},
        LineCase{"RegistryWhateverTheCode", 6, 6, "Registry: C:\\s\\a.txt -> D:\\d\\a.txt"},
        LineCase{"OtherPhaseDone", 2, 0, ""}, LineCase{"OtherPhaseFailed", 1, 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLogTest, TwoProjectsSaveByteForByte) {
    RunLog log = MakeLog();
    log.Start(std::nullopt);
    log.Progress(0, "テスト", "", 0);  // the project's start: no line
    log.Progress(1, "テスト", " ", 0); // the run mode: the header
    log.Progress(1, "テスト", "C:\\s", 3);
    log.FileOperation(0, "C:\\s\\a.txt", "D:\\d\\a.txt");
    log.ProjectEnd(0, "");
    log.Progress(2, "二番目", " ", 0);
    log.ProjectEnd(999, "ディスクがいっぱいです");
    log.Progress(0, "三番目", " ", 0);
    log.ProjectEnd(99, "");
    const std::string rule(70, '-');
    const std::string expected =
        rule + "\r\n" + std::string(25, ' ') + "Orvane ログファイル\r\n" + rule +
        "\r\nCopyright (C) Tarvix. All rights reserved.\r\n\r\n"
        "名    前: テスト\r\n種    別: 完全モード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "複製成功: C:\\s\\a.txt => D:\\d\\a.txt\r\n"
        "\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n\r\n"
        "名    前: 二番目\r\n種    別: リアルタイムモード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "\r\n"
        "実行中止: クリティカルなエラーにより中止されました\r\n理    由: ディスクがいっぱいです\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n\r\n"
        "名    前: 三番目\r\n種    別: 標準モード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "\r\n"
        "実行中止: ユーザにより実行がキャンセルされました\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n\r\n";
    EXPECT_EQ(JoinLogEntries(log.Entries()), expected);
    EXPECT_EQ(log.FileBytes(), Utf8ToCp932(expected).value()); // code page 932, no mark
}

TEST(RunLogTest, EndCodesWithAndWithoutAReason) {
    EXPECT_EQ(ProjectEndEntries(0, "", "T"), (std::vector<std::string>{"", "実行終了: T\r\n"}));
    EXPECT_EQ(ProjectEndEntries(7, "", "T"), (std::vector<std::string>{"", "実行終了: T\r\n"}));
    EXPECT_EQ(ProjectEndEntries(1, "", "T")[1], "実行中止: プロジェクトファイルが見つかりませんでした");
    EXPECT_EQ(ProjectEndEntries(2, "", "T")[1], "実行中止: ディスティネーションのラベルが異なりました");
    EXPECT_EQ(ProjectEndEntries(3, "", "T")[1],
              "実行中止: 履歴ディスティネーションのラベルが異なりました");
    EXPECT_EQ(ProjectEndEntries(999, "", "T")[1], "実行中止: クリティカルなエラーにより中止されました");
}

TEST(RunLogTest, AppendingContinuesTheFileWithoutASecondHeader) {
    RunLog first = MakeLog();
    first.Start(std::nullopt);
    first.Progress(0, "A", " ", 0);
    first.ProjectEnd(0, "");
    const std::string saved = first.FileBytes();

    RunLog second = MakeLog();
    second.Start(saved);
    EXPECT_EQ(second.FileBytes(), saved); // loaded and saved unchanged
    second.Progress(0, "B", " ", 0);
    second.ProjectEnd(0, "");
    const std::string text = DecodeSharedText(second.FileBytes());
    EXPECT_EQ(text.find("Orvane ログファイル"), text.rfind("Orvane ログファイル"));
    EXPECT_EQ(text.substr(0, DecodeSharedText(saved).size()), DecodeSharedText(saved));
}

TEST(RunLogTest, TextWithoutACodePage932FormIsSavedAsUtf8WithAMark) {
    RunLog log = MakeLog();
    log.Start(std::nullopt);
    log.Progress(0, "Ελληνικά 😀", " ", 0);
    const std::string bytes = log.FileBytes();
    ASSERT_EQ(bytes.substr(0, 3), std::string(kUtf8Bom));
    EXPECT_NE(bytes.find("名    前: Ελληνικά 😀\r\n"), std::string::npos);
    // Loaded again, the entries are the file's lines.
    RunLog again = MakeLog();
    again.Start(bytes);
    EXPECT_EQ(again.FileBytes(), bytes);
}

TEST(RunLogTest, WithoutLinesNothingIsWritten) {
    RunLog log = MakeLog();
    log.Progress(0, "A", " ", 3);
    log.FileOperation(0, "a", "b");
    log.ProjectEnd(99, "");
    EXPECT_FALSE(log.Active());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RunLogTest, LinesSplitAtEveryKindOfBreak) {
    EXPECT_EQ(SplitLogText("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLogText("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLogText("").empty());
}

TEST(InternalErrorTest, TheBoxTextHasItsFixedWords) {
    EXPECT_EQ(InternalErrorText(802, "アクセスが拒否されました。"),
              "次の内部エラーが発生しました\r\n\r\nコード: 802\r\nメッセージ: "
              "アクセスが拒否されました。\r\n\r\n※このエラーが何度も表示されたときは，作者までご"
              "報告下さい\r\nまた，コードとメッセージをメモした後は，一旦終了してください");
}

} // namespace
} // namespace orv
