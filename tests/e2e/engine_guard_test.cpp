// A mirror never wipes a backup because its source came back empty, half-gone or swapped for
// another folder: such removals are held (reported, nothing removed) unless the user confirms
// them, while removals of a source the user really changed go ahead as before.
#include "common/ini.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "engine/preview_plan.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

struct GuardTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string projectPath = work / "g.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);

    // A source of `n` files mirrored once, so that the destination holds them all.
    void Mirror(int n) {
        for (int i = 0; i < n; ++i)
            MakeFile(src + "\\d" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt",
                     "file " + std::to_string(i));
        draft.items = {FolderItem(src, "m")};
        WriteProject(draft);
        EngineRun first = program.Run({projectPath, ""});
        ASSERT_EQ(first.EndCode(), 0);
        ASSERT_EQ(CopiesAt(dst), n);
    }
    void RemoveSourceFiles(int from, int to) {
        for (int i = from; i < to; ++i)
            DeleteFileW(WinPath(src + "\\d" + std::to_string(i % 3) + "\\f" + std::to_string(i) +
                                ".txt")
                            .c_str());
    }
    static int CopiesAt(const std::string& root) {
        int n = 0;
        for (const std::string& rel : Tree(root))
            n += rel.back() != '\\';
        return n;
    }
    EngineRun Run(std::vector<std::string> options = {}, std::vector<int> answers = {}) {
        std::vector<std::string> args{projectPath, ""};
        args.insert(args.end(), options.begin(), options.end());
        return program.Run(args, std::move(answers));
    }
    // The file reports of the removal step that say the item's removals were held.
    static std::vector<Report> Held(const EngineRun& run) {
        std::vector<Report> out;
        for (const Report& r : run.reports)
            if (r.message == UM_FILEEND && r.lParam == kResultRemovalsHeld) out.push_back(r);
        return out;
    }
};

struct HoldCase {
    const char* name;
    int files;       // mirrored first
    int removed;     // source files deleted afterwards
    int guard;       // the project's RemovalGuard (-1: the key is not in the file)
    bool held;
};

class GuardHolds : public GuardTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(GuardHolds, RemovalsAreHeldOrMadeAsTheSourceLooks) {
    const HoldCase& c = GetParam();
    if (c.guard >= 0) draft.project.RemovalGuard = c.guard;
    Mirror(c.files);
    RemoveSourceFiles(0, c.removed);
    WriteProject(draft);
    if (c.guard < 0) { // a project file of an earlier build: no key, the default holds
        ASSERT_EQ(UpdateIniFile(projectPath,
                                [](IniDocument& d) { d.DeleteKey("Project", "RemovalGuard"); }),
                  0);
    }
    const EngineRun run = Run();
    EXPECT_EQ(run.EndCode(), 0);
    const std::vector<Report> held = Held(run);
    if (c.held) {
        EXPECT_EQ(CopiesAt(dst), c.files) << "nothing is removed";
        ASSERT_EQ(held.size(), 1u);
        EXPECT_NE(held[0].text.find(std::to_string(c.removed)), std::string::npos) << held[0].text;
        // Held again by the next run: nothing was settled by the first.
        EXPECT_EQ(Held(Run()).size(), 1u);
        EXPECT_EQ(CopiesAt(dst), c.files);
    } else {
        EXPECT_TRUE(held.empty());
        EXPECT_EQ(CopiesAt(dst), c.files - c.removed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardHolds,
    ::testing::Values(HoldCase{"EmptySource", 30, 30, 50, true},
                      HoldCase{"EmptySourceOfAFewFiles", 4, 4, 50, true},
                      HoldCase{"MostFilesGone", 40, 25, 50, true},
                      HoldCase{"MostFilesGoneOlderProjectFile", 40, 25, -1, true},
                      HoldCase{"AFewFilesGone", 40, 5, 50, false},
                      HoldCase{"ManyButBelowTheShare", 100, 30, 50, false},
                      HoldCase{"BelowTwentyFiles", 30, 19, 50, false},
                      HoldCase{"GuardOffEmptySource", 30, 30, 0, false},
                      HoldCase{"LowerShare", 60, 21, 30, true},
                      HoldCase{"HigherShare", 40, 25, 70, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardTest, HeldRemovalsSayWhyAndLeaveTheBackupWhole) {
    Mirror(30);
    RemoveSourceFiles(0, 30);
    const EngineRun run = Run();
    const std::vector<Report> held = Held(run);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].text, str::FormatAll(str::kHeldEmptySource, {"30", "30"}));
    // The report names the destination folder that was kept.
    bool named = false;
    for (size_t i = 0; i + 1 < run.reports.size(); ++i)
        if (run.reports[i].message == UM_FILEBEGIN && run.reports[i + 1].lParam == kResultRemovalsHeld)
            named = run.reports[i].text == dst + "\\m\\";
    EXPECT_TRUE(named);
}

TEST_F(GuardTest, ASourceFolderReplacedByAnotherIsHeldWhateverTheCount) {
    Mirror(10);
    // Another folder of the same name: one file of the old one is missing from it.
    ASSERT_TRUE(MoveFileW(WinPath(src).c_str(), WinPath(work / "old-src").c_str()));
    for (int i = 1; i < 10; ++i)
        MakeFile(src + "\\d" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt",
                 "file " + std::to_string(i));
    const EngineRun run = Run();
    const std::vector<Report> held = Held(run);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].text, str::FormatAll(str::kHeldOtherSource, {"1"}));
    EXPECT_EQ(CopiesAt(dst), 10);
    // The same folder with a file the user removed: an ordinary removal.
    ASSERT_EQ(Run({"/allow-removals"}).EndCode(), 0);
    EXPECT_EQ(CopiesAt(dst), 9);
    DeleteFileW(WinPath(src + "\\d2\\f2.txt").c_str());
    EXPECT_TRUE(Held(Run()).empty());
    EXPECT_EQ(CopiesAt(dst), 8);
}

