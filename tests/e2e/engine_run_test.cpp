// The engine end to end: real processes, real folders, the report window of a test receiver.
#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "harness/wine_env.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

// Starts the engine as a real process on small folder trees and checks what a run leaves behind:
// its reports in order, the destination tree, the values written back to the project file, the
// update list and the message boxes it showed. A test edits the fixture's draft and lets RunStd
// save it and start the engine, or starts the engine directly when the project file must stay as
// the last run left it. Answers to message boxes are handed over beforehand and used in the order
// the boxes appear. Most checks compare whole report lines, so a change to a report's order or
// count shows up in many tests.
std::string Cp932(const std::string& s) {
    return Utf8ToCp932(s).value();
}

// Members are initialised in the order they are declared: the paths need work, and draft needs
// projectPath and dst, so moving one of them up would read a member not yet built.
struct EngineTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string projectPath = work / "demo.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);

    // Saves the draft on each call, so counts and dates that an earlier run wrote to the project
    // file are replaced by those of the draft. The empty second argument asks for a standard or
    // complete run; a folder there would ask for a realtime one.
    EngineRun RunStd(std::vector<int> answers = {}) {
        WriteProject(draft);
        return program.Run({projectPath, ""}, std::move(answers));
    }
    // Returns the raw bytes, since the encoding of the list is itself under test.
    std::string Upd() { return ReadFile(work / "demo.upd"); }
};

TEST_F(EngineTest, StandardRunMirrorsAFolderAndReportsEveryStep) {
    MakeFile(src + "\\a.txt", "alpha");
    MakeFile(src + "\\sub\\b.txt", "beta");
    MakeFolder(src + "\\empty");
    MakeFile(src + "\\.hidden\\x.txt", "not listed"); // dot folders are hidden under Wine
    MakeFile(dst + "\\docs\\stale.txt", "gone at the source");
    draft.items = {FolderItem(src, "docs")};
    // Taken before the engine starts, as the lower bound for the date the run writes.
    const double before = NowLocal();

    EngineRun run = RunStd();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    // The number after ITEMSTEP 3 is the count of copies and the one after ITEMSTEP 4 the count of
    // removals. FILEBEGIN numbers start again at 1 in each step. The folder named empty is made
    // without any file report.
    EXPECT_EQ(run.Lines(), (Lines{
                               "PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'",
                               "RUNMODE 0 1",
                               "ITEMSTEP 0 '" + src + "'",
                               "ITEMSTEP 1 0",
                               "ITEMSTEP 2 0",
                               "ITEMSTEP 3 2",
                               "FILEBEGIN 1 '" + src + "\\a.txt'",
                               "FILEEND 0 '" + dst + "\\docs\\a.txt'",
                               "FILEBEGIN 2 '" + src + "\\sub\\b.txt'",
                               "FILEEND 0 '" + dst + "\\docs\\sub\\b.txt'",
                               "ITEMSTEP 4 1",
                               "FILEBEGIN 1 '" + dst + "\\docs\\stale.txt'",
                               "FILEEND 0 ''",
                               "PROJECTEND 0",
                           }));
    EXPECT_EQ(Tree(dst),
              (Lines{"docs\\", "docs\\a.txt", "docs\\empty\\", "docs\\sub\\", "docs\\sub\\b.txt"}));
    EXPECT_EQ(Content(dst + "\\docs\\sub\\b.txt"), "beta");

    ProjectDraft after = ReadProject(projectPath);
    EXPECT_EQ(after.execute.NormalDone, 1);
    // Whatever its name suggests, PreviousExecuted is written no earlier than LastExecutedDate in
    // the same run.
    EXPECT_GE(after.project.LastExecutedDate, before);
    EXPECT_GE(after.project.PreviousExecuted, after.project.LastExecutedDate);
    // Each line of the list is the item's address with a trailing backslash, an equals sign and
    // the full path of the copied file, ended by CR LF.
    EXPECT_EQ(Upd(),
              Cp932(src + "\\=" + src + "\\a.txt\r\n" + src + "\\=" + src + "\\sub\\b.txt\r\n"));
    // Every text was taken: nothing is left in the mailbox.
    IniDocument ini;
    ASSERT_EQ(LoadIniFile(program.Ini(), ini), 0);
    EXPECT_TRUE(ini.Keys("MessageString").empty());
    EXPECT_EQ(ini.GetString("Lists", projectPath), "1");

    // A second run finds nothing to do.
    EngineRun again = program.Run({projectPath, ""});
    // Started directly and not through RunStd, which would save the draft again and undo the count
    // of 1; the count is expected to reach 2 below.
    EXPECT_EQ(again.Lines(),
              (Lines{"PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'", "RUNMODE 0 1",
                     "ITEMSTEP 0 '" + src + "'", "ITEMSTEP 1 0", "ITEMSTEP 2 0", "ITEMSTEP 3 0",
                     "ITEMSTEP 4 0", "PROJECTEND 0"}));
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 2);
}

