#include "common/text.h"
#include "resident/run_log.h"
#include "resident/internal_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

const std::string kNow = "2026/12/21 9:05:03";

// The clock and the error text lookup are passed in as functions, which keeps the expected lines
// independent of the time and of the system's language.
RunLog MakeLog() {
    return RunLog([] { return kNow; }, [](int code) { return "text of " + std::to_string(code); });
}

// One file report in the phase in progress, within an item whose Address is `item`.
struct LineCase {
    const char* name;
    uint32_t phase;
    int code;
    const char* first;
    const char* second;
    const char* expected;
    const char* item = "C:\\s\\";
};

class FileLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FileLineTest, LineOfThePhaseAndCode) {
    const LineCase& c = GetParam();
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "log kept" : "log off");
        RunLog log = MakeLog();
        if (kept) log.Start(false);
        log.Progress({0, "P", " ", 0, 0});
        log.Progress({0, "P", c.item, 0, 1});
        log.Progress({0, "P", c.item, c.phase, 1});
        const std::vector<std::string> failures = log.FileOperation(c.code, c.first, c.second);
        if (kept) {
            ASSERT_EQ(log.Entries().size(), 2u);
            EXPECT_EQ(log.Entries().back(), c.expected);
        } else {
            EXPECT_TRUE(log.Entries().empty());
        }
        // A failure is told with the same entry the log writes, whether or not it is kept.
        if (c.code > 0 || c.code == -2 || c.code == -3) // -3: a copy that differed twice
            EXPECT_EQ(failures, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(failures.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FileLineTest,
    ::testing::Values(
        LineCase{"CopyDone", 3, 0, "C:\\s\\a.txt", "D:\\d\\a.txt",
                 "複製成功: C:\\s\\a.txt => D:\\d\\a.txt"},
        LineCase{"CopyFailed", 3, 5, "C:\\s\\a.txt", "D:\\d\\a.txt",
                 "複製失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: text of 5"},
        LineCase{"CopyDifferedTwice", 3, -3, "C:\\s\\a.txt", "D:\\d\\a.txt",
                 "複製失敗: C:\\s\\a.txt ->X D:\\d\\a.txt\r\n理    由: "
                 "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)"},
        LineCase{"HistoryDifferedTwice", 5, -3, "C:\\s\\a.txt", "H:\\1\\a.txt",
                 "履歴失敗: C:\\s\\a.txt ->X H:\\1\\a.txt\r\n理    由: "
                 "コピーしたファイルの内容がコピー元と一致しません(2回コピーして検証しました)"},
        LineCase{"DeleteDone", 4, 0, "D:\\d\\a.txt", "", "削除成功: D:\\d\\a.txt"},
        LineCase{"DeleteFailed", 4, 32, "D:\\d\\a.txt", "",
                 "削除失敗: D:\\d\\a.txt\r\n理    由: text of 32"},
        LineCase{"DeleteDeclined", 4, -1, "D:\\d\\a.txt", "",
                 "削除失敗: D:\\d\\a.txt\r\n理    由: ユーザにより削除がキャンセルされました"},
        // A source that could not be read is reported as the item's one removal.
        LineCase{"FolderSourceUnreadable", 4, 3, "C:\\s\\", "",
                 "読込失敗: C:\\s\\\r\n理    由: text of 3\r\n備    考: ソースを読めなかったため，"
                 "このアイテムでは何も削除していません"},
        LineCase{"SourceWithoutItsDelimiter", 4, 21, "c:\\S", "",
                 "読込失敗: c:\\S\r\n理    由: text of 21\r\n備    考: ソースを読めなかったため，"
                 "このアイテムでは何も削除していません"},
        LineCase{"FileItemsFolderUnreadable", 4, 3, "C:\\s\\", "",
                 "読込失敗: C:\\s\\\r\n理    由: text of 3\r\n備    考: ソースを読めなかったため，"
                 "このアイテムでは何も削除していません",
                 "C:\\s\\a.txt"},
        LineCase{"RemovalBelowTheSourceFolder", 4, 5, "C:\\s\\d\\x.txt", "",
                 "削除失敗: C:\\s\\d\\x.txt\r\n理    由: text of 5"},
        // The engine held the item's removals; or the user, asked, kept them.
        LineCase{"RemovalsHeld", 4, -2, "D:\\d\\", "ソースフォルダが空のため、削除を保留しました",
                 "削除保留: D:\\d\\\r\n理    由: ソースフォルダが空のため、削除を保留しました"},
        LineCase{"HeldRemovalsKeptByTheUser", 4, -1, "D:\\d\\", "ユーザの指示により削除しませんでした: x",
                 "削除失敗: D:\\d\\\r\n理    由: ユーザの指示により削除しませんでした: x"},
        LineCase{"HistoryDone", 5, 0, "C:\\s\\a.txt", "H:\\1\\a.txt",
                 "履歴成功: C:\\s\\a.txt => H:\\1\\a.txt"},
        LineCase{"HistoryFailed", 5, 112, "C:\\s\\a.txt", "H:\\1\\a.txt",
                 "履歴失敗: C:\\s\\a.txt ->X H:\\1\\a.txt\r\n理    由: text of 112"},
        // Comparing makes the destination's folders: one that could not be made.
        LineCase{"FolderNotMade", 2, 3, "C:\\s\\sub\\", "D:\\d\\sub\\",
                 "作成失敗: D:\\d\\sub\\\r\n理    由: text of 3"},
        LineCase{"FolderNotMadeWhileListing", 1, 5, "C:\\s\\sub\\", "",
                 "作成失敗: C:\\s\\sub\\\r\n理    由: text of 5"},
        LineCase{"OtherPhaseDone", 2, 0, "a", "b", ""},
        LineCase{"UnknownPhaseFailed", 9, 5, "a", "b", "失    敗: a ->X b\r\n理    由: text of 5"},
        LineCase{"UnknownPhaseFailedOnOneFile", 0, 5, "a", "",
                 "失    敗: a\r\n理    由: text of 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The step's own report announces a registry export; the engine's file report after it is
// the export's failure. The line is written once the outcome is known.
TEST(RunLogTest, ARegistryExportIsOneLineThatSaysWhetherItFailed) {
    using Failures = std::vector<std::string>;
    const std::string key = "HKEY_CURRENT_USER\\Software\\X";
    struct Case {
        const char* name;
        std::function<Failures(RunLog&)> after; // what follows the announcement
        std::vector<std::string> lines;         // the item's lines and the stop
        size_t failures;
    };
    // The failures of one file report, then of the project's end.
    auto reportThenEnd = [&](RunLog& l, int code) {
        Failures a = l.FileOperation(code, key, "D:\\d\\x.reg");
        Failures b = l.ProjectEnd(0, "");
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string done = "Registry: " + key + " -> D:\\d\\x.reg";
    const std::string unfinished =
        "出力失敗: " + key + " ->X D:\\d\\x.reg\r\n理    由: 実行が終了したため完了していません";
    const Case cases[] = {
        {"Done", [](RunLog& l) { return l.ProjectEnd(0, ""); }, {done}, 0},
        {"Failed",
         [&](RunLog& l) {
             l.Progress({0, "P", key, 6, 1}); // the failure's file report
             return reportThenEnd(l, 2);
         },
         {"出力失敗: " + key + " ->X D:\\d\\x.reg\r\n理    由: text of 2"},
         1},
        // A failure whose code is the announcement's own number is still a failure.
        {"FailedWithCode6",
         [&](RunLog& l) { return reportThenEnd(l, 6); },
         {"出力失敗: " + key + " ->X D:\\d\\x.reg\r\n理    由: text of 6"},
         1},
        {"NextItemBegins",
         [](RunLog& l) {
             l.Progress({0, "P", "C:\\s\\", 0, 2});
             return l.ProjectEnd(0, "");
         },
         {done},
         0},
        // The engine ended (killed) during the export: not done, and the run's stop follows.
        {"EngineGone", [](RunLog& l) { return l.ProjectEnd(999, "ミラーリングエンジンが終了しました"); },
         {unfinished, "実行中止: クリティカルなエラーにより中止されました\r\n理    由: "
                      "ミラーリングエンジンが終了しました"},
         2},
        {"Cancelled", [](RunLog& l) { return l.ProjectEnd(99, ""); },
         {unfinished, "実行中止: ユーザにより実行がキャンセルされました"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunLog log = MakeLog();
        log.Start(false);
        log.Progress({0, "P", " ", 0, 0});
        log.Progress({0, "P", key, 0, 1});
        log.Progress({0, "P", key, 6, 1});
        // As the launcher raises it: the step's event, with code 6, then a progress event.
        EXPECT_TRUE(log.FileOperation(6, key, "D:\\d\\x.reg").empty());
        log.Progress({0, "P", key, 6, 1});
        const Failures failures = c.after(log);
        std::vector<std::string> lines;
        for (const std::string& e : log.Entries())
            if (!e.empty() && e.rfind("名    前", 0) != 0 && e.rfind("実行終了", 0) != 0 &&
                e.rfind("結    果", 0) != 0)
                lines.push_back(e);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(failures.size(), c.failures);
    }
}

// Before the first item of a complete run the engine rotates the history generations; the
// phase of the run before (another project's last step) does not choose their lines.
TEST(RunLogTest, TheGenerationsFailuresBeforeTheFirstItemAreLoggedWithTheirFolders) {
    RunLog log = MakeLog();
    log.Start(false);
    log.Progress({0, "A", " ", 0, 0});
    log.Progress({0, "A", "C:\\s\\", 0, 1});
    log.Progress({0, "A", "C:\\s\\", 4, 1});
    log.ProjectEnd(0, "");
    // The next project: its run mode report, then file reports with the step still 4.
    log.Progress({1, "B", " ", 4, 0});
    log.Progress({1, "B", "", 4, 0});
    const auto moved = log.FileOperation(5, "H:\\h\\2", "H:\\h\\3");
    log.Progress({1, "B", "", 4, 0});
    const auto removed = log.FileOperation(32, "H:\\h\\9", "");
    EXPECT_EQ(moved, std::vector<std::string>{"履歴失敗: H:\\h\\2 ->X H:\\h\\3\r\n理    由: text of 5"});
    EXPECT_EQ(removed, std::vector<std::string>{"履歴失敗: H:\\h\\9\r\n理    由: text of 32"});
    const auto& e = log.Entries();
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[e.size() - 2], moved[0]);
    EXPECT_EQ(e.back(), removed[0]);
    // Once an item has begun, the step chooses again.
    log.Progress({1, "B", "C:\\s\\", 0, 1});
    log.Progress({1, "B", "C:\\s\\", 3, 1});
    log.FileOperation(0, "C:\\s\\a", "D:\\d\\a");
    EXPECT_EQ(log.Entries().back(), "複製成功: C:\\s\\a => D:\\d\\a");
}

TEST(RunLogTest, EveryFailedStopIsToldAndWrittenButNotTheUsersCancel) {
    struct Case {
        int code;
        const char* stop; // the stop line, or none
        bool failure;
    };
    const Case cases[] = {
        {0, nullptr, false},
        {99, "実行中止: ユーザにより実行がキャンセルされました", false},
        {1, "実行中止: プロジェクトファイルが見つかりませんでした", true},
        {999, "実行中止: クリティカルなエラーにより中止されました", true},
        {-7, "実行中止: 終了コード -7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RunLog log = MakeLog();
        log.Start(false);
        const auto failures = log.ProjectEnd(c.code, "");
        const std::vector<std::string>& e = log.Entries();
        ASSERT_EQ(e.size(), c.stop ? 4u : 3u);
        if (c.stop) {
            EXPECT_EQ(e[1], c.stop);
        }
        EXPECT_EQ(e.back().rfind("結    果: ", 0), 0u) << "the block ends with its summary";
        EXPECT_EQ(failures, c.failure ? std::vector<std::string>{c.stop} : std::vector<std::string>{});
    }
}

TEST(RunLogTest, TwoProjectsSaveByteForByte) {
    RunLog log = MakeLog();
    log.Start(true);
    log.Progress({0, "テスト", "", 0, 0});  // the project's start: no line
    log.Progress({1, "テスト", " ", 0, 0}); // the run mode: the header
    log.Progress({1, "テスト", "C:\\s", 0, 1});
    log.Progress({1, "テスト", "C:\\s", 3, 1});
    log.FileOperation(0, "C:\\s\\a.txt", "D:\\d\\a.txt");
    log.ProjectEnd(0, "");
    log.Progress({2, "二番目", " ", 0, 0});
    log.ProjectEnd(999, "ディスクがいっぱいです");
    log.Progress({0, "三番目", " ", 0, 0});
    log.ProjectEnd(99, "");
    const std::string rule(70, '-');
    const std::string expected =
        rule + "\r\n" + std::string(25, ' ') + "Orvane ログファイル\r\n" + rule +
        "\r\nCopyright (C) Tarvix. All rights reserved.\r\n\r\n"
        "名    前: テスト\r\n種    別: 完全モード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "複製成功: C:\\s\\a.txt => D:\\d\\a.txt\r\n"
        "\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n"
        "結    果: 複製 1 件 (0 B)，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，所要時間 "
        "0:00:00\r\n\r\n"
        "名    前: 二番目\r\n種    別: リアルタイムモード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "\r\n"
        "実行中止: クリティカルなエラーにより中止されました\r\n理    由: ディスクがいっぱいです\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n"
        "結    果: 複製 0 件 (0 B)，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，所要時間 "
        "0:00:00\r\n\r\n"
        "名    前: 三番目\r\n種    別: 標準モード\r\n実行開始: 2026/12/21 9:05:03\r\n\r\n"
        "\r\n"
        "実行中止: ユーザにより実行がキャンセルされました\r\n"
        "実行終了: 2026/12/21 9:05:03\r\n"
        "結    果: 複製 0 件 (0 B)，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，所要時間 "
        "0:00:00\r\n\r\n";
    EXPECT_EQ(JoinLogEntries(log.Entries()), expected);
    EXPECT_EQ(EncodeSharedText(JoinLogEntries(log.Entries())), Utf8ToCp932(expected).value());
}

// The summary line that ends each block: what the run's reports said, item after item, and
// the time from the project's header to its end. Every project starts from nothing.
TEST(RunLogTest, EachBlockEndsWithTheSummaryOfItsRun) {
    uint64_t ticks = 1000;
    RunLog log([] { return kNow; }, [](int code) { return "text of " + std::to_string(code); },
               [&] { return ticks; });
    log.Start(false);
    struct Op {
        int32_t item;
        uint32_t step;
        int code;
    };
    auto run = [&](const std::vector<Op>& ops,
                   const std::vector<std::pair<uint64_t, uint64_t>>& kib, uint64_t took,
                   int endCode) {
        log.Progress({0, "P", " ", 0, 0});
        for (const Op& o : ops) {
            const std::string item = "C:\\s" + std::to_string(o.item) + "\\";
            const auto [done, failed] = kib[size_t(o.item - 1)];
            // The copy amounts grow with the step's reports; the last ones count.
            log.Progress({0, "P", item, o.step, o.item, done / 2, failed / 2});
            log.Progress({0, "P", item, o.step, o.item, done, failed});
            log.FileOperation(o.code, item + "f", "D:\\d\\f");
        }
        ticks += took;
        log.ProjectEnd(endCode, "");
        return log.TakeEntries().back();
    };
    EXPECT_EQ(run({{1, 3, 0},
                   {1, 3, 0},
                   {1, 3, 5},
                   {1, 4, 0},
                   {1, 4, kResultDeclined},
                   {2, 3, 0},
                   {2, 3, kResultCopyMismatch},
                   {2, 4, kResultRemovalsHeld},
                   {2, 5, 0},
                   {3, 6, 6}}, // a registry export announced and done
                  {{3 * 1024, 1024}, {2048 + 512, 512}, {0, 0}}, 3723 * 1000 + 400, 0),
              "結    果: 複製 3 件 (4.0 MB)，削除 1 件，失敗 2 件 (1.5 MB)，削除保留 1 件，"
              "所要時間 1:02:03\r\n");
    // A cancelled run of its own counts only itself.
    EXPECT_EQ(run({{1, 3, 0}}, {{100, 0}}, 59600, 99),
              "結    果: 複製 1 件 (100 KB)，削除 0 件，失敗 0 件 (0 B)，削除保留 0 件，"
              "所要時間 0:01:00\r\n");
}

TEST(RunLogTest, TheSummaryGroupsLargeCountsInThousands) {
    RunSummary big;
    big.copied = 23876;
    big.removed = 1234567;
    big.failed = 1000;
    big.held = 12;
    big.copiedKiB = 132096;
    big.elapsedMs = 100 * 3600 * 1000;
    EXPECT_EQ(RunSummaryLine(big),
              "結    果: 複製 23,876 件 (129 MB)，削除 1,234,567 件，失敗 1,000 件 "
              "(0 B)，削除保留 12 件，所要時間 100:00:00");
}

TEST(RunLogTest, EndCodesWithAndWithoutAReason) {
    EXPECT_EQ(ProjectEndEntries(0, "", "T"), (std::vector<std::string>{"", "実行終了: T\r\n"}));
    EXPECT_EQ(ProjectEndEntries(7, "", "T"),
              (std::vector<std::string>{"", "実行中止: 終了コード 7", "実行終了: T\r\n"}));
    EXPECT_EQ(ProjectEndEntries(1, "", "T")[1], "実行中止: プロジェクトファイルが見つかりませんでした");
    EXPECT_EQ(ProjectEndEntries(2, "", "T")[1], "実行中止: ディスティネーションのラベルが異なりました");
    EXPECT_EQ(ProjectEndEntries(3, "", "T")[1],
              "実行中止: 履歴ディスティネーションのラベルが異なりました");
    EXPECT_EQ(ProjectEndEntries(999, "", "T")[1], "実行中止: クリティカルなエラーにより中止されました");
}

TEST(RunLogTest, WithoutLinesNothingIsWritten) {
    RunLog log = MakeLog();
    log.Progress({0, "A", " ", 3, 0});
    log.FileOperation(0, "a", "b");
    log.ProjectEnd(99, "");
    EXPECT_FALSE(log.Active());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RunLogTest, LinesSplitAtEveryKindOfBreak) {
    EXPECT_EQ(SplitLogText("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // CR LF counts as one break, and a break at the very end opens no further line: the two breaks
    // here give "a" and one empty line, not two.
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
