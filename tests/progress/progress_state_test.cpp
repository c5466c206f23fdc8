// The progress window's rules, fed as the run reporting feeds them: one report sets
// CurrentPath, ProjectName, RunMode, ItemCount, ItemNumber, ItemName, Step, StepPosition and
// StepTotal in that order.
#include "progress/progress_state.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The defaults describe the first of three items in a standard run at step 0, so a test names just
// the fields it cares about. Designated initializers have to follow the order of declaration,
// which is also the order in which Feed passes the fields on.
struct Report {
    std::string path;
    std::string project = "日次";
    uint8_t mode = 0;
    int32_t count = 3;
    int32_t number = 1;
    std::string item = "書類";
    uint32_t step = 0;
    int32_t position = 0;
    int32_t total = 0;
};

// SetItemCount refreshes while the step of the previous report is still stored, and a changed
// project name or step drops the path that SetCurrentPath stored just before. Reordering these
// calls would change which report first shows its path.
void Feed(ProgressState& s, const Report& r) {
    s.SetCurrentPath(r.path);
    s.SetProjectName(r.project);
    s.SetRunMode(r.mode);
    s.SetItemCount(r.count);
    s.SetItemNumber(r.number);
    s.SetItemName(r.item);
    s.SetStep(r.step);
    s.SetStepPosition(r.position);
    s.SetStepTotal(r.total);
}

// The last three numbers are in whole steps. The position may lie outside 0 to maximum; shown is
// the same value held within that range.
struct BarCase {
    const char* name;
    uint8_t mode;
    int32_t count, number;
    uint32_t step;
    int maximum, position, shown;
};

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, MaximumAndPositionFollowTheRunKindItemAndStep) {
    const BarCase& c = GetParam();
    ProgressState s;
    // Each row feeds file 1 of 2, yet the expected bar stays on whole steps: the file counts alone
    // do not move it.
    Feed(s, {.path = "C:\\a.txt",
             .mode = c.mode,
             .count = c.count,
             .number = c.number,
             .step = c.step,
             .position = 1,
             .total = 2});
    // The table counts in steps; the bar in hundredths of a step.
    EXPECT_EQ(s.BarMaximum(), c.maximum * ProgressState::kBarScale);
    EXPECT_EQ(s.BarPosition(), c.position * ProgressState::kBarScale);
    EXPECT_EQ(s.ShownBarPosition(), c.shown * ProgressState::kBarScale);
}

