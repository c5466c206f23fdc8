/*
 * Checks the rules that turn stored settings into shown text and back, and those that refuse a
 * project or item whose paths would nest. Most tests walk a table in which one row holds the input
 * and the expected answer, so a new rule is usually one more row. These rows are independent of
 * each other. The idle tests are different: an IdleMeasure is carried from tick to tick, so their
 * calls must stay in order. The row moves likewise build on the list left by the call before.
 */
#include "properties/property_rules.h"

#include "strings/orvane_string.h"

#include <gtest/gtest.h>

namespace orv::props {
namespace {

TEST(DriveRoots, EachFieldTextGivesItsOwnRoot) {
    struct Case {
        const char* text;
        const char* typeRoot;
        const char* labelRoot;
    };
    const Case cases[] = {
        {"\\\\srv\\share\\dir\\sub", "\\\\srv\\share\\", "\\\\srv\\share\\dir\\sub\\"},
        {"\\\\srv\\share", "\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"\\\\srv", "\\\\srv\\", "\\\\srv\\"},
        {"D:\\backup\\", "D:\\", "D:\\"},
        {"D:", "D:\\", "D:\\"},
        {"w:ファイル", "w:\\", "w:\\"},
        {"backup\\here", "\\", "\\"},
        {"", "\\", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTypeRoot(c.text), c.typeRoot) << c.text;
        EXPECT_EQ(VolumeLabelRoot(c.text), c.labelRoot) << c.text;
    }
}

// The numbers are the answers of the Win32 GetDriveType call, which end at 6. Anything above must
// give empty text, up to the largest unsigned value, which is what -1 turns into.
TEST(DriveRoots, TypeTextsCoverTheKnownAnswersOnly) {
    EXPECT_EQ(DriveTypeText(0), "不明なドライブ");
    EXPECT_EQ(DriveTypeText(1), "ドライブが存在しません");
    EXPECT_EQ(DriveTypeText(3), "固定ディスク");
    EXPECT_EQ(DriveTypeText(6), "RAM ディスク");
    EXPECT_EQ(DriveTypeText(7), "");
    EXPECT_EQ(DriveTypeText(0xFFFFFFFFu), "");
}

// The days are indexes into WeekDay, running from 1 for Sunday to 7 for Saturday, as the row texts
// below show. The date fields of the CivilTime keep their defaults, so only the clock part is
// chosen here.
TQTime MakeTime(int day, int h, int m, int s, std::initializer_list<int> days) {
    TQTime t;
    t.Day = static_cast<int8_t>(day);
    CivilTime c;
    c.hour = h;
    c.minute = m;
    c.second = s;
    t.Time = FromCivil(c);
    for (int d : days)
        t.WeekDay[static_cast<size_t>(d)] = true;
    return t;
}

TEST(ScheduleRows, ShowDayTimeAndWeekdaysAndReadBackTheSameEntry) {
    struct Case {
        TQTime time;
        ScheduleRow row;
    };
    // The hour has no leading zero but minutes and seconds have two digits. Every weekday is
    // followed by a comma, the last one too, and no weekday gives empty text.
    const Case cases[] = {
        {MakeTime(0, 7, 8, 9, {1, 2, 3, 4, 5, 6, 7}), {"0", "7:08:09", "日,月,火,水,木,金,土,"}},
        {MakeTime(31, 23, 59, 59, {2, 6}), {"31", "23:59:59", "月,金,"}},
        {MakeTime(15, 0, 0, 0, {}), {"15", "0:00:00", ""}},
        {MakeTime(1, 12, 30, 1, {7}), {"1", "12:30:01", "土,"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowOfTime(c.time), c.row) << c.row.time;
        const TQTime back = TimeOfRow(c.row);
        EXPECT_EQ(back.Day, c.time.Day);
        EXPECT_EQ(back.WeekDay, c.time.WeekDay);
        // The seconds of the picked time are kept, to the second.
        EXPECT_EQ(LongTimeText(back.Time), c.row.time);
        // Times are fractions of a day, so 0.5 / 86400 is half a second and absorbs rounding.
        // Unlike the text comparison above, this would also notice a result that lies on another
        // day.
        EXPECT_NEAR(back.Time, c.time.Time, 0.5 / 86400);
    }
}

// Rejected are hours or minutes out of range, a fourth part and a part left empty. The result
// equals a real midnight, so a caller cannot tell the two apart from the number.
TEST(ScheduleRows, TextThatIsNoTimeReadsAsMidnight) {
    for (const char* text : {"", "abc", "25:00:00", "12:60:00", "1:2:3:4", ":10", "12:"})
        EXPECT_EQ(ParseLongTime(text), 0) << text;
    // Seconds may be left out. A zero here would mean that the text had been rejected.
    EXPECT_GT(ParseLongTime("12:34"), 0);
}

TEST(ProjectInfo, LinesInTheirOrderWithStampsAndTheNeverRunLine) {
    TQProjectSection p;
    p.Version = 1;
    p.ProjectPath = "C:\\プロジェクト\\p.ovp";
    CivilTime c{2025, 1, 3, 7, 8, 9};
    p.FirstCreatedDate = FromCivil(c);
    c.year = 2026;
    p.UpdateDate = FromCivil(c);
    // Exactly 0 marks a project that has never run and selects the sentence instead of a date.
    p.LastExecutedDate = 0;
    p.SourceItems = 12;
    const std::vector<std::string> expected{
        "プロジェクトの形式: Orvane 1.00 互換形式",
        "プロジェクトの保存先: C:\\プロジェクト\\p.ovp",
        "",
        "初回作成日時: 2025/01/03 07:08:09",
        "最終更新日時: 2026/01/03 07:08:09",
        "最終実行日時: まだ実行されていません",
        "",
        "含まれるアイテム数: 12",
    };
    EXPECT_EQ(ProjectInfoLines(p), expected);

    p.Version = 2;
    p.LastExecutedDate = 1e-9; // not exactly 0: a run, at the very origin
    auto lines = ProjectInfoLines(p);
    EXPECT_EQ(lines[0], "プロジェクトの形式: 未知の形式");
    // Day 0 of this date format is 1899/12/30, and 1e-9 days is less than a millisecond, so the
    // clock still shows zeros.
    EXPECT_EQ(lines[5], "最終実行日時: 1899/12/30 00:00:00");
}

// The second flag asks for the time trigger and the last number is the count of schedule entries.
// The time bit needs both: a count of 3 without the flag does not set it, nor does the flag with a
// count of 0.
TEST(Triggers, AnEmptyScheduleClearsTheTimeBitOnly) {
    EXPECT_EQ(AppointmentOf(true, true, true, 0), kAppointInterval | kAppointIdle);
    EXPECT_EQ(AppointmentOf(false, true, false, 0), 0);
    EXPECT_EQ(AppointmentOf(false, true, false, 1), kAppointTime);
    EXPECT_EQ(AppointmentOf(true, false, true, 3), kAppointInterval | kAppointIdle);
    EXPECT_EQ(AppointmentOf(true, true, true, 2), 7);
}

// The sub-folder is a harmless relative name, so a refusal in the tests below comes from the
// address unless a test replaces it.
TQItem Folder(const char* address) {
    TQItem i = DefaultItem();
    i.Category = kCategoryFolder;
    i.Address = address;
    i.DestinationSubFolder = "sub";
    return i;
}

TEST(PathGuards, ProjectDestinationInsideASourceOrHistoryInsideTheDestination) {
    struct Case {
        const char* destination;
        const char* history;
        const char* refused; // the source named in the message, "history", or "" for accepted
    };
    // Addresses are written with and without a final delimiter because both must match, and the
    // message quotes them as they were entered.
    const TQItems items{Folder("C:\\data"), Folder("C:\\Work\\"), [] {
                            TQItem f = DefaultItem();
                            f.Address = "C:\\file.txt";
                            return f;
                        }()};
    const Case cases[] = {
        {"D:\\backup\\", "D:\\history\\", ""},
        {"C:\\data\\backup\\", "", "C:\\data"},
        {"c:\\DATA\\", "", "C:\\data"}, // the folder itself, other case
        {"C:\\work\\deep\\er\\", "", "C:\\Work\\"},
        {"C:\\database\\", "", ""},    // a longer name is no sub-folder
        {"C:\\file.txt\\x\\", "", ""}, // file items hold no tree
        {"D:\\backup\\", "D:\\backup\\hist\\", "history"},
        {"D:\\backup\\", "d:\\BACKUP", "history"},
        {"D:\\backup\\", "D:\\backup2\\", ""},
        {"\\", "D:\\x\\", ""}, // an emptied field is not checked here
        {"relative\\", "relative\\h\\", ""},
    };
    for (const Case& c : cases) {
        TQProjectSection p;
        p.Destination = c.destination;
        p.HistoryDestination = c.history;
        PathProblem problem = ProjectPathProblem(p, items);
        std::string what = c.destination + std::string(" / ") + c.history;
        if (!*c.refused) {
            EXPECT_FALSE(problem) << what << ": " << problem.text;
            continue;
        }
        // ASSERT_TRUE leaves the whole test on failure, so later rows are not tried; the text of a
        // missing problem would say nothing.
        ASSERT_TRUE(problem) << what;
        EXPECT_EQ(problem.caption, "プロジェクト設定エラー");
        // The history message is a fixed text and is compared whole. The other one names the
        // source, so only the bracketed address is searched for.
        if (std::string(c.refused) == "history")
            EXPECT_EQ(problem.text, str::kPropHistoryInDestinationText) << what;
        else
            EXPECT_NE(problem.text.find(std::string("[") + c.refused + "]"), std::string::npos)
                << problem.text;
    }
}

TEST(PathGuards, ItemSubFolderMustStayInsideTheDestination) {
    struct Case {
        uint8_t category;
        const char* sub;
        bool refused;
    };
    // What counts is each part of the path: a\..\..\b climbs one level above the start, while a..b
    // is an ordinary name. Leading delimiters are treated by category, since a folder item loses
    // two of them but a file item is refused for one.
    const Case cases[] = {
        {kCategoryFolder, "docs", false},
        {kCategoryFolder, "docs\\2024\\", false},
        {kCategoryFolder, "..", true},
        {kCategoryFolder, "a\\..\\..\\b", true},
        {kCategoryFolder, "a\\.. \\b", true},
        {kCategoryFolder, "C:\\x", true},
        {kCategoryFolder, "\\\\docs", false}, // two leading delimiters are dropped
        {kCategoryFile, "\\docs", true},
        {kCategoryFile, "", false},
        {kCategoryRegistry, "reg\\hkcu.reg", false},
        {kCategoryRegistry, "..\\hkcu.reg", true},
        {kCategoryFolder, "   ", false}, // blanks pass, as the folder check allows
        {kCategoryFolder, "a..b", false},
    };
    for (const Case& c : cases) {
        // This source does not contain D:\backup\, so only the sub-folder can cause a refusal.
        TQItem item = Folder("C:\\data");
        item.Category = c.category;
        item.DestinationSubFolder = c.sub;
        PathProblem problem = ItemPathProblem(item, "D:\\backup\\");
        EXPECT_EQ(static_cast<bool>(problem), c.refused) << c.sub;
        if (problem) {
            EXPECT_EQ(problem.caption, "アイテム設定エラー");
            EXPECT_EQ(problem.text, str::kPropSubFolderOutsideText);
        }
    }
}

TEST(PathGuards, FolderItemThatHoldsTheDestinationIsRefused) {
    PathProblem p = ItemPathProblem(Folder("D:\\"), "D:\\backup\\");
    ASSERT_TRUE(p);
    EXPECT_NE(p.text.find("[D:\\]"), std::string::npos);
    EXPECT_FALSE(ItemPathProblem(Folder("D:\\back"), "D:\\backup\\"));
    EXPECT_FALSE(ItemPathProblem(Folder("D:\\data"), "")); // the caller gave no destination
    TQItem file = Folder("D:\\");
    file.Category = kCategoryFile;
    EXPECT_FALSE(ItemPathProblem(file, "D:\\backup\\"));
}

TEST(IdleMeasurement, OiiToleranceResetsTheStartAndLabelsFollowTheValues) {
    IdleMeasure s;
    IdleTickInput in;
    in.oiiChosen = true;
    in.tolerance = 200;
    in.cpu = 12;
    // Until the first reset the minutes count from the tick origin.
    in.now = 90000;
    // The start is still 0, so 90000 ms give 1.50 minutes.
    in.oii = 150; // |0 - 150| <= 200: no reset
    IdleTickView v = IdleTick(s, in);
    EXPECT_EQ(s.idleStart, 0u);
    EXPECT_EQ(v.isIdle, "1.50 分間アイドル");
    EXPECT_EQ(v.oii, "150 (+- 200)");
    EXPECT_EQ(v.cpu, "12%");
    EXPECT_TRUE(v.cpuEnabled);

    in.now = 100000;
    in.oii = 351; // 201 away from the value shown last
    v = IdleTick(s, in);
    EXPECT_EQ(s.idleStart, 100000u);
    EXPECT_EQ(v.isIdle, "0.00 分間アイドル");

    in.now = 100000 + 30000;
    in.oii = 0; // nothing measured (or the saved choice is CPU usage)
    v = IdleTick(s, in);
    EXPECT_EQ(v.oii, "お待ち下さい");
    EXPECT_EQ(v.isIdle, "お待ち下さい");
    EXPECT_EQ(s.idleStart, 130000u); // 351 -> 0 is beyond the tolerance
}

// The limit itself is still idle: 10 keeps the start and 11 moves it to the current tick.
TEST(IdleMeasurement, CpuThresholdAndAMissingStatisticThatStaysDisabled) {
    IdleMeasure s;
    IdleTickInput in;
    in.oiiChosen = false;
    in.cpuLimit = 10;
    in.oii = 5;
    in.now = 5000;
    in.cpu = 10; // not above the limit
    IdleTick(s, in);
    EXPECT_EQ(s.idleStart, 0u);
    in.cpu = 11;
    IdleTick(s, in);
    EXPECT_EQ(s.idleStart, 5000u);

    in.cpu = -1;
    in.now = 6000;
    IdleTickView v = IdleTick(s, in);
    EXPECT_EQ(v.cpu, "利用できません");
    EXPECT_FALSE(v.cpuEnabled);
    EXPECT_EQ(s.idleStart, 5000u); // no statistic is no activity
    // The disabled state lives in the IdleMeasure, so a later good value changes the text but does
    // not enable the label again.
    in.cpu = 3;
    v = IdleTick(s, in);
    EXPECT_EQ(v.cpu, "3%");
    EXPECT_FALSE(v.cpuEnabled);

    // The minutes wrap with the 32-bit tick count.
    IdleMeasure w;
    // This start lies 60000 ms before the wrap. Unsigned subtraction from 60000 then gives 120000
    // ms, which is 2.00 minutes.
    w.idleStart = 0xFFFFFFFFu - 59999;
    in.now = 60000;
    in.cpu = 0;
    EXPECT_EQ(IdleTick(w, in).isIdle, "2.00 分間アイドル");
}

// The flag moves a row towards the front when true. The return value is the row's new index, so a
// selection can follow it; at an edge, or with -1 for no row, the index comes back and the list is
// unchanged.
TEST(ProjectListMoves, SwapWithTheNeighbourOrStayAtTheEdge) {
    std::vector<int> rows{1, 2, 3};
    EXPECT_EQ(MoveRow(rows, 0, true), 0);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MoveRow(rows, 2, true), 1);
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(MoveRow(rows, 1, false), 2);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MoveRow(rows, 2, false), 2);
    EXPECT_EQ(MoveRow(rows, -1, false), -1);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace orv::props
