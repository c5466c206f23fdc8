// Compressed items and compressed history end to end.
#include "archive/lha_archive.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

// Unpacks each entry into a map from entry name to data. Failures are recorded with EXPECT, as
// ASSERT cannot be used in a function that returns a value, so the map may be incomplete after
// one. Entries of equal name would merge into one.
std::map<std::string, std::string> ArchiveContents(const std::string& path) {
    std::map<std::string, std::string> out;
    lha::LhaArchive archive(path);
    std::vector<lha::Entry> entries;
    EXPECT_TRUE(archive.List(entries).ok()) << path;
    for (const auto& e : entries) {
        std::string data;
        EXPECT_TRUE(archive.Extract(e, data).ok()) << e.name;
        out[e.name] = data;
    }
    return out;
}

// The members are initialised in the order they stand: work must come before the paths built on
// it, and projectPath and dst before draft.
struct ArchiveTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string projectPath = work / "z.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);
    std::string archive = dst + "\\z\\Orvane.lzh";

    void SetUp() override {
        MakeFile(src + "\\a.txt", std::string(5000, 'a'));
        MakeFile(src + "\\sub\\b.txt", "bee");
        MakeFile(src + "\\日本語.txt", "にほんご");
        MakeFolder(src + "\\empty");
        TQItem item = FolderItem(src, "z");
        item.Compression = true;
        draft.items = {item};
    }
    // Writes the draft before each run, so a change a test makes to draft takes effect with its
    // next Run.
    EngineRun Run(std::vector<int> answers = {}) {
        WriteProject(draft);
        return program.Run({projectPath, ""}, std::move(answers));
    }
    // Returns the lines strictly between two markers, each matched as a prefix. A `to` line before
    // the first `from` line is ignored, and without a later `to` line the result runs to the end.
    // The start is tested last, which keeps the `from` line itself out.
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
};

TEST_F(ArchiveTest, FirstRunPacksEveryFileWithTheProgressSequence) {
    EngineRun run = Run();
    ASSERT_EQ(run.EndCode(), 0);
    Lines lines = run.Lines();
    // Three files are announced but only two FILEEND lines lie between the markers: the last
    // file's FILEBEGIN is followed directly by step 4. Positions count from 0 here.
    EXPECT_EQ(Between(lines, "ITEMSTEP 2", "ITEMSTEP 4"),
              (Lines{"ITEMSTEP 3 3", "FILEBEGIN 0 'a.txt'", "FILEEND 0 '" + archive + "'",
                     "FILEBEGIN 1 'sub\\b.txt'", "FILEEND 0 '" + archive + "'",
                     "FILEBEGIN 2 '日本語.txt'"}));
    auto contents = ArchiveContents(archive);
    EXPECT_EQ(contents, (std::map<std::string, std::string>{{"a.txt", std::string(5000, 'a')},
                                                            {"sub\\b.txt", "bee"},
                                                            {"日本語.txt", "にほんご"}}));
    EXPECT_EQ(Tree(dst), (Lines{"z\\", "z\\Orvane.lzh"})); // empty folders are not stored

    // Unchanged sources: nothing to pack, no file report.
    EngineRun again = Run();
    EXPECT_EQ(Between(again.Lines(), "ITEMSTEP 2", "PROJECTEND"),
              (Lines{"ITEMSTEP 3 0", "ITEMSTEP 4 0"}));

    // A changed file replaces its entry.
    MakeFile(src + "\\sub\\b.txt", "bee two");
    // An explicit time keeps the source's time apart from the packed one, however quickly the runs
    // follow each other.
    SetLocalWriteTime(src + "\\sub\\b.txt", 2031, 1, 1, 0, 0, 0);
    EngineRun changed = Run();
    EXPECT_EQ(Between(changed.Lines(), "ITEMSTEP 2", "ITEMSTEP 4"),
              (Lines{"ITEMSTEP 3 1", "FILEBEGIN 0 'sub\\b.txt'"}));
    EXPECT_EQ(ArchiveContents(archive)["sub\\b.txt"], "bee two");
    EXPECT_EQ(ArchiveContents(archive).size(), 3u);
}

