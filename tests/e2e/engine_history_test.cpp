// History generations, table files and registry items end to end.
#include "common/file_io.h"
#include "common/paths.h"
#include "common/temporary_name.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

struct HistoryTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string his = work / "his";
    std::string projectPath = work / "h.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);

    void SetUp() override {
        draft.project.HistoryDestination = his;
        draft.execute.MaxHistory = 3;
        draft.execute.PerfectInterval = 5;
    }
    EngineRun Standard() {
        draft.execute.PerfectInterval = 5;
        draft.execute.NormalDone = 0;
        WriteProject(draft);
        return program.Run({projectPath, ""});
    }
    EngineRun Complete() {
        draft.execute.PerfectInterval = 0;
        WriteProject(draft);
        return program.Run({projectPath, ""});
    }
    static Lines Between(const Lines& all, const std::string& from, const std::string& to) {
        Lines out;
        bool in = false;
        for (const auto& l : all) {
            if (l.rfind(to, 0) == 0 && in) break;
            if (in) out.push_back(l);
            if (l.rfind(from, 0) == 0) in = true;
        }
        return out;
    }
    // Every entry below `root` with the content of its files, to compare a whole tree.
    static std::map<std::string, std::string> Snapshot(const std::string& root) {
        std::map<std::string, std::string> out;
        for (const auto& e : Tree(root))
            out[e] = e.back() == '\\' ? "" : Content(root + "\\" + e);
        return out;
    }
    // The entries directly below the history destination.
    Lines Top() const {
        Lines top;
        for (const auto& e : Tree(his)) {
            size_t slash = e.find('\\');
            if (slash == std::string::npos || slash + 1 == e.size()) top.push_back(e);
        }
        return top;
    }
};

TEST_F(HistoryTest, ACycleOfStandardRunsFillsGenerationOneOnce) {
    MakeFile(src + "\\a.txt", "a1");
    MakeFile(src + "\\sub\\b.txt", "b1");
    draft.items = {FolderItem(src, "items")};
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\a.txt", "a2"); // changed in the cycle: copied twice, stored once
    SetLocalWriteTime(src + "\\a.txt", 2030, 1, 1, 0, 0, 0);
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\c.txt", "c1");
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\untouched.txt", "not copied in this cycle");

    EngineRun complete = Complete();
    EXPECT_EQ(complete.EndCode(), 0);
    // The complete run copies untouched.txt too, so it goes into this generation as well.
    EXPECT_EQ(Tree(his),
              (Lines{"1\\", "1\\items\\", "1\\items\\a.txt", "1\\items\\c.txt", "1\\items\\sub\\",
                     "1\\items\\sub\\b.txt", "1\\items\\untouched.txt"}));
    EXPECT_EQ(Content(his + "\\1\\items\\a.txt"), "a2"); // as the source is at the end
    // Each stored file is reported at its position from 1, from the source to its target.
    const std::string g = his + "\\1\\items\\";
    EXPECT_EQ(
        Between(complete.Lines(), "ITEMSTEP 4", "PROJECTEND"),
        (Lines{"ITEMSTEP 5 4", "FILEBEGIN 1 '" + src + "\\a.txt'", "FILEEND 0 '" + g + "a.txt'",
               "FILEBEGIN 2 '" + src + "\\c.txt'", "FILEEND 0 '" + g + "c.txt'",
               "FILEBEGIN 3 '" + src + "\\sub\\b.txt'", "FILEEND 0 '" + g + "sub\\b.txt'",
               "FILEBEGIN 4 '" + src + "\\untouched.txt'", "FILEEND 0 '" + g + "untouched.txt'"}));
    EXPECT_EQ(ReadFile(work / "h.upd"), "");

    // The next cycle's complete run moves it to 2 and keeps only that cycle's files in 1.
    MakeFile(src + "\\c.txt", "c2");
    SetLocalWriteTime(src + "\\c.txt", 2031, 1, 1, 0, 0, 0);
    ASSERT_EQ(Standard().EndCode(), 0);
    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_EQ(Tree(his + "\\1"), (Lines{"items\\", "items\\c.txt"}));
    EXPECT_TRUE(Exists(his + "\\2\\items\\a.txt"));
}