// An item takes 5 steps in mode 1 and 4 in the other modes. The position is (number - 1) times
// that, plus the step, with step 6 counted as 5. Item 2 of a complete run at step 3 gives 5 + 3 =
// 8 of 15. The last item of a standard run at step 6 gives 8 + 5 = 13, shown as 12, and item 0 at
// step 1 gives -5 + 1 = -4, shown as 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressBar,
    ::testing::Values(BarCase{"CompleteItem2Copying", 1, 3, 2, 3, 15, 8, 8},
                      BarCase{"CompleteRegistryItemLast", 1, 3, 3, 6, 15, 15, 15},
                      BarCase{"StandardItem1Start", 0, 3, 1, 0, 12, 0, 0},
                      BarCase{"StandardItem2History", 0, 3, 2, 5, 12, 9, 9},
                      BarCase{"StandardRegistryItemLastShowsFull", 0, 3, 3, 6, 12, 13, 12},
                      BarCase{"RealtimeCountsLikeStandard", 2, 2, 2, 4, 8, 8, 8},
                      BarCase{"AnyModeAboveOneIsRealtime", 9, 2, 1, 6, 8, 5, 5},
                      BarCase{"ItemZeroStaysAtTheStart", 1, 3, 0, 1, 15, -4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressState, BeforeTheFirstReportTheBarRunsToAHundred) {
    ProgressState s;
    // This 100 is not multiplied by kBarScale: it is the range in use until a refresh works out a
    // maximum from the item count. A project name alone does not cause that, though it is enough
    // for a caption.
    EXPECT_EQ(s.BarMaximum(), 100);
    EXPECT_EQ(s.ShownBarPosition(), 0);
    EXPECT_FALSE(s.Caption().has_value());
    s.SetProjectName("日次"); // no refresh
    EXPECT_EQ(s.BarMaximum(), 100);
    EXPECT_TRUE(s.Caption().has_value());
}

struct SituationCase {
    uint32_t step;
    const char* text;
};

class ProgressSituation : public ::testing::TestWithParam<SituationCase> {};

TEST_P(ProgressSituation, EachStepHasItsTextAndTheCountedOnesCarryTheirCounts) {
    ProgressState s;
    Feed(s, {.path = "C:\\x", .step = GetParam().step, .position = 4, .total = 17});
    EXPECT_EQ(s.SituationText(), GetParam().text);
}

// Steps 3, 4 and 5 carry the position and total; the others leave out the 4 and 17 they are fed as
// well. Step 7 lies past the known steps and falls back to the waiting text.
INSTANTIATE_TEST_SUITE_P(Steps, ProgressSituation,
                         ::testing::Values(SituationCase{0, "初期化しています..."},
                                           SituationCase{1, "ファイルをチェックしています..."},
                                           SituationCase{2, "差分を生成しています..."},
                                           SituationCase{3, "コピーしています (4/17)"},
                                           SituationCase{4, "削除しています (4/17)"},
                                           SituationCase{5, "履歴を作成しています (4/17)"},
                                           SituationCase{6, "レジストリを書き出しています..."},
                                           SituationCase{7, "お待ち下さい"}));

TEST(ProgressState, ItemAndCountLinesAndTheCaption) {
    ProgressState s;
    Feed(s, {.project = "週次 バックアップ",
             .mode = 1,
             .count = 12,
             .number = 3,
             .item = "写真",
             .step = 3,
             .position = 1,
             .total = 9});
    EXPECT_EQ(s.ItemText(), "アイテム 写真 を処理中です...");
    EXPECT_EQ(s.CountText(), "アイテムの処理中 - 3 / 12");
    EXPECT_EQ(s.Caption().value(), "完全 [週次 バックアップ] を実行中 - Orvane");
    s.SetRunMode(0);
    EXPECT_EQ(s.Caption().value(), "標準 [週次 バックアップ] を実行中 - Orvane");
    s.SetRunMode(2);
    EXPECT_EQ(s.Caption().value(), "リアルタイム [週次 バックアップ] を実行中 - Orvane");
}

class ProgressBlankItem : public ::testing::TestWithParam<std::string> {};

// A blank name stands for an item the engine could not name: the line says so and the step
// falls back to 0 (clearing the path) until the next Step call sets it again.
TEST_P(ProgressBlankItem, BecomesUnknownAndResetsStepAndPathUntilTheNextStep) {
    ProgressState s;
    Report r{.path = "C:\\a.txt", .step = 3, .position = 2, .total = 5};
    // Two reports, because the first stores step 3 too late for its own path. The ASSERT below
    // makes sure there is a path to lose.
    Feed(s, r);
    Feed(s, r);
    ASSERT_EQ(s.CurrentPath(), "C:\\a.txt");
    s.SetCurrentPath("C:\\b.txt");
    s.SetItemName(GetParam());
    EXPECT_EQ(s.ItemText(), "アイテム (不明) を処理中です...");
    EXPECT_EQ(s.Step(), 0u);
    EXPECT_EQ(s.SituationText(), "初期化しています...");
    EXPECT_EQ(s.CurrentPath(), "");
    // Item 1 at step 0 gives (1 - 1) * 4 + 0 = 0, so the bar falls back together with the step.
    EXPECT_EQ(s.BarPosition(), 0);
    s.SetStep(3);
    EXPECT_EQ(s.Step(), 3u);
    // Position 2 and total 5 survived the fall back to step 0, so setting the step alone brings
    // the counts back. The item stays unknown until a name arrives.
    EXPECT_EQ(s.SituationText(), "コピーしています (2/5)");
    EXPECT_EQ(s.ItemText(), "アイテム (不明) を処理中です...");
}

INSTANTIATE_TEST_SUITE_P(Names, ProgressBlankItem,
                         ::testing::Values(std::string(), std::string("   "),
                                           std::string("\t \r\n")));

// The refresh of ItemCount runs before the report's Step: the first report of a new step
// still sees the old step, so its path shows only from the next report on.
TEST(ProgressState, TheNameOrStepChangingClearsThePathUntilAReportCarriesOne) {
    ProgressState s;
    Feed(s, {.path = "C:\\src\\a.txt", .step = 3, .position = 1, .total = 4});
    EXPECT_EQ(s.CurrentPath(), "") << "the stored step was still 0";
    Feed(s, {.path = "C:\\src\\a.txt", .step = 3, .position = 1, .total = 4});
    EXPECT_EQ(s.CurrentPath(), "C:\\src\\a.txt");

    // Another project: the path goes at once, before any refresh.
    s.SetCurrentPath("C:\\src\\b.txt");
    s.SetProjectName("別のプロジェクト");
    EXPECT_EQ(s.CurrentPath(), "");

    // The same project again keeps the path.
    s.SetCurrentPath("C:\\src\\c.txt");
    s.SetProjectName("別のプロジェクト");
    EXPECT_EQ(s.CurrentPath(), "C:\\src\\c.txt");

    // Another step clears it; the same step keeps it.
    s.SetStep(3);
    EXPECT_EQ(s.CurrentPath(), "C:\\src\\c.txt");
    s.SetStep(4);
    EXPECT_EQ(s.CurrentPath(), "");

    // The next report with a path shows it again.
    Feed(s, {.path = "C:\\src\\d.txt",
             .project = "別のプロジェクト",
             .step = 4,
             .position = 2,
             .total = 4});
    // One report is enough this time: step 4 and the project name were already stored, so nothing
    // in the report clears the path it brought.
    EXPECT_EQ(s.CurrentPath(), "C:\\src\\d.txt");
}

TEST(ProgressState, TheUncountedEarlyStepsShowNoPath) {
    for (uint32_t step : {0u, 1u, 2u}) {
        ProgressState s;
        Feed(s, {.path = "C:\\a.txt", .step = step});
        // With the second report the stored step already matches, so an empty path here comes from
        // the step itself and not from the delay after a step change.
        Feed(s, {.path = "C:\\a.txt", .step = step});
        EXPECT_EQ(s.CurrentPath(), "") << step;
    }
    ProgressState registry;
    Feed(registry, {.path = "HKEY_CURRENT_USER\\Software", .step = 6});
    Feed(registry, {.path = "HKEY_CURRENT_USER\\Software", .step = 6});
    EXPECT_EQ(registry.CurrentPath(), "HKEY_CURRENT_USER\\Software");
}

TEST(ProgressLayout, BothLayoutsStandWhereTheFormPutsThem) {
    ProgressLayout d = ProgressLayoutFor(true);
    EXPECT_TRUE(d.detail);
    EXPECT_EQ(d.windowHeight, 146);
    // A ProgressRect is left, top, width and height, in units not yet scaled for the screen's DPI.
    EXPECT_EQ(d.lblItem, (ProgressRect{8, 8, 257, 13}));
    EXPECT_EQ(d.lblSituation, (ProgressRect{48, 24, 209, 13}));
    EXPECT_EQ(d.ptlPath, (ProgressRect{48, 40, 249, 13}));
    EXPECT_EQ(d.prgProgress, (ProgressRect{48, 56, 249, 9}));
    EXPECT_EQ(d.lblCount, (ProgressRect{56, 72, 236, 13}));
    EXPECT_EQ(d.pntIconWorking, (ProgressRect{8, 24, 33, 33}));
    EXPECT_EQ(d.btnMenu, (ProgressRect{272, 8, 25, 25}));
    EXPECT_EQ(d.lblAmount, (ProgressRect{8, 88, 293, 13}));
    EXPECT_EQ(d.lblSpeed, (ProgressRect{8, 104, 293, 13}));

    ProgressLayout c = ProgressLayoutFor(false);
    EXPECT_FALSE(c.detail);
    EXPECT_EQ(c.windowHeight, 72);
    EXPECT_EQ(c.lblSituation.top, 8);
    // The compact bar shares its height with the menu button, which covers 272 to 297 across and 8
    // to 33 down. At top 30 the detailed width would reach 48 + 249 = 297 and run into the button;
    // 209 ends at 257.
    EXPECT_EQ(c.prgProgress, (ProgressRect{48, 30, 209, 9}));
    EXPECT_EQ(c.pntIconWorking.top, 8);
    EXPECT_EQ(c.btnMenu, d.btnMenu);
}

struct PlaceCase {
    const char* name;
    uint8_t position;
    ProgressWorkArea work;
    ProgressOrigin origin;
};

class ProgressPlacement : public ::testing::TestWithParam<PlaceCase> {};

// A 311 x 114 window on a 1024 x 768 screen; the free place is (top 200, left 300).
TEST_P(ProgressPlacement, CornersOfTheWorkAreaFromZeroAndTheFreePlace) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceProgressWindow(c.position, c.work, 311, 114, 200, 300), c.origin);
}