TEST_F(ArchiveTest, RemovedSourcesLeaveTheArchiveAfterConfirmationByEntryName) {
    ASSERT_EQ(Run().EndCode(), 0);
    DeleteFileW(Wide(src + "\\sub\\b.txt").c_str());
    DeleteFileW(Wide(src + "\\a.txt").c_str());
    draft.project.ConfirmDeleteFile = true;
    // The answers go to the prompts in turn: No for a.txt, Yes for sub\b.txt.
    EngineRun run = Run({IDNO, IDYES});
    ASSERT_EQ(run.prompts.size(), 2u);
    EXPECT_EQ(run.prompts[0].text,
              "ソースで消去または移動したため\r\na.txt を削除します\r\n\r\nよろしいですか？");
    EXPECT_EQ(run.prompts[1].text,
              "ソースで消去または移動したため\r\nsub\\b.txt を削除します\r\n\r\nよろしいですか？");
    // Step 4 counts both candidates, including the refused one, which ends with -1 while the
    // removed one ends with 0. Positions count from 1 here, and the paths are those the files
    // would have if they lay unpacked in the destination.
    EXPECT_EQ(Between(run.Lines(), "ITEMSTEP 3", "PROJECTEND"),
              (Lines{"ITEMSTEP 4 2", "FILEBEGIN 1 '" + dst + "\\z\\a.txt'", "FILEEND -1 ''",
                     "FILEBEGIN 2 '" + dst + "\\z\\sub\\b.txt'", "FILEEND 0 ''"}));
    auto contents = ArchiveContents(archive);
    EXPECT_TRUE(contents.count("a.txt"));
    EXPECT_FALSE(contents.count("sub\\b.txt"));
}

TEST_F(ArchiveTest, CompressedFileItemIsComparedWithItsEntry) {
    TQItem file = FileItem(src + "\\a.txt", "f");
    file.Compression = true;
    // Replaces the folder item from SetUp, so the archive lies under the item name f instead of z.
    draft.items = {file};
    ASSERT_EQ(Run().EndCode(), 0);
    EXPECT_EQ(ArchiveContents(dst + "\\f\\Orvane.lzh").count("a.txt"), 1u);
    EXPECT_EQ(Between(Run().Lines(), "ITEMSTEP 2", "PROJECTEND"),
              (Lines{"ITEMSTEP 3 0", "ITEMSTEP 4 0"}));
}

TEST_F(ArchiveTest, CompressedHistoryKeepsTheCycleInAnArchive) {
    // The item itself is copied uncompressed, so that any archive found below can only come from
    // the history setting.
    draft.items[0].Compression = false;
    draft.project.Compression = true; // all history compressed
    draft.project.HistoryDestination = work / "his";
    draft.execute.MaxHistory = 2;
    ASSERT_EQ(Run().EndCode(), 0); // standard run: a, sub\b, 日本語 recorded
    // With the interval at 0 the second run is a complete one, and the three files from the first
    // run are then found in cycle folder 1.
    draft.execute.PerfectInterval = 0;
    EngineRun complete = Run();
    ASSERT_EQ(complete.EndCode(), 0);
    auto contents = ArchiveContents(work / "his\\1\\z\\Orvane.lzh");
    EXPECT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents["sub\\b.txt"], "bee");
    // The archive is the only file in the history: no loose copies lie beside it.
    EXPECT_EQ(Tree(work / "his"), (Lines{"1\\", "1\\z\\", "1\\z\\Orvane.lzh"}));
}

TEST_F(ArchiveTest, DamagedArchiveIsNeverReplacedAndFailsTheRun) {
    ASSERT_EQ(Run().EndCode(), 0);
    std::string bytes = ReadFile(archive);
    bytes.resize(bytes.size() - 7); // cut into the last entry
    WriteFile(archive, bytes);
    // A new source file gives the run something to pack, so it has to deal with the damaged
    // archive instead of finding nothing to do.
    MakeFile(src + "\\new.txt", "new");
    EngineRun run = Run();
    EXPECT_EQ(run.EndCode(), 999);
    // Compared byte for byte with the shortened content, so even an attempted repair would show.
    EXPECT_EQ(ReadFile(archive), bytes);
}

} // namespace
} // namespace orv::test