void RemoveTree(const std::string& root) {
    Lines entries = Tree(root);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::wstring p = WinPath(root + "\\" + *it);
        if (it->back() == '\\')
            RemoveDirectoryW(p.c_str());
        else
            DeleteFileW(p.c_str());
    }
    RemoveDirectoryW(WinPath(root).c_str());
}

struct RotationCase {
    const char* name;
    int maxHistory;
    std::vector<int> present;       // generations before the complete run
    std::vector<std::string> after; // folders directly below the history destination
};

TEST_F(HistoryTest, RotationKeepsMaxHistoryGenerations) {
    const RotationCase cases[] = {
        {"max3_three_present", 3, {1, 2, 3}, {"1\\", "2\\", "3\\"}},
        {"lowered_5_to_2", 2, {1, 2, 3, 4, 5}, {"1\\", "2\\"}},
        {"max0_deletes_all", 0, {1, 2, 3}, {}},
    };
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    int year = 2030;
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocalWriteTime(src + "\\f.txt", year++, 1, 1, 0, 0, 0); // copied, so stored
        for (int g : c.present)
            MakeFile(his + "\\" + std::to_string(g) + "\\mark" + std::to_string(g), "");
        draft.execute.MaxHistory = c.maxHistory;
        ASSERT_EQ(Complete().EndCode(), 0);
        Lines top;
        for (const auto& e : Tree(his))
            if (std::count(e.begin(), e.end(), '\\') == 1 && e.back() == '\\') top.push_back(e);
        EXPECT_EQ(top, c.after);
        if (c.maxHistory >= 2) {
            // Generation 1 became 2.
            EXPECT_TRUE(Exists(his + "\\2\\mark1"));
            EXPECT_FALSE(Exists(his + "\\1\\mark1"));
        }
        RemoveTree(his);
    }
}

// Generations that cannot be deleted or renamed: each failure is reported right after the
// rotation with its code, and while a generation 1 is still there nothing of this cycle goes
// into it; the cycle's lines wait for the next complete run.
struct StuckCase {
    const char* name;
    int maxHistory;
    std::vector<std::pair<std::string, std::string>> files; // below the history destination
    const char* hidden;                                     // a folder made hidden
    const char* held;                                       // a file held open
    std::vector<std::string> reports; // after RUNMODE: "H" stands for the history destination
    std::vector<std::string> after;   // the history destination's tree afterwards
};

