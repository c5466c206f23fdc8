// Runs that end in a failure of the whole run (end code 999), each provoked for real: the
// reason the engine gives is what the Japanese log shows the user under "理    由", so it must
// be in the user's words, never a programmer's English.
#include "common/file_io.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "report/report_messages.h"
#include "resident/run_log.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace orv::test {
namespace {

struct Case {
    const char* name;
    // Shapes the project (and the folders) so that the run ends in the failure; returns the
    // engine's arguments after the report window.
    std::function<std::vector<std::string>(ProjectDraft&, const TempDir& work,
                                           const std::string& projectPath)>
        provoke;
    std::vector<int> answers; // for the engine's boxes
    const char* expected;     // the start of the reason
};

bool StartsWithJapanese(const std::string& s) {
    return !s.empty() && static_cast<unsigned char>(s[0]) >= 0x80;
}

// A word of three or more ASCII letters outside a path (a run of characters holding a "\\"):
// what an English message would leave.
bool HasEnglishWord(const std::string& reason) {
    std::string word;
    auto englishWord = [&] {
        bool path = word.find('\\') != std::string::npos;
        int run = 0;
        for (char c : word) {
            run = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? run + 1 : 0;
            if (run >= 3 && !path) return true;
        }
        word.clear();
        return false;
    };
    for (char c : reason) {
        if (c == ' ' || c == '(' || c == ')') {
            if (englishWord()) return true;
        } else {
            word += c;
        }
    }
    return englishWord();
}

TEST(EngineRunReasons, EveryRunEndingFailureIsToldInTheUsersWords) {
    const std::vector<Case> cases = {
        {"command line without a project",
         [](ProjectDraft&, const TempDir&, const std::string&) {
             return std::vector<std::string>{};
         },
         {IDOK},
         "エンジンのコマンドラインが正しくありません"},
        {"destination not a full path",
         [](ProjectDraft& d, const TempDir&, const std::string&) {
             d.project.Destination = "relative\\dst\\";
             return std::vector<std::string>{d.project.ProjectPath, ""};
         },
         {},
         "ディスティネーションがドライブ名"},
        {"history destination with a control character",
         [](ProjectDraft& d, const TempDir& work, const std::string&) {
             d.project.HistoryDestination = work / "his\tx\\";
             return std::vector<std::string>{d.project.ProjectPath, ""};
         },
         {},
         "履歴ディスティネーションに使えない文字"},
        {"history destination inside a source",
         [](ProjectDraft& d, const TempDir& work, const std::string&) {
             d.project.HistoryDestination = work / "src\\his\\";
             d.execute.MaxHistory = 2;
             d.execute.PerfectInterval = 0;
             return std::vector<std::string>{d.project.ProjectPath, ""};
         },
         {},
         "履歴ディスティネーションがソースフォルダの中"},
        {"damaged archive of a compressed item",
         [](ProjectDraft& d, const TempDir& work, const std::string&) {
             d.items[0].Compression = true;
             MakeFile(work / "dst\\m\\Orvane.lzh", std::string(300, 'x'));
             return std::vector<std::string>{d.project.ProjectPath, ""};
         },
         {},
         "書庫"},
        {"table index with an offset that is not a number",
         [](ProjectDraft& d, const TempDir& work, const std::string& projectPath) {
             d.items[0].UseTable = true;
             MakeFile(work / "r.tbl", "#UTF8#\r\n");
             MakeFile(work / "r.tat", (work / "src") + "=abc\r\n");
             (void)projectPath;
             return std::vector<std::string>{d.project.ProjectPath, ""};
         },
         {},
         "テーブルファイルの索引が壊れています"},
        {"preview result that cannot be written",
         [](ProjectDraft& d, const TempDir& work, const std::string&) {
             return std::vector<std::string>{d.project.ProjectPath, "",
                                             "/preview:" + (work / "no\\such\\plan.txt")};
         },
         {},
         "プレビューの結果を書き込めません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        TempDir work;
        const std::string projectPath = work / "r.ovp";
        ProjectDraft draft = NewProject(projectPath, work / "dst");
        MakeFile(work / "src\\a.txt", "a");
        draft.items = {FolderItem(work / "src", "m")};
        const std::vector<std::string> args = c.provoke(draft, work, projectPath);
        WriteProject(draft);
        EngineRun run = program.Run(args, c.answers);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.EndCode(), kEndFailure);
        const std::string reason = run.reports.back().text;
        EXPECT_EQ(reason.rfind(c.expected, 0), 0u) << reason;
        EXPECT_TRUE(StartsWithJapanese(reason)) << reason;
        EXPECT_FALSE(HasEnglishWord(reason))
            << reason;
        // What the log writes for it.
        const std::vector<std::string> log = ProjectEndEntries(kEndFailure, reason, "now");
        bool logged = false;
        for (const std::string& e : log)
            logged |= e.find("理    由: " + reason) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

} // namespace
} // namespace orv::test
