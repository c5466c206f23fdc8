// The preview window under Wine with the real engine: it runs the preview with itself as the
// report window, shows the plan (filters, sorting), offers the run, and says why when the
// engine cannot preview.
#include "preview/preview_window_win.h"

#include "common/paths.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "support/help_keys_win.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace test;

// Serves this thread's messages until done holds or the time is up, because the window can make
// progress only while its messages are dispatched.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 60000) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps to zero
    // during the wait.
    while (!done() && GetTickCount() - start < ms) {
        // The 20 ms limit makes the loop look at done again even if no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Asked once more, since the last messages handled may have completed the work just as the
    // time ran out.
    return done();
}

// Holds a program folder for the engine, a work folder and a project draft. A test fills in and
// writes the draft before calling Open. The paths are built from work and the draft from
// projectPath, so the order of declaration matters.
struct PreviewWindowTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string projectPath = work / "p.ovp";
    ProjectDraft draft = NewProject(projectPath, work / "dst");
    ui::ScriptedPrompter prompter;
    std::vector<std::string> ran;

    std::unique_ptr<TfrmPreview> Open(std::vector<std::string> addresses = {}) {
        PreviewServices s;
        s.prompter = &prompter;
        s.programDir = AdjustTrailingDelimiter(program.path(), true);
        // Only notes the project's path, so pressing the run button starts no real run.
        s.runNow = [this](const TQProjectSection& p) { ran.push_back(p.ProjectPath); };
        auto form = std::make_unique<TfrmPreview>(s, draft.project, std::move(addresses));
        EXPECT_TRUE(form->FormCreate(96));
        // Returns only after the preview has ended, whether it worked or not; callers check
        // Succeeded themselves.
        EXPECT_TRUE(PumpUntil([&] { return form->Finished(); })) << "no end of the preview";
        return form;
    }
};

TEST_F(PreviewWindowTest, ShowsThePlanFiltersSortsAndRuns) {
    draft.items = {FolderItem(src, "docs"), FolderItem(work / "other", "other")};
    draft.items[0].Synchronize = true;
    MakeFile(src + "\\b.txt", "bee");
    MakeFile(src + "\\gone.txt", "to be removed");
    MakeFile(src + "\\old\\x.txt", "a folder to be removed");
    MakeFile(work / "other\\o.txt", "other");
    WriteProject(draft);
    ASSERT_EQ(program.Run({projectPath, ""}).EndCode(), 0);
    MakeFile(src + "\\a.txt", "a new file, the largest");
    MakeFile(src + "\\b.txt", "bee, changed");
    SetLocalWriteTime(src + "\\b.txt", 2031, 1, 1, 1, 1, 2);
    DeleteFileW(WinPath(src + "\\gone.txt").c_str());
    DeleteFileW(WinPath(src + "\\old\\x.txt").c_str());
    RemoveDirectoryW(WinPath(src + "\\old").c_str());
    MakeFile(work / "other\\p.txt", "p");

    auto form = Open();
    ASSERT_TRUE(form->Succeeded()) << form->Failure();
    EXPECT_EQ(form->lsvPlan.Count(), 6);
    // A synchronised item's removals: files, and the folders that go with them.
    form->SetFilter(PlanFilter::Removals);
    form->SortBy(PlanColumn::File);
    ASSERT_EQ(form->lsvPlan.Count(), 3);
    EXPECT_EQ(form->lsvPlan.ItemText(0, 1), work / "dst\\docs\\gone.txt");
    EXPECT_EQ(form->lsvPlan.ItemText(1, 1), work / "dst\\docs\\old\\");
    EXPECT_EQ(form->lsvPlan.ItemText(2, 1), work / "dst\\docs\\old\\x.txt");
    form->SetFilter(PlanFilter::Copies);
    form->SortBy(PlanColumn::Size);
    form->SortBy(PlanColumn::Size); // largest first
    ASSERT_EQ(form->lsvPlan.Count(), 3);
    EXPECT_EQ(form->lsvPlan.ItemText(0, 1), src + "\\a.txt");
    EXPECT_EQ(form->lsvPlan.ItemText(0, 0), "新規コピー");
    EXPECT_EQ(form->lsvPlan.ItemText(1, 0), "更新コピー");
    EXPECT_NE(form->lblTotals.Text().find("コピー 3 個"), std::string::npos) << form->lblTotals.Text();
    // Nothing was copied by the preview.
    EXPECT_FALSE(Exists(work / "dst\\docs\\a.txt"));
    form->btnRunNowClick();
    EXPECT_EQ(ran, std::vector<std::string>{projectPath});

    // The editor's selection: only the second item.
    auto chosen = Open({work / "other"});
    EXPECT_EQ(chosen->lsvPlan.Count(), 1);
    EXPECT_EQ(chosen->lsvPlan.ItemText(0, 1), work / "other\\p.txt");
    EXPECT_EQ(prompter.Verdict(), "");
}