// The copy step's amounts, kept apart from the step reports: the plan right after the step's
// report, then what is done, growing, in order with the file reports, the last one after the
// step's last file report; a copy that fails counts as done and as failed.
TEST_F(EngineTest, TheCopyStepReportsItsPlanAndWhatItDid) {
    MakeFile(src + "\\one.txt", "1");                          // 1 KiB, rounded up
    MakeFile(src + "\\kib.txt", std::string(1024, 'k'));       // 1 KiB
    MakeFile(src + "\\more.txt", std::string(1025, 'm'));      // 2 KiB
    MakeFile(src + "\\sub\\five.txt", std::string(5000, 'f')); // 5 KiB
    MakeFile(src + "\\held.txt", std::string(3000, 'h'));      // 3 KiB, held: its copy fails
    HANDLE held = CreateFileW(WinPath(src + "\\held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    draft.items = {FolderItem(src, "docs")};
    EngineRun run = RunStd();
    CloseHandle(held);
    ASSERT_TRUE(run.finished);

    const Lines lines = run.Lines();
    const size_t step =
        size_t(std::find(lines.begin(), lines.end(), "ITEMSTEP 3 5") - lines.begin());
    const size_t removing =
        size_t(std::find(lines.begin(), lines.end(), "ITEMSTEP 4 0") - lines.begin());
    ASSERT_LT(step, lines.size());
    ASSERT_LT(removing, lines.size());
    ASSERT_GE(run.amounts.size(), 2u);
    EXPECT_EQ(run.amounts[0].message, UM_COPYPLAN);
    EXPECT_EQ(run.amounts[0].wParam, 5);
    EXPECT_EQ(run.amounts[0].lParam, 12);
    EXPECT_EQ(run.amounts[0].after, step + 1);
    int64_t done = 0, failed = 0;
    for (size_t i = 1; i < run.amounts.size(); ++i) {
        const Amount& a = run.amounts[i];
        EXPECT_EQ(a.message, UM_COPYDONE);
        EXPECT_GE(a.wParam, done);
        EXPECT_GE(a.lParam, failed);
        EXPECT_LE(a.lParam, a.wParam);
        EXPECT_GT(a.after, step);
        EXPECT_LE(a.after, removing);
        done = a.wParam;
        failed = a.lParam;
    }
    EXPECT_EQ(run.amounts.back().after, removing) << "the step's last amount ends the step";
    EXPECT_EQ(done, 12);
    EXPECT_EQ(failed, 3);
    // The failed copy is one file report of its own, with the system's code.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FILEEND 32 '" + dst + "\\docs\\held.txt'"),
              lines.end());
}

// Covers how PerfectInterval and NormalDone together choose the kind of run: 0 is complete at
// once, a count that has reached the interval is complete, and -1 stays standard whatever the
// count.
TEST_F(EngineTest, CompleteRunSelectsEveryTimedItemAndEmptiesTheUpdateList) {
    MakeFile(src + "\\a.txt", "a");
    MakeFile(work / "single.txt", "s");
    TQItem always = FolderItem(src, "f");
    TQItem completeOnly = FileItem(work / "single.txt", "one");
    completeOnly.Timing = kTimingCompleteOnly;
    TQItem never = FileItem(work / "single.txt", "never");
    never.Timing = kTimingNever;
    draft.items = {always, completeOnly, never};
    draft.execute.PerfectInterval = 0;

    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    ASSERT_GE(run.reports.size(), 2u);
    // Mode 1 with two items: the one timed for complete runs joins in, the one timed never stays
    // out.
    EXPECT_EQ(run.Lines()[1], "RUNMODE 1 2");
    EXPECT_EQ(Tree(dst), (Lines{"f\\", "f\\a.txt", "one\\", "one\\single.txt"}));
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 0);
    // The file must exist and be empty; a missing list would be a different result.
    EXPECT_TRUE(io::FileExists(work / "demo.upd"));
    EXPECT_EQ(Upd(), "");

    // PerfectInterval 5 with NormalDone 5 on entry: complete, written back as 0.
    draft.execute.PerfectInterval = 5;
    draft.execute.NormalDone = 5;
    EXPECT_EQ(RunStd().Lines()[1], "RUNMODE 1 2");
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 0);
    // PerfectInterval -1: standard, NormalDone written as 0.
    draft.execute.PerfectInterval = -1;
    draft.execute.NormalDone = 3;
    // Only one item is left in a standard run, since completeOnly sits out as well.
    EXPECT_EQ(RunStd().Lines()[1], "RUNMODE 0 1");
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 0);
}

// The second argument is a folder. A file item matches when its file lies directly in that folder,
// so both one.txt and two.txt match, and the later of them in the list is the one that runs.
TEST_F(EngineTest, RealtimeRunKeepsOnlyTheLastMatchingItem) {
    MakeFile(src + "\\one.txt", "1");
    MakeFile(src + "\\two.txt", "2");
    MakeFile(src + "\\sub\\three.txt", "3");
    TQItem first = FileItem(src + "\\one.txt", "first");
    TQItem second = FileItem(src + "\\two.txt", "second");
    second.Timing = kTimingNever; // timing is not consulted
    TQItem otherCase = FolderItem(src + "\\SUB", "sub");
    draft.items = {first, second, otherCase};
    draft.execute.NormalDone = 4;
    WriteProject(draft);

    EngineRun run = program.Run({projectPath, src + "\\"});
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(run.Lines()[1], "RUNMODE 2 1");
    EXPECT_EQ(run.Lines()[2], "ITEMSTEP 0 '" + src + "\\two.txt'");
    EXPECT_EQ(Tree(dst), (Lines{"second\\", "second\\two.txt"}));
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 4); // left alone

    // A folder whose name differs only in letter case does not match.
    EngineRun none = program.Run({projectPath, src + "\\sub"});
    // The item is spelled SUB and the argument sub, so no item is selected; the run still starts
    // and ends normally, with a count of 0.
    EXPECT_EQ(none.Lines(), (Lines{"PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'",
                                   "RUNMODE 2 0", "PROJECTEND 0"}));
}

TEST_F(EngineTest, RunWithNoSelectedItemsStillWritesItsDates) {
    TQItem never = FolderItem(src, "x");
    never.Timing = kTimingNever;
    draft.items = {never};
    EngineRun run = RunStd();
    EXPECT_EQ(run.Lines(), (Lines{"PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'",
                                  "RUNMODE 0 0", "PROJECTEND 0"}));
    // A declined run leaves 45000.5 in this field, as the run confirmation test shows, so a larger
    // value means that this run wrote its own date.
    EXPECT_GT(ReadProject(projectPath).project.LastExecutedDate, 45000.5);
    EXPECT_FALSE(Exists(dst));
}

// A dstSec or srcSec of 60 stands for 10:01:00, which lets a row cross the minute. copied is the
// expected outcome.
struct StampCase {
    const char* name;
    int srcSec; // source 10:00:<srcSec> (or 10:01:00 when 60)
    int dstSec;
    int errorRange;
    bool copied;
};

// Packed times hold seconds in units of two, so 10:00:04 and 10:00:02 are one step apart. The rows
// agree with counting a step as two seconds: one step is 2, within a range of 3 but beyond 1,
// while two steps are 4, beyond 3. Across the minute, 58 seconds packs to 29 and 10:01:00 to 32,
// three steps apart. In that row the destination is the newer file and is still replaced.
TEST_F(EngineTest, TimestampToleranceOnPackedValues) {
    const StampCase cases[] = {
        {"diff1_range3", 4, 2, 3, false},
        {"diff2_range3", 6, 2, 3, true},
        {"packed_minute_boundary", 58, 60, 3, true}, // 2 s apart, 3 apart as packed values
        {"equal_range0", 10, 10, 0, false},
        {"diff1_range1", 4, 2, 1, true},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each row, so that no copy made by one row is found by the next.
        TempDir w;
        std::string s = w / "s", d = w / "d";
        MakeFile(s + "\\f.txt", "new");
        MakeFile(d + "\\f\\f.txt", "old");
        auto set = [](const std::string& p, int sec) {
            SetLocalWriteTime(p, 2024, 5, 17, 10, sec == 60 ? 1 : 0, sec == 60 ? 0 : sec);
        };
        set(s + "\\f.txt", c.srcSec);
        set(d + "\\f\\f.txt", c.dstSec);
        ProjectDraft p = NewProject(w / "p.ovp", d);
        p.project.ErrorRange = c.errorRange;
        p.items = {FolderItem(s, "f")};
        WriteProject(p);
        EngineRun run = program.Run({w / "p.ovp", ""});
        EXPECT_EQ(run.EndCode(), 0);
        EXPECT_EQ(Content(d + "\\f\\f.txt"), c.copied ? "new" : "old");
    }
}

TEST_F(EngineTest, LetterCaseReadOnlyAndHiddenDestinationFiles) {
    // This name and README.txt below differ only in letter case and get the same time. They must
    // count as one file: neither copied nor removed, with the destination keeping its own
    // spelling.
    MakeFile(src + "\\Readme.TXT", "same file");
    MakeFile(src + "\\changed.txt", "new");
    MakeFile(dst + "\\d\\README.txt", "same file");
    MakeFile(dst + "\\d\\changed.txt", "old");
    MakeFile(dst + "\\d\\orphan.txt", "orphan");
    SetLocalWriteTime(src + "\\Readme.TXT", 2024, 1, 1, 12, 0, 0);
    SetLocalWriteTime(dst + "\\d\\README.txt", 2024, 1, 1, 12, 0, 0);
    SetLocalWriteTime(dst + "\\d\\changed.txt", 2020, 1, 1, 12, 0, 0);
    // Read-only and hidden files refuse a plain overwrite or delete on Windows, so the engine has
    // to get past the attributes for both the copy and the removal.
    SetAttributes(dst + "\\d\\changed.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(dst + "\\d\\orphan.txt", FILE_ATTRIBUTE_READONLY);
    SetAttributes(src + "\\changed.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    draft.items = {FolderItem(src, "d")};

    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(Tree(dst), (Lines{"d\\", "d\\README.txt", "d\\changed.txt"}));
    EXPECT_EQ(Content(dst + "\\d\\changed.txt"), "new");
    // The copy carries the source's attributes.
    EXPECT_TRUE(Attributes(dst + "\\d\\changed.txt") & FILE_ATTRIBUTE_HIDDEN);
    // The read-only flag belonged to the old copy; the source does not have it, so it must not
    // survive.
    EXPECT_FALSE(Attributes(dst + "\\d\\changed.txt") & FILE_ATTRIBUTE_READONLY);
    int copies = 0;
    for (const auto& r : run.reports)
        copies += r.message == 1944 /* FILEBEGIN */;
    EXPECT_EQ(copies, 2); // changed.txt copied, orphan.txt removed; README untouched
}

TEST_F(EngineTest, UnreachableSourceRemovesNothing) {
    // A source that cannot be listed says nothing of what it holds: the item's copies all stay,
    // with or without Synchronize, and the one report tells why.
    MakeFile(work / "plain.txt", "not a folder");
    MakeFile(src + "\\x.txt", "x");
    struct {
        std::string address;
        std::vector<int> codes; // what Wine gives for it
    } cases[] = {
        {work / "gone", {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND}},
        {work / "gone\\deeper", {ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND}},
        {"Y:\\data",
         {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE, ERROR_NOT_READY}},
        {src + "\\.\\", {ERROR_BAD_PATHNAME}},
        {work / "plain.txt", {ERROR_DIRECTORY}},
    };
    for (bool synchronize : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.address + (synchronize ? " (synchronised)" : ""));
            MakeFile(dst + "\\v\\a.txt", "a");
            MakeFile(dst + "\\v\\deep\\b.txt", "b");
            TQItem item = FolderItem(c.address, "v");
            item.Synchronize = synchronize;
            draft.items = {item};
            EngineRun run = RunStd();
            Lines lines = run.Lines();
            ASSERT_EQ(lines.size(), 10u);
            EXPECT_EQ(lines[5], "ITEMSTEP 3 0");
            EXPECT_EQ(lines[6], "ITEMSTEP 4 1");
            EXPECT_EQ(lines[7], "FILEBEGIN 1 '" + AdjustTrailingDelimiter(c.address, true) + "'");
            ASSERT_EQ(run.reports[8].message, 1954u);
            EXPECT_EQ(run.reports[8].text, "");
            EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), run.reports[8].lParam),
                      c.codes.end())
                << run.reports[8].lParam;
            EXPECT_EQ(lines[9], "PROJECTEND 0");
            EXPECT_EQ(Tree(dst), (Lines{"v\\", "v\\a.txt", "v\\deep\\", "v\\deep\\b.txt"}));
        }
    }

    // A source folder that exists but is empty is a source whose files are gone, once the
    // guard against empty sources is off (engine_guard_test.cpp holds them otherwise).
    draft.project.RemovalGuard = 0;
    MakeFolder(work / "empty");
    draft.items = {FolderItem(work / "empty", "v")};
    EngineRun emptied = RunStd();
    EXPECT_EQ(emptied.Lines()[6], "ITEMSTEP 4 3"); // the folder's own entry has its source
    EXPECT_EQ(emptied.Lines()[7], "FILEBEGIN 1 '" + dst + "\\v\\deep\\b.txt'");
    EXPECT_EQ(Tree(dst), Lines{"v\\"});
}

TEST_F(EngineTest, FileItemCopyStaysWhileItsFolderIsGone) {
    MakeFile(src + "\\one.txt", "1");
    draft.items = {FileItem(src + "\\one.txt", "f")};
    ASSERT_EQ(RunStd().EndCode(), 0);
    ASSERT_EQ(Content(dst + "\\f\\one.txt"), "1");

    // The folder is gone (an unplugged drive): the copy stays, and the log learns why.
    draft.items = {FileItem(work / "unplugged\\one.txt", "f")};
    // Puts the copy in place again, so the check below does not depend on the run before.
    MakeFile(dst + "\\f\\one.txt", "1");
    EngineRun gone = RunStd();
    EXPECT_EQ(gone.Lines()[6], "ITEMSTEP 4 1");
    // The / binds tighter than the +, so the closing quote is part of the path joined to work. The
    // report names the folder that cannot be reached, not the file.
    EXPECT_EQ(gone.Lines()[7], "FILEBEGIN 1 '" + work / "unplugged\\'");
    EXPECT_NE(gone.reports[8].lParam, 0);
    EXPECT_EQ(Tree(dst), (Lines{"f\\", "f\\one.txt"}));

    // The folder is there and the file is not: the copy goes.
    DeleteFileW(Wide(src + "\\one.txt").c_str());
    draft.items = {FileItem(src + "\\one.txt", "f")};
    EngineRun removed = RunStd();
    EXPECT_EQ(removed.Lines()[6], "ITEMSTEP 4 1");
    EXPECT_EQ(removed.Lines()[7], "FILEBEGIN 1 '" + dst + "\\f\\one.txt'");
    EXPECT_EQ(Tree(dst), Lines{"f\\"});
}

TEST_F(EngineTest, RemovalConfirmationAnsweredBothWays) {
    MakeFolder(src);
    MakeFile(dst + "\\c\\keep.txt", "k");
    MakeFile(dst + "\\c\\drop.txt", "d");
    draft.project.ConfirmDeleteFile = true;
    draft.project.RemovalGuard = 0; // an empty source: not held, asked file by file
    draft.items = {FolderItem(src, "c")};
    // Reverse order: keep.txt first, then drop.txt; the folder's own entry has its source.
    EngineRun run = RunStd({IDNO, IDYES});
    ASSERT_EQ(run.prompts.size(), 2u);
    EXPECT_EQ(run.prompts[0].caption, "ディスティネーションファイル削除の確認");
    EXPECT_EQ(run.prompts[0].text, "ソースで消去または移動したため\r\n" + dst +
                                       "\\c\\keep.txt を削除します\r\n\r\nよろしいですか？");
    EXPECT_EQ(run.Lines(),
              (Lines{"PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'", "RUNMODE 0 1",
                     "ITEMSTEP 0 '" + src + "'", "ITEMSTEP 1 0", "ITEMSTEP 2 0", "ITEMSTEP 3 0",
                     "ITEMSTEP 4 2", "FILEBEGIN 1 '" + dst + "\\c\\keep.txt'", "FILEEND -1 ''",
                     "FILEBEGIN 2 '" + dst + "\\c\\drop.txt'", "FILEEND 0 ''", "PROJECTEND 0"}));
    EXPECT_EQ(Tree(dst), (Lines{"c\\", "c\\keep.txt"}));

    // A folder whose source is gone but which still holds a declined file stays, reported 0.
    MoveFileW(Wide(dst + "\\c\\keep.txt").c_str(), Wide(work / "keep.txt").c_str());
    MakeFile(dst + "\\c\\sub\\keep.txt", "k");
    EngineRun folder = RunStd({IDNO, IDYES});
    ASSERT_EQ(folder.prompts.size(), 2u);
    EXPECT_EQ(folder.Lines()[6], "ITEMSTEP 4 2");
    EXPECT_EQ(folder.Lines()[8], "FILEEND -1 ''");
    EXPECT_EQ(folder.Lines()[9], "FILEBEGIN 2 '" + dst + "\\c\\sub\\'");
    EXPECT_EQ(folder.Lines()[10], "FILEEND 0 ''");
    EXPECT_EQ(Tree(dst), (Lines{"c\\", "c\\sub\\", "c\\sub\\keep.txt"}));
}

TEST_F(EngineTest, RunConfirmationAnsweredBothWays) {
    MakeFile(src + "\\a.txt", "a");
    draft.project.ConfirmFileCheck = true;
    draft.items = {FolderItem(src, "r")};
    // The resident program's application window owns the engine's boxes.
    HWND app = CreateWindowExW(0, L"STATIC", Wide(str::kApplicationTitle).c_str(), WS_POPUP, 0, 0,
                               10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    EngineRun no = RunStd({IDNO});
    // Destroyed before any check that could leave the test early, so the window does not outlive
    // it. The owner check below compares only the handle's value.
    DestroyWindow(app);
    ASSERT_EQ(no.prompts.size(), 1u);
    EXPECT_EQ(no.prompts[0].owner, app);
    EXPECT_EQ(no.prompts[0].caption, "プロジェクト実行の確認");
    EXPECT_EQ(no.prompts[0].text, "プロジェクト テスト demo.ovp を実行します\r\nよろしいですか？ "
                                  "([いいえ] で実行をキャンセルします)");
    // 99 is the end code of a run the user declined, which sets it apart from the label codes 2
    // and 3.
    EXPECT_EQ(no.Lines().back(), "PROJECTEND 99");
    EXPECT_EQ(no.reports.size(), 3u); // start, run mode, end
    EXPECT_FALSE(Exists(dst));
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 1); // written before the question
    EXPECT_EQ(ReadProject(projectPath).project.LastExecutedDate, 45000.5);

    EngineRun yes = RunStd({IDYES});
    EXPECT_EQ(yes.EndCode(), 0);
    EXPECT_TRUE(Exists(dst + "\\r\\a.txt"));
}

TEST_F(EngineTest, VolumeLabelChecks) {
    MakeFile(src + "\\a.txt", "a");
    // A destination on the test volume V: (label ORVTEST).
    std::string vdst = std::string("V:\\orv-labels-") + std::to_string(GetCurrentProcessId());
    draft.project.Destination = vdst;
    draft.project.CheckDestinationSerial = true;
    draft.items = {FolderItem(src, "l")};
    // This folder lies outside work, so it has to be removed here, and the destructor does so even
    // when an ASSERT leaves the test early. Only empty folders can be removed this way, so the
    // order is from the inside out; a test that copies more files here must add them.
    struct Cleanup {
        std::string p;
        ~Cleanup() {
            DeleteFileW(Wide(p + "\\l\\a.txt").c_str());
            RemoveDirectoryW(Wide(p + "\\l").c_str());
            RemoveDirectoryW(Wide(p).c_str());
        }
    } cleanup{vdst};

    // Wrong label, no confirmation wanted: end code 2 without any box.
    draft.project.DestinationSerial = "OTHER";
    EngineRun silent = RunStd();
    EXPECT_TRUE(silent.prompts.empty());
    EXPECT_EQ(silent.Lines().back(), "PROJECTEND 2");
    EXPECT_EQ(silent.reports.size(), 3u);

    // Wrong label with confirmation: Retry asks again, Cancel ends with 2.
    draft.project.ConfirmFileCheck = true;
    // Retry checks the label again and finds it still wrong, which brings the second box; Cancel
    // then ends the run.
    EngineRun cancelled = RunStd({IDRETRY, IDCANCEL});
    ASSERT_EQ(cancelled.prompts.size(), 2u);
    EXPECT_EQ(cancelled.prompts[0].caption, "ディスティネーションボリュームエラー");
    EXPECT_EQ(cancelled.prompts[0].text, std::string(str::kDestinationLabelText));
    EXPECT_EQ(cancelled.EndCode(), 2);

    // The right label: no label box, so the run confirmation is asked.
    draft.project.DestinationSerial = wine::kFixedLabelUtf8;
    EngineRun right = RunStd({IDYES});
    ASSERT_EQ(right.prompts.size(), 1u);
    EXPECT_EQ(right.prompts[0].caption, "プロジェクト実行の確認");
    EXPECT_EQ(right.EndCode(), 0);
    EXPECT_TRUE(Exists(vdst + "\\l\\a.txt"));

    // A complete run also checks the history destination; a standard run never does.
    draft.project.ConfirmFileCheck = false;
    draft.project.HistoryDestination = work / "history";
    draft.project.HistoryDestinationSerial = "NOT THIS";
    // The history label is wrong already, but a standard run does not look at it. The same draft
    // made complete by the next line ends with 3.
    EXPECT_EQ(RunStd().EndCode(), 0);
    draft.execute.PerfectInterval = 0;
    EXPECT_EQ(RunStd().EndCode(), 3);
}