TEST_F(HistoryTest, StuckGenerationsAreReportedAndNeverStoredInto) {
    const StuckCase cases[] = {
        {"hidden_folder_in_the_only_generation",
         1,
         {{"1\\plain.txt", "gone"}, {"1\\secret\\kept.txt", "kept"}, {"2\\x.txt", "x"}},
         "1\\secret",
         nullptr,
         {"FILEBEGIN 1 'H\\1'", "FILEEND 145 ''"},
         {"1\\", "1\\secret\\", "1\\secret\\kept.txt"}},
        {"hidden_folder_in_the_oldest_blocks_every_rename",
         3,
         {{"1\\one.txt", "1"}, {"2\\two.txt", "2"}, {"3\\secret\\kept.txt", "3"}},
         "3\\secret",
         nullptr,
         {"FILEBEGIN 1 'H\\3'", "FILEEND 145 ''", "FILEBEGIN 2 'H\\2'", "FILEEND 183 'H\\3'",
          "FILEBEGIN 3 'H\\1'", "FILEEND 183 'H\\2'"},
         {"1\\", "1\\one.txt", "2\\", "2\\two.txt", "3\\", "3\\secret\\", "3\\secret\\kept.txt"}},
        {"file_held_open",
         1,
         {{"1\\open.txt", "open"}},
         nullptr,
         "1\\open.txt",
         {"FILEBEGIN 1 'H\\1'", "FILEEND 32 ''"},
         {"1\\", "1\\open.txt"}},
    };
    MakeFile(src + "\\f.txt", "f");
    MakeFile(work / "beside-source.txt", "canary");
    MakeFile(work / "beside-history.txt", "canary");
    draft.items = {FolderItem(src, "i")};
    int year = 2030;
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocalWriteTime(src + "\\f.txt", year++, 1, 1, 0, 0, 0); // copied, so recorded
        ASSERT_EQ(Standard().EndCode(), 0);
        const std::string line = src + "\\=" + src + "\\f.txt\r\n";
        ASSERT_EQ(ReadFile(work / "h.upd"), line);
        for (const auto& [path, content] : c.files)
            MakeFile(his + "\\" + path, content);
        if (c.hidden) SetAttributes(his + "\\" + c.hidden, FILE_ATTRIBUTE_HIDDEN);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.held)
            held = CreateFileW(WinPath(his + "\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        draft.execute.MaxHistory = c.maxHistory;
        EngineRun run = Complete();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(run.EndCode(), 0);
        Lines expected;
        for (std::string r : c.reports) {
            for (size_t at; (at = r.find("'H\\")) != std::string::npos;)
                r.replace(at, 2, "'" + his);
            expected.push_back(r);
        }
        EXPECT_EQ(Between(run.Lines(), "RUNMODE", "ITEMSTEP 0"), expected);
        EXPECT_EQ(Between(run.Lines(), "ITEMSTEP 4", "PROJECTEND"), (Lines{"ITEMSTEP 5 0"}));
        EXPECT_EQ(Tree(his), c.after);
        EXPECT_EQ(ReadFile(work / "h.upd"), line); // kept for the next complete run
        EXPECT_EQ(Content(work / "beside-source.txt"), "canary");
        EXPECT_EQ(Content(work / "beside-history.txt"), "canary");
        EXPECT_EQ(Content(src + "\\f.txt"), "f");

        // Once the obstacle is gone, the next complete run stores the kept lines.
        if (c.hidden) SetAttributes(his + "\\" + c.hidden, FILE_ATTRIBUTE_NORMAL);
        EngineRun next = Complete();
        EXPECT_EQ(next.EndCode(), 0);
        EXPECT_EQ(Between(next.Lines(), "RUNMODE", "ITEMSTEP 0"), Lines{});
        EXPECT_EQ(Content(his + "\\1\\i\\f.txt"), "f");
        EXPECT_EQ(ReadFile(work / "h.upd"), "");
        RemoveTree(his);
    }
}

// A run that stops at a volume label or at the confirmation leaves the generations and the
// update list as they were.
TEST_F(HistoryTest, AStoppedCompleteRunLeavesTheGenerationsAlone) {
    wchar_t label[MAX_PATH + 1] = {};
    ASSERT_TRUE(GetVolumeInformationW(WinPath(work.path().substr(0, 3)).c_str(), label,
                                      MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0));
    struct Case {
        const char* name;
        bool check, confirm;
        std::string destinationLabel, historyLabel;
        std::vector<int> answers;
        int end;
    };
    const Case cases[] = {
        {"declined_at_the_confirmation", false, true, "", "", {IDNO}, 99},
        {"destination_label", true, false, "NOT THIS", "", {}, 2},
        {"history_label", true, false, Narrow(label), "NOT THIS", {}, 3},
    };
    MakeFile(src + "\\f.txt", "f");
    MakeFile(work / "beside-history.txt", "canary");
    draft.items = {FolderItem(src, "i")};
    ASSERT_EQ(Standard().EndCode(), 0);
    for (int g = 1; g <= 3; ++g)
        MakeFile(his + "\\" + std::to_string(g) + "\\g.txt", std::to_string(g));
    const auto before = Snapshot(his);
    const std::string list = ReadFile(work / "h.upd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draft.project.CheckDestinationSerial = c.check;
        draft.project.ConfirmFileCheck = c.confirm;
        draft.project.DestinationSerial = c.destinationLabel;
        draft.project.HistoryDestinationSerial = c.historyLabel;
        draft.execute.PerfectInterval = 0;
        WriteProject(draft);
        EngineRun run = program.Run({projectPath, ""}, c.answers);
        EXPECT_EQ(run.Lines(), (Lines{"PROJECTSTART '" + projectPath + "' 'テスト h.ovp'",
                                      "RUNMODE 1 1", "PROJECTEND " + std::to_string(c.end)}));
        EXPECT_EQ(Snapshot(his), before);
        EXPECT_EQ(ReadFile(work / "h.upd"), list);
        EXPECT_EQ(Content(work / "beside-history.txt"), "canary");
    }
}

// The rotation looks at the folders that are there, so a MaxHistory near the largest
// number takes no longer than a small one; names that are not generation numbers stay.
TEST_F(HistoryTest, AHugeMaxHistoryActsOnlyOnExistingGenerations) {
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    draft.execute.MaxHistory = 2147483647;
    for (const char* g : {"1", "2", "5", "2147483646", "2147483647", "2147483648", "07", "0", "x1",
                          "99999999999999999999"})
        MakeFile(his + "\\" + g + "\\mark", g);
    MakeFile(his + "\\4", "a file, not a generation");
    EngineRun run = Complete();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.EndCode(), 0);
    Lines top{
        "0\\", "07\\", "1\\", "2\\", "2147483647\\", "3\\", "4", "6\\", "99999999999999999999\\",
        "x1\\"};
    std::sort(top.begin(), top.end());
    EXPECT_EQ(Top(), top);
    const std::pair<const char*, const char*> moved[] = {
        {"2", "1"}, {"3", "2"},   {"6", "5"},   {"2147483647", "2147483646"},
        {"0", "0"}, {"07", "07"}, {"x1", "x1"}, {"99999999999999999999", "99999999999999999999"}};
    for (const auto& [now, was] : moved)
        EXPECT_EQ(Content(his + "\\" + now + "\\mark"), was) << now;
    EXPECT_EQ(Tree(his + "\\1"), (Lines{"i\\", "i\\f.txt"}));
}

// Update lines name files; only the item's own files go into its history, read from its
// source and written below the generation, whatever a line says.
TEST_F(HistoryTest, UpdateLinesOutsideTheItemAreIgnored) {
    const std::string deep = work / "a\\b\\c\\src";
    const std::string equals = work / "x=y";
    const std::string single = work / "a\\b\\one.txt";
    const std::string other =
        std::string("V:\\orv-history-") + std::to_string(GetCurrentProcessId());
    struct Cleanup {
        std::string p;
        ~Cleanup() {
            DeleteFileW(WinPath(p + "\\v.txt").c_str());
            RemoveDirectoryW(WinPath(p).c_str());
        }
    } cleanup{other};
    MakeFile(deep + "\\f.txt", "f");
    MakeFile(equals + "\\e.txt", "e");
    MakeFile(single, "one");
    MakeFile(work / "a\\b\\two.txt", "two");
    MakeFile(work / "a\\b\\c\\src2\\g.txt", "g");
    MakeFile(work / "a\\secret.txt", "secret");
    MakeFile(work / "secret.txt", "canary beside the history");
    MakeFile(other + "\\v.txt", "v");
    draft.items = {FolderItem(deep, "d"), FolderItem(equals, "eq"), FileItem(single, "fi")};
    ASSERT_EQ(Standard().EndCode(), 0);
    std::string list = ReadFile(work / "h.upd");
    ASSERT_NE(list.find(equals + "\\=" + equals + "\\e.txt"), std::string::npos);
    for (const std::string& planted : {
             deep + "\\=" + deep + "\\..\\..\\..\\secret.txt", // would land beside the history
             deep + "\\=" + deep + "\\x\\.\\..\\..\\..\\..\\secret.txt",
             deep + "\\=" + work / "a\\b\\c\\src2\\g.txt", // beside the source, same prefix
             deep + "\\=" + other + "\\v.txt",             // another drive
             single + "=" + work / "a\\b\\two.txt",        // a file item owns only its file
         })
        list += planted + "\r\n";
    WriteFile(work / "h.upd", list);
    const auto outside = Snapshot(work / "a");

    EngineRun run = Complete();
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(Tree(his), (Lines{"1\\", "1\\d\\", "1\\d\\f.txt", "1\\eq\\", "1\\eq\\e.txt",
                                "1\\fi\\", "1\\fi\\one.txt"}));
    Lines step5;
    bool in = false;
    for (const auto& l : run.Lines()) {
        if (l.rfind("ITEMSTEP", 0) == 0 || l.rfind("PROJECTEND", 0) == 0)
            in = l.rfind("ITEMSTEP 5", 0) == 0;
        if (in) step5.push_back(l);
    }
    EXPECT_EQ(step5,
              (Lines{"ITEMSTEP 5 1", "FILEBEGIN 1 '" + deep + "\\f.txt'",
                     "FILEEND 0 '" + his + "\\1\\d\\f.txt'", "ITEMSTEP 5 1",
                     "FILEBEGIN 1 '" + equals + "\\e.txt'", "FILEEND 0 '" + his + "\\1\\eq\\e.txt'",
                     "ITEMSTEP 5 1", "FILEBEGIN 1 '" + single + "'",
                     "FILEEND 0 '" + his + "\\1\\fi\\one.txt'"}));
    EXPECT_EQ(Content(work / "secret.txt"), "canary beside the history");
    EXPECT_EQ(Snapshot(work / "a"), outside);
    EXPECT_EQ(Content(other + "\\v.txt"), "v");
    EXPECT_EQ(ReadFile(work / "h.upd"), "");
}

// A history destination that is a source folder, or lies inside one, holds the user's
// folders "1", "2" …: a complete run goes no further than the confirmation.
TEST_F(HistoryTest, AHistoryDestinationInsideASourceFailsTheCompleteRun) {
    const std::string never = work / "never";
    struct Case {
        const char* name;
        std::string history;
        bool fails;
    };
    const Case cases[] = {
        {"the_source_in_other_case", work / "SRC", true},
        {"the_source_with_a_delimiter", src + "\\", true},
        {"inside_the_source", src + "\\his", true},
        {"inside_an_item_that_never_runs", never + "\\deep\\his", true},
        {"beside_the_source_with_the_same_prefix", src + "x", false},
    };
    MakeFile(src + "\\f.txt", "f");
    MakeFile(never + "\\n.txt", "n");
    TQItem neverRun = FolderItem(never, "n");
    neverRun.Timing = kTimingNever;
    draft.items = {FolderItem(src, "i"), neverRun};
    draft.project.ConfirmFileCheck = true; // asked first: the check follows the answer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string h = AdjustTrailingDelimiter(c.history, false);
        MakeFile(h + "\\1\\mine.txt", "the user's 1");
        MakeFile(h + "\\2\\mine.txt", "the user's 2");
        const auto before = Snapshot(h);
        draft.project.HistoryDestination = c.history;
        draft.execute.PerfectInterval = 0;
        WriteProject(draft);
        EngineRun run = program.Run({projectPath, ""}, {IDYES});
        if (c.fails) {
            EXPECT_EQ(run.Lines(), (Lines{"PROJECTSTART '" + projectPath + "' 'テスト h.ovp'",
                                          "RUNMODE 1 1", "PROJECTEND 999"}));
            EXPECT_EQ(Snapshot(h), before);
        } else {
            EXPECT_EQ(run.EndCode(), 0);
            EXPECT_EQ(Content(h + "\\2\\mine.txt"), "the user's 1");
        }
        for (const char* g : {"\\1", "\\2", "\\3"})
            RemoveTree(h + g);
    }
}

// Temporaries that a killed run left in generation 1 are removed before it becomes 2; what
// is not exactly a leftover of an ended process stays.
TEST_F(HistoryTest, LeftoverTemporariesDoNotMoveIntoOlderGenerations) {
    // This process runs: its temporaries stay, in both forms. A temporary that names this
    // process's id with another start is a killed process's whose id came back, and goes.
    const uint32_t self = GetCurrentProcessId();
    const uint32_t started = io::ProcessStartStamp(self).value();
    const std::string running = TemporaryName(self, 1);
    const std::string runningNow = TemporaryName(self, started, 1);
    const std::string reused = TemporaryName(self, started ^ 0x5a5a, 2);
    MakeFile(src + "\\f.txt", "f");
    TQItem packed = FolderItem(src, "z");
    packed.Compression = true;
    draft.items = {FolderItem(src, "i"), packed};
    const std::string leftover = "~fffffff0-1.~orvtmp"; // no such process
    for (const std::string& f :
         Lines{"1\\" + leftover, "1\\i\\sub\\" + leftover, "1\\z\\" + leftover, "1\\" + running,
               "1\\" + runningNow, "1\\" + reused, "1\\i\\" + reused, "1\\keep.~orvtmp",
               "1\\~FFFFFFF0-2.~orvtmp", "1\\i\\f.txt"})
        MakeFile(his + "\\" + f, "x");
    ASSERT_EQ(Complete().EndCode(), 0);
    Lines kept{running,        runningNow, "i\\", "i\\f.txt",          "i\\sub\\",
               "keep.~orvtmp", "z\\",      "~FFFFFFF0-2.~orvtmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Tree(his + "\\2"), kept);
    EXPECT_EQ(Tree(his + "\\1"), (Lines{"i\\", "i\\f.txt", "z\\", "z\\Orvane.lzh"}));
}

// The update list is the only record of what a cycle copied: a list that cannot be read or
// written ends the run rather than being lost, and an unreadable one does not count the
// complete run as done.
TEST_F(HistoryTest, AnUpdateListThatCannotBeReadOrWrittenFailsTheRun) {
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(his + "\\1\\g.txt", "1");
    const auto generations = Snapshot(his);
    const std::string list = ReadFile(work / "h.upd");
    ASSERT_FALSE(list.empty());
    auto hold = [&](DWORD share) {
        return CreateFileW(WinPath(work / "h.upd").c_str(), GENERIC_READ, share, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    };

    // Unreadable at the start of a complete run: NormalDone stays, nothing is rotated.
    draft.execute.PerfectInterval = 2;
    draft.execute.NormalDone = 2;
    WriteProject(draft);
    HANDLE h = hold(0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EngineRun unreadable = program.Run({projectPath, ""});
    CloseHandle(h);
    EXPECT_EQ(unreadable.EndCode(), 999);
    EXPECT_EQ(ReadProject(projectPath).execute.NormalDone, 2);
    EXPECT_EQ(Snapshot(his), generations);
    EXPECT_EQ(ReadFile(work / "h.upd"), list);

    // Unwritable after an item of a standard run.
    MakeFile(src + "\\new.txt", "new");
    draft.execute.PerfectInterval = 5;
    draft.execute.NormalDone = 0;
    WriteProject(draft);
    h = hold(FILE_SHARE_READ);
    EngineRun afterItem = program.Run({projectPath, ""});
    CloseHandle(h);
    EXPECT_EQ(afterItem.EndCode(), 999);
    EXPECT_EQ(Between(afterItem.Lines(), "ITEMSTEP 1", "PROJECTEND"), (Lines{"ITEMSTEP 2 0"}));
    EXPECT_EQ(ReadFile(work / "h.upd"), list);

    // Unwritable when a complete run without items empties it: its lines stay.
    draft.items = {};
    draft.execute.PerfectInterval = 0;
    WriteProject(draft);
    h = hold(FILE_SHARE_READ);
    EngineRun atClear = program.Run({projectPath, ""});
    CloseHandle(h);
    EXPECT_EQ(atClear.EndCode(), 999);
    EXPECT_EQ(ReadFile(work / "h.upd"), list);
}

// History that cannot be packed fails the run; its lines stay for the next complete run.
TEST_F(HistoryTest, HistoryThatCannotBePackedKeepsItsLines) {
    MakeFile(src + "\\f.txt", "f");
    TQItem packed = FolderItem(src, "z");
    packed.Compression = true;
    draft.items = {packed};
    ASSERT_EQ(Standard().EndCode(), 0);
    const std::string list = ReadFile(work / "h.upd");
    ASSERT_FALSE(list.empty());
    MakeFile(his, "a file where the history destination should be");
    EngineRun run = Complete();
    EXPECT_EQ(run.EndCode(), 999);
    EXPECT_EQ(ReadFile(work / "h.upd"), list);
    EXPECT_EQ(Content(his), "a file where the history destination should be");
}

TEST_F(HistoryTest, AFileRecordedForTwoItemsIsStoredForEach) {
    MakeFile(src + "\\inner\\f.txt", "f");
    draft.items = {FolderItem(src, "outer"), FolderItem(src + "\\inner", "inner")};
    ASSERT_EQ(Standard().EndCode(), 0);
    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_EQ(Content(his + "\\1\\outer\\inner\\f.txt"), "f");
    EXPECT_EQ(Content(his + "\\1\\inner\\f.txt"), "f");
}

TEST_F(HistoryTest, NoHistoryDestinationMeansNoHistory) {
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    draft.project.HistoryDestination = "";
    ASSERT_EQ(Standard().EndCode(), 0);
    EngineRun complete = Complete();
    EXPECT_EQ(complete.EndCode(), 0);
    for (const auto& l : complete.Lines())
        EXPECT_NE(l.rfind("ITEMSTEP 5", 0), 0u) << l;
    EXPECT_FALSE(Exists("C:\\1"));
}

TEST_F(HistoryTest, TableListingIsKeptUntilTheNextCompleteRun) {
    MakeFile(src + "\\a.txt", "a");
    TQItem first = FolderItem(src, "t1");
    first.UseTable = true;
    TQItem second = FolderItem(src, "t2"); // the same folder: one shared block
    second.UseTable = true;
    draft.items = {first, second};
    ASSERT_EQ(Standard().EndCode(), 0);
    EXPECT_TRUE(Exists(dst + "\\t1\\a.txt"));
    EXPECT_TRUE(Exists(dst + "\\t2\\a.txt"));
    std::string index = ReadFile(work / "h.tat");
    EXPECT_EQ(index, src + "=0\r\n");

    MakeFile(src + "\\late.txt", "late");
    ASSERT_EQ(Standard().EndCode(), 0);
    EXPECT_FALSE(Exists(dst + "\\t1\\late.txt")); // not in the cached listing

    // A source deleted after its block was written is still listed: the copy fails with the
    // file-not-found code and the destination copy stays.
    DeleteFileW(WinPath(src + "\\a.txt").c_str());
    EngineRun gone = Standard();
    EXPECT_EQ(gone.EndCode(), 0);
    int64_t result = -1;
    for (size_t i = 0; i + 1 < gone.reports.size(); ++i)
        if (gone.reports[i].message == 1944 && gone.reports[i].text == src + "\\a.txt")
            result = gone.reports[i + 1].lParam;
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Exists(dst + "\\t1\\a.txt"));

    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_TRUE(Exists(dst + "\\t1\\late.txt"));
    EXPECT_FALSE(Exists(dst + "\\t1\\a.txt"));

    // A damaged index offset ends the run with 999.
    draft.execute.PerfectInterval = 5;
    WriteFile(work / "h.tat", src + "=abc\r\n");
    WriteFile(work / "h.tbl", "garbage");
    WriteProject(draft);
    EXPECT_EQ(program.Run({projectPath, ""}).EndCode(), 999);
}

TEST_F(HistoryTest, RegistryItemIsExportedAndReplaced) {
    const std::wstring base = L"Software\\OrvaneTest" + std::to_wstring(GetCurrentProcessId());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\Exported").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"日本語の値";
    RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    struct Cleanup {
        std::wstring k;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str()); }
    } cleanup{base};

    TQItem reg = DefaultItem();
    reg.Category = kCategoryRegistry;
    reg.Address = "HKEY_CURRENT_USER\\" + Narrow(base) + "\\Exported";
    reg.DestinationSubFolder = "reg\\deep\\export.reg";
    draft.items = {reg};
    MakeFile(dst + "\\reg\\deep\\export.reg", "the previous export");
    EngineRun run = Complete();
    EXPECT_EQ(run.Lines(),
              (Lines{"PROJECTSTART '" + projectPath + "' 'テスト h.ovp'", "RUNMODE 1 1",
                     "ITEMSTEP 0 '" + reg.Address + "'",
                     "ITEMSTEP 6 '" + dst + "\\reg\\deep\\export.reg'", "PROJECTEND 0"}));
    std::string bytes = ReadFile(dst + "\\reg\\deep\\export.reg");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE"); // UTF-16LE
    std::string text = Narrow(
        std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
    EXPECT_NE(text.find("Windows Registry Editor Version 5.00"), std::string::npos);
    EXPECT_NE(text.find("日本語の値"), std::string::npos);
    // A standard run with only registry items writes no update list and no tables.
    EXPECT_FALSE(io::FileExists(work / "h.tbl"));
}

TEST_F(HistoryTest, RegistryKeyNameWithAQuoteCannotInjectArguments) {
    const std::wstring base = L"Software\\OrvaneQuote" + std::to_wstring(GetCurrentProcessId());
    for (const wchar_t* sub : {L"\\a", L"\\a\"b", L"\\other"}) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + sub).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        std::wstring marker = std::wstring(L"marker of ") + sub;
        RegSetValueExW(key, L"Marker", 0, REG_SZ, reinterpret_cast<const BYTE*>(marker.c_str()),
                       static_cast<DWORD>((marker.size() + 1) * 2));
        RegCloseKey(key);
    }
    struct Cleanup {
        std::wstring k;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str()); }
    } cleanup{base};
    const std::string root = "HKEY_CURRENT_USER\\" + Narrow(base);
    TQItem quoted = DefaultItem();
    quoted.Category = kCategoryRegistry;
    quoted.Address = root + "\\a\"b";
    quoted.DestinationSubFolder = "q.reg";
    // An address made to close the quote and add a key of its own.
    TQItem inject = DefaultItem();
    inject.Category = kCategoryRegistry;
    inject.Address = root + "\\nothing\" \"" + root + "\\other";
    inject.DestinationSubFolder = "i.reg";
    draft.items = {quoted, inject};
    ASSERT_EQ(Complete().EndCode(), 0);

    auto exported = [&](const std::string& file) {
        std::string bytes;
        if (io::ReadWholeFile(file, bytes) != 0 || bytes.size() < 2) return std::string();
        return Narrow(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                                   (bytes.size() - 2) / 2));
    };
    // The key whose name holds the quote is exported as that key, and only it.
    std::string q = exported(dst + "\\q.reg");
    EXPECT_NE(q.find("[" + root + "\\a\"b]"), std::string::npos) << q;
    EXPECT_EQ(q.find("[" + root + "\\a]"), std::string::npos) << q;
    EXPECT_EQ(q.find("\\other]"), std::string::npos) << q;
    // The injected key is a missing key: nothing else is exported.
    EXPECT_EQ(exported(dst + "\\i.reg").find("\\other]"), std::string::npos);
}

} // namespace
} // namespace orv::test