// The list holds no rows of its own: every cell it shows is the row of the window's order, so
// that a long plan opens at once; each sort and filter is what the list then reads back.
TEST_F(PreviewWindowTest, ALongPlanIsReadRowByRowInTheWindowsOrder) {
    draft.items = {FolderItem(src, "docs"), FolderItem(work / "other", "other")};
    for (int i = 0; i < 300; ++i)
        MakeFile(src + "\\f" + std::to_string(1000 + i) + ".txt", std::string(size_t(i), 'x'));
    MakeFile(work / "other\\o.txt", "other");
    WriteProject(draft);
    auto form = Open();
    ASSERT_TRUE(form->Succeeded()) << form->Failure();
    for (bool descending : {false, true}) {
        form->SortBy(PlanColumn::Size);
        ASSERT_EQ(form->lsvPlan.Count(), 301);
        const int first = descending ? 1299 : 1000;
        EXPECT_EQ(form->lsvPlan.ItemText(0, 1),
                  src + "\\f" + std::to_string(first) + ".txt");
        for (int row : {0, 1, 150, 299, 300}) {
            SCOPED_TRACE(row);
            const PlanRow& r = form->Rows()[size_t(row)];
            const PlanEntry& e = form->Plan().entries[r.index];
            EXPECT_EQ(form->lsvPlan.ItemText(row, 0), "新規コピー");
            EXPECT_EQ(form->lsvPlan.ItemText(row, 1), e.source);
            EXPECT_EQ(form->lsvPlan.ItemText(row, 2), std::to_string(e.size));
            EXPECT_EQ(form->lsvPlan.ItemText(row, 5), e.target);
            EXPECT_EQ(form->lsvPlan.ItemText(row, 6),
                      e.source == work / "other\\o.txt" ? work / "other" : src);
        }
    }
    form->SetFilter(PlanFilter::Removals);
    EXPECT_EQ(form->lsvPlan.Count(), 0);
    EXPECT_EQ(form->lsvPlan.ItemText(0, 1), "");
    form->SetFilter(PlanFilter::All);
    EXPECT_EQ(form->lsvPlan.Count(), 301);
    EXPECT_NE(form->lblTotals.Text().find("コピー 301 個"), std::string::npos)
        << form->lblTotals.Text();
}

TEST_F(PreviewWindowTest, AProjectTheEngineCannotRunSaysWhy) {
    // The preview still has to reach an end here: a refusal by the engine finishes the window with
    // Succeeded false and a heading that says so.
    draft.project.Destination = "relative\\dst"; // refused by the engine
    draft.items = {FolderItem(src, "docs")};
    MakeFile(src + "\\a.txt", "a");
    WriteProject(draft);
    auto form = Open();
    EXPECT_TRUE(form->Finished());
    EXPECT_FALSE(form->Succeeded());
    EXPECT_NE(form->lblHeading.Text().find("確認できませんでした"), std::string::npos)
        << form->lblHeading.Text();
    // After a failed preview the button must do nothing, so no path is recorded.
    form->btnRunNowClick();
    EXPECT_TRUE(ran.empty());
}