// Work areas are left, top, right, bottom, while origins are top, left. Bottom right is 738 - 114
// = 624 and 1024 - 311 = 713. The left and top edges do not enter the result: with the taskbar on
// the left, the bottom left corner is still at left 0, with top 768 - 114 = 654.
INSTANTIATE_TEST_SUITE_P(
    Places, ProgressPlacement,
    ::testing::Values(
        PlaceCase{"BottomRightTaskbarBelow", 0, {0, 0, 1024, 738}, {624, 713}},
        PlaceCase{"BottomLeft", 1, {0, 0, 1024, 738}, {624, 0}},
        PlaceCase{"TopLeft", 2, {0, 0, 1024, 738}, {0, 0}},
        PlaceCase{"TopRight", 3, {0, 0, 1024, 738}, {0, 713}},
        PlaceCase{"Free", 4, {0, 0, 1024, 738}, {200, 300}},
        // With the taskbar at the top the corners still start at 0, under the taskbar.
        PlaceCase{"TopLeftTaskbarAbove", 2, {0, 30, 1024, 768}, {0, 0}},
        PlaceCase{"TopRightTaskbarAbove", 3, {0, 30, 1024, 768}, {0, 713}},
        PlaceCase{"BottomLeftTaskbarLeft", 1, {60, 0, 1024, 768}, {654, 0}},
        PlaceCase{"BottomRightTaskbarRight", 0, {0, 0, 964, 768}, {654, 653}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv
