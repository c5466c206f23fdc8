// Runs that must never cost a backup: links, overlapping trees, paths that lead elsewhere,
// files that are not projects, names Windows reads as devices. Each case is built from real
// folders; canary files beside the destination and the source must come through untouched.
#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/temporary_name.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "strings/orvane_string.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

// Each test gets its own program folder and work folder. The members are initialised in the order
// they stand, and the later ones use the earlier: `src`, `dst` and `projectPath` need `work`, and
// `draft` needs `projectPath` and `dst`. Reordering them would read strings that do not exist yet.
struct SafetyTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string projectPath = work / "demo.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);
    // One stands beside the project file, one in a neighbouring folder of source and destination,
    // one beside the engine. No project names them, so a change to any of them means that a run
    // left its own trees.
    std::vector<std::string> canaries = {work / "canary.txt", work / "beside\\canary.txt",
                                         program / "canary.txt"};

    void SetUp() override {
        // The content holds the file's own path, so a canary overwritten with another one is
        // noticed as well as a damaged one.
        for (const std::string& c : canaries)
            MakeFile(c, "canary " + c);
    }
    void TearDown() override {
        // Runs after a test body that an ASSERT cut short too, so the canaries are compared even
        // then.
        for (const std::string& c : canaries)
            EXPECT_EQ(Content(c), "canary " + c) << c;
    }
    // Writes the draft out before each run, so a change to `draft` between two runs takes effect,
    // and whatever was changed in the file itself is replaced. Tests that edit the written file by
    // hand therefore call `program.Run` directly.
    EngineRun RunStd(std::vector<int> answers = {}) {
        WriteProject(draft);
        return program.Run({projectPath, ""}, std::move(answers));
    }
    std::vector<std::string> ProgramFiles() { return Tree(program.path()); }
};

// The link stands in the destination and has no counterpart in the source, so mirroring has to
// remove it. Treating it as an ordinary folder would delete precious.txt through it, outside the
// destination.
TEST_F(SafetyTest, FolderLinkInTheDestinationIsRemovedAsALink) {
    MakeFile(src + "\\a.txt", "a");
    MakeFile(work / "elsewhere\\precious.txt", "precious");
    MakeFolder(dst + "\\m");
    // Creating a link can fail for lack of privilege. The test then stops with the error code,
    // since without the link the checks below would prove nothing.
    ASSERT_TRUE(CreateSymbolicLinkW(Wide(dst + "\\m\\link").c_str(),
                                    Wide(work / "elsewhere").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        << GetLastError();
    draft.items = {FolderItem(src, "m")};
    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    // Not entered: only the link itself was a candidate.
    for (const Report& r : run.reports)
        EXPECT_EQ(r.text.find("precious"), std::string::npos) << r.text;
    EXPECT_EQ(Content(work / "elsewhere\\precious.txt"), "precious");
    EXPECT_FALSE(io::DirectoryExists(dst + "\\m\\link"));
    EXPECT_EQ(Content(dst + "\\m\\a.txt"), "a");
}

// The items' places lie inside one another: `whole` and `file` go to dst itself, `outer` to dst\x,
// `nested` to dst\x\y and `packed` to dst\z. The source of `whole` holds one.txt alone, so judged
// by that item, x, z, file.txt and history are all surplus. Each removal has to take account of
// the places of the other items and of the history folder.
TEST_F(SafetyTest, OverlappingItemsNeverRemoveEachOthersCopies) {
    MakeFile(src + "\\a\\one.txt", "1");
    MakeFile(src + "\\b\\two.txt", "2");
    MakeFile(src + "\\file.txt", "f");
    MakeFile(src + "\\z\\packed.txt", "p");
    TQItem whole = FolderItem(src + "\\a", ""); // the whole destination
    TQItem nested = FolderItem(src + "\\b", "x\\y");
    TQItem outer = FolderItem(src + "\\a", "x");
    TQItem file = FileItem(src + "\\file.txt", "");
    TQItem packed = FolderItem(src + "\\z", "z");
    packed.Compression = true;
    draft.project.HistoryDestination = dst + "\\history";
    MakeFile(dst + "\\history\\1\\kept.txt", "old generation");
    draft.items = {whole, nested, outer, file, packed};
    // The first run makes the copies; in the second, every item finds those of the others already
    // in place and could take them for surplus.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunStd().EndCode(), 0);
    EXPECT_EQ(Content(dst + "\\one.txt"), "1");
    EXPECT_EQ(Content(dst + "\\x\\y\\two.txt"), "2");
    EXPECT_EQ(Content(dst + "\\x\\one.txt"), "1");
    EXPECT_EQ(Content(dst + "\\file.txt"), "f");
    EXPECT_TRUE(io::FileExists(dst + "\\z\\Orvane.lzh"));
    EXPECT_EQ(Content(dst + "\\history\\1\\kept.txt"), "old generation");
    // What is the item's own still goes.
    MakeFile(dst + "\\stale.txt", "s");
    RunStd();
    EXPECT_FALSE(Exists(dst + "\\stale.txt"));
    EXPECT_EQ(Content(dst + "\\x\\y\\two.txt"), "2");
}

// The backup folder is itself part of the source tree. If the listing did not leave it out, each
// run would copy the previous result one level deeper, as in backup\mirror\backup\mirror\doc.txt.
// Three runs must leave the same four entries that one run makes.
TEST_F(SafetyTest, DestinationInsideTheSourceIsNotBackedUpAgain) {
    MakeFile(src + "\\doc.txt", "d");
    draft.project.Destination = src + "\\backup";
    draft.project.HistoryDestination = src + "\\backup\\history";
    draft.items = {FolderItem(src, "mirror")};
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(RunStd().EndCode(), 0);
    EXPECT_EQ(Tree(src),
              (Lines{"backup\\", "backup\\mirror\\", "backup\\mirror\\doc.txt", "doc.txt"}));
}

TEST_F(SafetyTest, SourceInsideTheDestinationIsNeverRemoved) {
    MakeFile(dst + "\\userdata\\mine.txt", "mine");
    MakeFile(dst + "\\stale.txt", "stale");
    MakeFile(src + "\\a.txt", "a");
    draft.items = {FolderItem(dst + "\\userdata", ""), FolderItem(src, "")};
    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(Content(dst + "\\userdata\\mine.txt"), "mine");
    // Both items share the destination: neither may remove what the other keeps there.
    EXPECT_EQ(Content(dst + "\\a.txt"), "a");
    EXPECT_EQ(Content(dst + "\\mine.txt"), "mine");
}

// The sub-folders try different ways out of the destination: "..\out" climbs directly,
// "a\..\..\out" goes down one level and up two, so it also ends at work\out, and others start at a
// drive or a root. The registry item does the same with a file name. The last two items have
// harmless sub-folders but no address or an unusable category, and must be refused in the same
// way.
TEST_F(SafetyTest, ItemsThatWouldWriteOutsideTheDestinationAreNotRun) {
    MakeFile(src + "\\a.txt", "a");
    MakeFile(work / "out\\keep.txt", "keep");
    TQItem noAddress = FolderItem("", "empty");
    TQItem badCategory = FolderItem(src, "cat");
    badCategory.Category = 5;
    TQItem registry = DefaultItem();
    registry.Category = kCategoryRegistry;
    registry.Address = "HKEY_CURRENT_USER\\Software\\Wine";
    registry.DestinationSubFolder = "..\\out\\wine.reg";
    std::vector<TQItem> bad = {FolderItem(src, "..\\out"),
                               FolderItem(src, "a\\..\\..\\out"),
                               FolderItem(src, "C:\\out"),
                               FileItem(src + "\\a.txt", "\\out"),
                               FolderItem(src, "/out"),
                               registry,
                               noAddress,
                               badCategory};
    for (const TQItem& item : bad) {
        SCOPED_TRACE(item.DestinationSubFolder);
        // One item per run, so that a refusal can be traced to the item and is not hidden by the
        // reports of another.
        draft.items = {item};
        EngineRun run = RunStd();
        // A refused item still gets its begin and end reports, the end with a code other than
        // zero, while the project as a whole ends with 0: a bad item does not make the run fail.
        EXPECT_EQ(run.Lines(),
                  (Lines{"PROJECTSTART '" + projectPath + "' 'テスト demo.ovp'", "RUNMODE 0 1",
                         "ITEMSTEP 0 '" + item.Address + "'", "ITEMSTEP 4 1",
                         "FILEBEGIN 1 '" + item.Address + "'", "FILEEND 161 ''", "PROJECTEND 0"}));
        EXPECT_EQ(Tree(work / "out"), Lines{"keep.txt"});
        // The destination folder must not even be created for an item that is refused.
        EXPECT_FALSE(Exists(dst));
    }
}

// A path that is not absolute would depend on the engine's current folder or current drive. The
// cases are relative paths, a drive without a backslash, a relative history beside a good
// destination, a path with a tab in it and an empty one. The check has to come before any item or
// history work, as nothing may have been made when the run ends.
TEST_F(SafetyTest, DestinationsThatAreNotAbsoluteEndTheRunFirst) {
    MakeFile(src + "\\a.txt", "a");
    // Taken once, before the first case. The count below stays one higher in every case, because
    // the Orvane.ini of the first run is still there in the later ones; a folder made from a
    // relative path here would raise it further.
    const Lines before = ProgramFiles();
    struct {
        std::string destination, history, reason;
    } cases[] = {
        {"dst\\", "", "ディスティネーション"}, {".\\", "", "ディスティネーション"},
        {"N:", "", "ディスティネーション"},    {dst, "hist\\", "履歴ディスティネーション"},
        {dst + "\tx", "", "使えない文字"},     {"", "", "指定されていません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination + " / " + c.history);
        draft.project.Destination = c.destination;
        draft.project.HistoryDestination = c.history;
        draft.execute.PerfectInterval = 0; // complete: the history would be rotated
        draft.items = {FolderItem(src, "d")};
        EngineRun run = RunStd();
        Lines lines = run.Lines();
        // Stops the case before index 2 is used, both in `lines` and in `run.reports`, which are
        // taken to match one to one.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], "PROJECTEND 999");
        // The history case looks for the longer word because that contains the shorter one; a
        // search for the shorter would also accept a message about the other folder.
        EXPECT_NE(run.reports[2].text.find(c.reason), std::string::npos) << run.reports[2].text;
        EXPECT_EQ(ProgramFiles().size(), before.size() + 1); // Orvane.ini only
        EXPECT_FALSE(Exists(dst));
        EXPECT_FALSE(Exists(work / "hist"));
    }
}

// Each file is offered to the engine as a project. It has to show one box, answered with OK,
// report nothing but the end with code 1, and leave the bytes as they were. The "cut" case starts
// like a real project and breaks off inside a key, so a look at the first section name is not
// enough to accept a file.
TEST_F(SafetyTest, FilesThatAreNotProjectsAreLeftAlone) {
    struct {
        const char* name;
        // A std::string because the binary case contains zero bytes and is built with an explicit
        // length; as a plain C string it would end at the first zero.
        std::string bytes;
    } cases[] = {
        {"text", "just some notes\r\nline two\r\n"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\rIHDR\r\x01\x02", 19)},
        {"empty", ""},
        {"cut", "[Project]\r\nName=half\r\nVersion=1\r\nFirstCreat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work / (std::string(c.name) + ".ovp");
        WriteFile(path, c.bytes);
        EngineRun run = program.Run({path, ""}, {IDOK});
        ASSERT_EQ(run.prompts.size(), 1u);
        EXPECT_EQ(run.prompts[0].caption, "Project Not Found");
        EXPECT_EQ(run.Lines(), Lines{"PROJECTEND 1"});
        EXPECT_EQ(ReadFile(path), c.bytes);
        // No list was left for the project: Orvane.ini has none, or is not there at all.
        IniDocument ini;
        const int err = LoadIniFile(program.Ini(), ini);
        EXPECT_TRUE(err == 0 || err == ERROR_FILE_NOT_FOUND) << err;
        EXPECT_TRUE(ini.Keys("Lists").empty());
    }
    // A path an INI key cannot hold is refused the same way.
    const std::string odd = work / "a=b.ovp";
    // The content is that of a sound project, so the file name is the only ground for refusing it.
    draft.project.ProjectPath = odd;
    WriteProject(draft);
    // Read after WriteProject, so the comparison below shows whether the engine wrote to the file.
    const std::string bytes = ReadFile(odd);
    EngineRun run = program.Run({odd, ""}, {IDOK});
    EXPECT_EQ(run.Lines(), Lines{"PROJECTEND 1"});
    EXPECT_EQ(ReadFile(odd), bytes);
}

// The count claims 2147483647 items while only the sections Item0 and Item1 exist. Reserving room
// or looping for the claimed number would exhaust memory or the time limit of the run; the
// expected RUNMODE line shows that two items were taken.
TEST_F(SafetyTest, AHugeItemCountCostsOnlyTheSectionsPresent) {
    MakeFile(src + "\\a.txt", "a");
    draft.items = {FolderItem(src, "one"), FolderItem(src, "two")};
    WriteProject(draft);
    // Has to follow WriteProject, which writes the real count of 2. The run below does not go
    // through RunStd for the same reason.
    const int err = UpdateIniFile(
        projectPath, [](IniDocument& d) { d.Set("Project", "SourceItems", "2147483647"); });
    ASSERT_EQ(err, 0);
    EngineRun run = program.Run({projectPath, ""});
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(run.Lines()[1], "RUNMODE 0 2");
    EXPECT_EQ(Content(dst + "\\two\\a.txt"), "a");
}

// Without its sub-folder the item would point at the whole destination instead of dst\f. Mirroring
// src there would remove old.txt and the folder f, so a missing key must not be treated like an
// empty one that was really written.
TEST_F(SafetyTest, CutItemSectionsDoNotEmptyTheDestination) {
    MakeFile(src + "\\a.txt", "a");
    MakeFile(dst + "\\old.txt", "old copy");
    MakeFile(dst + "\\f\\old.txt", "old copy");
    draft.items = {FolderItem(src, "f")};
    WriteProject(draft);
    // The sub-folder key is gone (the file was cut or edited by hand): the copies are made,
    // nothing is removed; an item cut before its Address is not run at all.
    const int err = UpdateIniFile(projectPath, [](IniDocument& d) {
        d.DeleteKey("Item0", "DestinationSubFolder");
        // The count is raised to 2 so that the Item1 section, which has a category and no address,
        // is read at all.
        d.Set("Project", "SourceItems", "2");
        d.Set("Item1", "Category", "1");
    });
    ASSERT_EQ(err, 0);
    EngineRun run = program.Run({projectPath, ""});
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(Content(dst + "\\a.txt"), "a");
    EXPECT_EQ(Content(dst + "\\old.txt"), "old copy");
    EXPECT_EQ(Content(dst + "\\f\\old.txt"), "old copy");
    const Lines lines = run.Lines();
    // Guards the subtractions below, which would wrap round on a shorter list. Counted from the
    // end, the last line is the project's, and the three before it belong to the cut Item1.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "ITEMSTEP 4 1");
    EXPECT_EQ(lines[lines.size() - 2], "FILEEND 161 ''");
}

// Two kinds of names that a backup could wrongly skip: those that Windows treats as devices even
// with an extension, such as nul.txt, and those that resemble the engine's temporaries such as
// ~1-7.~orvtmp without having their full form. Each file holds its own name, so copies that were
// mixed up are noticed.
TEST_F(SafetyTest, DeviceNamesAndUserTemporaryLookalikesAreBackedUp) {
    const std::vector<std::string> names = {"CON",   "nul.txt",        "COM1",
                                            "aux.c", "report.~orvtmp", "~1-2.~orvtmp.txt"};
    MakeFolder(src);
    for (const std::string& n : names) {
        io::File f;
        ASSERT_EQ(f.Open("\\\\?\\" + src + "\\" + n, io::File::Mode::CreateAlways), 0) << n;
        ASSERT_EQ(f.Write(n.data(), n.size()), 0);
    }
    MakeFile(dst + "\\d\\mine.~orvtmp", "a user's file at the destination");
    TQItem keep = FolderItem(src, "d");
    // Mirroring would be entitled to remove mine.~orvtmp, which the source lacks. With it off,
    // only a clean-up that mistakes the file for a temporary could delete it.
    keep.Synchronize = false;
    draft.items = {keep};
    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    for (const Report& r : run.reports)
        if (r.message == 1954) {
            // This report carries the outcome of a file in lParam: zero here, and other than zero
            // in the test of failed folder creations.
            EXPECT_EQ(r.lParam, 0) << r.text;
        }
    for (const std::string& n : names)
        EXPECT_EQ(ReadFile("\\\\?\\" + dst + "\\d\\" + n), n) << n;
    EXPECT_EQ(Content(dst + "\\d\\mine.~orvtmp"), "a user's file at the destination");
}

// The first run stores the listing in a table; the source then gets new content and an additional
// attribute. The second run has to deliver both, not the state of the file when the table was
// built.
TEST_F(SafetyTest, TableListingCarriesTheSourceAttributes) {
    MakeFile(src + "\\ro.txt", "v1");
    SetAttributes(src + "\\ro.txt", FILE_ATTRIBUTE_READONLY);
    TQItem item = FolderItem(src, "t");
    item.UseTable = true;
    draft.items = {item};
    ASSERT_EQ(RunStd().EndCode(), 0); // builds the table
    // A read-only file cannot be opened for writing, so the attribute is cleared before the new
    // content goes in and set again afterwards.
    SetAttributes(src + "\\ro.txt", FILE_ATTRIBUTE_NORMAL);
    MakeFile(src + "\\ro.txt", "v2");
    // Both versions are two bytes long and may be written within seconds of each other. A date far
    // ahead makes sure the file counts as changed.
    SetLocalWriteTime(src + "\\ro.txt", 2030, 1, 1, 0, 0, 0);
    SetAttributes(src + "\\ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EngineRun run = RunStd(); // lists from the table
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(Content(dst + "\\t\\ro.txt"), "v2");
    EXPECT_TRUE(Attributes(dst + "\\t\\ro.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(Attributes(dst + "\\t\\ro.txt") & FILE_ATTRIBUTE_HIDDEN);
}

// The engine has to add its dates to the project file as it stands at the end of the run. If it
// wrote back the project it loaded at the start, the name and the second item saved meanwhile
// would be lost.
TEST_F(SafetyTest, OnlyTheRunDatesAreWrittenBack) {
    MakeFile(src + "\\a.txt", "a");
    draft.items = {FolderItem(src, "d")};
    // Makes the engine ask before it runs, which gives the editor below its moment to save.
    draft.project.ConfirmFileCheck = true;
    WriteProject(draft);
    // While the engine asks, the editor saves a new name and a second item.
    TQOrvaneProjectManager editor(work / "_editor.prj");
    editor.AddToList(projectPath);
    program.BeforeAnswer = [&](const Prompt&) {
        TQProjectSection p = editor.ProjectSections[0];
        p.Name = "renamed";
        editor.WriteItemSections({FolderItem(src, "d"), FolderItem(src, "e")}, p);
        // Taken afresh once the items are written, so that the section saved last does not carry
        // values from before that step.
        p = editor.ProjectSections[0];
        p.Name = "renamed";
        editor.WriteProjectSection(p);
    };
    EngineRun run = program.Run({projectPath, ""}, {IDYES});
    EXPECT_EQ(run.EndCode(), 0);
    ProjectDraft after = ReadProject(projectPath);
    EXPECT_EQ(after.project.Name, "renamed");
    EXPECT_EQ(after.project.SourceItems, 2);
    EXPECT_GT(after.project.LastExecutedDate, 0);
}

// The registry item comes first and fails on a missing key, the folder item second and fails on a
// file in its way. Both failures are reported per file, and the run still goes on to end with 0.
TEST_F(SafetyTest, FailedExportsAndFolderCreationsAreReported) {
    // A key that does not exist: the editor writes nothing, so last run's export stays as it
    // was and the failure is reported with it.
    TQItem reg = DefaultItem();
    reg.Category = kCategoryRegistry;
    // The process number in the name keeps the key from matching one that happens to exist.
    reg.Address =
        "HKEY_CURRENT_USER\\Software\\OrvaneNoSuchKey" + std::to_string(GetCurrentProcessId());
    reg.DestinationSubFolder = "reg\\export.reg";
    MakeFile(dst + "\\reg\\export.reg", "the previous export");
    // A folder whose place at the destination is taken by a file.
    MakeFolder(src + "\\empty");
    MakeFile(dst + "\\f\\empty", "a file where the folder goes");
    TQItem folder = FolderItem(src, "f");
    // With mirroring on, the run could remove the file "empty" as surplus, and the folder would no
    // longer meet an obstacle.
    folder.Synchronize = false;
    draft.items = {reg, folder};
    EngineRun run = RunStd();
    EXPECT_EQ(run.EndCode(), 0);
    const Lines lines = run.Lines();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[3], "ITEMSTEP 6 '" + dst + "\\reg\\export.reg'");
    EXPECT_EQ(lines[4], "FILEBEGIN 1 '" + reg.Address + "'");
    EXPECT_EQ(lines[5], "FILEEND 2 '" + dst + "\\reg\\export.reg'");
    EXPECT_EQ(Content(dst + "\\reg\\export.reg"), "the previous export");
    EXPECT_EQ(lines[8], "ITEMSTEP 2 0");
    EXPECT_EQ(lines[9], "FILEBEGIN 1 '" + src + "\\empty\\'");
    ASSERT_EQ(run.reports[10].message, 1954u);
    EXPECT_EQ(run.reports[10].text, dst + "\\f\\empty\\");
    // Which code the system gives for a folder blocked by a file is left open; it only has to be a
    // failure.
    EXPECT_NE(run.reports[10].lParam, 0);
    EXPECT_EQ(Content(dst + "\\f\\empty"), "a file where the folder goes");
    // No temporary of the export is left behind.
    EXPECT_EQ(Tree(dst + "\\reg"), Lines{"export.reg"});
}

// Temporary names contain the number of the process that made them. The clean-up may remove a file
// only when that process is gone; deleting by the pattern alone would destroy the work of another
// run still in progress. The places covered are the program folder, the project's folder and the
// item's destination.
TEST_F(SafetyTest, LeftoverTemporariesOfKilledRunsAreRemovedWhereTheRunWrites) {
    MakeFile(src + "\\a.txt", "a");
    draft.items = {FolderItem(src, "d")};
    // Process 1 never runs under Windows or Wine; this test's own process does.
    const std::vector<std::string> leftovers = {
        program / "~1-7.~orvtmp", work / "~1-8.~orvtmp", dst + "\\d\\~1-9.~orvtmp",
        program / "Orvane.ini.~123456.tmp", work / "demo.upd.~42.tmp"}; // and earlier builds' form
    // These carry the number of this running test. The one in dst\d is also missing from the
    // source, so mirroring has to spare it as well as the clean-up.
    const std::vector<std::string> alive = {program / TemporaryName(GetCurrentProcessId(), 1),
                                            dst + "\\d\\" +
                                                TemporaryName(GetCurrentProcessId(), 2)};
    for (const std::string& f : leftovers)
        MakeFile(f, "partial");
    for (const std::string& f : alive)
        MakeFile(f, "in progress");
    ASSERT_EQ(RunStd().EndCode(), 0);
    for (const std::string& f : leftovers)
        EXPECT_FALSE(Exists(f)) << f;
    for (const std::string& f : alive)
        EXPECT_EQ(Content(f), "in progress") << f;
}

TEST_F(SafetyTest, FilesThatCannotBePackedAreReportedAndKeepTheirHistory) {
    MakeFile(src + "\\a.txt", "a");
    MakeFile(src + "\\locked.txt", "locked");
    TQItem item = FolderItem(src, "z");
    item.Compression = true;
    draft.items = {item};
    draft.project.HistoryDestination = work / "history";
    draft.execute.MaxHistory = 2;
    // Held without read sharing, as a program that has it open for writing would.
    HANDLE held = CreateFileW(Wide(src + "\\locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // From here to CloseHandle there is no ASSERT: an early return would leave the file locked
    // while the temporary folder is being removed.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EngineRun first = RunStd();
    draft.execute.PerfectInterval = 0; // the next run is complete: history, compressed
    EngineRun complete = RunStd();
    CloseHandle(held);
    // The standard and the complete run must both name the locked file. The matching pair is a
    // report with the source path followed directly by one with the sharing error and the
    // archive's path.
    for (const EngineRun* run : {&first, &complete}) {
        EXPECT_EQ(run->EndCode(), 0);
        bool reported = false;
        // Written as i + 1 < size so that an empty list ends the loop at once; size - 1 would wrap
        // round.
        for (size_t i = 0; i + 1 < run->reports.size(); ++i)
            reported = reported || (run->reports[i].message == 1944 &&
                                    run->reports[i].text == src + "\\locked.txt" &&
                                    run->reports[i + 1].lParam == ERROR_SHARING_VIOLATION &&
                                    run->reports[i + 1].text == dst + "\\z\\Orvane.lzh");
        EXPECT_TRUE(reported);
    }
    EXPECT_TRUE(io::FileExists(dst + "\\z\\Orvane.lzh"));
    EXPECT_TRUE(io::FileExists(work / "history\\1\\z\\Orvane.lzh"));
    // The locked file was not stored: its line waits for the next complete run.
    const std::string upd = ReadFile(work / "demo.upd");
    EXPECT_NE(upd.find("locked.txt"), std::string::npos) << upd;
    // a.txt was packed, so it must no longer be listed. The name "locked.txt" does not contain
    // "a.txt", so the entry that remains cannot trip this search.
    EXPECT_EQ(upd.find("a.txt"), std::string::npos) << upd;
}

} // namespace
} // namespace orv::test