// A destination on a drive that does not exist: the plan still lists the copies, but the
// problem comes first, in the heading and as the first rows; "今すぐ実行" runs and closes the
// window, whose plan would no longer be true.
TEST_F(PreviewWindowTest, AnUnreachableDestinationIsTheFirstProblemAndTheRunClosesTheWindow) {
    draft.project.Destination = "Q:\\nowhere\\backup";
    draft.project.HistoryDestination = "Q:\\nowhere\\history";
    draft.execute.MaxHistory = 2;
    draft.execute.PerfectInterval = 0; // every run is complete
    draft.items = {FolderItem(src, "docs")};
    MakeFile(src + "\\a.txt", "a");
    WriteProject(draft);
    auto form = Open();
    ASSERT_TRUE(form->Succeeded()) << form->Failure();
    EXPECT_EQ(form->lblHeading.Text().rfind(
                  "[注意] ディスティネーション Q:\\nowhere\\backup に接続できません (コピーは失敗し"
                  "ます)  [注意] 履歴ディスティネーション Q:\\nowhere\\history に接続できません",
                  0),
              0u)
        << form->lblHeading.Text();
    ASSERT_GE(form->lsvPlan.Count(), 3);
    EXPECT_EQ(form->lsvPlan.ItemText(0, 0), "エラー");
    EXPECT_EQ(form->lsvPlan.ItemText(0, 1), "Q:\\nowhere\\backup");
    EXPECT_EQ(form->lsvPlan.ItemText(0, 6), "ディスティネーション");
    EXPECT_FALSE(form->lsvPlan.ItemText(0, 2).empty()) << "the system's reason";
    EXPECT_EQ(form->lsvPlan.ItemText(1, 1), "Q:\\nowhere\\history");
    EXPECT_EQ(form->lsvPlan.ItemText(2, 1), src + "\\a.txt");

    // A reachable destination has no such row.
    draft.project.Destination = work / "dst";
    draft.project.HistoryDestination = work / "his";
    WriteProject(draft);
    auto fine = Open();
    ASSERT_TRUE(fine->Succeeded()) << fine->Failure();
    EXPECT_EQ(fine->lblHeading.Text().find("[注意]"), std::string::npos);
    EXPECT_EQ(fine->lsvPlan.ItemText(0, 1), src + "\\a.txt");
    EXPECT_EQ(fine->lblHeading.Text().find("検証"), std::string::npos);

    // Copies read back, and the second tries of the last run, are said after the heading.
    draft.project.VerifyCopies = true;
    draft.project.LastRetries = 2;
    WriteProject(draft);
    auto verified = Open();
    ASSERT_TRUE(verified->Succeeded()) << verified->Failure();
    EXPECT_NE(verified->lblHeading.Text().find("コピー後に検証します"), std::string::npos)
        << verified->lblHeading.Text();
    EXPECT_NE(verified->lblHeading.Text().find("前回の実行で再試行したファイル: 2 個"),
              std::string::npos)
        << verified->lblHeading.Text();

    const HWND window = fine->Handle();
    fine->btnRunNowClick();
    EXPECT_EQ(ran, std::vector<std::string>{projectPath});
    EXPECT_FALSE(IsWindow(window)) << "the old plan stays on screen after the run";
    EXPECT_EQ(prompter.Verdict(), "");
}

// F1 on any control of the window opens the window's page, as its help button does.
TEST_F(PreviewWindowTest, F1OnAnyControlOpensThePreviewPage) {
    draft.items = {FolderItem(src, "docs")};
    MakeFile(src + "\\a.txt", "a");
    WriteProject(draft);
    RecordingHelp help;
    PreviewServices s;
    s.prompter = &prompter;
    s.help = &help;
    s.helpFile = work / "Orvane.chm";
    s.programDir = AdjustTrailingDelimiter(program.path(), true);
    TfrmPreview form(s, draft.project, {});
    ASSERT_TRUE(form.FormCreate(96));
    ASSERT_TRUE(PumpUntil([&] { return form.Finished(); })) << "no end of the preview";
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&form.lsvPlan, &form.cmbFilter, &form.btnClose}) {
        help.pages.clear();
        PressF1(c->Handle());
        EXPECT_EQ(help.pages, std::vector<unsigned>{TfrmPreview::kHelpContext});
    }
}

} // namespace
} // namespace orv
