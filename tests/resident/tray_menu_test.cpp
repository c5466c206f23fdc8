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

// Flattens the rows to the list of names the tests compare. A submenu's closing row is skipped
// because it carries the same name as its opening row, as mnuRestore shows below; otherwise a
// submenu would be listed twice.
Names NamesOf(const std::vector<TrayMenuRow>& rows) {
    Names out;
    for (const TrayMenuRow& r : rows)
        if (r.kind != TrayMenuRow::Kind::SubmenuEnd) out.emplace_back(r.name);
    return out;
}

// The help block appears unchanged in all four expected menus. It has to be defined above them,
// since kAll and the others copy it while this file's constants are initialised in the order they
// are written.
const Names kHelp{"Help1", "OrvaneH1", "T1", "N5", "mnuAbout"};

// Appends the parts in argument order, so an expected list fixes the order of the rows as well as
// their presence.
Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One combination of the administrator's flags with the menu and icon it must give. The rows below
// fill the fields by position, and four adjacent bools would accept a swap without a complaint
// from the compiler.
struct RestrictionCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and made
    // of letters, digits or underscores, or GoogleTest refuses it.
    const char* name;
    bool adminMode, setting, execute, taskTray;
    Names rows;
    bool iconShown;
};

class TrayMenuRestrictionTest : public ::testing::TestWithParam<RestrictionCase> {};

// A disabling flag counts only together with AdminMode, and the last two expectations state that
// rule for settings and execution directly. The icon is judged apart from the rows:
// AdminDisabledTaskTray hides it but leaves the menu's contents as they are.
TEST_P(TrayMenuRestrictionTest, ShowsTheItemsTheRestrictionsLeave) {
    const RestrictionCase& c = GetParam();
    TQOrvaneProperty s;
    s.AdminMode = c.adminMode;
    s.AdminDisabledSetting = c.setting;
    s.AdminDisabledExecute = c.execute;
    s.AdminDisabledTaskTray = c.taskTray;
    EXPECT_EQ(NamesOf(TrayMenuRows(s)), c.rows);
    EXPECT_EQ(TrayIconShown(s), c.iconShown);
    EXPECT_EQ(SettingsRestricted(s), c.adminMode && c.setting);
    EXPECT_EQ(ExecuteRestricted(s), c.adminMode && c.execute);
}

// The unrestricted menu. No projects are passed to TrayMenuRows in the tests that use it, so
// mnuRestore is absent here although NamesOf would report a submenu's opening row.
const Names kAll = Join({{"mnuProjectEditor", "N2", "mnuAutomatic", "mnuSelectProject", "N3",
                          "mnuAdminMode", "mnuOrvanePorperty", "mnuDisplayLog", "N4"},
                         kHelp,
                         {"N1", "mnuTerminate"}});
// Disabled settings take away the editor, the automatic switch, the administrator and property
// items and the separators N2 and N3, while running a project and terminating stay.
const Names kNoSettings =
    Join({{"mnuSelectProject", "mnuDisplayLog", "N4"}, kHelp, {"N1", "mnuTerminate"}});
// Disabled execution removes mnuSelectProject and also mnuTerminate with its separator N1, so this
// menu ends with the help block.
const Names kNoExecute = Join({{"mnuProjectEditor", "N2", "mnuAutomatic", "N3", "mnuAdminMode",
                                "mnuOrvanePorperty", "mnuDisplayLog", "N4"},
                               kHelp});
// What both restrictions leave is exactly the rows common to kNoSettings and kNoExecute.
const Names kNeither = Join({{"mnuDisplayLog", "N4"}, kHelp});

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

// Each project gets the command kCmdRestoreFirst plus its index, which is how a chosen command
// leads back to a project. The second name already holds "&&", which a Windows menu draws as one
// ampersand, and must reach the caption without being doubled again.
TEST(TrayMenu, TheRestoreSubmenuOffersEachProjectUnlessRestricted) {
    TQOrvaneProperty s;
    const std::vector<std::string> projects{"日次", "週次 && 月次"};
    auto rows = TrayMenuRows(s, projects);
    std::vector<std::pair<unsigned, std::string>> restore;
    // Set between the submenu's opening and closing rows. Both bracket rows are tested before the
    // collecting branch, so neither of them ends up in `restore`.
    bool inside = false;
    for (const TrayMenuRow& r : rows) {
        if (r.kind == TrayMenuRow::Kind::SubmenuBegin && r.name == "mnuRestore") {
            inside = true;
            EXPECT_EQ(r.caption, "ファイルの復元(&R)");
        } else if (r.kind == TrayMenuRow::Kind::SubmenuEnd && r.name == "mnuRestore") {
            inside = false;
        } else if (inside) {
            restore.emplace_back(r.command, std::string(r.caption));
        }
    }
    EXPECT_EQ(restore, (std::vector<std::pair<unsigned, std::string>>{
                           {kCmdRestoreFirst, "日次"}, {kCmdRestoreFirst + 1, "週次 && 月次"}}));
    // Walks over two pointers to members, so each flag is tried alone on a fresh property object:
    // either one is enough to remove the submenu, even with projects at hand.
    for (auto restrict : {&TQOrvaneProperty::AdminDisabledSetting,
                          &TQOrvaneProperty::AdminDisabledExecute}) {
        TQOrvaneProperty r;
        r.AdminMode = true;
        r.*restrict = true;
        for (const TrayMenuRow& row : TrayMenuRows(r, projects))
            EXPECT_NE(row.name, "mnuRestore");
    }
}

