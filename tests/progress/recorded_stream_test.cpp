// A report stream recorded from a real engine run, through the launcher's handling of each
// report (ApplyReport) into the progress window's state, as the run reporting feeds it.
#include "progress/progress_state.h"
#include "resident/run_queue.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

// Parses a tab-separated recording into engine reports, replays them in order through ApplyReport
// and compares what the progress window ended up showing. One RunProgress is carried through the
// whole replay, so a report can build on those before it and the order of the lines matters.
// ApplyReport calls back into Feed, which copies the progress into a ProgressState and logs the
// situation texts, bar positions and finished files that the test then checks.
std::vector<EngineReport> LoadStream(const std::string& path) {
    std::istringstream in(test::ReadFile(path));
    std::vector<EngineReport> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, '\t');)
            f.push_back(part);
        EngineReport r;
        // The first three fields are required: at() throws on a short line, and stoul or stoll on
        // a field that does not start with a number, so such a recording stops the test.
        r.message = static_cast<unsigned>(std::stoul(f.at(0)));
        r.wParam = std::stoll(f.at(1));
        r.lParam = std::stoll(f.at(2));
        // The texts are optional, and a tab at the end of a line adds no empty field; a text that
        // is left out keeps its default.
        if (f.size() > 3) r.text = f[3];
        if (f.size() > 4) r.text2 = f[4];
        out.push_back(r);
    }
    return out;
}

// The run reporting: every progress event sets the window's state in its order.
struct Feed : ReportEvents {
    ProgressState window;
    std::vector<std::string> situations;
    std::vector<int> bars;
    std::vector<std::string> fileEnds;
    void Progress(const RunProgress& p) override {
        window.SetCurrentPath(p.fileName);
        window.SetProjectName(p.projectName);
        window.SetRunMode(p.runMode);
        window.SetItemCount(p.itemCount);
        window.SetItemNumber(p.itemNumber);
        window.SetItemName(p.itemText);
        window.SetStep(static_cast<uint32_t>(p.step));
        window.SetStepPosition(p.index);
        window.SetStepTotal(p.total);
        // Only a change of text is logged, so repeated reports of one step give one entry. A text
        // that comes back after others is logged again, as the expected list shows for 初期化しています...
        if (situations.empty() || situations.back() != window.SituationText())
            situations.push_back(window.SituationText());
        // Logged on every event, repeats included, so that the test can check the whole course of
        // the bar and not just its end.
        bars.push_back(window.ShownBarPosition());
    }
    void FileEnd(int32_t code, const std::string& first, const std::string& second) override {
        fileEnds.push_back(std::to_string(code) + " " + first + " => " + second);
    }
    void ProjectEnd(int32_t, const std::string&) override {}
};

TEST(RecordedStream, ACompleteRunOfTheDemoProject) {
    RunProgress state;
    Feed feed;
    const std::vector<EngineReport> stream =
        LoadStream(test::SourcePath("tests/progress/data/complete_run.reports"));
    // Stops here when the recording is cut or extended, before the comparisons below fail for a
    // reason that has nothing to do with ApplyReport.
    ASSERT_EQ(stream.size(), 17u);
    for (const EngineReport& r : stream)
        ApplyReport(state, r, feed);

    EXPECT_EQ(feed.window.Caption().value(), "完全 [デモプロジェクト] を実行中 - Orvane");
    EXPECT_EQ(feed.situations,
              (std::vector<std::string>{"初期化しています...", "ファイルをチェックしています...",
                                        "差分を生成しています...", "コピーしています (0/0)",
                                        "削除しています (0/0)", "履歴を作成しています (0/3)",
                                        "履歴を作成しています (1/3)", "履歴を作成しています (2/3)",
                                        "履歴を作成しています (3/3)", "初期化しています...",
                                        "レジストリを書き出しています..."}));
    // A complete run of two items: the bar runs to 10 steps; the registry item fills it.
    EXPECT_EQ(feed.window.BarMaximum(), 10 * ProgressState::kBarScale);
    EXPECT_EQ(feed.window.ShownBarPosition(), 10 * ProgressState::kBarScale);
    // Equal neighbours pass: the bar may stand still between reports but may not move back, not
    // even when the second item starts.
    EXPECT_TRUE(std::is_sorted(feed.bars.begin(), feed.bars.end()));
    EXPECT_EQ(feed.window.CountText(), "アイテムの処理中 - 2 / 2");
    EXPECT_EQ(feed.fileEnds,
              (std::vector<std::string>{
                  "0 D:\\Orvane\\source\\readme.txt => D:\\Orvane\\history\\1\\source\\readme.txt",
                  "0 D:\\Orvane\\source\\文書\\メモ.txt => "
                  "D:\\Orvane\\history\\1\\source\\文書\\メモ.txt",
                  "0 D:\\Orvane\\source\\新規.txt => D:\\Orvane\\history\\1\\source\\新規.txt",
                  "6 HKEY_CURRENT_USER\\Software\\Wine\\Drivers => "
                  "D:\\Orvane\\backup\\registry\\drivers.reg"}));
}

} // namespace
} // namespace orv