TEST_F(GuardTest, ConfirmedRemovalsGoExactlyAsHeld) {
    Mirror(40);
    RemoveSourceFiles(0, 25);
    ASSERT_EQ(Held(Run()).size(), 1u);
    const EngineRun confirmed = Run({"/allow-removals"});
    EXPECT_EQ(confirmed.EndCode(), 0);
    EXPECT_TRUE(Held(confirmed).empty());
    const Lines left = Tree(dst + "\\m");
    for (int i = 0; i < 40; ++i) {
        const std::string rel = "d" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt";
        EXPECT_EQ(std::count(left.begin(), left.end(), rel), i < 25 ? 0 : 1) << rel;
    }
}

struct AskCase {
    const char* name;
    int answer;
    int copiesAfter;
};

class GuardAsks : public GuardTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(GuardAsks, AUserPresentIsAskedWithTheCountAndNames) {
    Mirror(30);
    RemoveSourceFiles(0, 30);
    const EngineRun run = Run({"/ask-removals"}, {GetParam().answer});
    ASSERT_EQ(run.prompts.size(), 1u);
    EXPECT_EQ(run.prompts[0].caption, str::kHeldAskCaption);
    EXPECT_NE(run.prompts[0].text.find(str::FormatAll(str::kHeldEmptySource, {"30", "30"})),
              std::string::npos);
    EXPECT_NE(run.prompts[0].text.find(dst + "\\m\\d"), std::string::npos) << "a few names";
    EXPECT_EQ(CopiesAt(dst), GetParam().copiesAfter);
    EXPECT_TRUE(Held(run).empty()); // the user decided: nothing is left pending
}

INSTANTIATE_TEST_SUITE_P(Answers, GuardAsks,
                         ::testing::Values(AskCase{"Yes", IDYES, 0}, AskCase{"No", IDNO, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardTest, APreviewShowsHeldRemovalsAsTheirOwnKind) {
    Mirror(30);
    RemoveSourceFiles(0, 30);
    const std::string planFile = work / "plan.txt";
    ASSERT_EQ(Run({"/preview:" + planFile}).EndCode(), 0);
    const std::string text = ReadFile(planFile);
    PreviewPlan plan;
    ASSERT_TRUE(ReadPlan(text, plan));
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].held, str::FormatAll(str::kHeldEmptySource, {"30", "30"}));
    size_t heldEntries = 0;
    for (const PlanEntry& e : plan.entries) {
        EXPECT_NE(e.kind, PlanKind::Remove);
        heldEntries += e.kind == PlanKind::HeldRemove;
    }
    EXPECT_EQ(heldEntries, 30u);
    EXPECT_EQ(CopiesAt(dst), 30);
}

TEST_F(GuardTest, AKillDuringAHeldRunLeavesTheBackupWhole) {
    Mirror(60);
    RemoveSourceFiles(0, 40);
    // Changed files to copy, so that the run has a copying step to be killed in.
    for (int i = 40; i < 60; ++i)
        MakeFile(src + "\\d" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt",
                 std::string(200000, static_cast<char>('a' + i % 26)));
    bool copying = false, killed = false;
    program.OnReport = [&](const Report& r) {
        if (r.message == UM_ITEMSTEP) copying = r.wParam == kStepCopying;
    };
    program.RunWatched({projectPath, ""}, [&](HANDLE process) {
        if (killed || !copying) return;
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        killed = true;
    });
    program.OnReport = nullptr;
    EXPECT_TRUE(killed);
    EXPECT_EQ(CopiesAt(dst), 60) << "no copy of a file whose source is gone was removed";
    EXPECT_EQ(Held(Run()).size(), 1u);
    EXPECT_EQ(CopiesAt(dst), 60);
}

} // namespace
} // namespace orv::test