TEST_F(EngineTest, FailedFileOperationsReportTheirCodeAndTheRunGoesOn) {
    MakeFile(src + "\\locked.txt", "locked");
    MakeFile(src + "\\fine.txt", "fine");
    MakeFile(src + "\\blocked\\inner.txt", "inner");
    // A file where the destination needs a folder: the copy below it cannot be written.
    MakeFile(dst + "\\e\\blocked", "in the way");
    draft.items = {FolderItem(src, "e")};
    // A share mode of 0 keeps everyone else from opening the file while the handle is open, which
    // is what gives the engine its sharing violation. The handle must stay open until the run has
    // ended.
    HANDLE lock = CreateFileW(Wide(src + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EngineRun run = RunStd();
    CloseHandle(lock);
    EXPECT_EQ(run.EndCode(), 0);
    std::map<std::string, int64_t> results;
    // Pairs each begin with the report right after it. Writing i + 1 < size avoids size() - 1,
    // which would wrap round to a huge number if there were no reports.
    for (size_t i = 0; i + 1 < run.reports.size(); ++i)
        if (run.reports[i].message == 1944 && run.reports[i + 1].message == 1954)
            results[run.reports[i].text] = run.reports[i + 1].lParam;
    EXPECT_EQ(results[src + "\\fine.txt"], 0);
    EXPECT_EQ(results[src + "\\locked.txt"], ERROR_SHARING_VIOLATION);
    EXPECT_NE(results[src + "\\blocked\\inner.txt"], 0);
    // Looking up a path that was never reported also gives 0 in the map, so the content is what
    // proves that fine.txt arrived.
    EXPECT_EQ(Content(dst + "\\e\\fine.txt"), "fine");
}

TEST_F(EngineTest, EngineCommandLineAndProjectErrors) {
    // One argument holding a window handle: the parameter box, then 999 to that window.
    EngineRun one = program.Run({}, {IDOK});
    ASSERT_EQ(one.prompts.size(), 1u);
    EXPECT_EQ(one.prompts[0].caption, "Parameter Error");
    EXPECT_EQ(one.prompts[0].text, std::string(str::kParameterErrorText));
    EXPECT_EQ(one.Lines(), (Lines{"PROJECTEND 999"}));
    // The process itself exits with 0 even here; callers learn of the failure from the end report
    // alone.
    EXPECT_EQ(one.exitCode, 0u);

    // No argument at all: the box, and nothing sent.
    EngineRun none = program.Run({}, {IDOK}, false);
    EXPECT_EQ(none.prompts.size(), 1u);
    EXPECT_TRUE(none.reports.empty());

    // A first argument that is not a number: no run, no report.
    EngineRun text = program.Run({"window", projectPath, ""}, {IDOK}, false);
    EXPECT_TRUE(text.reports.empty());

    // A missing project file.
    EngineRun missing = program.Run({work / "missing.ovp", ""}, {IDOK});
    ASSERT_EQ(missing.prompts.size(), 1u);
    EXPECT_EQ(missing.prompts[0].caption, "Project Not Found");
    // The end report comes alone: without a project file there is no start report to send.
    EXPECT_EQ(missing.Lines(), (Lines{"PROJECTEND 1"}));

    // An empty destination never becomes the root of a drive: the run fails before any item.
    MakeFile(src + "\\a.txt", "a");
    draft.project.Destination = "";
    draft.items = {FolderItem(src, "x")};
    EngineRun empty = RunStd();
    EXPECT_EQ(empty.Lines().back(), "PROJECTEND 999");
    // Start, run mode and end, with no item step between them: the run stops before it touches any
    // item.
    EXPECT_EQ(empty.reports.size(), 3u);
    EXPECT_FALSE(Exists("C:\\x"));
}

TEST_F(EngineTest, LongPathsAndNamesOutsideCodePage932) {
    // Each folder adds 13 or 14 UTF-16 units, backslash included: ten times 13 and ten times 14
    // make 270, past the classic limit of 260 even without the base path.
    std::string deep = src;
    for (int i = 0; i < 20; ++i)
        deep += "\\長いフォルダの名前その" + std::to_string(i);
    MakeFile(deep + "\\한국어😀.txt", "unicode");
    MakeFile(src + "\\Ελληνικά.txt", "greek");
    draft.items = {FolderItem(src, "u")};
    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    std::string copied = dst + "\\u" + deep.substr(src.size()) + "\\한국어😀.txt";
    // size() counts UTF-8 bytes, which are more than the characters Windows counts, so this check
    // is only a rough guard.
    ASSERT_GT(copied.size(), 260u);
    EXPECT_EQ(Content(copied), "unicode");
    EXPECT_EQ(Content(dst + "\\u\\Ελληνικά.txt"), "greek");
    // The update list cannot be code page 932 now; it is UTF-8 with a byte-order mark.
    EXPECT_EQ(Upd().substr(0, 3), "\xEF\xBB\xBF");

    // Removal works on the same paths.
    DeleteFileW(WinPath(deep + "\\한국어😀.txt").c_str());
    EXPECT_EQ(RunStd().EndCode(), 0);
    EXPECT_FALSE(Exists(copied));
}

} // namespace
} // namespace orv::test
