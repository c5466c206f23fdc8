// The arithmetic of the amounts, the speed and the time left, fed as the progress window
// feeds it: plans as the engine lists each item, updates as the copies end, with the time.
#include "progress/progress_state.h"
#include "progress/transfer_meter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orv {
namespace {

constexpr uint64_t MB = 1024 * 1024;

struct Step {
    enum Kind { Plan, Update, End } kind;
    uint64_t ms;
    int64_t files;
    uint64_t bytes;
};

struct MeterCase {
    const char* name;
    std::vector<Step> steps;
    int64_t filesDone, filesTotal;
    uint64_t bytesDone, bytesTotal;
    std::optional<double> speed; // bytes per second
    std::optional<uint64_t> secondsLeft;
};

class Meter : public ::testing::TestWithParam<MeterCase> {};

TEST_P(Meter, AmountsSpeedAndTimeLeft) {
    const MeterCase& c = GetParam();
    TransferMeter m;
    for (const Step& s : c.steps) {
        if (s.kind == Step::Plan) m.BeginPlan(s.files, s.bytes, s.ms);
        if (s.kind == Step::Update) m.Update(s.files, s.bytes, s.ms);
        if (s.kind == Step::End) m.EndPlan();
    }
    EXPECT_EQ(m.FilesDone(), c.filesDone);
    EXPECT_EQ(m.FilesTotal(), c.filesTotal);
    EXPECT_EQ(m.BytesDone(), c.bytesDone);
    EXPECT_EQ(m.BytesTotal(), c.bytesTotal);
    ASSERT_EQ(m.Speed().has_value(), c.speed.has_value());
    if (c.speed) {
        EXPECT_NEAR(*m.Speed(), *c.speed, 1.0);
    }
    EXPECT_EQ(m.SecondsLeft(), c.secondsLeft);
}

using S = Step;
// clang-format off: one case, its steps and its expected values, to a few lines
INSTANTIATE_TEST_SUITE_P(
    Cases, Meter,
    ::testing::Values(
        // 10 MB/s for two spans of a second: 80 MB left at 10 MB/s.
        MeterCase{"SteadySpeed",
                  {{S::Plan, 0, 100, 100 * MB},
                   {S::Update, 0, 0, 0},
                   {S::Update, 1000, 10, 10 * MB},
                   {S::Update, 2000, 20, 20 * MB}},
                  20, 100, 20 * MB, 100 * MB, 10.0 * MB, 8},
        // A burst after a steady second moves the speed by its weight only.
        MeterCase{"ABurstIsSmoothed",
                  {{S::Plan, 0, 100, 100 * MB},
                   {S::Update, 0, 0, 0},
                   {S::Update, 1000, 10, 10 * MB},
                   {S::Update, 2000, 50, 50 * MB}},
                  50, 100, 50 * MB, 100 * MB, (0.3 * 40 + 0.7 * 10) * MB, 3},
        // What the plan reported first was done before the plan was known: no speed of it.
        MeterCase{"TheFirstReportStartsTheSpeed",
                  {{S::Plan, 0, 10, 10 * MB},
                   {S::Update, 10, 6, 6 * MB},
                   {S::Update, 1010, 7, 7 * MB},
                   {S::Update, 2010, 8, 8 * MB}},
                  8, 10, 8 * MB, 10 * MB, 1.0 * MB, 2},
        // Reports closer together than a span wait for it to end.
        MeterCase{"ShortGapsAreOneSpan",
                  {{S::Plan, 0, 10, 10 * MB},
                   {S::Update, 100, 1, 1 * MB},
                   {S::Update, 200, 2, 2 * MB},
                   {S::Update, 300, 3, 3 * MB}},
                  3, 10, 3 * MB, 10 * MB, std::nullopt, std::nullopt},
        // Nothing moves: the speed falls to 0 and no time left is told.
        MeterCase{"ZeroSpeed",
                  {{S::Plan, 0, 10, 10 * MB},
                   {S::Update, 1000, 0, 0},
                   {S::Update, 2000, 0, 0}},
                  0, 10, 0, 10 * MB, 0.0, std::nullopt},
        // An item with nothing to copy: no total, no time left.
        MeterCase{"NoTotal",
                  {{S::Plan, 0, 0, 0}, {S::Update, 1000, 0, 0}, {S::Update, 2000, 0, 0}},
                  0, 0, 0, 0, 0.0, std::nullopt},
        // The second item's listing adds its plan; the time between the plans (listing,
        // removing) does not count against the speed.
        MeterCase{"ATotalThatGrows",
                  {{S::Plan, 0, 10, 10 * MB},
                   {S::Update, 0, 0, 0},
                   {S::Update, 1000, 10, 10 * MB},
                   {S::End},
                   {S::Plan, 60000, 30, 30 * MB},
                   {S::Update, 60000, 0, 0},
                   {S::Update, 61000, 10, 10 * MB}},
                  20, 40, 20 * MB, 40 * MB, 10.0 * MB, 2},
        // The copy step left after 4 of 10 files: the rest leaves the total, nothing is left.
        MeterCase{"ACopyThatEndsEarly",
                  {{S::Plan, 0, 10, 10 * MB},
                   {S::Update, 0, 0, 0},
                   {S::Update, 1000, 2, 2 * MB},
                   {S::Update, 2000, 4, 4 * MB},
                   {S::End}},
                  4, 4, 4 * MB, 4 * MB, 2.0 * MB, std::nullopt},
        // A report beyond the plan (a file grown since its listing) counts as the plan.
        MeterCase{"NeverMoreThanPlanned",
                  {{S::Plan, 0, 2, 2 * MB}, {S::Update, 0, 0, 0}, {S::Update, 1000, 3, 5 * MB}},
                  2, 2, 2 * MB, 2 * MB, 2.0 * MB, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The window's state: the bar moves with the bytes through the copy step, and the texts.
TEST(ProgressStateCopy, TheBarMovesWithTheBytesAndTheLinesTellTheAmounts) {
    ProgressState s;
    s.SetProjectName("日次");
    s.SetRunMode(0);
    s.SetItemCount(1);
    s.SetItemNumber(1);
    s.SetItemName("書類");
    s.SetStep(3);
    s.SetStepPosition(0);
    s.SetStepTotal(4);
    // The step's report carries no plan yet; the plan report follows.
    s.SetCopyAmounts({}, 0);
    EXPECT_EQ(s.BarPosition(), 3 * ProgressState::kBarScale);
    s.SetCopyAmounts({4, 40 * 1024, 0, 0}, 0);
    EXPECT_EQ(s.AmountText(), "ファイル 0 / 4  0 B / 40.0 MB");
    EXPECT_EQ(s.SpeedText(), "残り時間を計算しています");
    s.SetCopyAmounts({4, 40 * 1024, 1, 10 * 1024}, 1000);
    EXPECT_EQ(s.BarPosition(), 3 * ProgressState::kBarScale + ProgressState::kBarScale / 4);
    s.SetCopyAmounts({4, 40 * 1024, 3, 30 * 1024}, 2000);
    EXPECT_EQ(s.BarPosition(), 3 * ProgressState::kBarScale + 3 * ProgressState::kBarScale / 4);
    EXPECT_EQ(s.AmountText(), "ファイル 3 / 4  30.0 MB / 40.0 MB");
    // 10 MB/s, then 20 MB/s smoothed: 13 MB/s, 10 MB left.
    EXPECT_EQ(s.SpeedText(), "13.0 MB/秒   残り 約 1 秒");
    // A long stall: the window's timer slows the speed, and the time left grows.
    for (uint64_t t = 2500; t <= 6000; t += 500)
        s.Tick(t);
    EXPECT_EQ(s.SpeedText().find("13.0 MB/秒"), std::string::npos);
    // The removal step: the plan is over, the amounts stay, the speed line goes.
    s.SetStep(4);
    s.SetCopyAmounts({4, 40 * 1024, 4, 40 * 1024}, 7000);
    EXPECT_EQ(s.SpeedText(), "");
    EXPECT_EQ(s.BarPosition(), 4 * ProgressState::kBarScale);
}

// A batch runs its projects one after another in the same window: each run shows its own
// amounts, whether the run before it ended or was cancelled halfway, and even when it is the
// same project again with the same copy list.
TEST(ProgressStateCopy, EachRunOfTheBatchCountsOnlyItsOwnCopies) {
    ProgressState s;
    auto run = [&](const char* project, int32_t items) {
        s.SetProjectName(project);
        s.SetRunMode(0);
        s.SetItemCount(items);
        s.SetItemNumber(0); // the run's start
        s.SetItemName(" ");
        s.SetCopyAmounts({}, 0);
    };
    auto copying = [&](int32_t item, const CopyAmounts& a, uint64_t nowMs) {
        s.SetItemNumber(item);
        s.SetItemName("書類");
        s.SetStep(3);
        s.SetCopyAmounts(a, nowMs);
    };
    run("細かいファイル", 1);
    copying(1, {20000, 132096, 0, 0}, 0);
    copying(1, {20000, 132096, 6899, 45158}, 3000); // then cancelled
    run("朝のバックアップ", 2);
    copying(1, {3, 3, 0, 0}, 4000);
    EXPECT_EQ(s.AmountText(), "ファイル 0 / 3  0 B / 3.0 KB");
    copying(1, {3, 3, 3, 3}, 5000);
    s.SetStep(4);
    s.SetCopyAmounts({3, 3, 3, 3}, 5000);
    EXPECT_EQ(s.AmountText(), "ファイル 3 / 3  3.0 KB / 3.0 KB");
    // The same project again: the same list from the start, not the last run's counts.
    run("朝のバックアップ", 2);
    copying(1, {3, 3, 0, 0}, 6000);
    EXPECT_EQ(s.AmountText(), "ファイル 0 / 3  0 B / 3.0 KB");
    EXPECT_EQ(s.BarPosition(), 3 * ProgressState::kBarScale);
}

// The cancel question holds the copy for as long as the user takes to answer: meanwhile the
// speed and time left stay as they were, and once the copy goes on the time it stood still
// does not pull the speed down.
TEST(ProgressStateCopy, WhileTheRunsAreHeldTheSpeedStandsStill) {
    ProgressState s;
    s.SetItemCount(1);
    s.SetItemNumber(1);
    s.SetItemName("書類");
    s.SetStep(3);
    for (uint64_t t = 0; t <= 2000; t += 500)
        s.SetCopyAmounts({100, 100 * 1024, int64_t(t / 100), t / 100 * 1024}, t);
    const std::string before = s.SpeedText();
    ASSERT_EQ(before, "10.0 MB/秒   残り 約 8 秒");
    s.SetHeld(true);
    for (uint64_t t = 2500; t <= 62000; t += 500)
        s.Tick(t);
    EXPECT_EQ(s.SpeedText(), before) << "the time held counted as a stall";
    s.SetHeld(false);
    for (uint64_t t = 62000; t <= 63000; t += 500)
        s.SetCopyAmounts(
            {100, 100 * 1024, int64_t(20 + (t - 62000) / 100), (20 + (t - 62000) / 100) * 1024}, t);
    EXPECT_EQ(s.SpeedText(), "10.0 MB/秒   残り 約 7 秒") << "the held minute in the speed";
}

TEST(ProgressStateCopy, WithoutCopyAmountsTheLinesStayEmpty) {
    // An engine that sends no plan: the window shows what it did before.
    ProgressState s;
    s.SetItemCount(1);
    s.SetItemNumber(1);
    s.SetItemName("書類");
    s.SetStep(3);
    EXPECT_EQ(s.AmountText(), "");
    EXPECT_EQ(s.SpeedText(), "");
}

TEST(ProgressStateCopy, SizesAndTimesLeft) {
    const std::vector<std::pair<uint64_t, const char*>> sizes{
        {0, "0 B"},           {1023, "1023 B"},        {1024, "1.0 KB"},
        {1536, "1.5 KB"},     {99 * MB + MB - 1, "99.9 MB"}, {120 * MB, "120 MB"},
        {3 * 1024 * MB, "3.0 GB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ProgressSizeText(bytes), text) << bytes;
    const std::vector<std::pair<uint64_t, const char*>> times{
        {0, "約 0 秒"},          {59, "約 59 秒"},           {60, "約 1 分 00 秒"},
        {3599, "約 59 分 59 秒"}, {3600, "約 1 時間 00 分"}, {90061, "約 25 時間 01 分"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(ProgressTimeLeftText(seconds), text) << seconds;
}

} // namespace
} // namespace orv