// Runs the unrestricted menu in both modes, because the check mark on mnuAutomatic is the one
// thing here that must follow the mode; captions, commands and the default item are held to the
// same values in both.
TEST(TrayMenu, ItemsCarryTheirCaptionsCommandsAndMarks) {
    TQOrvaneProperty s;
    for (bool automatic : {false, true}) {
        s.Automatic = automatic;
        std::set<unsigned> commands;
        int defaults = 0;
        for (const TrayMenuRow& r : TrayMenuRows(s)) {
            // Rows that cannot be chosen must carry command 0, which keeps them out of the
            // uniqueness check below.
            if (r.kind != TrayMenuRow::Kind::Item) {
                EXPECT_EQ(r.command, 0u) << r.name;
                continue;
            }
            // insert reports false in `second` when the number is already present, so two items
            // sharing a command fail here with the name of the later one.
            EXPECT_TRUE(commands.insert(r.command).second) << "command used twice: " << r.name;
            EXPECT_FALSE(r.caption.empty()) << r.name;
            EXPECT_EQ(r.checked, automatic && r.name == "mnuAutomatic") << r.name;
            if (r.isDefault) {
                ++defaults;
                EXPECT_EQ(r.name, "mnuProjectEditor");
            }
            // Four captions are compared in full; for the remaining items the check that the
            // caption is not empty has to do.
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
        // Of the 16 names in kAll ten are items with a command of their own. A new menu item has
        // to raise this number as well as extend kAll.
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

// Repeats a whole UTF-8 piece, so the expected text never ends in the middle of a character.
std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The limit counts characters, not bytes or UTF-16 units: 61 letters and one emoji make 62 and
// pass whole, though the emoji takes four bytes in UTF-8 and two units in UTF-16.
TEST_P(TrayTipCutTest, KeepsTheFirst62Characters) {
    const CutCase& c = GetParam();
    const std::string cut = ui::CutTrayTip(c.text);
    EXPECT_EQ(cut, c.expected);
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

// Fixes the precedence of the three texts: a running batch, then failures, then the mode. One
// state object is changed step by step, so `failures` still points to the two failures when the
// batch text is expected to win over them.
TEST(TrayTip, TellsTheBatchTheFailuresOrTheMode) {
    TrayFailures none;
    TrayFailures failed;
    failed.FileEnded("日次", 32);
    failed.FileEnded("日次", 5);

    TrayTipState s;
    s.failures = &none;
    s.automatic = true;
    EXPECT_EQ(TrayTip(s), "自動実行モードで待機中です - Orvane");
    s.automatic = false;
    EXPECT_EQ(TrayTip(s), "手動実行モードで待機中です - Orvane");
    s.failures = &failed;
    EXPECT_EQ(TrayTip(s), "[日次] の実行で 2 件失敗しました - Orvane");
    // A batch in progress is told first, with its waiting count even when it is 0.
    s.batch = true;
    s.runningName = "週次";
    s.waiting = 0;
    EXPECT_EQ(TrayTip(s), "[週次] を実行中 (0 件待機)");
    s.waiting = 3;
    EXPECT_EQ(TrayTip(s), "[週次] を実行中 (3 件待機)");
}

// The two texts are shortened differently. The batch tip is simply cut after 62 characters, the
// bracket and 61 of the name, and loses its waiting count. The failure tip shortens the name
// instead: its fixed tail has 26 characters, which leaves 36 for the bracket and 35 characters of
// the name.
TEST(TrayTip, ALongNameIsCutAtTheEdgeButAFailureKeepsItsCount) {
    const std::string name = Repeat("長", 80);
    TrayTipState s;
    s.batch = true;
    s.runningName = name;
    EXPECT_EQ(TrayTip(s), "[" + Repeat("長", 61));

    TrayFailures f;
    f.ProjectEnded(name, 999);
    s = {};
    s.failures = &f;
    const std::string tip = TrayTip(s);
    EXPECT_EQ(ui::TrayTextLength(tip), 62u);
    const std::string tail = "…] の実行で 1 件失敗しました - Orvane";
    // Must stop the test when it fails, since the unsigned subtraction in the next line would wrap
    // round for a tip shorter than the tail.
    ASSERT_GT(tip.size(), tail.size());
    EXPECT_EQ(tip.substr(tip.size() - tail.size()), tail);
    // Four bytes are the bracket and one three-byte character, enough to show that the beginning
    // of the name survived.
    EXPECT_EQ(tip.substr(0, 4), "[長");
}

// --- failures ---------------------------------------------------------------------------

TEST(TrayFailures, CountFailedOperationsAndStopsButNotTheUsersOwnChoices) {
    // File results and project end codes are judged by separate rules, so `file` chooses the
    // method to call. An end code that is not recognised counts as a failure rather than passing
    // unnoticed.
    struct Event {
        bool file;
        int32_t code;
        bool counts;
    };
    const Event events[] = {
        {true, 0, false},   // copied
        {true, -1, false},  // deletion declined by the user
        {true, 32, true},   // sharing violation
        {true, 5, true},    // access denied
        {false, 0, false},  // a plain end
        {false, 99, false}, // cancelled by the user
        {false, 1, true},   // project file missing
        {false, 2, true},   // destination label
        {false, 3, true},   // history label
        {false, 999, true}, // critical failure
        {false, -7, true},  // an end code nobody knows
    };
    TrayFailures f;
    int expected = 0;
    for (const Event& e : events) {
        if (e.file)
            f.FileEnded("p", e.code);
        else
            f.ProjectEnded("p", e.code);
        // A bool adds 0 or 1, so the running total is compared after each event and a wrong
        // verdict shows at its own code. The whole table comes to 7: two file failures and five
        // project ends.
        expected += e.counts;
        EXPECT_EQ(f.Count(), expected) << (e.file ? "file " : "end ") << e.code;
    }
}

// Two counts with different lifetimes are followed here. BatchEnded reports the failures since its
// previous call and starts anew, whereas Count and the failure image go on until LogOpened.
TEST(TrayFailures, OneBalloonPerBatchAndTheFailureImageUntilTheLogIsOpened) {
    TrayFailures f;
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Automatic);
    EXPECT_EQ(TrayStaticImage(false, f), TrayImage::Manual);
    EXPECT_EQ(f.BatchEnded(), std::nullopt);

    // Batch 1: two projects fail, one of them twice.
    f.FileEnded("日次", 32);
    f.FileEnded("週次", 5);
    f.ProjectEnded("日次", 999);
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Failure);
    std::optional<TrayBalloon> b = f.BatchEnded();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->title, "Orvane 実行エラー");
    // A project that failed twice is named once, in the order of first failure, while the number
    // counts all three failures.
    EXPECT_EQ(b->text,
              "[日次]，[週次] の実行で 3 件の失敗がありました\r\nトレイメニューの [ログ表示] "
              "で内容を確認して下さい");
    EXPECT_EQ(f.BatchEnded(), std::nullopt) << "a second balloon for the same batch";
    // The latest failure decides, not the order in the balloon: 日次 failed first and then again
    // after 週次.
    EXPECT_EQ(f.LastProject(), "日次");

    // Batch 2 without failures: no balloon, and the failures of batch 1 are still shown.
    f.FileEnded("日次", 0);
    EXPECT_EQ(f.BatchEnded(), std::nullopt);
    EXPECT_EQ(TrayStaticImage(false, f), TrayImage::Failure);
    EXPECT_EQ(f.Count(), 3);

    // Batch 3 fails again: its balloon counts its own failures; the tooltip all not yet seen.
    f.FileEnded("月次", 32);
    b = f.BatchEnded();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text.substr(0, b->text.find("\r\n")), "[月次] の実行で 1 件の失敗がありました");
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(f.LastProject(), "月次");

    f.LogOpened();
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(TrayStaticImage(true, f), TrayImage::Automatic);
    EXPECT_EQ(f.BatchEnded(), std::nullopt);
}

// Written out in full, the forty bracketed names and their separators would take 429 characters.
// The list of names is what gets shortened, so that the text fills the limit exactly and the
// number of failures stays readable.
TEST(TrayFailures, ABalloonOfManyProjectsStaysWithinTheNotifyDataAndKeepsItsCount) {
    TrayFailures f;
    for (int i = 0; i < 40; ++i)
        f.FileEnded("プロジェクト" + std::to_string(i), 32);
    std::optional<TrayBalloon> b = f.BatchEnded();
    ASSERT_TRUE(b);
    EXPECT_EQ(ui::TrayTextLength(b->text), kBalloonTextLength);
    EXPECT_NE(b->text.find("… の実行で 40 件の失敗がありました"), std::string::npos) << b->text;
}

} // namespace
} // namespace orv
