// The tray menu's rows under the administrator's restrictions, and what the icon shows:
// tooltips, the failures of runs until the log is opened, one balloon per batch.
#include "resident/tray_menu.h"
#include "resident/tray_state.h"
#include "strings/orvane_string.h"
#include "ui/tray_tip.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orv {
namespace {

using Names = std::vector<std::string>;

// Flattens the rows to their names in menu order. A submenu's end row carries the same name as its
// begin row, so it is skipped and each submenu counts once. A row added, dropped or moved makes
// the comparison fail.
Names NamesOf(const std::vector<TrayMenuRow>& rows) {
    Names out;
    for (const TrayMenuRow& r : rows)
        if (r.kind != TrayMenuRow::Kind::SubmenuEnd) out.emplace_back(r.name);
    return out;
}

// The rows that stay under every combination of restrictions. It has to be defined above the lists
// below, because Join copies it while they are initialised and constants of one source file are
// initialised in the order they are written.
const Names kHelp{"Help1", "OrvaneH1", "T1", "N5", "mnuAbout"};

Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One combination of the administrator's flags, with the exact rows, in order, and the icon state
// it must give.
struct RestrictionCase {
    const char* name;
    bool adminMode, setting, execute, taskTray;
    Names rows;
    bool iconShown;
};

class TrayMenuRestrictionTest : public ::testing::TestWithParam<RestrictionCase> {};

TEST_P(TrayMenuRestrictionTest, ShowsTheItemsTheRestrictionsLeave) {
    const RestrictionCase& c = GetParam();
    TQOrvaneProperty s;
    s.AdminMode = c.adminMode;
    s.AdminDisabledSetting = c.setting;
    s.AdminDisabledExecute = c.execute;
    s.AdminDisabledTaskTray = c.taskTray;
    EXPECT_EQ(NamesOf(TrayMenuRows(s)), c.rows);
    EXPECT_EQ(TrayIconShown(s), c.iconShown);
    // A flag restricts only together with the administrator mode, so both queries are compared
    // with the conjunction and not with the flag alone.
    EXPECT_EQ(SettingsRestricted(s), c.adminMode && c.setting);
    EXPECT_EQ(ExecuteRestricted(s), c.adminMode && c.execute);
}

// The full menu when no projects are handed over. The restore submenu is therefore absent here and
// has its own test below.
const Names kAll = Join({{"mnuProjectEditor", "N2", "mnuAutomatic", "mnuSelectProject", "N3",
                          "mnuAdminMode", "mnuOrvanePorperty", "mnuDisplayLog", "N4"},
                         kHelp,
                         {"N1", "mnuTerminate"}});
// The settings restriction takes away the project editor, the automatic switch, the administrator
// mode and the properties, and the separators N2 and N3 go with them.
const Names kNoSettings =
    Join({{"mnuSelectProject", "mnuDisplayLog", "N4"}, kHelp, {"N1", "mnuTerminate"}});
// The execute restriction removes the project selection and also N1 and mnuTerminate, so a
// restricted user cannot end the program from the menu.
const Names kNoExecute = Join({{"mnuProjectEditor", "N2", "mnuAutomatic", "N3", "mnuAdminMode",
                                "mnuOrvanePorperty", "mnuDisplayLog", "N4"},
                               kHelp});
// With both restrictions, just the rows common to kNoSettings and kNoExecute are left.
const Names kNeither = Join({{"mnuDisplayLog", "N4"}, kHelp});

// The taskTray cases show that this flag changes only the icon: the rows stay those the other two
// flags give. The lambda turns each name into a test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Restrictions, TrayMenuRestrictionTest,
    ::testing::Values(RestrictionCase{"none", false, false, false, false, kAll, true},
                      // Without the administrator mode the flags do nothing.
                      RestrictionCase{"flagsWithoutAdminMode", false, true, true, true, kAll, true},
                      RestrictionCase{"adminModeAlone", true, false, false, false, kAll, true},
                      RestrictionCase{"settings", true, true, false, false, kNoSettings, true},
                      RestrictionCase{"execute", true, false, true, false, kNoExecute, true},
                      RestrictionCase{"settingsAndExecute", true, true, true, false, kNeither,
                                      true},
                      RestrictionCase{"taskTray", true, false, false, true, kAll, false},
                      RestrictionCase{"everything", true, true, true, true, kNeither, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayMenu, TheRestoreSubmenuOffersEachProjectUnlessRestricted) {
    TQOrvaneProperty s;
    // In a Win32 menu caption "&&" is drawn as a single "&". The second name already has that form
    // and must come through unchanged, neither doubled again nor reduced.
    const std::vector<std::string> projects{"日次", "週次 && 月次"};
    auto rows = TrayMenuRows(s, projects);
    std::vector<std::pair<unsigned, std::string>> restore;
    // True between the submenu's begin and end rows, so only the rows in between are collected. If
    // the submenu were missing, the list would stay empty and the comparison after the loop would
    // fail.
    bool inside = false;
    for (const TrayMenuRow& r : rows) {
        if (r.kind == TrayMenuRow::Kind::SubmenuBegin && r.name == "mnuRestore") {
            inside = true;
            EXPECT_EQ(r.caption, "ファイルの復元(&F)");
        } else if (r.kind == TrayMenuRow::Kind::SubmenuEnd && r.name == "mnuRestore") {
            inside = false;
        } else if (inside) {
            restore.emplace_back(r.command, std::string(r.caption));
        }
    }
    EXPECT_EQ(restore, (std::vector<std::pair<unsigned, std::string>>{
                           {kCmdRestoreFirst, "日次"}, {kCmdRestoreFirst + 1, "週次 && 月次"}}));
    // Either flag alone, under the administrator mode, must remove the submenu. The projects are
    // still passed, so its absence cannot come from an empty list.
    for (auto restrict : {&TQOrvaneProperty::AdminDisabledSetting,
                          &TQOrvaneProperty::AdminDisabledExecute}) {
        TQOrvaneProperty r;
        r.AdminMode = true;
        r.*restrict = true;
        for (const TrayMenuRow& row : TrayMenuRows(r, projects))
            EXPECT_NE(row.name, "mnuRestore");
    }
}

TEST(TrayMenu, ItemsCarryTheirCaptionsCommandsAndMarks) {
    TQOrvaneProperty s;
    // The set and the counter start afresh in each pass, because the same commands come back in
    // both modes.
    for (bool automatic : {false, true}) {
        s.Automatic = automatic;
        std::set<unsigned> commands;
        int defaults = 0;
        for (const TrayMenuRow& r : TrayMenuRows(s)) {
            if (r.kind != TrayMenuRow::Kind::Item) {
                EXPECT_EQ(r.command, 0u) << r.name;
                continue;
            }
            // The insert reports false when the number is already in the set, which would mean two
            // items sending the same command.
            EXPECT_TRUE(commands.insert(r.command).second) << "command used twice: " << r.name;
            EXPECT_FALSE(r.caption.empty()) << r.name;
            EXPECT_EQ(r.checked, automatic && r.name == "mnuAutomatic") << r.name;
            if (r.isDefault) {
                ++defaults;
                EXPECT_EQ(r.name, "mnuProjectEditor");
            }
            // Only these four captions are compared word for word; the other items need only a
            // caption that is not empty.
            const std::map<std::string_view, std::string_view> captions{
                {"mnuProjectEditor", "プロジェクト編集(&P)..."},
                {"mnuSelectProject", "プロジェクトを選択して実行(&S)..."},
                {"mnuAbout", "バージョン情報(&A)"},
                {"mnuTerminate", "終了(&X)"}};
            if (auto it = captions.find(r.name); it != captions.end()) {
                EXPECT_EQ(r.caption, it->second);
            }
        }
        EXPECT_EQ(defaults, 1);
        EXPECT_EQ(commands.size(), 10u);
    }
}

// --- tooltips ---------------------------------------------------------------------------

struct CutCase {
    const char* name;
    std::string text;
    std::string expected;
};

class TrayTipCutTest : public ::testing::TestWithParam<CutCase> {};

// Repeats whole pieces, so n counts characters even when the piece takes several bytes in UTF-8.
std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

TEST_P(TrayTipCutTest, KeepsTheFirst62Characters) {
    const CutCase& c = GetParam();
    const std::string cut = ui::CutTrayTip(c.text);
    EXPECT_EQ(cut, c.expected);
    // The length counts characters, not UTF-16 units: 61 letters and one 😀 are 62 here, though
    // they would be 63 units.
    EXPECT_LE(ui::TrayTextLength(cut), 62u);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, TrayTipCutTest,
    ::testing::Values(CutCase{"empty", "", ""},
                      CutCase{"short", "起動中 - Orvane", "起動中 - Orvane"},
                      CutCase{"exactly62", Repeat("a", 62), Repeat("a", 62)},
                      CutCase{"ascii63", Repeat("a", 63), Repeat("a", 62)},
                      // Three bytes a character: 62 characters are 186 bytes, not 62.
                      CutCase{"japanese70", Repeat("実", 70), Repeat("実", 62)},
                      // A four-byte character at the edge is kept whole or not at all.
                      CutCase{"astralAtTheEdge", Repeat("a", 61) + "😀😀", Repeat("a", 61) + "😀"},
                      CutCase{"astralBeyond", Repeat("a", 62) + "😀", Repeat("a", 62)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayTip, TellsTheBatchTheFailuresOrTheMode) {
    TrayFailures none;
    TrayFailures failed;
    failed.Add("日次", "複製失敗: a", true);
    failed.Add("日次", "複製失敗: b", true);

    TrayTipState s;
    s.failures = &none;
    s.automatic = true;
    EXPECT_EQ(TrayTip(s), "自動実行モードで待機中です - Orvane");
    s.automatic = false;
    EXPECT_EQ(TrayTip(s), "手動実行モードで待機中です - Orvane");
    // The state holds a pointer to the failures, so the Add further down shows in the next tooltip
    // without setting it again. Both failures so far belong to one project, which is named once
    // with the count 2.
    s.failures = &failed;
    EXPECT_EQ(TrayTip(s), "[日次] の実行で 2 件失敗しました - Orvane");
    // Every project with failures not yet seen is named, and the count is theirs together.
    failed.Add("週次", "複製失敗: c", false);
    EXPECT_EQ(TrayTip(s), "[日次]，[週次] の実行で 3 件失敗しました - Orvane");
    // A batch in progress is told first, with its waiting count even when it is 0.
    s.batch = true;
    s.runningName = "週次";
    s.waiting = 0;
    EXPECT_EQ(TrayTip(s), "[週次] を実行中 (0 件待機)");
    s.waiting = 3;
    EXPECT_EQ(TrayTip(s), "[週次] を実行中 (3 件待機)");
}

TEST(TrayTip, ALongNameIsCutAtTheEdgeButAFailureKeepsItsCount) {
    const std::string name = Repeat("長", 80);
    TrayTipState s;
    s.batch = true;
    s.runningName = name;
    // The opening bracket takes one of the 62 characters, which leaves 61 for the name. The
    // closing bracket and the waiting count are lost.
    EXPECT_EQ(TrayTip(s), "[" + Repeat("長", 61));

    TrayFailures f;
    f.Add(name, "実行中止: クリティカルなエラーにより中止されました", true);
    // Clears the batch as well; otherwise the running project would still be told before the
    // failure.
    s = {};
    s.failures = &f;
    const std::string tip = TrayTip(s);
    EXPECT_EQ(ui::TrayTextLength(tip), 62u);
    // This tail is 25 characters long, so of the 62 there remain 37 for the opening bracket and 36
    // characters of the name.
    const std::string tail = "… の実行で 1 件失敗しました - Orvane";
    // Stops the test here when the tip is too short, since the unsigned subtraction below would
    // wrap around and substr would throw.
    ASSERT_GT(tip.size(), tail.size());
    EXPECT_EQ(tip.substr(tip.size() - tail.size()), tail);
    // Four bytes are the bracket and one three-byte character.
    EXPECT_EQ(tip.substr(0, 4), "[長");
}

// --- failures ---------------------------------------------------------------------------

// Where the failures not yet seen can be read: the log file only while it holds them all.
TEST(TrayFailures, KnowWhetherTheLogFileStillHoldsThem) {
    TrayFailures f;
    // With no failures at all the answer is false, not true for an empty set.
    EXPECT_FALSE(f.AllInLogFile());
    f.Add("日次", "複製失敗: a", true);
    EXPECT_FALSE(f.AllInLogFile()) << "not yet written";
    EXPECT_FALSE(f.AnyInLogFile());
    f.LogWritten();
    EXPECT_TRUE(f.AllInLogFile());
    EXPECT_TRUE(f.AnyInLogFile());
    f.Add("週次", "複製失敗: b", false); // a batch with the log off
    f.LogWritten();
    // The second failure was added as not logged, so LogWritten does not count it as written: one
    // of the two is in the file, not both.
    EXPECT_FALSE(f.AllInLogFile());
    EXPECT_TRUE(f.AnyInLogFile());
    // A replaced log file no longer holds the first failure, but both stay counted until they are
    // seen.
    f.LogReplaced();
    EXPECT_FALSE(f.AnyInLogFile());
    EXPECT_EQ(f.Count(), 2);
    f.Seen();
    EXPECT_FALSE(f.Failed());
    EXPECT_TRUE(f.Kept().empty());
    EXPECT_TRUE(f.Projects().empty());
}

// Failures that come while the list is shown (a batch goes on behind the box) stay.
TEST(TrayFailures, OnlyWhatWasShownIsSeen) {
    TrayFailures f;
    f.Add("日次", "1", false);
    f.Add("週次", "2", false);
    // Marks the newest failure at the moment the list is shown. Seen with this mark drops
    // everything up to and including it, here "1" and "2", and keeps "3", which came later.
    const uint64_t shown = f.Last();
    f.Add("月次", "3", false);
    f.Seen(shown);
    EXPECT_EQ(f.Count(), 1);
    ASSERT_EQ(f.Kept().size(), 1u);
    EXPECT_EQ(f.Kept()[0].entry, "3");
    EXPECT_EQ(f.Projects(), std::vector<std::string>{"月次"});
    f.Seen();
    EXPECT_FALSE(f.Failed());
}

TEST(TrayFailures, TheListShowsEachFailureUnderItsProjectAndCountsTheRest) {
    TrayFailures f;
    f.Add("日次", "複製失敗: a ->X b\r\n理    由: 拒否", true);
    f.Add("日次", "削除失敗: c\r\n理    由: 使用中", true);
    f.Add("週次", "実行中止: クリティカルなエラーにより中止されました", true);
    EXPECT_EQ(FailureListText(f),
              "最近の実行で 3 件の失敗がありました\r\n\r\n[日次]\r\n複製失敗: a ->X b\r\n理    由: "
              "拒否\r\n削除失敗: c\r\n理    由: 使用中\r\n\r\n[週次]\r\n実行中止: クリティカルなエ"
              "ラーにより中止されました");
    // With room for one entry the newest is shown. The heading still gives the total of 3, and the
    // last line the 2 left out.
    EXPECT_EQ(FailureListText(f, 1),
              "最近の実行で 3 件の失敗がありました\r\n\r\n[週次]\r\n実行中止: クリティカルなエラーに"
              "より中止されました\r\n\r\nほか 2 件");
    // Beyond what is kept, each failure still counts.
    for (size_t i = 0; i < TrayFailures::kKeptFailures + 5; ++i)
        f.Add("月次", "複製失敗: " + std::to_string(i), true);
    f.LogWritten();
    // Three failures from above and kKeptFailures + 5 from the loop make kKeptFailures + 8, so
    // eight are counted but no longer kept.
    EXPECT_EQ(f.Count(), int(TrayFailures::kKeptFailures) + 8);
    EXPECT_EQ(f.Kept().size(), TrayFailures::kKeptFailures);
    EXPECT_EQ(f.Kept().back().entry, "複製失敗: " + std::to_string(TrayFailures::kKeptFailures + 4));
    // Every failure was added as logged and LogWritten was called, so only the dropped ones can
    // make this false.
    EXPECT_FALSE(f.AllInLogFile()) << "some are no longer known to the program";
}

TEST(TrayFailures, OneBalloonPerBatchAndTheFailureImageUntilTheLogIsOpened) {
    TrayFailures f;
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Automatic);
    EXPECT_EQ(TrayStaticImage(false, f), TrayImage::Manual);
    EXPECT_EQ(f.BatchEnded(), std::nullopt);

    // Batch 1: two projects fail, one of them twice.
    f.Add("日次", "1", true);
    f.Add("週次", "2", true);
    f.Add("日次", "3", true);
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Failure);
    std::optional<TrayBalloon> b = f.BatchEnded();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->title, "Orvane 実行エラー");
    EXPECT_EQ(b->text,
              "[日次]，[週次] の実行で 3 件の失敗がありました\r\nトレイメニューの [ログ表示] "
              "で内容を確認して下さい");
    // BatchEnded uses up what it reports, while the count of failures not yet seen stays at 3.
    EXPECT_EQ(f.BatchEnded(), std::nullopt) << "a second balloon for the same batch";

    // Batch 2 without failures: no balloon, and the failures of batch 1 are still shown.
    EXPECT_EQ(f.BatchEnded(), std::nullopt);
    EXPECT_EQ(TrayStaticImage(false, f), TrayImage::Failure);
    EXPECT_EQ(f.Count(), 3);

    // Batch 3 fails again: its balloon counts its own failures; the tooltip all not yet seen.
    f.Add("月次", "4", true);
    b = f.BatchEnded();
    ASSERT_TRUE(b);
    // Only the first line is compared, as the second is the same hint about the log.
    EXPECT_EQ(b->text.substr(0, b->text.find("\r\n")), "[月次] の実行で 1 件の失敗がありました");
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Projects(), (std::vector<std::string>{"日次", "週次", "月次"}));

    f.Seen();
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Automatic);
    EXPECT_EQ(f.BatchEnded(), std::nullopt);
}

TEST(TrayFailures, ABalloonOfManyProjectsStaysWithinTheNotifyDataAndKeepsItsCount) {
    TrayFailures f;
    for (int i = 0; i < 40; ++i)
        f.Add("プロジェクト" + std::to_string(i), "e", true);
    std::optional<TrayBalloon> b = f.BatchEnded();
    ASSERT_TRUE(b);
    // The forty bracketed names with their separators come to 429 characters, more than the
    // 256-character info field of the notify data can take. The names are cut to fill the limit
    // exactly, and the ellipsis stands before the complete count.
    EXPECT_EQ(ui::TrayTextLength(b->text), kBalloonTextLength);
    EXPECT_NE(b->text.find("… の実行で 40 件の失敗がありました"), std::string::npos) << b->text;
}

} // namespace
} // namespace orv
